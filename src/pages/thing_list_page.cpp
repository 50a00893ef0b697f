// SPDX-License-Identifier: GPL-2.0-or-later
// The Thing List page: four fields of every thing, one thing a row, so that
// they can be compared and edited across things.
#include <optional>
#include <string>

#include "pages/page_helpers.h"
#include "pages/pages.h"
#include "ui/screen.h"

namespace qav {

namespace {

constexpr ListPageLayout kThingList = {
    4, 3, 76, 47, 7,
    "Thing                      Thing     Hit             Missile",
    "Number   Name              ID #     Points   Speed   Damage"};

// Each column is labelled with its record field's name.
constexpr FieldDeclaration Column(int8_t k, Columns click, Columns bar) {
  return {.label = kThingFields[static_cast<size_t>(k)].name, .recordField = k, .click = click, .bar = bar};
}
constexpr FieldDeclaration kFields[] = {
    Column(thing_field::IdNumber, {33, 39}, {32, 39}),
    Column(thing_field::HitPoints, {41, 48}, {40, 48}),
    Column(thing_field::Speed, {52, 56}, {51, 56}),
    Column(thing_field::MissileDamage, {60, 66}, {59, 66}),
};

void PaintThingRow(PageContext& pages, int list_row) {
  const int y = ListScreenRow(list_row);
  const int i = pages.View(EditorKind::ThingList).top + list_row;
  const ThingRecord thing = pages.tables.Thing(i);
  SetTextAttribute(pages, kPageAttr);
  PrintfAt(pages, 7, y, "%4d", i + 1);
  const auto names = pages.Profile().thingNames;
  const char* name = static_cast<size_t>(i) < names.size() ? names[static_cast<size_t>(i)].data() : "";
  PrintfAt(pages, 14, y, "%-19s", name);
  PrintfAt(pages, 32, y, "%8ld", static_cast<long>(thing.Field(thing_field::IdNumber)));
  PrintfAt(pages, 40, y, "%8ld", static_cast<long>(thing.Field(thing_field::HitPoints)));
  int32_t speed = thing.Field(thing_field::Speed);
  if (ThingSpeedScaled(pages, i)) speed = FixedToWhole(speed);
  // The column is four wide: only the low 16 bits, as a signed number.
  PrintfAt(pages, 52, y, "%4d", static_cast<int>(static_cast<int16_t>(speed & 0xFFFF)));
  PrintfAt(pages, 61, y, "%4ld", static_cast<long>(thing.Field(thing_field::MissileDamage)));
}

void PaintThingListPage(PageContext& pages) { ListPageFrame(pages, EditorKind::ThingList, PaintThingRow); }

int16_t EditThingListField(PageContext& pages) {
  const PageView& v = pages.View(EditorKind::ThingList);
  const std::optional<FieldDeclaration> f = FieldInView(pages, EditorKind::ThingList, v.field);
  if (!f) return -1;
  const int k = f->recordField;
  int32_t value = 0;
  if (!AskNumber(pages, f->label, &value)) return -1;
  if (k == thing_field::Speed && ThingSpeedScaled(pages, v.current)) value = WholeToFixed(value);
  pages.tables.Thing(v.current).SetField(k, value);
  return 0;
}

}  // namespace

// Its items are things, shown on the Thing page: j goes there.
constinit const PageDeclaration kThingListPage = {
    .kind = EditorKind::ThingList,
    .noun = "Thing",
    .items = ItemKind::Thing,
    .table = TableId::Thing,
    .firstNumber = 1,
    .lastNumber = [](const TableProfile& p) { return p.thingCount; },
    .list = &kThingList,
    .arrows = {{{76, 8}, {76, 42}}},
    .paint = PaintThingListPage,
    .edit = EditThingListField,
    .fields = kFields,
    .searchName = ThingSearchName,
};

}  // namespace qav
