// The Sprite page: each sprite's text offset and the name found there.
#include <string>

#include "data/name_lookup.h"
#include "pages/page_helpers.h"
#include "pages/pages.h"
#include "ui/screen.h"

namespace qav {

namespace {

constexpr ListPageLayout kSpriteList = {26, 3, 54, 47, 29, "Sprite   Text    Sprite", "Number   Offset  Name"};

void PaintSpriteRow(PageContext& pages, int list_row) {
  const int y = ListScreenRow(list_row);
  const int n = pages.View(EditorKind::Sprite).top + list_row;
  SetTextAttribute(pages, kPageAttr);
  PrintfAt(pages, 29, y, "%4d", n);
  PrintfAt(pages, 38, y, "%4ld", static_cast<long>(pages.tables.Sprite(n)));
  PrintLookedUpName(pages, 46, y, "%-4s", SpriteName(pages, static_cast<int16_t>(n)));
}

}  // namespace

void PaintSpritePage(PageContext& pages) {
  ListPageFrame(pages, EditorKind::Sprite, kSpriteList, PaintSpriteRow);
}

// The page has one field, so the field number is not looked at.
int16_t EditSpriteOffset(PageContext& pages) {
  int32_t value = 0;
  if (!AskNumber(pages, std::string(kSpriteFields[0].name), &value)) return -1;
  pages.tables.SetSprite(pages.View(EditorKind::Sprite).current, value);
  return 0;
}

}  // namespace qav
