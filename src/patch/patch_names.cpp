#include "patch/patch_names.h"

#include <array>
#include <cstddef>

namespace qav {

namespace {

constexpr char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names live in spaces: one per table for its fields, one for the header's
// assignments, one for the block words.
constexpr uint8_t kHeaderSpace = kTableCatalogue.size();
constexpr uint8_t kBlockWordSpace = kHeaderSpace + 1;

// FNV-1a over the case-folded name; the space moves the start of the probe,
// so one hash serves the lookups of a name in two spaces.
constexpr uint32_t Hash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<uint8_t>(FoldCase(c))) * 16777619u;
  return h;
}

constexpr bool SameFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

struct Slot {
  std::string_view name;
  uint32_t hash = 0;
  uint8_t space = 0;
  NameMatch match;
};

// Open addressing with linear probing; the table is kept under a quarter
// full, so a lookup mostly meets its name, or an empty slot, first.
constexpr size_t kSlots = 256;
constexpr size_t FirstSlot(uint32_t hash, uint8_t space) { return (hash + space * 0x9E3779B1u) % kSlots; }

constexpr std::array<Slot, kSlots> BuildTable() {
  std::array<Slot, kSlots> slots{};
  auto add = [&slots](uint8_t space, std::string_view name, NameMatch match) {
    const uint32_t h = Hash(name);
    size_t i = FirstSlot(h, space);
    for (; slots[i].match.what != PatchName::None; i = (i + 1) % kSlots)
      // Two names that differ only in case could not be told apart.
      if (slots[i].space == space && SameFolded(slots[i].name, name)) throw "a name is in the catalogue twice";
    slots[i] = {name, h, space, match};
  };
  for (size_t t = 0; t < kTableCatalogue.size(); ++t) {
    const TableSpec& table = kTableCatalogue[t];
    const auto id = static_cast<TableId>(t);
    add(kBlockWordSpace, table.name, {PatchName::BlockWord, id, nullptr});
    for (const FieldSpec& field : table.fields) add(static_cast<uint8_t>(t), field.name, {PatchName::Field, id, &field});
  }
  add(kHeaderSpace, "Heretic version", {PatchName::HereticVersion});
  add(kHeaderSpace, "Patch format", {PatchName::PatchFormat});
  return slots;
}

constexpr std::array<Slot, kSlots> kNames = BuildTable();

NameMatch Find(uint8_t space, std::string_view name, uint32_t h) {
  for (size_t i = FirstSlot(h, space); kNames[i].match.what != PatchName::None; i = (i + 1) % kSlots) {
    const Slot& slot = kNames[i];
    if (slot.hash == h && slot.space == space && SameFolded(slot.name, name)) return slot.match;
  }
  return {};
}

}  // namespace

NameMatch LookUpBlockWord(std::string_view word) { return Find(kBlockWordSpace, word, Hash(word)); }

NameMatch LookUpAssignment(TableId table, std::string_view name) {
  const uint32_t h = Hash(name);
  const NameMatch header = Find(kHeaderSpace, name, h);
  return header.what != PatchName::None ? header : Find(static_cast<uint8_t>(table), name, h);
}

}  // namespace qav
