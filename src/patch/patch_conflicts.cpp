// SPDX-License-Identifier: GPL-2.0-or-later
#include "patch/patch_conflicts.h"

#include <utility>

namespace qav {

namespace {

// A patch's order: the record tables in catalogue order, the text last.
int TableOrder(const TableSpec& table) {
  // The position comes from the element's address, so `table` must be the catalogue's own entry; a
  // copy would give a meaningless index.
  return IsByteSection(table) ? static_cast<int>(kTableCatalogue.size())
                              : static_cast<int>(&table - kTableCatalogue.data());
}

}  // namespace

std::string PatchFileName(const GameContext& game, const std::string& name) {
  const std::string path = BuildPatchPath(game, name);
  const size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

int16_t LoadPatchInto(GameContext& game, GameTables& into, std::string& name_and_result, const PatchReport& report) {
  // LoadPatch works on game.tables, so `into` takes their place for the call. The second swap puts
  // both back, so no return may come between the two.
  std::swap(game.tables, into);
  const int16_t result = LoadPatch(game, name_and_result, report);
  std::swap(game.tables, into);
  return result;
}

void PatchConflicts::Note(GameContext& game, const std::string& name) {
  const TableProfile& p = game.Profile();
  const size_t patch = names_.size();
  names_.push_back(PatchFileName(game, name));
  TableCopy zeros, ones;
  zeros.Fill(p, 0x00);
  ones.Fill(p, 0xFF);
  const PatchReport quiet = [](const std::string&) { return AfterReport::GoOn; };
  for (TableCopy* probe : {&zeros, &ones}) {
    // LoadPatch overwrites the name with its summary, so each probe needs a fresh copy.
    std::string buffer = name;
    LoadPatchInto(game, probe->Tables(), buffer, quiet);
  }
  // The strings are those that start where the program's strings do.
  ForEachField(p, game.tables, [&](const TableDifference& d) {
    // A field the patch leaves alone still holds 00h bytes in one set and FFh bytes in the other,
    // so it differs and is skipped. One set would not do: a patch that sets 0 could not be told
    // from one that sets nothing.
    if (FieldDiffers(p, zeros.Tables(), ones.Tables(), d)) return;
    const Key key{TableOrder(*d.table), d.record, d.IsText() ? 0 : static_cast<int>(d.field - FieldsOf(p, *d.table).data())};
    Field& field = fields_[key];
    field.place = d;
    // Patch numbers only grow from one Note to the next, so the last setting is the latest;
    // Conflicts relies on this.
    field.settings.push_back({patch, DifferenceValue(p, zeros.Tables(), d)});
  });
}

std::vector<PatchConflict> PatchConflicts::Conflicts(size_t since) const {
  std::vector<PatchConflict> conflicts;
  for (const auto& [key, field] : fields_) {
    const std::vector<Setting>& s = field.settings;
    // With `since` 2, a field set by patches 0 and 1 is passed over, while one set by 0 and 2 is
    // still compared across both.
    if (s.size() < 2 || s.back().patch < since) continue;
    bool differ = false;
    // Values 5, 8, 5 count as a conflict, though the first and last agree.
    for (const Setting& setting : s) differ = differ || setting.value != s.front().value;
    if (!differ) continue;
    std::string text = DifferencePlace(field.place) + ":";
    for (size_t i = 0; i < s.size(); ++i) text += (i == 0 ? " " : ", ") + names_[s[i].patch] + " " + s[i].value;
    text += " (" + names_[s.back().patch] + "'s kept)";
    conflicts.push_back({field.place, std::move(text)});
  }
  return conflicts;
}

std::vector<std::string> PatchDifferences(const GameContext& game, const GameTables& a, const std::string& a_name,
                                          const GameTables& b, const std::string& b_name) {
  const TableProfile& p = game.Profile();
  std::vector<std::string> lines;
  ForEachDifference(p, a, b, [&](const TableDifference& d) {
    lines.push_back(DifferencePlace(d) + ": " + a_name + " " + DifferenceValue(p, a, d) + ", " + b_name + " " +
                    DifferenceValue(p, b, d));
  });
  return lines;
}

}  // namespace qav
