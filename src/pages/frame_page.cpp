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

constexpr ListPageLayout kFrameList = {
    4, 3, 76, 47, 7,
    "Frame             Sprite   Bright   Next                 Code",
    "Number   Name     # sub#   Sprite  Frame #   Duration   Pointer"};

// Each value is printed where its cursor bar starts and labelled with its
// record field's name. The subnumber shows its low 8 bits (the letter),
// the bright box its bit 15.
constexpr FieldDeclaration Column(int8_t k, Columns click, Columns bar) {
  return {.label = kFrameFields[static_cast<size_t>(k)].name, .recordField = k, .click = click, .bar = bar};
}
constexpr FieldDeclaration kFields[] = {
    {.label = kFrameFields[frame_field::SpriteNumber].name, .recordField = frame_field::SpriteNumber,
     .click = {22, 27}, .bar = {22, 26}, .refersTo = ItemKind::Sprite},
    {.label = kFrameFields[frame_field::SpriteSubnumber].name, .recordField = frame_field::SpriteSubnumber,
     .click = {28, 30}, .bar = {28, 30}, .referenceOf = 1},
    {.label = "Bright", .recordField = frame_field::SpriteSubnumber, .bit = 15, .click = {35, 37}, .bar = {35, 37}},
    {.label = kFrameFields[frame_field::NextFrame].name, .recordField = frame_field::NextFrame, .click = {42, 51},
     .bar = {42, 51}, .refersTo = ItemKind::Frame},
    Column(frame_field::Duration, {52, 60}, {52, 60}),
    // The address of the code run on the frame: the code pointer whose
    // offset it is.
    {.label = kFrameFields[frame_field::ActionPointer].name, .recordField = frame_field::ActionPointer,
     .click = {61, 70}, .bar = {61, 70}, .refersTo = ItemKind::CodePointer},
};
static_assert((1 << kFields[2].bit) == kBrightBit);

// The frame's name: a click on it shows the row's frame.
constexpr ItemNameCells kNameCells = {0, {16, 20}};

// A frame is found by its name as the row shows it: sprite name and letter.
std::string SearchName(const PageContext& pages, int item) {
  LookedUpName name = FrameName(pages, static_cast<int16_t>(item));
  return name.kind == NameKind::Found ? std::move(name.text) : std::string();
}

int ValueColumn(int field) { return kFields[field - 1].bar.first; }

void PaintFrameRow(PageContext& pages, int list_row) {
  const int y = ListScreenRow(list_row);
  const int n = pages.View(EditorKind::Frame).top + list_row;
  const FrameRecord frame = pages.tables.Frame(n);
  SetTextAttribute(pages, kPageAttr);
  PrintfAt(pages, 7, y, "%4d", n);
  PrintLookedUpName(pages, kNameCells.cells.first, y, "%-5s", FrameName(pages, static_cast<int16_t>(n)));

  const int32_t subnumber = frame.Field(frame_field::SpriteSubnumber);
  PrintfAt(pages, ValueColumn(1), y, "%5ld", static_cast<long>(frame.Field(frame_field::SpriteNumber)));
  PrintfAt(pages, ValueColumn(2), y, "%3ld", static_cast<long>(subnumber & 0xFF));
  PrintAt(pages, ValueColumn(3), y, "[ ]");
  if ((subnumber & kBrightBit) != 0) PrintAt(pages, ValueColumn(3) + 1, y, "X");
  PrintfAt(pages, ValueColumn(4), y, "%5ld", static_cast<long>(frame.Field(frame_field::NextFrame)));
  PrintfAt(pages, ValueColumn(5), y, "%8ld", static_cast<long>(frame.Field(frame_field::Duration)));
  PrintfAt(pages, ValueColumn(6), y, "%8ld", static_cast<long>(frame.Field(frame_field::ActionPointer)));
}

void PaintFramePage(PageContext& pages) { ListPageFrame(pages, EditorKind::Frame, PaintFrameRow); }

int16_t EditFrameField(PageContext& pages) {
  const PageView& v = pages.View(EditorKind::Frame);
  const std::optional<FieldDeclaration> f = FieldInView(pages, EditorKind::Frame, v.field);
  if (!f) return -1;
  FrameRecord frame = pages.tables.Frame(v.current);
  const int32_t subnumber = frame.Field(frame_field::SpriteSubnumber);

  if (f->bit >= 0) {
    frame.SetField(f->recordField, frame.Field(f->recordField) ^ (1 << f->bit));
    return 0;
  }

  int32_t value = 0;
  if (!AskNumber(pages, f->label, &value)) return -1;
  // A bright frame stays bright when a plain subnumber is typed; a typed
  // bright bit toggles it.
  if (f->recordField == frame_field::SpriteSubnumber && (subnumber & kBrightBit) != 0) value ^= kBrightBit;
  frame.SetField(f->recordField, value);
  return 0;
}

}  // namespace

constinit const PageDeclaration kFramePage = {
    .kind = EditorKind::Frame,
    .noun = "Frame",
    .items = ItemKind::Frame,
    .table = TableId::Frame,
    .firstNumber = 0,
    .lastNumber = [](const TableProfile& p) { return static_cast<int16_t>(p.frameCount - 1); },
    .list = &kFrameList,
    .arrows = {{{76, 8}, {76, 42}}},
    .paint = PaintFramePage,
    .edit = EditFrameField,
    .fields = kFields,
    .itemName = kNameCells,
    .recordValue = [](const GameContext& game, int item, int k) { return game.tables.Frame(item).Field(k); },
    .searchName = SearchName,
};

}  // namespace qav
