// SPDX-License-Identifier: GPL-2.0-or-later
// Patches that disagree: the fields that more than one of the patches
// applied in one run (-load a -load b, or l twice) set to different
// values, where the later one silently wins; and -diff, the fields where
// two patches, each applied alone to the untouched tables, differ.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "data/table_differences.h"
#include "patch/patch_file.h"

namespace qav {

// A field the patches disagree on, and the line that says so.
struct PatchConflict {
  TableDifference place;
  std::string text;  // "Frame 45 Duration: a.qav 5, b.qav 8 (b.qav's kept)"
};

// What the patches applied so far set, field by field.
class PatchConflicts {
 public:
  // Notes every field the patch `name` (as LoadPatch takes it) sets, and
  // the value: the patch is read again, alone and without a report, into
  // two sets of tables of which one holds only zero bytes and the other
  // only FFh bytes; what it sets is what both then hold alike. A patch that
  // cannot be read sets nothing.
  void Note(GameContext& game, const std::string& name);
  // The patches noted.
  size_t Patches() const { return names_.size(); }
  // A line for each field that the noted patches set to different values,
  // in a patch's order, the patches in the order they were applied; only
  // the fields the patch noted `since`-th (from 0) or a later one set.
  std::vector<PatchConflict> Conflicts(size_t since = 0) const;

 private:
  struct Setting {
    size_t patch;
    std::string value;
  };
  // A field's place in a patch's order: table order, record, field.
  using Key = std::tuple<int, int, int>;
  struct Field {
    TableDifference place;
    std::vector<Setting> settings;
  };
  std::vector<std::string> names_;
  std::map<Key, Field> fields_;
};

// The file name part of a patch's full path, as a report names it:
// "b.qav" for b, "fix.qav" for sub/fix.
std::string PatchFileName(const GameContext& game, const std::string& name);

// Applies the patch `name` to `into` (in place of the program's tables),
// reporting its bad lines through `report`; LoadPatch's result and summary.
int16_t LoadPatchInto(GameContext& game, GameTables& into, std::string& name_and_result, const PatchReport& report);

// -diff: "Frame 45 Duration: a.qav 5, b.qav 8", one line a field where the
// tables `a` and `b` (patches `a_name` and `b_name` applied alone to the
// untouched tables) differ, in a patch's order.
std::vector<std::string> PatchDifferences(const GameContext& game, const GameTables& a, const std::string& a_name,
                                          const GameTables& b, const std::string& b_name);

}  // namespace qav
