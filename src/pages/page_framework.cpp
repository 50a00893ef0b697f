// SPDX-License-Identifier: GPL-2.0-or-later
// The page tables built from the eight page declarations and the lookups in
// them, the list-page painting scheme, page switching and the number prompt
// that the field editors share.
#include "pages/page_framework.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <utility>

#include "data/name_lookup.h"
#include "pages/page_helpers.h"
#include "ui/message_window.h"
#include "ui/screen.h"

namespace qav {

namespace {

// Connects the page declarations, the per-page views and the painters. The PageContext constructor
// gives each view its first item number, and SetPageLastItems must follow before lists are painted
// or items selected, because last minus first serves as the highest valid index. GoToItem checks
// an index, sets current and calls SwitchPage, which picks a scroll position and a redraw level;
// ListPageFrame then reads both to decide which rows to draw. Field numbers count from 1, item
// indexes from 0.
constexpr int kListRows = kListRowCount;

// The declarations, in EditorKind order, from the page table.
constexpr std::array<const PageDeclaration*, kPageCount> kPages = [] {
  std::array<const PageDeclaration*, kPageCount> pages{};
  for (size_t k = 0; k < pages.size(); ++k) pages[k] = kPageTable[k].page;
  return pages;
}();

// T has to be spelled out by the caller, since it cannot be deduced from a lambda passed for a
// function pointer.
template <typename T>
std::array<T, kPageCount> PerPage(T (*of)(const PageDeclaration&)) {
  std::array<T, kPageCount> table{};
  for (size_t k = 0; k < table.size(); ++k) table[k] = of(*kPages[k]);
  return table;
}

std::vector<FieldLayoutEntry> MakeFieldLayout() {
  std::vector<FieldLayoutEntry> layout;
  for (const PageDeclaration* page : kPages) {
    for (const FieldDeclaration& f : page->fields) {
      // The declarations count rows and columns from 1; the table counts
      // rows and mouse columns from 0.
      const uint8_t row = f.row == 0 ? 0 : static_cast<uint8_t>(f.row - 1);
      // Bar columns stay counted from 1, so the Pointer page's first field, click 28 to 36, is
      // stored as hit columns 27 to 35 and bar 28 to 36.
      layout.push_back({row, static_cast<uint8_t>(f.click.first - 1), static_cast<uint8_t>(f.click.last - 1),
                        f.bar.first, f.bar.last});
    }
  }
  return layout;
}

// A list page's arrows stand on the right edge of its box, five rows inside
// its top and bottom.
std::array<ScreenPosition, 2> ArrowsOf(const PageDeclaration& page) {
  if (page.list == nullptr) return page.arrows;
  const ListPageLayout& box = *page.list;
  return {{{static_cast<int16_t>(box.boxRight), static_cast<int16_t>(box.boxTop + 5)},
           {static_cast<int16_t>(box.boxRight), static_cast<int16_t>(box.boxBottom - 5)}}};
}

// The header line of heading line `line` (1 or 2) of the columns, from
// `first_column` to the end of its last text, blanks between the texts.
std::string HeaderLine(std::span<const ListColumn> columns, int line, int first_column) {
  std::string text;
  for (const ListColumn& c : columns) {
    const Heading& h = line == 1 ? c.heading1 : c.heading2;
    if (h.text == nullptr) continue;
    const size_t at = static_cast<size_t>(h.column - first_column);
    const std::string_view t = h.text;
    if (text.size() < at + t.size()) text.resize(at + t.size(), ' ');
    text.replace(at, t.size(), t);
  }
  return text;
}

int HeaderColumn(std::span<const ListColumn> columns) {
  int first = 80;
  for (const ListColumn& c : columns)
    for (const Heading& h : {c.heading1, c.heading2})
      if (h.text != nullptr && h.column < first) first = h.column;
  return first;
}

// Prints `value` in the column's width: right-aligned, or left-aligned for a
// negative width.
void PrintColumnNumber(PageContext& pages, const ListColumn& c, int row, long value, bool as_unsigned) {
  if (as_unsigned) {
    PrintfAt(pages, c.column, row, "%*lu", c.width, static_cast<unsigned long>(static_cast<uint32_t>(value)));
  } else {
    PrintfAt(pages, c.column, row, "%*ld", c.width, value);
  }
}

// One row of a list page, column by column.
void PaintColumnsRow(PageContext& pages, EditorKind kind, int list_row) {
  const PageDeclaration& page = Page(kind);
  const int y = ListScreenRow(list_row);
  const int item = pages.View(kind).top + list_row;
  const int number = item + page.firstNumber;
  SetTextAttribute(pages, kPageAttr);
  for (const ListColumn& c : page.columns) {
    switch (c.shows) {
      case ColumnShows::ItemNumber:
        PrintColumnNumber(pages, c, y, number, false);
        break;
      case ColumnShows::ItemName: {
        const LookedUpName name = c.name(pages, static_cast<int16_t>(number));
        char shown[80];
        std::snprintf(shown, sizeof shown, "%*s", c.width, MaskControlBytes(name.text).c_str());
        SetNameColor(pages, name.kind);
        PrintAt(pages, c.column, y, shown);
        SetTextAttribute(pages, kPageAttr);
        break;
      }
      case ColumnShows::Field: {
        const int32_t held = RecordValue(pages, kind, item, c.field.recordField);
        const FieldSpec& field_spec = FieldsOf(pages.Profile(), kTableCatalogue[static_cast<size_t>(page.table)])
                                    [static_cast<size_t>(c.field.recordField)];
        if (c.shown != nullptr) PrintColumnNumber(pages, c, y, c.shown(pages, item, held), false);
        else PrintColumnNumber(pages, c, y, held, field_spec.kind == FieldKind::Unsigned);
        break;
      }
      case ColumnShows::CheckBox: {
        const auto held = static_cast<uint32_t>(RecordValue(pages, kind, item, c.field.recordField));
        // "[ ]" first, so a check mark that is no longer set disappears.
        PrintAt(pages, c.column, y, "[ ]");
        if (((held >> c.field.bit) & 1) != 0) PrintAt(pages, c.column + 1, y, "X");
        break;
      }
    }
  }
}

// The painter of a list page painted from its columns alone.
template <size_t K>
void PaintColumnsPage(PageContext& pages) {
  ListPageFrame(pages, static_cast<EditorKind>(K), [](PageContext& p, int list_row) {
    PaintColumnsRow(p, static_cast<EditorKind>(K), list_row);
  });
}
template <size_t... K>
constexpr std::array<PagePainter, kPageCount> ColumnPainters(std::index_sequence<K...>) {
  return {PaintColumnsPage<K>...};
}
constexpr std::array<PagePainter, kPageCount> kColumnPainters = ColumnPainters(std::make_index_sequence<kPageCount>());

std::array<PageLayoutEntry, kPageCount> MakePageLayout() {
  std::array<PageLayoutEntry, kPageCount> layout{};
  size_t entry = 0;
  for (size_t k = 0; k < layout.size(); ++k) {
    const PageDeclaration& page = *kPages[k];
    // The first member is the running total of earlier field counts, so field f of a page sits at
    // FieldLayout[firstEntry + f - 1]. This holds only while MakeFieldLayout walks kPages in the
    // same order.
    layout[k] = {static_cast<uint8_t>(entry), static_cast<uint8_t>(page.fields.size()),
                 static_cast<uint8_t>(page.list != nullptr ? 1 : 0)};
    entry += page.fields.size();
  }
  return layout;
}

}  // namespace

const PageDeclaration& Page(EditorKind kind) { return *kPages[static_cast<size_t>(kind)]; }

std::optional<FieldDeclaration> FieldInView(const PageContext& pages, EditorKind kind, int field) {
  const PageDeclaration& page = Page(kind);
  if (field < 1 || field > static_cast<int>(page.fields.size())) return std::nullopt;
  const FieldDeclaration& declared = page.fields[static_cast<size_t>(field - 1)];
  return page.inView != nullptr ? page.inView(pages, declared) : declared;
}

EditorKind HomePage(ItemKind kind) {
  for (const PageEntry& e : kPageTable)
    if (e.page->items == kind) return e.kind;
  return EditorKind::Thing;  // ItemKind::Nothing: no page lists it
}

std::optional<FieldReference> ReferenceOf(const PageContext& pages, EditorKind kind, int item, int field) {
  std::optional<FieldDeclaration> f = FieldInView(pages, kind, field);
  if (f && f->referenceOf != 0) f = FieldInView(pages, kind, f->referenceOf);
  if (!f || f->refersTo == ItemKind::Nothing) return std::nullopt;
  assert(f->recordField != kNoRecordField);
  return FieldReference{f->refersTo, RecordValue(pages, kind, item, f->recordField)};
}

int ReferencedIndex(const PageContext& pages, const FieldReference& reference) {
  const auto low16 = static_cast<int16_t>(reference.value);
  if (reference.kind == ItemKind::TextString) return TextStringIndex(pages, low16);
  if (reference.kind == ItemKind::CodePointer) {
    // A code address, the whole 32 bits of it, is matched to the pointers'
    // offsets.
    for (int i = 0; i < pages.Profile().codePointerCount; ++i)
      if (pages.tables.CodePointer(i).Offset() == static_cast<uint32_t>(reference.value)) return i;
    return -1;
  }
  // An item number becomes an index: sound 5 gives 4 because sounds count from 1. Sound 0 gives
  // -1, which GoToItem ignores.
  return low16 - Page(HomePage(reference.kind)).firstNumber;
}

PageContext::PageContext(Machine& m) : UiContext(m) {
  for (size_t k = 0; k < pageViews.size(); ++k) pageViews[k] = PageView{0, 1, 0, kPages[k]->firstNumber, 0};
}

int32_t RecordValue(const GameContext& game, EditorKind kind, int item, int record_field) {
  const PageDeclaration& page = Page(kind);
  if (page.recordValue != nullptr) return page.recordValue(game, item, record_field);
  const TableSpec& table = kTableCatalogue[static_cast<size_t>(page.table)];
  return ConstTableRecord(game.tables, game.Profile(), table, item)
      .Number(FieldsOf(game.Profile(), table)[static_cast<size_t>(record_field)]);
}

void SetPageLastItems(PageContext& pages) {
  const TableProfile& p = pages.Profile();
  for (size_t k = 0; k < pages.pageViews.size(); ++k) {
    const PageDeclaration& page = *kPages[k];
    pages.pageViews[k].last = page.lastNumber != nullptr
                                  ? page.lastNumber(p)
                                  : static_cast<int16_t>(page.firstNumber +
                                                         p.*kTableCatalogue[static_cast<size_t>(page.table)].count - 1);
  }
}

int16_t EditNumberField(PageContext& pages) {
  const EditorKind kind = pages.currentPage;
  const PageDeclaration& page = Page(kind);
  const PageView& v = pages.View(kind);
  // On a page of one field the field number is not looked at.
  const int field = page.fields.size() == 1 ? 1 : v.field;
  const std::optional<FieldDeclaration> f = FieldInView(pages, kind, field);
  if (!f || f->recordField == kNoRecordField) return -1;
  const TableSpec& table = kTableCatalogue[static_cast<size_t>(page.table)];
  const FieldSpec& field_spec = FieldsOf(pages.Profile(), table)[static_cast<size_t>(f->recordField)];
  const TableRecord record(pages.tables, pages.Profile(), table, v.current);

  if (f->bit >= 0) {
    // A check box: flip its bit at once, no prompt.
    const uint32_t flipped = static_cast<uint32_t>(record.Number(field_spec)) ^ (1u << f->bit);
    record.SetNumber(field_spec, static_cast<int32_t>(flipped));
    return 0;
  }

  int32_t value = 0;
  if (!AskNumber(pages, f->label, &value)) return -1;
  if (page.typedValue != nullptr) value = page.typedValue(pages, v.current, *f, value);
  // A signed number narrower than 32 bits (v1.3's 16-bit sound priority)
  // takes only what it holds: its low bits would be another number. The
  // Pointer page's unsigned bytes keep their low 8 bits, as they always did.
  if (field_spec.kind == FieldKind::Signed && field_spec.width < 4) {
    const int32_t high = (int32_t{1} << (8 * field_spec.width - 1)) - 1;
    if (value > high || value < -high - 1) {
      Printwindow(pages, value > high ? "That value is too high!" : "That value is too low!", kErrorAttr);
      return -1;
    }
  }
  // An unsigned field narrower than 32 bits keeps the low bits.
  record.SetNumber(field_spec, value);
  return 0;
}

const std::array<PagePainter, kPageCount> PagePainters = [] {
  std::array<PagePainter, kPageCount> painters{};
  for (size_t k = 0; k < painters.size(); ++k)
    painters[k] = kPages[k]->paint != nullptr ? kPages[k]->paint : kColumnPainters[k];
  return painters;
}();

const std::array<FieldEditor, kPageCount> FieldEditors = PerPage<FieldEditor>(
    [](const PageDeclaration& p) { return p.edit != nullptr ? p.edit : FieldEditor{EditNumberField}; });

const std::array<const char*, kPageCount> PageNouns =
    PerPage<const char*>([](const PageDeclaration& p) { return p.noun; });

const std::array<PageLayoutEntry, kPageCount> PageLayout = MakePageLayout();

const std::vector<FieldLayoutEntry> FieldLayout = MakeFieldLayout();

const std::array<uint8_t, kPageCount> ListFieldCounts = PerPage<uint8_t>(
    [](const PageDeclaration& p) { return static_cast<uint8_t>(p.list != nullptr ? p.fields.size() : 0); });

const std::array<std::array<ScreenPosition, 2>, kPageCount> ScrollArrows =
    PerPage<std::array<ScreenPosition, 2>>(ArrowsOf);

int ThingSectionOf(int field) {
  if (field < 1 || field > ThingSections.back().lastField) return 0;
  // The sections must be in ascending order of lastField, as the first one that reaches the field
  // is taken.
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
      // With top 10 and current 15 this gives rows 4 to 6.
      first = v.current - v.top - 1;
      last = v.current - v.top + 1;
    }
    // A current item off the list (the views keep it on) must not make us
    // paint over the rows below or above the box.
    if (first < 0) first = 0;
    // With top 10 and current 60, first is 49 and last becomes 37, so the painting loop runs zero
    // times.
    if (last > kListRows - 1) last = kListRows - 1;
  }
  *first_row = first;
  *last_row = last;
}

