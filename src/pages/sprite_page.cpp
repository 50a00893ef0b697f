// SPDX-License-Identifier: GPL-2.0-or-later
// The Sprite page: each sprite's text offset and the name found there.
#include <string>

#include "data/name_lookup.h"
#include "pages/page_helpers.h"
#include "pages/pages.h"
#include "ui/screen.h"

namespace qav {

namespace {

constexpr ListPageLayout kSpriteList = {26, 3, 54, 47};

// A sprite's entry is one 32-bit offset into the text section, where its
// name stands: j goes to that string.
constexpr ListColumn kColumns[] = {
    {ColumnShows::ItemNumber, 29, 4, {"Sprite", 29}, {"Number", 29}},
    {ColumnShows::Field, 38, 4, {"Text", 38}, {"Offset", 38},
     {.recordField = 0, .click = {37, 43}, .bar = {36, 44}, .refersTo = ItemKind::TextString}},
    {ColumnShows::ItemName, 46, -4, {"Sprite", 46}, {"Name", 46}, {}, nullptr, SpriteName},
};
constexpr auto kFields = ListFields<kColumns, TableId::Sprite>();

std::string SearchName(const PageContext& pages, int item) {
  LookedUpName name = SpriteName(pages, static_cast<int16_t>(item));
  return name.kind == NameKind::Found ? std::move(name.text) : std::string();
}

}  // namespace

constinit const PageDeclaration kSpritePage = {
    .noun = "Sprite",
    .items = ItemKind::Sprite,
    .table = TableId::Sprite,
    .firstNumber = 0,
    .list = &kSpriteList,
    .fields = kFields,
    .columns = kColumns,
    .searchName = SearchName,
};

}  // namespace qav
