// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/tables.h"

#include <cstring>

namespace qav {

// Holds the name lists of the records, checks the table catalogue against every version profile
// while compiling, and manages the memory blocks that hold the tables. BlockSizes turns a profile
// into one byte count per block; Allocate takes blocks of those sizes from a heap, while Over
// wraps blocks that somebody else owns. Both give a GameTables whose heap pointer decides what
// Release does: with a heap it frees the blocks, without one it merely forgets them.
// TextStringLength is separate from this and measures strings in the text section without leaving
// it.
const std::array<std::string_view, 8> kAmmoNames = {"Cells",      "Arrows",     "Crystals", "Runes",
                                                    "Flame Orbs", "Mace Balls", "Unknown",  "Unlimited"};

const std::array<std::string_view, 8> kWeaponNames = {"Staff",     "Elvenwand",   "Crossbow", "Dragon Claw",
                                                      "Hellstaff", "Pheonix Rod", "Firemace", "Gauntlets"};

// By thing number 1..160 (index + 1). The spellings are the program's own
// ("Pheonix Rod" next to "Phoenix Puff"); the last entry is the memory-only
// clipboard record.
const std::array<std::string_view, 160> kThingNames = {
    "Crystal Vial",       "Silver Shield",      "Enchanted Shield",   "Bag of Holding",
    "Map Scroll",         "Shadowsphere",       "Quartz Flask",       "Wings of Wrath",
    "Invulnerability",    "Tome of Power",      "Morph Ovum",         "Morph Projectile",
    "Mystic Urn",         "Torch",              "Time Bomb",          "Time Bomb, Active",
    "Chaos Device",       "Gasbag",             "Gasbag Fragment",    "Gasbag Generator",
    "Water Droplet",      "Water Splash",       "Lava Splash",        "Lava Smoke",
    "Sludge Droplet",     "Sludge Splash",      "Skull Hang 70",      "Skull Hang 60",
    "Skull Hang 45",      "Skull Hang 35",      "Chandelier",         "Serpent Torch",
    "Small Pillar",       "Stalagmite, Small",  "Stalagmite, Large",  "Stalactite, Small",
    "Stalactite, Large",  "Fire Brazier",       "Barrel",             "Brown Pillar",
    "Moss 1",             "Moss 2",             "Wall Torch",         "Hanging Corpse",
    "Key Statue, Blue",   "Key Statue, Green",  "Key Statue, Yellow", "Key Statue Ball",
    "Volcano",            "Volcano Ball",       "Volcano Chunk",      "Tel. Spark Red 1",
    "Tel. Spark Blue 1",  "Tel. Spark Red 2",   "Tel. Spark Blue 2",  "Teleport Flash",
    "Teleport Spot",      "Smoke Puff 1",       "Blazing Blue Puff",  "Smoke Puff 2",
    "Gauntlet",           "Gauntlet Puff PL1",  "Gauntlet Puff PL2",  "Dragon Claw",
    "Drag. Claw Puff",    "Drag. Claw Sparkle", "Drag. Claw Spike",   "Drag. Claw Puff 2",
    "Drag. Claw Puff 3",  "Mace",               "Mace Small Ball 1",  "Mace Medium Ball",
    "Mace Small Ball 2",  "Mace Big Ball",      "Hellstaff",          "Staff Shot PL1",
    "Staff Shot PL2",     "Staff Drip Green",   "Staff Drip Yellow",  "Staff Drip Red",
    "Staff Drip Blue",    "Wand Shot PL1",      "Wand Shot PL2",      "Wand Puff 1",
    "Wand Puff 2",        "Pheonix Rod",        "Pheonix Shot",       "Phoenix Puff",
    "Phoenix Smoke",      "Phoenix Flame",      "Ethereal Crossbow",  "Arrow Shot 1",
    "Arrow Shot 2",       "Arrow Fragment",     "Arrow Hit",          "Blood Drip 1",
    "Blood Drip 2",       "Player",             "Bloody Skull",       "Chicken, Player",
    "Chicken, Monster",   "Chicken Feather",    "Mummy",              "Mummy Chief",
    "Mummy Ghost",        "Mummy Chief Ghost",  "Rising Spirit",      "Flaming Skull",
    "Weredragon",         "Weredragon Shot 1",  "Weredragon Shot 2",  "Weredragon Shot 3",
    "Weredragon Shot 4",  "Ophidian",           "Ophidian Ice Ball",  "Ophidian Fire Ball",
    "Lich, Iron",         "Lich Ice Crystal",   "Lich Ice Shard",     "Lich Fire",
    "Lich Tornado",       "Clink",              "Wizard",             "Wizard Shot 1",
    "Gargoyle",           "Garg. Leader",       "Garg. Glob 1",       "Garg. Glob 2",
    "Garg. Fireball",     "Knight",             "Knight Ghost",       "Knight Green Axe",
    "Knight Red Axe",     "D'Sparil Beast",     "D'Sp. Beast Fire",   "D'Sparil",
    "D'Sparil Attack",    "D'Sp. Attack Part.", "D'Sp. Summon Ring",  "Sorceror Teleport",
    "Maulotaur",          "Maulotaur Fireball", "Maul. Explosion",    "Maul. Ground Attk",
    "Green Key",          "Blue Key",           "Yellow Key",         "Wand Crystal",
    "Wand Crystal Geode", "Mace Balls, Small",  "Mace Balls, Large",  "Ethereal Arrows",
    "Eth. Arrow Quiver",  "Lesser Runes",       "Greater Runes",      "Flame Orb",
    "Inferno Orb",        "Claw Orb",           "Energy Orb",         "Clipboard"};

// v1.3's executable no longer holds v1.0's thing 88: the things after it
// are one number lower.
const std::array<std::string_view, 159> kThingNamesV13 = [] {
  // The size must equal the number of names FromV10 keeps: of 160 names only index 87 gives -1, so
  // 159 are written. Index 88 then lands at 87 and the clipboard moves from 159 to 158.
  std::array<std::string_view, 159> names{};
  for (size_t i = 0, n = 0; i < kThingNames.size(); ++i)
    if (FromV10(HereticV13().things, static_cast<int>(i)) >= 0) names[n++] = kThingNames[i];
  return names;
}();

namespace {

// Checks of the catalogue: every field lies inside its record (and in a
// block its table has), a table with record names has one for every record
// a patch can name, and the blocks of the catalogue are the nine of
// GameTables.
constexpr bool Consistent(const TableProfile& p, const TableSpec& t) {
  // This has to come first: a byte section's recordSize is a null member pointer, which the offset
  // test below would otherwise apply to the profile.
  if (IsByteSection(t)) return t.fields.empty() && t.recordNames.empty();
  const std::span<const FieldSpec> fields = FieldsOf(p, t);
  // A version's own list names the same fields in the same order.
  if (fields.size() != t.fields.size()) return false;
  for (size_t k = 0; k < fields.size(); ++k) {
    const FieldSpec& f = fields[k];
    // Offset and width may differ between versions, but name and kind may not, because FieldIn
    // pairs fields by their position alone.
    if (f.name != t.fields[k].name || f.kind != t.fields[k].kind) return false;
    // A field may end exactly at the record's end: the sound field "One/Two" at 26 with 4 bytes
    // fills its 30-byte record.
    if (f.offset + f.width > p.*t.recordSize || (f.block == 1 && t.blocks[1] == TableBlock::None)) return false;
  }
  const auto names = RecordNamesOf(p, t);
  // More names than records is allowed, as the clipboard's name has no record in the file: v1.0
  // has 160 thing names for 159 records.
  return names.empty() || names.size() >= static_cast<size_t>(RecordsInFile(p, t));
}
// Counts the blocks in use over all tables. Eight tables, of which Ammo has two blocks, give 9.
constexpr int CatalogueBlocks() {
  int n = 0;
  for (const TableSpec& t : kTableCatalogue)
    for (const TableBlock block : t.blocks) n += block != TableBlock::None ? 1 : 0;
  return n;
}
// BlockSizes writes one entry a block with no bounds test, so this equality keeps it inside its
// array. It checks the number only: the catalogue must also list the blocks in TableBlock's order,
// since sizes are filled by position and Bytes looks blocks up by enum value.
static_assert(CatalogueBlocks() == GameTables::kBlockCount);
static_assert([] {
  for (const TableProfile& p : kVersionProfiles)
    for (const TableSpec& t : kTableCatalogue)
      if (!Consistent(p, t)) return false;
  return true;
}());
// Every version's records have v1.0's sizes: the record views rely on it.
static_assert([] {
  // RecordView takes its stride from the default profile, 96 bytes for a thing, whatever version
  // is loaded; another size would make the views address the wrong bytes.
  for (const TableProfile& p : kVersionProfiles)
    for (const TableSpec& t : kTableCatalogue)
      if (!IsByteSection(t) && p.*t.recordSize != TableProfile{}.*t.recordSize) return false;
  return true;
}());
// The clipboard is the last name of each version's thing list.
static_assert(FromV10(HereticV13().things, 87) == -1 && FromV10(HereticV13().things, 159) == 158);
// Removed frames are subtracted first, then added ones push the result up. 617 loses three and
// stays at 614, below the first added index; 618 becomes 615, which steps over 615 and then 616 to
// reach 617.
static_assert(FromV10(HereticV13().frames, 494) == 494 && FromV10(HereticV13().frames, 498) == 495 &&
              FromV10(HereticV13().frames, 617) == 614 && FromV10(HereticV13().frames, 618) == 617 &&
              FromV10(HereticV13().frames, 1205) == 1204);

}  // namespace

// Sizes use the full count, not RecordsInFile, so the clipboard thing has room: 160 * 96 = 15360
// bytes in v1.0. The text section counts as records of one byte, and both Ammo blocks get 7 * 4 =
// 28.
std::array<uint32_t, GameTables::kBlockCount> GameTables::BlockSizes(const TableProfile& p) {
  std::array<uint32_t, kBlockCount> sizes{};
  size_t n = 0;
  for (const TableSpec& table : kTableCatalogue)
    for (const TableBlock block : table.blocks)
      if (block != TableBlock::None) sizes[n++] = BlockBytes(p.*table.count, RecordSize(p, table));
  return sizes;
}

GameTables GameTables::Allocate(FarHeap& heap, const TableProfile& profile) {
  GameTables tables;
  // Marks the blocks as owned, so the heap must outlive this set and any set it is moved into.
  tables.heap_ = &heap;
  tables.complete_ = true;
  const auto sizes = BlockSizes(profile);
  // A failed allocation does not end the loop. The set is still returned, with null for that
  // block, and Release later frees those that were had; callers must ask Complete before using the
  // blocks.
  for (size_t i = 0; i < tables.blocks_.size(); ++i) {
    tables.blocks_[i] = heap.Alloc(sizes[i]);
    if (tables.blocks_[i] == nullptr && sizes[i] != 0) tables.complete_ = false;
  }
  return tables;
}

// heap_ stays null, so the set never frees these blocks, and the caller must keep them alive and
// in place. TableCopy therefore lays a new set over its vectors each time it sizes them.
GameTables GameTables::Over(const std::array<uint8_t*, kBlockCount>& blocks) {
  GameTables tables;
  tables.blocks_ = blocks;
  tables.complete_ = true;
  return tables;
}

GameTables& GameTables::operator=(GameTables&& other) noexcept {
  // Without this, a self-move would release the very blocks it is meant to keep.
  if (this == &other) return *this;
  // The old blocks go back to their own heap before heap_ is overwritten. The move constructor
  // also comes through here, with default members, so there is nothing to free.
  Release();
  // The source is left with null blocks and no heap, so its destructor cannot free what this set
  // now owns.
  blocks_ = std::exchange(other.blocks_, {});
  heap_ = std::exchange(other.heap_, nullptr);
  complete_ = std::exchange(other.complete_, false);
  return *this;
}

// Can be called repeatedly, as every pointer is cleared after the first pass. heap_ is reset only
// after the loop, which needs it to free each block.
void GameTables::Release() {
  for (uint8_t*& block : blocks_) {
    if (heap_ != nullptr && block != nullptr) heap_->Free(block);
    block = nullptr;
  }
  heap_ = nullptr;
  complete_ = false;
}

int TextStringLength(const uint8_t* text, int section_size, int offset) {
  // Besides answering 0 for a bad position, this keeps section_size - offset positive; a negative
  // difference would become a huge size_t in the search below.
  if (text == nullptr || offset < 0 || offset >= section_size) return 0;
  const uint8_t* start = text + offset;
  const auto* end = static_cast<const uint8_t*>(std::memchr(start, 0, static_cast<size_t>(section_size - offset)));
  // Without a terminator the rest of the section is the string: offset 90 in a section of 100
  // gives 10. A length of 0 still moves the string walks on, since TextSlotSize(0) is 4.
  return end == nullptr ? section_size - offset : static_cast<int>(end - start);
}

}  // namespace qav
