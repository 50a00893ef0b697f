// SPDX-License-Identifier: GPL-2.0-or-later
// What the eight editor pages share: the per-page view state, the page
// tables built from the pages' declarations, the painting protocol (redraw
// levels), page switching and the field editors' number prompt.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/name_lookup.h"
#include "data/table_differences.h"
#include "pages/page_declaration.h"
#include "pages/page_table.h"
#include "ui/ui_context.h"

namespace qav {

struct PageView {
  int16_t current = 0;
  int16_t field = 1;
  int16_t top = 0;
  int16_t first = 0;
  int16_t last = 0;
};

struct PageContext : UiContext {
  explicit PageContext(Machine& m);

  EditorKind currentPage = EditorKind::Thing;
  int16_t redrawLevel = 3;
  std::array<PageView, kPageCount> pageViews{};
  uint8_t showBits2 = 0;
  // The untouched executable's tables, once something has needed them
  // (UntouchedTables, pages/difference_list.h).
  TableCopy untouched;

  PageView& View(EditorKind k) { return pageViews[static_cast<size_t>(k)]; }
  PageView& CurrentView() { return View(currentPage); }
};

// Record field k of item `item` of the page's table, as a 32-bit number
// (the page's own recordValue where it has one).
int32_t RecordValue(const GameContext& game, EditorKind kind, int item, int record_field);

// The field editor of the pages whose fields are numbers and check boxes of
// their own records: a check box flips its bit at once; a number is asked
// for with the field's label ("Hit points:") and stored (through the page's
// typedValue). 0 stored, -1 cancelled or nothing to edit.
int16_t EditNumberField(PageContext& pages);

// Stores `last` of every PageView from the profile (start-up step 5).
void SetPageLastItems(PageContext& pages);

// The page tables, built from the eight page declarations (page order,
// indexed by EditorKind). FieldLayout counts rows and mouse columns from 0
// and cursor-bar columns from 1.
struct PageLayoutEntry {
  uint8_t firstEntry;
  uint8_t fieldCount;
  uint8_t isList;
};

struct FieldLayoutEntry {
  uint8_t row;       // screen row counted from 0 (0 on list pages)
  uint8_t hitFirst;  // mouse columns counted from 0
  uint8_t hitLast;
  uint8_t barFirst;  // cursor bar columns counted from 1
  uint8_t barLast;
};

extern const std::array<PagePainter, kPageCount> PagePainters;
extern const std::array<FieldEditor, kPageCount> FieldEditors;
extern const std::array<const char*, kPageCount> PageNouns;
extern const std::array<PageLayoutEntry, kPageCount> PageLayout;
extern const std::vector<FieldLayoutEntry> FieldLayout;  // one entry per field of every page
extern const std::array<uint8_t, kPageCount> ListFieldCounts;
extern const std::array<std::array<ScreenPosition, 2>, kPageCount> ScrollArrows;  // up, down
// The Thing page's field groups, and the record field of each of its
// fields that shows a whole record field (fields 1..24).
extern const std::span<const FieldGroup> ThingSections;
extern const std::span<const uint8_t> ThingFieldOrder;

// The group (0..4) of Thing page field f; outside 1..56 counts as group 0.
int ThingSectionOf(int field);

// The list pages show 38 rows, list row r on screen row r + 8.
// Bright white on blue: everything a page paints unless said otherwise; the
// colour that takes the cursor bar off a field.
constexpr uint8_t kPageAttr = 0x1F;

constexpr int kListRowCount = 38;
inline int ListScreenRow(int list_row) { return list_row + 8; }

// Repaints the current page's scroll list rows as ListPageFrame says: at
// level 3 the box, headers and arrows, then the rows for the level; calls
// paint_row(list_row) for every row to paint, in order. Rows past the
// table's last item are not painted. A null paint_row paints only the
// level-3 frame (for a painter that walks its rows itself).
// The box and headers are the page's declared ListPageLayout.
void ListPageFrame(PageContext& pages, EditorKind kind, void (*paint_row)(PageContext&, int list_row));
// Blanks list row `list_row` inside the page's box. ListPageFrame does it
// before each row it paints, so a value printed narrower than the one it
// replaces (2016 over 14771, a name over "ERROR") leaves none of the old
// characters beside it.
void ClearListRow(PageContext& pages, EditorKind kind, int list_row);
// The list rows (0..37) that ListPageFrame paints at the current level.
void ListRowsToPaint(const PageContext& pages, EditorKind kind, int* first_row, int* last_row);

// Sets the current text attribute for printing a looked-up name of this
// kind.
void SetNameColor(UiContext& ui, NameKind kind);

// Makes `page` current and scrolls its list so the current item is shown.
void SwitchPage(PageContext& pages, EditorKind page);

// Makes item `index` current on `page` and shows that page. An index that
// is no item of the page (a frame field holding -1, a number beyond the
// table) does nothing, so every page's current item stays in range.
void GoToItem(PageContext& pages, EditorKind page, int index);

// The field editors' prompt: the name and a colon, then a Number-mode
// InputWindow; returns false when cancelled, else stores the number.
bool AskNumber(PageContext& pages, std::string_view name, int32_t* value);

}  // namespace qav
