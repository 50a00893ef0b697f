// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/list_window.h"

#include <algorithm>
#include <string_view>

#include "ui/input.h"
#include "ui/popup_memory.h"
#include "ui/screen.h"

namespace qav {

namespace {

// Aligns tab-separated lines into columns and runs a modal popup to pick one of them. The text is
// padded once up front; then each pass of the loop redraws all the rows from the view's top and
// selection, waits for one input and either changes the view or returns. Keys, wheel, frame arrows
// and clicks share that one view, so a handler has only to update it and the next pass shows the
// result.
constexpr int kTop = 9, kBottom = 41;
constexpr int kListRows = 26;
constexpr int kFirstListRow = 14;
constexpr int kUpArrowRow = 13, kDownArrowRow = 38;
constexpr uint8_t kListAttr = 0x2F;
constexpr uint8_t kSelectedAttr = 0x3E;
constexpr uint32_t kDoubleClickTicks = 6;

// Scroll state, with n at least 1: selection stays in 0 to n - 1 and within the kListRows rows
// that start at top.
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
    // With n = 0 the upper bound would fall below the lower one, which std::clamp does not allow;
    // PrintListWindow returns early for an empty list.
    selection = std::clamp(selection + step, 0, n - 1);
    Follow();
  }
  void PageUp() {
    top = std::max(top - kListRows, 0);
    selection = std::max(selection - kListRows, 0);
  }
  void PageDown() {
    // Both values are clamped separately, yet the selection stays visible without Follow. With 40
    // lines, top 0 and selection 5 become 14 and 31.
    top = std::min(top + kListRows, LastTop());
    selection = std::min(selection + kListRows, n - 1);
  }
};

// A line's columns, split at its tabs.
std::vector<std::string_view> Columns(std::string_view line) {
  std::vector<std::string_view> columns;
  for (size_t from = 0;;) {
    const size_t tab = line.find('\t', from);
    // After the last tab the count is npos, which takes the rest of the line. An empty line gives
    // one empty column.
    columns.push_back(line.substr(from, tab == std::string_view::npos ? tab : tab - from));
    if (tab == std::string_view::npos) return columns;
    from = tab + 1;
  }
}

}  // namespace

std::vector<std::string> AlignColumns(const std::vector<std::string>& lines) {
  std::vector<size_t> widths;
  for (const std::string& line : lines) {
    const std::vector<std::string_view> columns = Columns(line);
    // The last column is not padded: nothing stands after it.
    for (size_t c = 0; c + 1 < columns.size(); ++c) {
      if (widths.size() <= c) widths.push_back(0);
      widths[c] = std::max(widths[c], columns[c].size());
    }
  }
  std::vector<std::string> aligned;
  aligned.reserve(lines.size());
  for (const std::string& line : lines) {
    const std::vector<std::string_view> columns = Columns(line);
    std::string out;
    for (size_t c = 0; c < columns.size(); ++c) {
      out += columns[c];
      // The subtraction cannot wrap, as the first pass measured each column padded here. With "a"
      // above "long" the width is 4, so "a" gets 5 blanks and "long" 2, and both next columns
      // start at offset 6.
      if (c + 1 < columns.size()) out += std::string(widths[c] - columns[c].size() + 2, ' ');
    }
    aligned.push_back(std::move(out));
  }
  return aligned;
}

int PrintListWindow(UiContext& ui, const std::string& heading, const std::vector<std::string>& given_lines,
                    int width) {
  const int n = static_cast<int>(given_lines.size());
  if (n == 0) return -1;
  Machine& machine = ui.machine;
  Keyboard& keyboard = machine.keyboard;
  const std::vector<std::string> lines = AlignColumns(given_lines);
  // The box stands around the text, centred on the screen: 31 cells of
  // text make the box of columns 22 to 58.
  const int text_width = std::clamp(width, kListWindowWidth, kWideListWindowWidth);
  // At the widest, 72 cells, this gives columns 2 to 79, which leaves column 80 for the shadow.
  const int left = 40 - (text_width + 5) / 2, right = left + text_width + 5;
  const int text_column = left + 3;

  // The box and its shadow.
  const SavedScreenArea saved(ui, left, kTop, right + 1, kBottom + 1, "in PrintListWindow");
  DrawBox(ui, static_cast<int16_t>(BoxStyle::Single), kListAttr, left, kTop, right, kBottom);
  SetTextAttribute(ui, kListAttr);
  PrintfAt(ui, left + 2, 11, "%.*s", text_width + 3, heading.c_str());
  PrintAt(ui, left + 2, 12, "Select one to go there:");
  PrintAt(ui, right, kUpArrowRow, "\x1E");
  PrintAt(ui, right, kDownArrowRow, "\x1F");

  ListView view{n};
  // The repeat marker of a held scroll arrow, as in the thing picker.
  int16_t repeat_marker = -1;
  int last_clicked = -1;
  uint32_t last_click_time = 0;

  for (;;) {
    for (int i = 0; i < kListRows; ++i) {
      const int index = view.top + i;
      SetTextAttribute(ui, index == view.selection ? kSelectedAttr : kListAttr);
      // Padding and cutting to exactly text_width overwrites whatever the row showed before; rows
      // past the last line are blanked.
      PrintfAt(ui, text_column, kFirstListRow + i, "%-*.*s", text_width, text_width,
               index < n ? lines[static_cast<size_t>(index)].c_str() : "");
    }

    if (PollInput(ui, 0) == 1) {
      const uint8_t c = keyboard.GetCh();
      if (c == key::Esc) return -1;
      if (c == key::Enter) return view.selection;
      // A zero byte announces an extended key, whose scan code is read next; other characters are
      // ignored.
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

    if (const int steps = TakeWheel(ui); steps != 0) {
      ScrollByWheel(steps, n, kListRows, view.top, view.selection);
      continue;
    }
    const MouseReading reading = MouseRead(ui);
    const MouseState& mouse = ui.mouse;
    // A release changes the button state and clears the marker. Otherwise a marker of 0 left by
    // one short click would block the page turn of the next.
    if (mouse.previousButtons != mouse.buttons) repeat_marker = -1;
    const int column = reading.column + 1, row = reading.row + 1;  // counted from 1
    if ((mouse.buttons & 1) != 0 && column == right && (row == kUpArrowRow || row == kDownArrowRow)) {
      // A held arrow turns a page at the press, then every 4 ticks from the
      // 8th tick on; each tick count turns at most one page.
      const auto t = static_cast<int16_t>(machine.clock.Ticks() - mouse.pressTime);
      // The wait returns again and again while the button is held, so the marker stops a second
      // turn within the same tick.
      if ((t == 0 || (t > 6 && t % 4 == 0)) && t != repeat_marker) {
        repeat_marker = t;
        if (row == kUpArrowRow) view.PageUp();
        else view.PageDown();
      }
    } else if (RightClickEnded(ui)) {
      return -1;
    } else if (LeftClickEnded(ui) && column >= text_column && column < text_column + text_width &&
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
