// The Thing List page: four fields of every thing, one thing a row, so that
// they can be compared and edited across things.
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

// The record fields of columns 1..4.
constexpr int kRecordFieldOf[5] = {-1, thing_field::IdNumber, thing_field::HitPoints, thing_field::Speed,
                                   thing_field::MissileDamage};

void PaintThingRow(PageContext& pages, int list_row) {
  const int y = ListScreenRow(list_row);
  const int i = pages.View(EditorKind::ThingList).top + list_row;
  const ThingRecord thing = pages.tables.Thing(i);
  SetTextAttribute(pages, kPageAttr);
  PrintfAt(pages, 7, y, "%4d", i + 1);
  const char* name = static_cast<size_t>(i) < kThingNames.size() ? kThingNames[static_cast<size_t>(i)].data() : "";
  PrintfAt(pages, 14, y, "%-19s", name);
  PrintfAt(pages, 32, y, "%8ld", static_cast<long>(thing.Field(thing_field::IdNumber)));
  PrintfAt(pages, 40, y, "%8ld", static_cast<long>(thing.Field(thing_field::HitPoints)));
  int32_t speed = thing.Field(thing_field::Speed);
  if (ThingSpeedScaled(pages, i)) speed = FixedToWhole(speed);
  // The column is four wide: only the low 16 bits, as a signed number.
  PrintfAt(pages, 52, y, "%4d", static_cast<int>(static_cast<int16_t>(speed & 0xFFFF)));
  PrintfAt(pages, 61, y, "%4ld", static_cast<long>(thing.Field(thing_field::MissileDamage)));
}

}  // namespace

void PaintThingListPage(PageContext& pages) {
  ListPageFrame(pages, EditorKind::ThingList, kThingList, PaintThingRow);
}

int16_t EditThingListField(PageContext& pages) {
  const PageView& v = pages.View(EditorKind::ThingList);
  const int f = v.field;
  if (f < 1 || f > 4) return -1;
  const int k = kRecordFieldOf[f];
  int32_t value = 0;
  if (!AskNumber(pages, std::string(kThingFieldNames[static_cast<size_t>(k)]), &value)) return -1;
  if (k == thing_field::Speed && ThingSpeedScaled(pages, v.current)) value = WholeToFixed(value);
  pages.tables.Thing(v.current).SetField(k, value);
  return 0;
}

}  // namespace qav
