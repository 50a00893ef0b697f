// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/check_commands.h"

#include <optional>
#include <string>

#include "app/qav.h"
#include "data/game_files.h"
#include "data/table_differences.h"
#include "data/wad_set.h"
#include "pages/check_list.h"
#include "ui/message_window.h"

namespace qav {

namespace {

// The names of the lumps that may be sprites: in each WAD of the set, those
// between its sprite markers, or all of a WAD without markers.
std::vector<std::string> SpriteLumpNames(const WadSet& wads) {
  std::vector<std::string> names;
  for (const WadSet::Wad& wad : wads.Wads()) {
    const std::vector<WadLump>& lumps = wad.directory.lumps;
    std::vector<std::pair<size_t, size_t>> ranges = wad.directory.spriteRanges;
    if (ranges.empty()) ranges.emplace_back(0, lumps.size());
    for (const auto& [first, end] : ranges)
      for (size_t i = first; i < end && i < lumps.size(); ++i) names.emplace_back(lumps[i].Name());
  }
  return names;
}

std::string Count(int n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

}  // namespace

std::vector<Finding> FindProblems(Qav& qav, bool tell_unknown_rules) {
  // The untouched executable's tables, to tell the game's own findings.
  TableCopy untouched;
  if (qav.files.gameExe != nullptr) untouched.ReadFrom(qav, *qav.files.gameExe);
  std::vector<WadProblem> problems;
  qav.files.wads.Open(qav, &problems);
  for (const WadProblem& problem : problems) Printwindow(qav, problem.Text(), kErrorAttr);
  std::optional<SpriteLumps> lumps;
  const size_t wads = qav.files.wads.Wads().size();
  if (wads > 0) lumps.emplace(SpriteLumpNames(qav.files.wads), wads == 1 ? "heretic.wad" : "the game's WADs");
  std::vector<std::string> unknown;
  RuleSet rules = RulesWithout(qav.settings.nocheck, &unknown);
  if (tell_unknown_rules)
    for (const std::string& name : unknown) Printwindow(qav, "nocheck in qav.ini: no rule is named " + name + ".", kErrorAttr);
  // Where the code pointer table is not what it should be, no action can
  // be checked against it.
  if (!qav.pointersRefused.empty()) rules.Remove(CheckRule::UnknownAction);
  return CheckTables({.profile = qav.Profile(),
                      .tables = qav.tables,
                      .untouched = untouched.Holds() ? &untouched.Tables() : nullptr,
                      .lumps = lumps ? &*lumps : nullptr,
                      .rules = rules});
}

void CheckOption(Qav& qav) {
  const std::vector<Finding> found = FindProblems(qav, true);
  std::string out;
  for (const Finding& f : found) out += f.Line() + "\n";
  const FindingCounts counts = CountFindings(found);
  out += FindingsSummary(counts) + "\n";
  qav.machine.Print(out);
  // The game's own values are no fault of the user's tables.
  if (counts.errors > 0) qav.Fail(ExitStatus::CheckErrors);
  else if (counts.warnings > 0) qav.Fail(ExitStatus::CheckWarnings);
}

void CheckListCommand(Qav& qav) { ShowFindings(qav, FindProblems(qav, true)); }

void NoticeErrors(Qav& qav) {
  const std::vector<Finding> found = FindProblems(qav, false);
  const int errors = CountFindings(found).errors;
  if (errors == 0) return;
  const std::string text =
      Count(errors, "error") + " in the tables: k lists " + (errors == 1 ? "it." : "them.");
  if (PrintwindowKey(qav, text, kErrorAttr) == 'k') ShowFindings(qav, found);
}

}  // namespace qav
