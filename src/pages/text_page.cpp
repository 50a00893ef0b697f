// SPDX-License-Identifier: GPL-2.0-or-later
// The Text page: the strings of the text section in their order, each with
// its offset. There is no offset table: every paint walks the 4-byte slots
// from the start of the section to its first painted row.
#include <string>
#include <utility>

#include "data/name_lookup.h"
#include "pages/page_helpers.h"
#include "pages/pages.h"
#include "ui/popups.h"
#include "ui/screen.h"

namespace qav {

namespace {

constexpr ListPageLayout kTextList = {3, 3, 77, 47};
constexpr size_t kShownWhole = 59;

// The page paints its rows itself (see PaintTextPage): its columns give
// the header and the field, the string itself, edited in the text popup.
constexpr ListColumn kColumns[] = {
    {ColumnShows::ItemNumber, 5, 6, {"Text", 5}, {"Offset", 5}},
    {ColumnShows::ItemName, 14, -63, {}, {"Text", 14}, {.label = "Text", .click = {14, 75}, .bar = {13, 75}}},
};
constexpr auto kFields = ListFields<kColumns, TableId::Text>();

// A string as its row shows it: at most 59 characters, a longer one cut
// there with "..." added, and its control bytes shown as ~.
std::string DisplayForm(const uint8_t* text, int length) {
  std::string shown;
  if (static_cast<size_t>(length) <= kShownWhole) {
    shown.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
  } else {
    shown.assign(reinterpret_cast<const char*>(text), kShownWhole);
    shown += "...";
  }
  return MaskControlBytes(std::move(shown));
}

// A string is found by its whole text.
std::string SearchName(const PageContext& pages, int item) {
  const int section_size = pages.Profile().textSectionSize;
  const int offset = TextStringOffset(pages, item);
  if (offset >= section_size) return {};
  const int length = TextStringLength(pages.tables.Text(), section_size, offset);
  return {reinterpret_cast<const char*>(pages.tables.Text() + offset), static_cast<size_t>(length)};
}

void PaintTextPage(PageContext& pages) {
  ListPageFrame(pages, EditorKind::Text, nullptr);
  const PageView& v = pages.View(EditorKind::Text);
  const int section_size = pages.Profile().textSectionSize;
  const uint8_t* text = pages.tables.Text();
  int first = 0, last = 0;
  ListRowsToPaint(pages, EditorKind::Text, &first, &last);

  // The offset of the first painted string; the rows after it step on
  // from there.
  int offset = TextStringOffset(pages, v.top + first);

  SetTextAttribute(pages, kPageAttr);
  for (int r = first; r <= last; ++r) {
    if (v.top + r > v.last - v.first) break;
    const int y = ListScreenRow(r);
    // Past the end of the section (a section holding fewer strings than
    // counted) the row shows its offset and no text.
    const int length = offset < section_size ? TextStringLength(text, section_size, offset) : 0;
    const std::string shown = offset < section_size ? DisplayForm(text + offset, length) : std::string();
    ClearListRow(pages, EditorKind::Text, r);
    PrintfAt(pages, 5, y, "%6d", offset);
    PrintfAt(pages, 14, y, "%-63s", shown.c_str());
    offset += TextSlotSize(length);
  }
}

int16_t EditTextString(PageContext& pages) { return Inputtext(pages, 0, pages.View(EditorKind::Text).current); }

}  // namespace

constinit const PageDeclaration kTextPage = {
    .noun = "Text",
    .items = ItemKind::TextString,
    .table = TableId::Text,
    .firstNumber = 0,
    .lastNumber = [](const TableProfile& p) { return static_cast<int16_t>(p.textStringCount - 1); },
    .list = &kTextList,
    .paint = PaintTextPage,
    .edit = EditTextString,
    .fields = kFields,
    .columns = kColumns,
    .searchName = SearchName,
};

}  // namespace qav
