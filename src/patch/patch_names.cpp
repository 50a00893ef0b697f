// SPDX-License-Identifier: GPL-2.0-or-later
#include "patch/patch_names.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace qav {

namespace {

constexpr char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Names live in spaces: one per table for the names an assignment in its
// blocks may have (its fields and the header's two), one for block words.
constexpr uint8_t kBlockWordSpace = kTableCatalogue.size();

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

// Bit 5 of every byte: set, it makes the two cases of a letter one byte.
constexpr uint64_t kCaseBits = 0x2020202020202020u;

// The names' buckets: the hash is made of the name's length, its space and
// its first and last four characters with bit 5 set (so that a name has one
// bucket in any case). The multiplier is chosen when the program is built
// so that no two names of the catalogue share a bucket: a lookup has one
// candidate to compare.
constexpr int kBucketBits = 10;
constexpr size_t kBuckets = size_t{1} << kBucketBits;
constexpr size_t Bucket(uint64_t multiplier, uint8_t space, std::string_view name) {
  const uint64_t ends = (Bytes(name, 0, 4) | Bytes(name, name.size() - 4, 4) << 32) | kCaseBits;
  const uint64_t key = ends + (name.size() << 8 | space);
  return static_cast<size_t>(key * multiplier >> (64 - kBucketBits));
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

// Every name of the catalogue with its space and what it means.
struct CatalogueName {
  uint8_t space;
  std::string_view name;
  NameMatch match;
};

constexpr NameMatch FieldMatch(TableId table, const FieldSpec& field) {
  NameMatch match{PatchName::Field, table, &field};
  if (field.kind == FieldKind::Unsigned) {
    match.low = INT32_MIN;
    match.high = UINT32_MAX;
  } else if (field.kind == FieldKind::Signed) {
    match.high = (int64_t{1} << (8 * field.width - 1)) - 1;
    match.low = -match.high - 1;
  }
  return match;
}

constexpr size_t kNameCount = [] {
  size_t n = 0;
  for (const TableSpec& table : kTableCatalogue) n += 3 + table.fields.size();
  return n;
}();
// Entry 0 is the empty one; a bucket holds an entry's number.
static_assert(kNameCount < 256, "entry numbers are bytes");

constexpr std::array<CatalogueName, kNameCount> CatalogueNames() {
  std::array<CatalogueName, kNameCount> names{};
  size_t n = 0;
  for (size_t t = 0; t < kTableCatalogue.size(); ++t) {
    const TableSpec& table = kTableCatalogue[t];
    const auto id = static_cast<TableId>(t);
    const auto space = static_cast<uint8_t>(t);
    names[n++] = {kBlockWordSpace, table.name, {PatchName::BlockWord, id, nullptr}};
    // The header's assignments stand in any block.
    names[n++] = {space, "Heretic version", {PatchName::HereticVersion, id, nullptr}};
    names[n++] = {space, "Patch format", {PatchName::PatchFormat, id, nullptr}};
    for (const FieldSpec& field : table.fields) names[n++] = {space, field.name, FieldMatch(id, field)};
  }
  for (size_t i = 0; i < n; ++i) {
    const std::string_view name = names[i].name;
    if (name.size() < kShortestName || name.size() > kLongestName)
      throw "a name in the catalogue is shorter than kShortestName or longer than kLongestName";
    // Two names that differ only in case could not be told apart.
    for (size_t j = 0; j < i; ++j)
      if (names[j].space == names[i].space && names[j].name.size() == name.size() &&
          std::equal(name.begin(), name.end(), names[j].name.begin(),
                     [](char a, char b) { return FoldCase(a) == FoldCase(b); }))
        throw "a name is in the catalogue twice";
  }
  return names;
}

constexpr auto kCatalogueNames = CatalogueNames();

constexpr bool NoTwoShareABucket(uint64_t multiplier) {
  std::array<bool, kBuckets> taken{};
  for (const CatalogueName& c : kCatalogueNames) {
    const size_t bucket = Bucket(multiplier, c.space, c.name);
    if (taken[bucket]) return false;
    taken[bucket] = true;
  }
  return true;
}

// The first of the odd multiples of a large odd number under which every
// name has a bucket of its own. About one in twenty does, so a few dozen
// are tried when the program is built.
constexpr uint64_t kMultiplier = [] {
  for (uint64_t k = 1; k < 2000; k += 2)
    if (const uint64_t multiplier = 0x9E3779B97F4A7C15u * k; NoTwoShareABucket(multiplier)) return multiplier;
  throw "no multiplier gives every name a bucket of its own: make kBucketBits larger";
}();

struct NameTable {
  std::array<Entry, kNameCount + 1> entries{};
  std::array<NameMatch, kNameCount + 1> matches{};  // by entry number
  std::array<uint8_t, kBuckets> buckets{};  // entry numbers, 0 for none
};

constexpr NameTable BuildTable() {
  NameTable table;
  for (size_t i = 0; i < kNameCount; ++i) {
    const CatalogueName& c = kCatalogueNames[i];
    std::array<char, kLongestName> folded{}, letters{};
    for (size_t k = 0; k < c.name.size(); ++k) {
      folded[k] = FoldCase(c.name[k]);
      letters[k] = IsLetter(c.name[k]) ? 0x20 : 0;
    }
    Entry& entry = table.entries[i + 1];
    entry.folded = WindowsOf({folded.data(), c.name.size()});
    entry.letters = WindowsOf({letters.data(), c.name.size()});
    entry.size = static_cast<uint8_t>(c.name.size());
    entry.space = c.space;
    table.matches[i + 1] = c.match;
    table.buckets[Bucket(kMultiplier, c.space, c.name)] = static_cast<uint8_t>(i + 1);
  }
  return table;
}

constexpr NameTable kNames = BuildTable();

const NameMatch& Find(uint8_t space, std::string_view name) {
  if (name.size() < kShortestName || name.size() > kLongestName) return kNames.matches[0];
  const uint8_t n = kNames.buckets[Bucket(kMultiplier, space, name)];
  // A branch, not a select: guessed right, it lets the caller go on with
  // what the name means before the compare is done.
  if (!kNames.entries[n].Holds(space, name)) [[unlikely]]
    return kNames.matches[0];
  return kNames.matches[n];
}

// Each name of the catalogue is found in its space, as the catalogue spells
// it and in capitals.
constexpr bool EveryNameIsFound() {
  for (const CatalogueName& c : kCatalogueNames) {
    const Entry& entry = kNames.entries[kNames.buckets[Bucket(kMultiplier, c.space, c.name)]];
    std::array<char, kLongestName> upper{};
    for (size_t k = 0; k < c.name.size(); ++k)
      upper[k] = c.name[k] >= 'a' && c.name[k] <= 'z' ? static_cast<char>(c.name[k] - 'a' + 'A') : c.name[k];
    if (!entry.Holds(c.space, c.name) || !entry.Holds(c.space, {upper.data(), c.name.size()})) return false;
  }
  return true;
}
static_assert(EveryNameIsFound());

}  // namespace

const NameMatch& LookUpBlockWord(std::string_view word) { return Find(kBlockWordSpace, word); }

const NameMatch& LookUpAssignment(TableId table, std::string_view name) {
  return Find(static_cast<uint8_t>(table), name);
}

const NameMatch& LookUpAssignment(TableId table, std::string_view name, const NameMatch& previous) {
  // Entries and matches are in the catalogue's order, from 1; a match that
  // is not one of them (none is) makes the guess entry 1.
  const auto at = static_cast<size_t>(&previous - kNames.matches.data());
  const size_t next = at < kNameCount ? at + 1 : 1;
  const auto space = static_cast<uint8_t>(table);
  if (name.size() >= kShortestName && name.size() <= kLongestName && kNames.entries[next].Holds(space, name))
    return kNames.matches[next];
  return Find(space, name);
}

NameMatch FieldRange(TableId table, const FieldSpec& field) { return FieldMatch(table, field); }

}  // namespace qav
