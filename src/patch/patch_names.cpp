#include "patch/patch_names.h"

#include <array>
#include <cstddef>

namespace qav {

namespace {

constexpr char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names live in spaces: one per table for the names an assignment in its
// blocks may have (its fields and the header's two), one for block words.
constexpr uint8_t kBlockWordSpace = kTableCatalogue.size();

// No name in the catalogue is longer; a longer one matches nothing.
constexpr size_t kLongestName = 24;

// The hash mixes the length with the first, middle and last characters,
// which tell the catalogue's names apart well enough and cost no loop; the
// space moves the start of the probe.
constexpr uint32_t Hash(std::string_view name) {
  if (name.empty()) return 0;
  const auto at = [name](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(FoldCase(name[i]))); };
  return static_cast<uint32_t>(name.size()) * 0x9E3779B1u ^ at(0) * 0x85EBCA6Bu ^
         at(name.size() / 2) * 0x27D4EB2Fu ^ at(name.size() - 1) * 0xC2B2AE35u;
}

struct Slot {
  std::array<char, kLongestName> folded{};  // the name in lower case
  uint8_t size = 0;
  uint8_t space = 0;
  uint32_t hash = 0;
  NameMatch match;

  // The name, given in any case, is this slot's.
  constexpr bool Holds(std::string_view name) const {
    if (name.size() != size) return false;
    for (size_t i = 0; i < name.size(); ++i)
      if (FoldCase(name[i]) != folded[i]) return false;
    return true;
  }
};

// Open addressing with linear probing; the table is kept under half full,
// so a lookup mostly meets its name, or an empty slot, first.
constexpr size_t kSlots = 256;
constexpr size_t FirstSlot(uint32_t hash, uint8_t space) { return (hash + space * 0x9E3779B1u) % kSlots; }

constexpr std::array<Slot, kSlots> BuildTable() {
  std::array<Slot, kSlots> slots{};
  auto add = [&slots](uint8_t space, std::string_view name, NameMatch match) {
    if (name.size() > kLongestName) throw "a name in the catalogue is longer than kLongestName";
    const uint32_t h = Hash(name);
    size_t i = FirstSlot(h, space);
    for (; slots[i].match.what != PatchName::None; i = (i + 1) % kSlots)
      // Two names that differ only in case could not be told apart.
      if (slots[i].space == space && slots[i].Holds(name)) throw "a name is in the catalogue twice";
    Slot& slot = slots[i];
    for (size_t k = 0; k < name.size(); ++k) slot.folded[k] = FoldCase(name[k]);
    slot.size = static_cast<uint8_t>(name.size());
    slot.space = space;
    slot.hash = h;
    slot.match = match;
  };
  for (size_t t = 0; t < kTableCatalogue.size(); ++t) {
    const TableSpec& table = kTableCatalogue[t];
    const auto id = static_cast<TableId>(t);
    const auto space = static_cast<uint8_t>(t);
    add(kBlockWordSpace, table.name, {PatchName::BlockWord, id, nullptr});
    // The header's assignments stand in any block.
    add(space, "Heretic version", {PatchName::HereticVersion, id, nullptr});
    add(space, "Patch format", {PatchName::PatchFormat, id, nullptr});
    for (const FieldSpec& field : table.fields) add(space, field.name, {PatchName::Field, id, &field});
  }
  return slots;
}

constexpr std::array<Slot, kSlots> kNames = BuildTable();

NameMatch Find(uint8_t space, std::string_view name) {
  const uint32_t h = Hash(name);
  for (size_t i = FirstSlot(h, space); kNames[i].match.what != PatchName::None; i = (i + 1) % kSlots) {
    const Slot& slot = kNames[i];
    if (slot.hash == h && slot.space == space && slot.Holds(name)) return slot.match;
  }
  return {};
}

}  // namespace

NameMatch LookUpBlockWord(std::string_view word) { return Find(kBlockWordSpace, word); }

NameMatch LookUpAssignment(TableId table, std::string_view name) { return Find(static_cast<uint8_t>(table), name); }

}  // namespace qav