void ListPageFrame(PageContext& pages, EditorKind kind, void (*paint_row)(PageContext&, int list_row)) {
  if (pages.redrawLevel == 3) {
    const PageDeclaration& page = Page(kind);
    const ListPageLayout& layout = *page.list;
    DrawBox(pages, static_cast<int16_t>(BoxStyle::Double), kPageAttr, layout.boxLeft, layout.boxTop,
            layout.boxRight, layout.boxBottom);
    SetTextAttribute(pages, kPageAttr);
    const int header_column = HeaderColumn(page.columns);
    PrintAt(pages, header_column, 5, HeaderLine(page.columns, 1, header_column).c_str());
    PrintAt(pages, header_column, 6, HeaderLine(page.columns, 2, header_column).c_str());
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
    ClearListRow(pages, kind, r);
    paint_row(pages, r);
  }
}

void ClearListRow(PageContext& pages, EditorKind kind, int list_row) {
  const ListPageLayout& layout = *Page(kind).list;
  const int width = layout.boxRight - layout.boxLeft - 1;
  SetTextAttribute(pages, kPageAttr);
  PrintfAt(pages, layout.boxLeft + 1, ListScreenRow(list_row), "%*s", width, "");
}

// The attribute stays set after the call, which is why PrintLookedUpName restores the page colour.
// Error gives light red on blue, None light grey on blue, and other kinds keep the page colour.
void SetNameColor(UiContext& ui, NameKind kind) {
  uint8_t attr = kPageAttr;
  if (kind == NameKind::Error) {
    attr = 0x1C;
  } else if (kind == NameKind::None) {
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

void PrintLookedUpName(PageContext& pages, int column, int row, const char* format, const LookedUpName& name) {
  SetNameColor(pages, name.kind);
  PrintfAt(pages, column, row, format, MaskControlBytes(name.text).c_str());
  SetTextAttribute(pages, kPageAttr);
}

void SwitchPage(PageContext& pages, EditorKind page) {
  // Code pointers whose layout the executable did not bear out are not
  // shown: an edit there would write bytes of unknown meaning.
  if (page == EditorKind::Pointer && !pages.pointersRefused.empty()) {
    Printwindow(pages, pages.pointersRefused + "\nThe Pointer page is refused.", kErrorAttr);
    return;
  }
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

void GoToItem(PageContext& pages, EditorKind page, int index) {
  PageView& v = pages.View(page);
  // A rejected index leaves the view, the page and the redraw level untouched. Otherwise current
  // is set before SwitchPage, which works out the scroll position from it.
  if (index < 0 || index > v.last - v.first) return;
  v.current = static_cast<int16_t>(index);
  SwitchPage(pages, page);
}

bool AskNumber(PageContext& pages, std::string_view name, int32_t* value) {
  std::string answer;
  // On cancel *value is not written, so callers must return before storing anything.
  if (InputWindow(pages, answer, std::string(name) + ":", InputMode::Number, 0, 0) == -1) return false;
  *value = AnswerToNumber(answer);
  return true;
}

}  // namespace qav
