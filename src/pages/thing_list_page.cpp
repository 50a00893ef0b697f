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

constexpr ListPageLayout kThingList = {4, 3, 76, 47};

// A thing's name from the version's list, as the Thing page shows it.
LookedUpName ThingName(const GameContext& game, int16_t number) {
  const auto names = game.Profile().thingNames;
  const auto index = static_cast<size_t>(number - 1);
  return {NameKind::Found, index < names.size() ? std::string(names[index]) : std::string()};
}

// Speed is shown in whole units for a projectile; the column is four wide:
// only the low 16 bits, as a signed number.
int32_t ShownSpeed(const PageContext& pages, int item, int32_t held) {
  if (ThingSpeedScaled(pages, item)) held = FixedToWhole(held);
  return static_cast<int16_t>(held & 0xFFFF);
}

// Each column is labelled with its record field's name.
constexpr ListColumn kColumns[] = {
    {ColumnShows::ItemNumber, 7, 4, {"Thing", 7}, {"Number", 7}},
    {ColumnShows::ItemName, 14, -19, {}, {"Name", 16}, {}, nullptr, ThingName},
    {ColumnShows::Field, 32, 8, {"Thing", 34}, {"ID #", 34}, {.recordField = thing_field::IdNumber, .click = {33, 39}, .bar = {32, 39}}},
    {ColumnShows::Field, 40, 8, {"Hit", 44}, {"Points", 43}, {.recordField = thing_field::HitPoints, .click = {41, 48}, .bar = {40, 48}}},
    {ColumnShows::Field, 52, 4, {}, {"Speed", 52}, {.recordField = thing_field::Speed, .click = {52, 56}, .bar = {51, 56}}, ShownSpeed},
    {ColumnShows::Field, 61, 4, {"Missile", 60}, {"Damage", 60},
     {.recordField = thing_field::MissileDamage, .click = {60, 66}, .bar = {59, 66}}},
};
constexpr auto kFields = ListFields<kColumns, TableId::Thing>();

int32_t TypedValue(const PageContext& pages, int item, const FieldDeclaration& field, int32_t typed) {
  return field.recordField == thing_field::Speed && ThingSpeedScaled(pages, item) ? WholeToFixed(typed) : typed;
}

}  // namespace

// Its items are things, shown on the Thing page: j goes there.
constinit const PageDeclaration kThingListPage = {
    .noun = "Thing",
    .items = ItemKind::Thing,
    .table = TableId::Thing,
    .firstNumber = 1,
    .list = &kThingList,
    .fields = kFields,
    .columns = kColumns,
    .typedValue = TypedValue,
    .searchName = ThingSearchName,
};

}  // namespace qav
