// The page tables, the list-page painting scheme, page switching and the
// number prompt that the field editors share.
#include "pages/page_framework.h"

#include "pages/page_helpers.h"
#include "pages/pages.h"
#include "ui/message_window.h"
#include "ui/screen.h"

namespace qav {

namespace {

constexpr int kListRows = kListRowCount;

// Builds the 86 field positions: five runs for the Thing page, where the
// row follows the field number, then one entry per field of the other pages.
constexpr std::array<FieldLayoutEntry, 86> MakeFieldLayout() {
  std::array<FieldLayoutEntry, 86> t{};
  size_t e = 0;
  auto run = [&](int first_field, int last_field, int row_offset, uint8_t hit_first, uint8_t hit_last,
                 uint8_t bar_first, uint8_t bar_last) {
    for (int f = first_field; f <= last_field; ++f) {
      t[e++] = {static_cast<uint8_t>(f + row_offset), hit_first, hit_last, bar_first, bar_last};
    }
  };
  run(1, 11, 11, 5, 30, 21, 31);
  run(12, 16, -8, 40, 62, 54, 64);
  run(17, 24, -2, 37, 66, 57, 67);
  run(25, 40, 4, 11, 37, 15, 17);
  run(41, 56, -12, 41, 67, 45, 47);
  // Frame page.
  t[e++] = {0, 21, 26, 22, 26};
  t[e++] = {0, 27, 29, 28, 30};
  t[e++] = {0, 34, 36, 35, 37};
  t[e++] = {0, 41, 50, 42, 51};
  t[e++] = {0, 51, 59, 52, 60};
  t[e++] = {0, 60, 69, 61, 70};
  // Ammo/Weapon page: fields 1..8 on rows 22..29.
  run(1, 8, 21, 21, 50, 38, 50);
  // Sound page.
  t[e++] = {0, 24, 33, 24, 33};
  t[e++] = {0, 34, 41, 35, 42};
  t[e++] = {0, 43, 49, 44, 50};
  t[e++] = {0, 52, 61, 53, 62};
  // Sprite page.
  t[e++] = {0, 36, 42, 36, 44};
  // Text page.
  t[e++] = {0, 13, 74, 13, 75};
  // Pointer page.
  t[e++] = {0, 27, 35, 28, 36};
  t[e++] = {0, 36, 40, 37, 41};
  t[e++] = {0, 41, 45, 42, 46};
  t[e++] = {0, 46, 50, 47, 51};
  t[e++] = {0, 51, 55, 52, 56};
  t[e++] = {0, 56, 60, 57, 61};
  // Thing List page.
  t[e++] = {0, 32, 38, 32, 39};
  t[e++] = {0, 40, 47, 40, 48};
  t[e++] = {0, 51, 55, 51, 56};
  t[e++] = {0, 59, 65, 59, 66};
  return t;
}

}  // namespace

PageContext::PageContext(Machine& m) : UiContext(m) {
  constexpr std::array<int16_t, kPageCount> kFirstNumbers = {1, 0, 1, 1, 0, 0, 0, 1};
  for (size_t k = 0; k < pageViews.size(); ++k) {
    pageViews[k] = PageView{0, 1, 0, kFirstNumbers[k], 0};
  }
}

void SetPageLastItems(PageContext& pages) {
  const TableProfile& p = pages.Profile();
  pages.View(EditorKind::Thing).last = p.thingCount;
  pages.View(EditorKind::Frame).last = static_cast<int16_t>(p.frameCount - 1);
  pages.View(EditorKind::Weapon).last = p.weaponCount;
  pages.View(EditorKind::Sound).last = p.soundCount;
  pages.View(EditorKind::Sprite).last = static_cast<int16_t>(p.spriteCount - 1);
  pages.View(EditorKind::Text).last = static_cast<int16_t>(p.textStringCount - 1);
  pages.View(EditorKind::Pointer).last = static_cast<int16_t>(p.codePointerCount - 1);
  pages.View(EditorKind::ThingList).last = p.thingCount;
}

const std::array<PagePainter, kPageCount> PagePainters = {
    PaintThingPage, PaintFramePage,   PaintWeaponPage,  PaintSoundPage,
    PaintSpritePage, PaintTextPage, PaintPointerPage, PaintThingListPage};

const std::array<FieldEditor, kPageCount> FieldEditors = {
    EditThingField,   EditFrameField, EditWeaponField,  EditSoundField,
    EditSpriteOffset, EditTextString, EditPointerField, EditThingListField};

const std::array<const char*, kPageCount> PageNouns = {"Thing",  "Frame", "Weapon",  "Sound",
                                                      "Sprite", "Text",  "Pointer", "Thing"};

const std::array<PageLayoutEntry, kPageCount> PageLayout = {{
    {0, 56, 0},   // Thing
    {56, 6, 1},   // Frame
    {62, 8, 0},   // Ammo/Weapon
    {70, 4, 1},   // Sound
    {74, 1, 1},   // Sprite
    {75, 1, 1},   // Text
    {76, 6, 1},   // Pointer
    {82, 4, 1},   // Thing List
}};

const std::array<FieldLayoutEntry, 86> FieldLayout = MakeFieldLayout();

const std::array<uint8_t, kPageCount> ListFieldCounts = {0, 6, 0, 4, 1, 1, 6, 4};

const std::array<ThingSection, 5> ThingSections = {{{1, 11}, {12, 16}, {17, 24}, {25, 40}, {41, 56}}};

const std::array<uint8_t, 24> ThingFieldOrder = {0, 2,  16, 17, 18, 20, 5,  8,  19, 22, 23, 4,
                                                 6, 9,  15, 21, 1,  3,  7,  10, 11, 13, 14, 12};

const std::array<std::array<ScreenPosition, 2>, kPageCount> ScrollArrows = {{
    {{{77, 5}, {77, 23}}},   // Thing: the sounds box and the frames box
    {{{76, 8}, {76, 42}}},   // Frame
    {{{60, 20}, {60, 30}}},  // Ammo/Weapon
    {{{64, 8}, {64, 42}}},   // Sound
    {{{54, 8}, {54, 42}}},   // Sprite
    {{{77, 8}, {77, 42}}},   // Text
    {{{64, 8}, {64, 42}}},   // Pointer
    {{{76, 8}, {76, 42}}},   // Thing List
}};

int ThingSectionOf(int field) {
  if (field < 1 || field > ThingSections.back().lastField) return 0;
  for (size_t g = 0; g < ThingSections.size(); ++g) {
    if (ThingSections[g].lastField >= field) return static_cast<int>(g);
  }
  return 0;
}

void ListRowsToPaint(const PageContext& pages, EditorKind kind, int* first_row, int* last_row) {
  const PageView& v = pages.pageViews[static_cast<size_t>(kind)];
  int first = 0;
  int last = kListRows - 1;
  if (pages.redrawLevel == 1) {
    // Only the changed item's row and the rows next to it inside the list.
    if (v.current == v.top) {
      first = 0;
      last = 1;
    } else if (v.current == v.top + kListRows - 1) {
      first = kListRows - 3;
      last = kListRows - 1;
    } else {
      first = v.current - v.top - 1;
      last = v.current - v.top + 1;
    }
    // A current item off the list (the views keep it on) must not make us
    // paint over the rows below or above the box.
    if (first < 0) first = 0;
    if (last > kListRows - 1) last = kListRows - 1;
  }
  *first_row = first;
  *last_row = last;
}

void ListPageFrame(PageContext& pages, EditorKind kind, const ListPageLayout& layout,
                   void (*paint_row)(PageContext&, int list_row)) {
  if (pages.redrawLevel == 3) {
    DrawBox(pages, static_cast<int16_t>(BoxStyle::Double), kPageAttr, layout.boxLeft, layout.boxTop,
            layout.boxRight, layout.boxBottom);
    SetTextAttribute(pages, kPageAttr);
    PrintAt(pages, layout.headerColumn, 5, layout.header1);
    PrintAt(pages, layout.headerColumn, 6, layout.header2);
    const auto& arrows = ScrollArrows[static_cast<size_t>(kind)];
    PrintAt(pages, arrows[0].column, arrows[0].row, "\x1E");
    PrintAt(pages, arrows[1].column, arrows[1].row, "\x1F");
  }
  if (paint_row == nullptr) return;
  const PageView& v = pages.View(kind);
  int first = 0, last = 0;
  ListRowsToPaint(pages, kind, &first, &last);
  for (int r = first; r <= last; ++r) {
    if (v.top + r > v.last - v.first) break;  // past the table's last item
    paint_row(pages, r);
  }
}

void SetNameColor(UiContext& ui, const std::string& name) {
  uint8_t attr = kPageAttr;
  if (name == "ERROR") {
    attr = 0x1C;
  } else if (name == "none") {
    attr = 0x17;
  }
  SetTextAttribute(ui, attr);
}

std::string MaskControlBytes(std::string text) {
  for (char& c : text) {
    if (c == 8 || c == 9 || c == 10 || c == 12 || c == 13) c = '~';
  }
  return text;
}

void PrintLookedUpName(PageContext& pages, int column, int row, const char* format, const std::string& name) {
  SetNameColor(pages, name);
  PrintfAt(pages, column, row, format, MaskControlBytes(name).c_str());
  SetTextAttribute(pages, kPageAttr);
}

void SwitchPage(PageContext& pages, EditorKind page) {
  pages.redrawLevel = page == pages.currentPage ? 2 : 3;
  pages.currentPage = page;
  PageView& v = pages.View(page);
  if (v.top <= v.current && v.current <= v.top + kListRows - 1) return;
  if (v.current < 18) {
    v.top = 0;
    return;
  }
  int largest_top = v.last - v.first - (kListRows - 1);
  if (largest_top < 0) largest_top = 0;  // a list shorter than the screen
  if (largest_top >= v.current) {
    v.top = static_cast<int16_t>(v.current - 18);  // the current item on list row 18
  } else {
    v.top = static_cast<int16_t>(largest_top);  // the list ends with the last item
  }
}

bool AskNumber(PageContext& pages, const std::string& name, int32_t* value) {
  std::string answer;
  if (InputWindow(pages, answer, name + ":", InputMode::Number, 0, 0) == -1) return false;
  *value = AnswerToNumber(answer);
  return true;
}

}  // namespace qav
