// SPDX-License-Identifier: GPL-2.0-or-later
// The names that begin a patch file's lines, looked up in one hash table
// that the compiler builds from the table catalogue: the block words, the
// header's two assignments, and each table's field names under their table
// ("Offset" and "Unknown 1" name fields of several). Names match without
// regard to the case of ASCII letters, as DOS compared them.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "data/tables.h"

namespace qav {

enum class PatchName : uint8_t { None, BlockWord, HereticVersion, PatchFormat, Field };

struct NameMatch {
  PatchName what = PatchName::None;
  TableId table = TableId::Thing;     // of a block word or a field
  const FieldSpec* field = nullptr;  // of a field
  // Of a number field: the values a patch line may give it. A signed field
  // takes what its width holds; an unsigned one (the code pointer's, shown
  // unsigned by the pages) what fits 32 bits read either way, its bytes
  // keeping the low 8 bits.
  int64_t low = 0, high = 0;
};

// A block header's first word: "Thing" ... "Pointer". The match lives as
// long as the program.
const NameMatch& LookUpBlockWord(std::string_view word);
// An assignment's name in a block of `table`: "Heretic version" or "Patch
// format", which stand anywhere, or else a field of that table.
const NameMatch& LookUpAssignment(TableId table, std::string_view name);
// The match of `field` of `table` as a field line: its range of values.
NameMatch FieldRange(TableId table, const FieldSpec& field);

// The name table, here so that the guess of the next name is inline; the
// functions above are what the rest of the program uses.
namespace patch_names {

// Every name in the catalogue has 4 to 24 characters (the build checks
// it); a name of any other length matches nothing.
constexpr size_t kShortestName = 4;
constexpr size_t kLongestName = 24;

// `count` bytes (at most 8) of `name` from `at`, as one little-endian
// number: one load on a little-endian machine.
constexpr uint64_t Bytes(std::string_view name, size_t at, size_t count) {
  uint64_t value = 0;
  if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
    std::memcpy(&value, name.data() + at, count);
    return value;
  }
  for (size_t k = 0; k < count; ++k) value |= uint64_t{static_cast<uint8_t>(name[at + k])} << (8 * k);
  return value;
}

// A name of 4 to 24 characters as three windows that together cover it, so
// that it is compared in three steps whatever its length: 8 bytes at its
// start, at 8 (or at its last 8, when it is shorter than 16) and at its
// end. A name shorter than 8 is two windows of 4, at its start and its end.
// Two names of one length are equal exactly when their windows are.
using Windows = std::array<uint64_t, 3>;
constexpr Windows WindowsOf(std::string_view name) {
  const size_t n = name.size();
  if (n >= 8) return {Bytes(name, 0, 8), Bytes(name, std::min<size_t>(8, n - 8), 8), Bytes(name, n - 8, 8)};
  return {Bytes(name, 0, 4), Bytes(name, n - 4, 4), 0};
}

// A name's bytes, kept apart from what it means so that an entry fills one
// cache line.
struct alignas(64) Entry {
  Windows folded{};   // the name's windows with its letters in lower case
  Windows letters{};  // 0x20 in each byte of the windows that holds a letter
  uint8_t size = 0;   // 0 in the empty entry, which no name matches
  uint8_t space = 0;

  // The name, given in any case, is this entry's in `space`. A byte of the
  // name with bit 5 set where the entry has a letter is that letter in
  // lower case exactly when the byte is the letter in either case; the
  // other bytes must be the entry's.
  constexpr bool Holds(uint8_t in_space, std::string_view name) const {
    const Windows w = WindowsOf(name);
    const uint64_t differ = ((w[0] | letters[0]) ^ folded[0]) | ((w[1] | letters[1]) ^ folded[1]) |
                            ((w[2] | letters[2]) ^ folded[2]) | (size ^ name.size()) | (space ^ in_space);
    return differ == 0;
  }
};

constexpr size_t kNameCount = [] {
  size_t n = 0;
  for (const TableSpec& table : kTableCatalogue) n += 3 + table.fields.size();
  return n;
}();
// Entry 0 is the empty one; a bucket holds an entry's number.
static_assert(kNameCount < 256, "entry numbers are bytes");

// The names' buckets (patch_names.cpp says how a name's is found).
constexpr int kBucketBits = 10;
constexpr size_t kBuckets = size_t{1} << kBucketBits;

struct NameTable {
  std::array<Entry, kNameCount + 1> entries{};
  std::array<NameMatch, kNameCount + 1> matches{};  // by entry number
  std::array<uint8_t, kBuckets> buckets{};  // entry numbers, 0 for none
};

// Built when the program is built, in patch_names.cpp.
extern const NameTable kNames;

// A name's match in `space` (a table's, or the block words'), by its hash.
const NameMatch& Find(uint8_t space, std::string_view name);

}  // namespace patch_names

// The same, comparing first the name that follows `previous` (a match
// these functions returned) in the catalogue: a patch lists a record's
// fields in the catalogue's order, as the writer writes them, and that one
// compare, inline, is cheaper than the hash.
inline const NameMatch& LookUpAssignment(TableId table, std::string_view name, const NameMatch& previous) {
  using namespace patch_names;
  // Entries and matches are in the catalogue's order, from 1; a match that
  // is not one of them (none is) makes the guess entry 1.
  const auto at = static_cast<size_t>(&previous - kNames.matches.data());
  const size_t next = at < kNameCount ? at + 1 : 1;
  const auto space = static_cast<uint8_t>(table);
  if (name.size() >= kShortestName && name.size() <= kLongestName && kNames.entries[next].Holds(space, name))
    [[likely]] return kNames.matches[next];
  return Find(space, name);
}

}  // namespace qav
