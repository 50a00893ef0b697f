// SPDX-License-Identifier: GPL-2.0-or-later
#include "patch/patch_names.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "data/ascii_case.h"

namespace qav {

using namespace patch_names;

namespace {

constexpr bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Names live in spaces: one per table for the names an assignment in its
// blocks may have (its fields and the header's two), one for block words.
constexpr uint8_t kBlockWordSpace = kTableCatalogue.size();

// Bit 5 of every byte: set, it makes the two cases of a letter one byte.
constexpr uint64_t kCaseBits = 0x2020202020202020u;

// The names' buckets: the hash is made of the name's length, its space and
// its first and last four characters with bit 5 set (so that a name has one
// bucket in any case). The multiplier is chosen when the program is built
// so that no two names of the catalogue share a bucket: a lookup has one
// candidate to compare.
constexpr size_t Bucket(uint64_t multiplier, uint8_t space, std::string_view name) {
  const uint64_t ends = (Bytes(name, 0, 4) | Bytes(name, name.size() - 4, 4) << 32) | kCaseBits;
  const uint64_t key = ends + (name.size() << 8 | space);
  return static_cast<size_t>(key * multiplier >> (64 - kBucketBits));
}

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
                     [](char a, char b) { return FoldAscii(a) == FoldAscii(b); }))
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

constexpr NameTable BuildTable() {
  NameTable table;
  for (size_t i = 0; i < kNameCount; ++i) {
    const CatalogueName& c = kCatalogueNames[i];
    std::array<char, kLongestName> folded{}, letters{};
    for (size_t k = 0; k < c.name.size(); ++k) {
      folded[k] = FoldAscii(c.name[k]);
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

}  // namespace

// The extern declaration in the header gives it one definition, here.
constexpr NameTable patch_names::kNames = BuildTable();

const NameMatch& patch_names::Find(uint8_t space, std::string_view name) {
  if (name.size() < kShortestName || name.size() > kLongestName) return kNames.matches[0];
  const uint8_t n = kNames.buckets[Bucket(kMultiplier, space, name)];
  // A branch, not a select: guessed right, it lets the caller go on with
  // what the name means before the compare is done.
  if (!kNames.entries[n].Holds(space, name)) [[unlikely]]
    return kNames.matches[0];
  return kNames.matches[n];
}

namespace {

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

NameMatch FieldRange(TableId table, const FieldSpec& field) { return FieldMatch(table, field); }

}  // namespace qav
