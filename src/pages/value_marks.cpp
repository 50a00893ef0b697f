// SPDX-License-Identifier: GPL-2.0-or-later
#include "pages/value_marks.h"

#include <optional>

#include "data/name_lookup.h"
#include "pages/difference_list.h"
#include "ui/screen.h"

namespace qav {

namespace {

// The ammunition values of the Ammo/Weapon page (fields 2 and 3) are those
// of the weapon's ammunition type, in the ammunition table.
constexpr int kFirstAmmoField = 2;

// Takes a row counted from 0, unlike the field's own row, which counts from 1. A bar whose first
// column is 0 means the field has no bar, so nothing is recoloured.
void Recolour(PageContext& pages, const FieldDeclaration& f, int row_from_0, uint8_t attribute) {
  for (int column = f.bar.first; f.bar.first != 0 && column <= f.bar.last; ++column)
    SetCellColor(pages, attribute, column, row_from_0);
}

}  // namespace

bool ValueDiffers(const PageContext& pages, EditorKind kind, int item, int field, const GameTables& untouched) {
  const std::optional<FieldDeclaration> f = FieldInView(pages, kind, field);
  if (!f) return false;
  const TableProfile& p = pages.Profile();
  const PageDeclaration& page = Page(kind);
  // A row of a Text page is a string found by its offset in the text section, not a record field.
  // An offset at or past the section's end never differs.
  if (page.table == TableId::Text) {
    const TableDifference d{&Table(TableId::Text), TextStringOffset(pages, item), nullptr};
    return d.record < p.textSectionSize && FieldDiffers(p, pages.tables, untouched, d);
  }
  // The type comes from the edited tables, so after a change of ammunition type the new type's
  // values are compared with the untouched values of that same type.
  if (kind == EditorKind::Weapon && f->recordField == kNoRecordField) {
    const int32_t type = pages.tables.Weapon(item).Field(weapon_field::AmmoType);
    const TableSpec& ammo = Table(TableId::Ammo);
    // Field 2 gives k = 0 and field 3 gives k = 1.
    const int k = field - kFirstAmmoField;
    if (type < 0 || type >= RecordsInFile(p, ammo) || k < 0 || k >= static_cast<int>(FieldsOf(p, ammo).size()))
      return false;
    return FieldDiffers(p, pages.tables, untouched, {&ammo, type, &FieldsOf(p, ammo)[static_cast<size_t>(k)]});
  }
  if (f->recordField == kNoRecordField) return false;
  const TableSpec& table = Table(page.table);
  const auto fields = FieldsOf(p, table);
  // The clipboard thing is in no executable.
  if (item < 0 || item >= RecordsInFile(p, table) || static_cast<size_t>(f->recordField) >= fields.size()) return false;
  const FieldSpec& field_spec = fields[static_cast<size_t>(f->recordField)];
  // Only the box's own bit counts: with 6 now and 4 then, the XOR is 2, so bit 1 is marked and bit
  // 2 is not.
  if (f->bit >= 0) {
    const int32_t now = ConstTableRecord(pages.tables, p, table, item).Number(field_spec);
    const int32_t then = ConstTableRecord(untouched, p, table, item).Number(field_spec);
    return ((now ^ then) & (1 << f->bit)) != 0;
  }
  return FieldDiffers(p, pages.tables, untouched, {&table, item, &field_spec});
}

uint8_t ValueAttr(PageContext& pages, EditorKind kind, int item, int field) {
  if (pages.settings.marks == 0) return kPageAttr;
  const GameTables* untouched = UntouchedTables(pages);
  return untouched != nullptr && ValueDiffers(pages, kind, item, field, *untouched) ? kMarkAttr : kPageAttr;
}

// Marks are only added here, never taken back to kPageAttr, so a value that no longer differs
// loses its colour through the page's own painting.
void PaintMarks(PageContext& pages) {
  if (pages.settings.marks == 0) return;
  const GameTables* untouched = UntouchedTables(pages);
  if (untouched == nullptr) return;
  const EditorKind kind = pages.currentPage;
  const PageView& v = pages.CurrentView();
  const int fields = FieldCount(kind);
  if (!IsListPage(kind)) {
    for (int field = 1; field <= fields; ++field)
      if (ValueDiffers(pages, kind, v.current, field, *untouched))
        Recolour(pages, *FieldInView(pages, kind, field), FieldInView(pages, kind, field)->row - 1, kMarkAttr);
    return;
  }
  // top + r is an item index from 0. With first 1, last 50 and top 40, the rows end at r = 9, item
  // 49.
  for (int r = 0; r < kListRowCount && v.top + r <= v.last - v.first; ++r)
    for (int field = 1; field <= fields; ++field)
      if (ValueDiffers(pages, kind, v.top + r, field, *untouched))
        Recolour(pages, *FieldInView(pages, kind, field), ListScreenRow(r) - 1, kMarkAttr);
}

}  // namespace qav
