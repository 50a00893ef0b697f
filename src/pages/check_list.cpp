// SPDX-License-Identifier: GPL-2.0-or-later
#include "pages/check_list.h"

#include "data/name_lookup.h"
#include "ui/list_window.h"
#include "ui/message_window.h"

namespace qav {

namespace {

EditorKind PageOf(TableId table) {
  switch (table) {
    case TableId::Thing: return EditorKind::Thing;
    case TableId::Sound: return EditorKind::Sound;
    case TableId::Frame: return EditorKind::Frame;
    case TableId::Sprite: return EditorKind::Sprite;
    case TableId::Ammo:
    case TableId::Weapon: return EditorKind::Weapon;
    case TableId::Text: return EditorKind::Text;
    case TableId::Pointer: return EditorKind::Pointer;
  }
  return EditorKind::Thing;
}

// The page's field that shows the whole record field; 0 for none.
int PageField(EditorKind page, int record_field) {
  if (record_field == kNoField) return 0;
  const auto fields = Page(page).fields;
  for (size_t f = 0; f < fields.size(); ++f)
    if (fields[f].recordField == record_field && fields[f].bit == -1) return static_cast<int>(f) + 1;
  return 0;
}

// In the list, columns: "exe" for a finding the game has too (first, where
// a line cut at the box's edge cannot lose it), the severity, the rule and
// the text.
// Without any such finding there is no such column.
std::string ListLine(const Finding& f, bool mark_column) {
  return (mark_column ? std::string(f.alsoInGame ? "exe" : "") + "\t" : std::string()) +
         (f.severity() == Severity::Error ? "error" : "warning") + "\t" + std::string(RuleInfo(f.rule).name) + "\t" +
         f.text;
}

}  // namespace

ItemReference FindingReference(const GameContext& game, const Finding& finding, bool mark_column) {
  const EditorKind page = PageOf(finding.table);
  // The Text page walks the section as it is now, where a string that ran
  // over the next one has taken its place: the item is the string that
  // holds the finding's offset, not the one of its number.
  const int item = finding.table == TableId::Text && finding.offset >= 0 ? TextStringHolding(game, finding.offset)
                                                                         : finding.record;
  return {page, item, PageField(page, finding.field), ListLine(finding, mark_column)};
}

void ShowFindings(PageContext& pages, const std::vector<Finding>& findings) {
  if (findings.empty()) {
    Printwindow(pages, "No problems found.", kNoticeAttr);
    return;
  }
  // "exe" marks what heretic.exe holds too.
  const FindingCounts counts = CountFindings(findings);
  const bool marked = counts.gameErrors + counts.gameWarnings > 0;
  std::string heading = "Checks: " + FindingsSummary(counts);
  if (marked) heading.insert(heading.size() - 1, " (exe)");
  std::vector<ItemReference> references;
  references.reserve(findings.size());
  for (const Finding& f : findings) references.push_back(FindingReference(pages, f, marked));
  ChooseAndGo(pages, heading, references, kWideListWindowWidth);
}

}  // namespace qav
