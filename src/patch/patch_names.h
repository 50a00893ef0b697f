// SPDX-License-Identifier: GPL-2.0-or-later
// The names that begin a patch file's lines, looked up in one hash table
// that the compiler builds from the table catalogue: the block words, the
// header's two assignments, and each table's field names under their table
// ("Offset" and "Unknown 1" name fields of several). Names match without
// regard to the case of ASCII letters, as DOS compared them.
#pragma once

#include <cstdint>
#include <string_view>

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
// The same, comparing first the name that follows `previous` (a match
// these functions returned) in the catalogue: a patch lists a record's
// fields in the catalogue's order, as the writer writes them, and that one
// compare is cheaper than the hash.
const NameMatch& LookUpAssignment(TableId table, std::string_view name, const NameMatch& previous);
// The match of `field` of `table` as a field line: its range of values.
NameMatch FieldRange(TableId table, const FieldSpec& field);

}  // namespace qav
