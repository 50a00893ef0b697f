// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/tables.h"

#include <gtest/gtest.h>

#include <numeric>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

namespace qav {
namespace {

TEST(GameTablesTest, AllocatesNineZeroFilledBlocksOfTheProfileSizes) {
  const TableProfile profile;
  const std::array<uint32_t, 9> expected = {15360, 4230, 33712, 512, 28, 28, 224, 14770, 3609};
  EXPECT_EQ(GameTables::BlockSizes(profile), expected);

  FarHeap heap;
  const uint32_t before = heap.CoreLeft();
  GameTables tables = GameTables::Allocate(heap, profile);
  ASSERT_TRUE(tables.Complete());
  const uint32_t total = std::accumulate(expected.begin(), expected.end(), 0u);
  EXPECT_GE(before - heap.CoreLeft(), total);
  const auto blocks = tables.Blocks();
  for (size_t i = 0; i < blocks.size(); ++i) {
    const uint8_t* block = blocks[i];
    ASSERT_NE(block, nullptr) << "block " << i;
    for (uint32_t b = 0; b < expected[i]; ++b) ASSERT_EQ(block[b], 0) << "block " << i << " byte " << b;
  }
  tables = GameTables();  // the set gives its blocks back
  EXPECT_EQ(heap.CoreLeft(), before);
  for (uint8_t* block : tables.Blocks()) EXPECT_EQ(block, nullptr);
}

TEST(GameTablesTest, ShortHeapFailsAndReleaseGivesBackWhatWasTaken) {
  // Room for the things and sounds, not for the frames.
  FarHeap heap(15360 + 4230 + 1000);
  const uint32_t before = heap.CoreLeft();
  {
    GameTables tables = GameTables::Allocate(heap, TableProfile{});
    EXPECT_FALSE(tables.Complete());
    EXPECT_NE(tables.Bytes(TableBlock::Things), nullptr);
    EXPECT_EQ(tables.Bytes(TableBlock::Frames), nullptr);
  }
  EXPECT_EQ(heap.CoreLeft(), before);
}

// The set owns its blocks: it cannot be copied, a move hands the blocks
// over, and each block goes back to the heap once, when its last owner
// ends. Through a const set the records can be read, not written.
static_assert(!std::is_copy_constructible_v<GameTables> && !std::is_copy_assignable_v<GameTables>);
static_assert(std::is_nothrow_move_constructible_v<GameTables>);
template <typename Record>
constexpr bool kCanSetField = requires(Record r) { r.SetField(0, 0); };
template <typename Record>
constexpr bool kCanSetName = requires(Record r) { r.SetName(""); };
template <typename Tables>
constexpr bool kCanWriteAFrame = requires(Tables& t) { t.Frame(0).SetField(0, 0); };
static_assert(!kCanSetField<ConstThingRecord> && kCanSetField<ThingRecord>);
static_assert(!kCanSetName<ConstSoundRecord> && kCanSetName<SoundRecord>);
static_assert(!kCanWriteAFrame<const GameTables> && kCanWriteAFrame<GameTables>);
// Nor its blocks' bytes, whichever way they are reached.
template <typename Tables>
constexpr bool kCanWriteABlock = requires(Tables& t) { *t.Bytes(TableBlock::Things) = 0; };
template <typename Tables>
constexpr bool kCanWriteTheBlocks = requires(Tables& t) { *t.Blocks()[0] = 0; };
template <typename Tables>
constexpr bool kCanWriteTheText = requires(Tables& t) { *t.Text() = 0; };
static_assert(!kCanWriteABlock<const GameTables> && kCanWriteABlock<GameTables>);
static_assert(!kCanWriteTheBlocks<const GameTables> && kCanWriteTheBlocks<GameTables>);
static_assert(!kCanWriteTheText<const GameTables> && kCanWriteTheText<GameTables>);

TEST(GameTablesTest, AMoveHandsTheBlocksOverAndTheLastOwnerGivesThemBack) {
  FarHeap heap;
  const uint32_t before = heap.CoreLeft();
  GameTables first = GameTables::Allocate(heap, TableProfile{});
  uint8_t* const things = first.Bytes(TableBlock::Things);
  GameTables second = std::move(first);
  EXPECT_EQ(second.Bytes(TableBlock::Things), things);
  EXPECT_EQ(first.Bytes(TableBlock::Things), nullptr);
  EXPECT_FALSE(first.Complete());
  EXPECT_TRUE(second.Complete());
  first = GameTables();  // an empty set gives nothing back
  EXPECT_LT(heap.CoreLeft(), before);
  {
    const GameTables third = std::move(second);
    const ConstThingRecord read = third.Thing(3);
    EXPECT_EQ(read.Bytes(), things + 3 * ThingRecord::kSize);
  }
  EXPECT_EQ(heap.CoreLeft(), before);
}

TEST(TextSectionTest, SlotSizesAndLengths) {
  const struct {
    int length, slot;
  } slots[] = {{0, 4}, {1, 4}, {3, 4}, {4, 8}, {7, 8}, {8, 12}, {61, 64}};
  // A slot holds the string and its zero, rounded up to a multiple of four: length 3 needs 4 bytes
  // and fits one unit, length 4 needs 5 and takes 8.
  for (const auto& s : slots) EXPECT_EQ(TextSlotSize(s.length), s.slot) << "length " << s.length;

  const uint8_t text[] = {'a', 'b', 'c', 0, 0, 'x', 'y'};  // the last string runs to the end
  const struct {
    int offset, length;
  } lengths[] = {{0, 3}, {1, 2}, {3, 0}, {5, 2}, {6, 1}, {7, 0}, {100, 0}, {-1, 0}};
  for (const auto& l : lengths)
    EXPECT_EQ(TextStringLength(text, 7, l.offset), l.length) << "offset " << l.offset;
}

TEST(RecordLayoutTest, FieldsSitAtTheirByteOffsets) {
  // Distinct bytes, so a field read from the wrong place shows.
  uint8_t bytes[96];
  // Each byte holds its offset plus one, so an expected value tells where it was read: 0x1B, the
  // low byte of OneTwo, comes from offset 26.
  for (int i = 0; i < 96; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
  EXPECT_EQ(SoundRecord(bytes).OneTwo(), 0x1E1D1C1B);  // bytes 26..29, not aligned
  EXPECT_EQ(SoundRecord(bytes).Unknown3(), 0x1A19);
  EXPECT_EQ(ThingRecord(bytes).Field(thing_field::Bits2), 0x605F5E5D);
  EXPECT_EQ(CodePointerRecord(bytes).Offset(), 0x04030201u);
  EXPECT_EQ(CodePointerRecord(bytes).Unknown(1), 5);
  EXPECT_EQ(CodePointerRecord(bytes).Unknown(5), 9);

  // Speed occupies bytes 64 to 67, and -2 is stored there as FE FF FF FF. Bytes 63 and 68 must
  // keep their fill values 64 and 69.
  ThingRecord(bytes).SetField(thing_field::Speed, -2);
  EXPECT_EQ(bytes[63], 64);  // neighbours untouched, little-endian store
  EXPECT_EQ(bytes[64], 0xFE);
  EXPECT_EQ(bytes[67], 0xFF);
  EXPECT_EQ(bytes[68], 69);
}

// A field list with a gap, an overlap or a field out of record order would
// move every accessor, the patch reader and the writer with it; the fields
// of each block must tile the record exactly, in order.
TEST(CatalogueTest, FieldsTileEachRecordInOrder) {
  const TableProfile profile;
  for (const TableSpec& table : kTableCatalogue) {
    SCOPED_TRACE(std::string(table.name));
    if (IsByteSection(table)) {
      EXPECT_TRUE(table.fields.empty());
      continue;
    }
    for (uint8_t block = 0; block < table.blocks.size(); ++block) {
      if (table.blocks[block] == TableBlock::None) continue;
      int next = 0;
      for (const FieldSpec& f : table.fields) {
        if (f.block != block) continue;
        EXPECT_EQ(f.offset, next) << f.name;
        if (f.kind != FieldKind::Text) {
          EXPECT_TRUE(f.width == 1 || f.width == 2 || f.width == 4) << f.name;
        }
        next = f.offset + f.width;
      }
      EXPECT_EQ(next, RecordSize(profile, table)) << "block " << int{block};
    }
  }
}

// Fields read and written through the catalogue: narrow numbers widen by
// their signedness and store only their own bytes, a text field stops at
// its zero or its width, and a field of a table's second block lands there.
TEST(CatalogueTest, RecordFieldsByWidthSignednessAndBlock) {
  uint8_t sounds[2 * 30], pointers[2 * 9], ammo_max[7 * 4], ammo_per[7 * 4];
  for (std::span<uint8_t> block : {std::span<uint8_t>(sounds), std::span<uint8_t>(pointers),
                                   std::span<uint8_t>(ammo_max), std::span<uint8_t>(ammo_per)})
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(0xA0 + i);
  std::array<uint8_t*, GameTables::kBlockCount> blocks{};
  blocks[static_cast<size_t>(TableBlock::Sounds)] = sounds;
  blocks[static_cast<size_t>(TableBlock::CodePointers)] = pointers;
  blocks[static_cast<size_t>(TableBlock::AmmoMax)] = ammo_max;
  blocks[static_cast<size_t>(TableBlock::AmmoPer)] = ammo_per;
  GameTables t = GameTables::Over(blocks);
  const TableProfile p;
  const auto field = [](TableId id, std::string_view name) -> const FieldSpec& {
    for (const FieldSpec& f : Table(id).fields)
      if (f.name == name) return f;
    ADD_FAILURE() << name;
    return Table(id).fields[0];
  };

  const TableRecord sound(t, p, Table(TableId::Sound), 1);
  EXPECT_EQ(sound.Number(field(TableId::Sound, "Unknown 3")), static_cast<int16_t>(0xD7D6));  // signed 16-bit
  sound.SetNumber(field(TableId::Sound, "Unknown 3"), 0x12345678);
  EXPECT_EQ(sounds[30 + 24], 0x78);
  EXPECT_EQ(sounds[30 + 25], 0x56);
  EXPECT_EQ(sounds[30 + 26], 0xA0 + 30 + 26) << "One/Two untouched";
  EXPECT_EQ(sound.Number(field(TableId::Sound, "One/Two")), static_cast<int32_t>(0xDBDAD9D8u));
  EXPECT_EQ(sound.Text(field(TableId::Sound, "Name")).size(), 8u) << "no zero: all 8 characters";
  sound.SetText(field(TableId::Sound, "Name"), "ab");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(sounds + 30), 9), std::string("ab\0\0\0\0\0\0\xC6", 9));
  EXPECT_EQ(sound.Text(field(TableId::Sound, "Name")), "ab");

