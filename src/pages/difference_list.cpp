// SPDX-License-Identifier: GPL-2.0-or-later
#include "pages/difference_list.h"

#include <string>

#include "data/game_files.h"
#include "data/name_lookup.h"
#include "ui/message_window.h"

namespace qav {

namespace {

constexpr char kArrow[] = " \x1A ";  // code page 437's right arrow
// A quoted text longer than this is cut, so that both texts fit the row.
constexpr size_t kLongestText = 30;

std::string Cut(std::string value) {
  if (value.size() > kLongestText) value = value.substr(0, kLongestText - 3) + "...";
  return value;
}

TableId IdOf(const TableSpec& table) { return static_cast<TableId>(&table - kTableCatalogue.data()); }

// The first page that shows a table's records (the Thing page, not the
// Thing List page); the ammunition values stand on the Ammo/Weapon page.
EditorKind PageOf(TableId table) {
  if (table == TableId::Ammo) return EditorKind::Weapon;
  for (int k = 0; k < kPageCount; ++k)
    if (Page(static_cast<EditorKind>(k)).table == table) return static_cast<EditorKind>(k);
  return EditorKind::Thing;
}

// The page field that shows record field `k` whole (not one of its bits).
int PageFieldOf(EditorKind page, int k) {
  const PageDeclaration& p = Page(page);
  for (size_t f = 0; f < p.fields.size(); ++f)
    if (p.fields[f].recordField == k && p.fields[f].bit < 0) return static_cast<int>(f) + 1;
  return 0;
}

// "Thing 3 Gargoyle", "Weapon 2 Elvenwand", "Ammo 2 Crystals", "Frame 45":
// the record as its page numbers it, with its name where it has one.
std::string RecordName(const PageContext& pages, const ItemReference& place, const TableDifference& d) {
  const TableId id = IdOf(*d.table);
  if (d.IsText()) return "Text " + std::to_string(d.record);
  std::string name = id == TableId::Ammo
                         ? "Ammo " + std::to_string(d.record)
                         : std::string(Page(place.page).noun) + " " + std::to_string(place.item + Page(place.page).firstNumber);
  const auto names = RecordNamesOf(pages.Profile(), *d.table);
  if (!names.empty() && static_cast<size_t>(d.record) < names.size())
    name += " " + std::string(names[static_cast<size_t>(d.record)]);
  return name;
}

}  // namespace

const GameTables* UntouchedTables(PageContext& pages) {
  if (!pages.untouched.Holds() && pages.files.gameExe != nullptr) pages.untouched.ReadFrom(pages, *pages.files.gameExe);
  return pages.untouched.Holds() ? &pages.untouched.Tables() : nullptr;
}

ItemReference PlaceOf(const PageContext& pages, const TableDifference& d) {
  const TableId id = IdOf(*d.table);
  const EditorKind page = PageOf(id);
  if (d.IsText()) return {page, TextStringHolding(pages, d.record), 1, {}};
  const int k = static_cast<int>(d.field - FieldsOf(pages.Profile(), *d.table).data());
  if (id == TableId::Ammo) {
    // The first weapon that uses the ammunition type shows its two values
    // (fields 2 and 3); without one, the weapon shown now.
    int weapon = pages.pageViews[static_cast<size_t>(PageIndex(page))].current;
    for (int w = pages.Profile().weaponCount - 1; w >= 0; --w)
      if (pages.tables.Weapon(w).Field(weapon_field::AmmoType) == d.record) weapon = w;
    return {page, weapon, 2 + d.field->block, {}};
  }
  return {page, d.record, PageFieldOf(page, k), {}};
}

std::vector<ItemReference> DifferenceLines(const PageContext& pages, const GameTables& untouched,
                                           const GameTables* written) {
  const TableProfile& p = pages.Profile();
  std::vector<ItemReference> lines;
  // Refused code pointers have no blocks in a saved patch, so no lines.
  const bool pointers = pages.pointersRefused.empty();
  ForEachDifference(p, pages.tables, untouched, [&](const TableDifference& d) {
    if (!pointers && d.table == &Table(TableId::Pointer)) return;
    ItemReference line = PlaceOf(pages, d);
    const bool unwritten = written != nullptr && FieldDiffers(p, pages.tables, *written, d);
    line.text = std::string(written == nullptr ? "" : unwritten ? "*\t" : " \t") + RecordName(pages, line, d) + "\t";
    if (!d.IsText()) line.text += std::string(d.field->name) + "\t";
    line.text += Cut(DifferenceValue(p, untouched, d)) + kArrow + Cut(DifferenceValue(p, pages.tables, d));
    lines.push_back(std::move(line));
  });
  return lines;
}

void DifferenceList(PageContext& pages) {
  const GameTables* untouched = UntouchedTables(pages);
  if (untouched == nullptr) {
    const TablesOutside outside =
        pages.files.gameExe ? FindTableOutside(pages, *pages.files.gameExe, pages.settings.normalname) : TablesOutside{};
    Printwindow(pages, outside ? outside.text : "Error reading " + pages.settings.normalname + ".", kErrorAttr);
    return;
  }
  // What the edit copy holds now: the lines it does not hold yet are marked.
  TableCopy written;
  const bool read = pages.files.editExe != nullptr && written.ReadFrom(pages, *pages.files.editExe);
  const std::vector<ItemReference> lines = DifferenceLines(pages, *untouched, read ? &written.Tables() : nullptr);
  if (lines.empty()) {
    Printwindow(pages, "No differences from heretic.exe.", kNoticeAttr);
    return;
  }
  ChooseAndGo(pages, "Differences from heretic.exe (* not written yet):", lines, kWideListWindowWidth);
}

}  // namespace qav
