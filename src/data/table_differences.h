// SPDX-License-Identifier: GPL-2.0-or-later
// The fields whose values differ between two sets of tables, found the one
// way the patch writer, the difference list (d), the conflicts between
// patches and -diff all use, so that none of them can disagree with a
// saved patch. Also a copy of the tables in the host's memory, for the
// untouched executable's tables and the edit copy's.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/game_context.h"

namespace qav {

// One field that differs: a record field of a table, or a string of the
// text section.
struct TableDifference {
  const TableSpec* table;
  int record;  // the record index; for a text string its byte offset
  const FieldSpec* field;  // null for a text string
  bool IsText() const { return field == nullptr; }
};

// Calls `visit` for every field that differs between `a` and `b`, in the
// order a patch lists them: the record tables in catalogue order, the text
// section last; records ascending, fields in record order; the strings by
// offset, walking b's strings by the slot rule (b is the reference). The clipboard thing, which
// no patch holds, is never compared.
void ForEachDifference(const TableProfile& profile, const GameTables& a, const GameTables& b,
                       const std::function<void(const TableDifference&)>& visit);

// Calls `visit` for every field of the tables, in ForEachDifference's
// order; the strings are those that start where a string of `slots` does.
void ForEachField(const TableProfile& profile, const GameTables& slots,
                  const std::function<void(const TableDifference&)>& visit);

// Whether the field differs between `a` and `b`, as ForEachDifference
// would find it; a text string is compared at `difference.record`.
bool FieldDiffers(const TableProfile& profile, const GameTables& a, const GameTables& b,
                  const TableDifference& difference);

// The value of the field in `tables`, as it is shown in a list of
// differences: a number in decimal, a text (a sound's name, a string) in
// double quotes, a line break inside it as ~.
std::string DifferenceValue(const TableProfile& profile, const GameTables& tables, const TableDifference& difference);

// "Frame 45 Duration", "Weapon 0 Ammo type", "Text 1240": the record as
// the patch file numbers it and the field's name.
std::string DifferencePlace(const TableDifference& difference);

// Every table block held in the host's memory, laid out as GameTables
// holds them; Tables() points into it.
class TableCopy {
 public:
  TableCopy() = default;
  TableCopy(const TableCopy&) = delete;
  TableCopy& operator=(const TableCopy&) = delete;
  // The blocks of `tables` as they are now.
  void CopyOf(const GameTables& tables, const TableProfile& profile);
  // The tables of the executable `file`; false (and nothing held) when it
  // does not hold them all or a read fails.
  bool ReadFrom(GameContext& game, DosFile& file);
  // Every byte of every block `byte`, in the profile's sizes.
  void Fill(const TableProfile& profile, uint8_t byte);
  bool Holds() const { return holds_; }
  const GameTables& Tables() const { return tables_; }
  GameTables& Tables() { return tables_; }

 private:
  void Size(const TableProfile& profile);
  std::array<std::vector<uint8_t>, GameTables::kBlockCount> blocks_;
  GameTables tables_;
  bool holds_ = false;
};

}  // namespace qav
