// SPDX-License-Identifier: GPL-2.0-or-later
// The Sprite page: each sprite's text offset and the name found there.
#include <string>

#include "data/name_lookup.h"
#include "pages/page_helpers.h"
#include "pages/pages.h"
#include "ui/screen.h"

namespace qav {

namespace {

constexpr ListPageLayout kSpriteList = {26, 3, 54, 47, 29, "Sprite   Text    Sprite", "Number   Offset  Name"};

// A sprite's entry is one 32-bit offset into the text section, where its
// name stands: j goes to that string.
constexpr FieldDeclaration kFields[] = {
    {.label = kSpriteFields[0].name, .recordField = 0, .click = {37, 43}, .bar = {36, 44}, .refersTo = ItemKind::TextString},
};

std::string SearchName(const PageContext& pages, int item) {
  LookedUpName name = SpriteName(pages, static_cast<int16_t>(item));
  return name.kind == NameKind::Found ? std::move(name.text) : std::string();
}

void PaintSpriteRow(PageContext& pages, int list_row) {
  const int y = ListScreenRow(list_row);
  const int n = pages.View(EditorKind::Sprite).top + list_row;
  SetTextAttribute(pages, kPageAttr);
  PrintfAt(pages, 29, y, "%4d", n);
  PrintfAt(pages, 38, y, "%4ld", static_cast<long>(pages.tables.Sprite(n)));
  PrintLookedUpName(pages, 46, y, "%-4s", SpriteName(pages, static_cast<int16_t>(n)));
}

void PaintSpritePage(PageContext& pages) { ListPageFrame(pages, EditorKind::Sprite, PaintSpriteRow); }

// The page has one field, so the field number is not looked at.
int16_t EditSpriteOffset(PageContext& pages) {
  int32_t value = 0;
  if (!AskNumber(pages, kFields[0].label, &value)) return -1;
  pages.tables.SetSprite(pages.View(EditorKind::Sprite).current, value);
  return 0;
}

}  // namespace

constinit const PageDeclaration kSpritePage = {
    .kind = EditorKind::Sprite,
    .noun = "Sprite",
    .items = ItemKind::Sprite,
    .table = TableId::Sprite,
    .firstNumber = 0,
    .lastNumber = [](const TableProfile& p) { return static_cast<int16_t>(p.spriteCount - 1); },
    .list = &kSpriteList,
    .arrows = {{{54, 8}, {54, 42}}},
    .paint = PaintSpritePage,
    .edit = EditSpriteOffset,
    .fields = kFields,
    .recordValue = [](const GameContext& game, int item, int) { return game.tables.Sprite(item); },
    .searchName = SearchName,
};

}  // namespace qav
