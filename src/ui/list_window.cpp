// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/list_window.h"

#include <algorithm>

#include "ui/input.h"
#include "ui/popup_memory.h"
#include "ui/screen.h"

namespace qav {

namespace {

constexpr int kLeft = 22, kTop = 9, kRight = 58, kBottom = 41;
constexpr int kListRows = 26;
constexpr int kFirstListRow = 14;
constexpr int kTextColumn = 25, kTextWidth = 31;
constexpr int kUpArrowRow = 13, kDownArrowRow = 38;
constexpr uint8_t kListAttr = 0x2F;
constexpr uint8_t kSelectedAttr = 0x3E;
constexpr uint32_t kDoubleClickTicks = 6;

struct ListView {
  int n;
  int selection = 0;
  int top = 0;

  int LastTop() const { return std::max(n - kListRows, 0); }
  // Keeps the selection on the visible rows.
  void Follow() {
    if (selection < top) top = selection;
    if (selection > top + kListRows - 1) top = selection - (kListRows - 1);
  }
  void Move(int step) {
    selection = std::clamp(selection + step, 0, n - 1);
    Follow();
  }
  void PageUp() {
    top = std::max(top - kListRows, 0);
    selection = std::max(selection - kListRows, 0);
  }
  void PageDown() {
    top = std::min(top + kListRows, LastTop());
    selection = std::min(selection + kListRows, n - 1);
  }
};

}  // namespace

int PrintListWindow(UiContext& ui, const std::string& heading, const std::vector<std::string>& lines) {
  const int n = static_cast<int>(lines.size());
  if (n == 0) return -1;
  Machine& machine = ui.machine;
  Keyboard& keyboard = machine.keyboard;

  // The box and its shadow.
  const SavedScreenArea saved(ui, kLeft, kTop, kRight + 1, kBottom + 1, "in PrintListWindow");
  DrawBox(ui, static_cast<int16_t>(BoxStyle::Single), kListAttr, kLeft, kTop, kRight, kBottom);
  SetTextAttribute(ui, kListAttr);
  PrintfAt(ui, kLeft + 2, 11, "%.34s", heading.c_str());
  PrintAt(ui, kLeft + 2, 12, "Select one to go there:");
  PrintAt(ui, kRight, kUpArrowRow, "\x1E");
  PrintAt(ui, kRight, kDownArrowRow, "\x1F");

  ListView view{n};
  // The repeat marker of a held scroll arrow, as in the thing picker.
  int16_t repeat_marker = -1;
  int last_clicked = -1;
  uint32_t last_click_time = 0;

  for (;;) {
    for (int i = 0; i < kListRows; ++i) {
      const int index = view.top + i;
      SetTextAttribute(ui, index == view.selection ? kSelectedAttr : kListAttr);
      PrintfAt(ui, kTextColumn, kFirstListRow + i, "%-31.31s", index < n ? lines[static_cast<size_t>(index)].c_str() : "");
    }

    if (PollInput(ui, 0) == 1) {
      const uint8_t c = keyboard.GetCh();
      if (c == key::Esc) return -1;
      if (c == key::Enter) return view.selection;
      if (c != 0 || !keyboard.KbHit()) continue;
      switch (keyboard.GetCh()) {
        case scan::Home:
          view.selection = view.top = 0;
          break;
        case scan::End:
          view.selection = n - 1;
          view.top = view.LastTop();
          break;
        case scan::Up:
          view.Move(-1);
          break;
        case scan::Down:
          view.Move(1);
          break;
        case scan::PgUp:
          view.PageUp();
          break;
        case scan::PgDn:
          view.PageDown();
          break;
        default:
          break;
      }
      continue;
    }

    const MouseReading reading = MouseRead(ui);
    const MouseState& mouse = ui.mouse;
    if (mouse.previousButtons != mouse.buttons) repeat_marker = -1;
    const int column = reading.column + 1, row = reading.row + 1;  // counted from 1
    if ((mouse.buttons & 1) != 0 && column == kRight && (row == kUpArrowRow || row == kDownArrowRow)) {
      // A held arrow turns a page at the press, then every 4 ticks from the
      // 8th tick on; each tick count turns at most one page.
      const auto t = static_cast<int16_t>(machine.clock.Ticks() - mouse.pressTime);
      if ((t == 0 || (t > 6 && t % 4 == 0)) && t != repeat_marker) {
        repeat_marker = t;
        if (row == kUpArrowRow) view.PageUp();
        else view.PageDown();
      }
    } else if (RightClickEnded(ui)) {
      return -1;
    } else if (LeftClickEnded(ui) && column >= kTextColumn && column < kTextColumn + kTextWidth &&
               row >= kFirstListRow && row < kFirstListRow + kListRows) {
      const int index = view.top + (row - kFirstListRow);
      if (index >= n) continue;
      // A second click on the same line soon after the first chooses it.
      if (index == last_clicked && mouse.pressTime - last_click_time < kDoubleClickTicks) return index;
      view.selection = last_clicked = index;
      last_click_time = mouse.pressTime;
    }
  }
}

}  // namespace qav
