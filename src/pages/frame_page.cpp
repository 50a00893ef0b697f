// SPDX-License-Identifier: GPL-2.0-or-later
// The Frame page: one frame record a row, with the frame's name, the
// subnumber split into its letter and its bright bit.
#include <optional>
#include <string>

#include "data/name_lookup.h"
#include "pages/page_helpers.h"
#include "pages/pages.h"
#include "ui/screen.h"

namespace qav {

namespace {

constexpr ListPageLayout kFrameList = {4, 3, 76, 47};

// Each field is labelled with its record field's name. The subnumber shows
// its low 8 bits (the letter), the bright box its bit 15.
constexpr ListColumn kColumns[] = {
    {ColumnShows::ItemNumber, 7, 4, {"Frame", 7}, {"Number", 7}},
    {ColumnShows::ItemName, 16, -5, {}, {"Name", 16}, {}, nullptr, FrameName},
    {ColumnShows::Field, 22, 5, {"Sprite", 25}, {"#", 25},
     {.recordField = frame_field::SpriteNumber, .click = {22, 27}, .bar = {22, 26}, .refersTo = ItemKind::Sprite}},
    {ColumnShows::Field, 28, 3, {}, {"sub#", 27},
     {.recordField = frame_field::SpriteSubnumber, .click = {28, 30}, .bar = {28, 30}, .referenceOf = 1},
     [](const PageContext&, int, int32_t held) { return held & 0xFF; }},
    {ColumnShows::CheckBox, 35, 3, {"Bright", 34}, {"Sprite", 34},
     {.label = "Bright", .recordField = frame_field::SpriteSubnumber, .bit = 15, .click = {35, 37}, .bar = {35, 37}}},
    {ColumnShows::Field, 42, 5, {"Next", 43}, {"Frame #", 42},
     {.recordField = frame_field::NextFrame, .click = {42, 51}, .bar = {42, 51}, .refersTo = ItemKind::Frame}},
    {ColumnShows::Field, 52, 8, {}, {"Duration", 52}, {.recordField = frame_field::Duration, .click = {52, 60}, .bar = {52, 60}}},
    // The address of the code run on the frame: the code pointer whose
    // offset it is.
    {ColumnShows::Field, 61, 8, {"Code", 64}, {"Pointer", 63},
     {.recordField = frame_field::ActionPointer, .click = {61, 70}, .bar = {61, 70}, .refersTo = ItemKind::CodePointer}},
};
constexpr auto kFields = ListFields<kColumns, TableId::Frame>();
static_assert((1 << kFields[2].bit) == kBrightBit);

// The frame's name: a click on it shows the row's frame.
constexpr ItemNameCells kNameCells = {0, {16, 20}};

// A frame is found by its name as the row shows it: sprite name and letter.
std::string SearchName(const PageContext& pages, int item) {
  LookedUpName name = FrameName(pages, static_cast<int16_t>(item));
  return name.kind == NameKind::Found ? std::move(name.text) : std::string();
}

// A bright frame stays bright when a plain subnumber is typed; a typed
// bright bit toggles it.
int32_t TypedValue(const PageContext& pages, int item, const FieldDeclaration& field, int32_t typed) {
  const int32_t subnumber = pages.tables.Frame(item).Field(frame_field::SpriteSubnumber);
  if (field.recordField == frame_field::SpriteSubnumber && (subnumber & kBrightBit) != 0) typed ^= kBrightBit;
  return typed;
}

}  // namespace

constinit const PageDeclaration kFramePage = {
    .noun = "Frame",
    .items = ItemKind::Frame,
    .table = TableId::Frame,
    .firstNumber = 0,
    .list = &kFrameList,
    .fields = kFields,
    .columns = kColumns,
    .itemName = kNameCells,
    .typedValue = TypedValue,
    .searchName = SearchName,
};

}  // namespace qav