  const TableRecord pointer(t, p, Table(TableId::Pointer), 1);
  EXPECT_EQ(pointer.Number(field(TableId::Pointer, "Unknown 5")), 0xA0 + 9 + 8);  // unsigned byte
  pointer.SetNumber(field(TableId::Pointer, "Unknown 5"), 300);
  EXPECT_EQ(pointers[17], 44);
  EXPECT_EQ(pointers[16], 0xA0 + 16);

  const TableRecord ammo(t, p, Table(TableId::Ammo), 2);
  ammo.SetNumber(field(TableId::Ammo, "Per ammo"), -5);
  EXPECT_EQ(ReadS32(ammo_per + 8), -5);
  EXPECT_EQ(ammo_max[8], 0xA0 + 8) << "the maximum array is untouched";
  EXPECT_EQ(ammo.Number(field(TableId::Ammo, "Max ammo")), ReadS32(ammo_max + 8));
}

TEST(NameListsTest, IndexedAsTheProgramIndexesThem) {
  const struct {
    int number;
    const char* name;
  } things[] = {{1, "Crystal Vial"},  {12, "Morph Projectile"}, {64, "Dragon Claw"},   {86, "Pheonix Rod"},
                {88, "Phoenix Puff"}, {98, "Player"},           {134, "D'Sparil Beast"}, {145, "Green Key"},
                {159, "Energy Orb"},  {160, "Clipboard"}};
  for (const auto& t : things) EXPECT_EQ(kThingNames[static_cast<size_t>(t.number - 1)], t.name);
  EXPECT_EQ(kThingFieldNames[thing_field::Speed], "Speed");
  EXPECT_EQ(kThingFieldNames[thing_field::Bits2], "Bits 2");
  EXPECT_EQ(kSoundFieldNames[6], "One/Two");
  EXPECT_EQ(kFrameFieldNames[frame_field::NextFrame], "Next frame");
  EXPECT_EQ(kWeaponFieldNames[weapon_field::UnknownFrame], "Unknown frame");
  EXPECT_EQ(kCodePointerFieldNames[5], "Unknown 5");
  EXPECT_EQ(kAmmoNames[7], "Unlimited");
  EXPECT_EQ(kWeaponNames[5], "Pheonix Rod");
  EXPECT_EQ(kTableNames[6], "Text");
  EXPECT_EQ(kVersionProfiles[0].name, "Heretic v1.0");
  EXPECT_EQ(kVersionProfiles[1].name, "Heretic v1.3");
}

}  // namespace
}  // namespace qav
