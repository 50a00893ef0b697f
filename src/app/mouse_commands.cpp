// SPDX-License-Identifier: GPL-2.0-or-later
// The mouse commands of the main loop: the scroll arrows (held to repeat),
// the menu and status bars, selecting fields and list items, double clicks,
// and clicks on the names the pages show. Positions here are cells counted
// from 0, as the mouse layer delivers them.
#include <optional>

#include "app/commands.h"
#include "app/qav.h"
#include "media/media.h"
#include "pages/page_table.h"
#include "pages/pages.h"
#include "ui/input.h"
#include "ui/popups.h"
#include "ui/screen.h"

namespace qav {

namespace {

constexpr uint16_t kLeftButton = 1;
constexpr int kStatusRow = 49;
constexpr int kMenuRow = 0;
// The list rows' screen rows, counted from 0 (ListScreenRow counts from 1).
constexpr int kFirstListRow = 7;
constexpr int kLastListRow = kFirstListRow + kListRowCount - 1;
constexpr uint32_t kDoubleClickTicks = 6;

bool InRange(int value, int low, int high) { return value >= low && value <= high; }
bool OnListRow(int row) { return InRange(row, kFirstListRow, kLastListRow); }

bool OnArrow(const ScreenPosition& arrow, int x, int y) { return x == arrow.column - 1 && y == arrow.row - 1; }

// A held arrow pages at the press (t = 0), then after a pause every 3 ticks
// (t = 9, 12, 15, ...). `lastRepeatTick` keeps one tick from paging twice.
void HeldArrow(Qav& qav, int x, int y) {
  const auto& arrows = ScrollArrows[static_cast<size_t>(PageIndex(qav.currentPage))];
  const bool up = OnArrow(arrows[0], x, y);
  const bool down = OnArrow(arrows[1], x, y);
  if (!up && !down) return;
  const uint32_t t = qav.machine.clock.Ticks() - qav.mouse.pressTime;
  const bool due = t == 0 || (t > 6 && t % 3 == 0);
  if (!due || static_cast<int16_t>(t) == qav.lastRepeatTick) return;
  qav.lastRepeatTick = static_cast<int16_t>(t);
  if (up) PageUp(qav);
  else PageDown(qav);
}

void MenuBarClick(Qav& qav, int x) {
  const int label = BarLabelAt(kMenuBarLabels, x);
  if (label >= 0) SwitchPage(qav, kMenuBarPages[static_cast<size_t>(label)]);
}

// Selects the field (and on list pages the item) under the pointer; a
// second click soon after the previous one opens the field's editor.
void FieldClick(Qav& qav, int x, int y) {
  PaintCursorBar(qav, kPageAttr);
  PageView& v = qav.CurrentView();
  const PageLayoutEntry& page = PageLayout[static_cast<size_t>(PageIndex(qav.currentPage))];
  for (int i = 1; i <= page.fieldCount; ++i) {
    const FieldLayoutEntry& e = FieldLayout[static_cast<size_t>(page.firstEntry + i - 1)];
    if (!InRange(x, e.hitFirst, e.hitLast)) continue;
    if (page.isList) {
      if (!OnListRow(y)) continue;
      v.field = static_cast<int16_t>(i);
      v.current = static_cast<int16_t>(v.top + y - kFirstListRow);
    } else {
      if (y != e.row) continue;
      v.field = static_cast<int16_t>(i);
    }
    if (qav.mouse.pressTime - qav.lastClickTime < kDoubleClickTicks) EditCurrentField(qav);
  }
}

// Clicks on names: the current item's own name (on a form page it acts as
// g, on a list row it views that row's item), and the looked-up
// name beside a form page's field, which views what the field refers to.
void NameClick(Qav& qav, int x, int y) {
  const PageDeclaration& page = Page(qav.currentPage);
  const PageView& v = qav.CurrentView();
  const int column = x + 1, row = y + 1;  // the declarations count from 1
  if (page.itemName.cells.Holds(column)) {
    if (page.list == nullptr && row == page.itemName.row) {
      GoToCommand(qav);
      return;
    }
    if (page.list != nullptr && OnListRow(y)) {
      ViewItem(qav, page.items, v.top + y - kFirstListRow);
      return;
    }
  }
  if (page.list != nullptr) return;
  for (int field = 1; field <= static_cast<int>(page.fields.size()); ++field) {
    const FieldDeclaration& f = page.fields[static_cast<size_t>(field - 1)];
    if (row != f.row || !f.name.Holds(column)) continue;
    if (const std::optional<FieldReference> ref = ReferenceOf(qav, qav.currentPage, v.current, field))
      ViewReference(qav, *ref);
    return;
  }
}

}  // namespace

void WheelCommand(Qav& qav, int steps) {
  if (steps == 0) return;
  PageView& v = qav.CurrentView();
  if (!IsListPage(qav.currentPage)) {
    // A form page steps through its items, one a notch, as PgUp and PgDn.
    for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) {
      if (steps < 0) PageUp(qav);
      else PageDown(qav);
    }
    return;
  }
  // A list scrolls kWheelRows rows a notch; the cursor bar stays on its
  // screen row, moving with the items, as PgUp and PgDn keep it.
  int top = v.top, current = v.current;
  if (!ScrollByWheel(steps, v.last - v.first + 1, kListRowCount, top, current)) return;
  PaintCursorBar(qav, kPageAttr);
  v.top = static_cast<int16_t>(top);
  v.current = static_cast<int16_t>(current);
  qav.redrawLevel = 2;
}

int16_t MouseCommand(Qav& qav) {
  if (const int steps = TakeWheel(qav); steps != 0) {
    WheelCommand(qav, steps);
    return 0;
  }
  const MouseReading reading = MouseRead(qav);
  const int x = reading.column;
  const int y = reading.row;
  if (qav.mouse.previousButtons != qav.mouse.buttons) qav.lastRepeatTick = -1;

  if ((qav.mouse.buttons & kLeftButton) != 0) HeldArrow(qav, x, y);

  // Only the end of a left click acts; a right click does nothing here.
  if (!(reading.leftUp == 1 && (qav.mouse.previousButtons & kLeftButton) != 0)) return 0;

  if (y == kStatusRow) {
    switch (BarLabelAt(kStatusBarLabels, x)) {
      case kHelpLabel:
        ShowHelp(qav);
        break;
      case kTitleLabel:
        About(qav);
        break;
      case kQuitLabel:
        return ConfirmQuit(qav);
      default:
        break;
    }
  } else if (y == kMenuRow) {
    MenuBarClick(qav, x);
  } else {
    FieldClick(qav, x, y);
    NameClick(qav, x, y);
  }
  qav.lastClickTime = qav.mouse.pressTime;
  return 0;
}

}  // namespace qav
