// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ui/input.h"
#include "ui/popup_memory.h"
#include "ui/popups.h"
#include "ui/screen.h"

namespace qav {

namespace {

// strcasecmp's order: the two compared byte by byte as lower-case letters.
int CompareNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    // The cast matters for characters above 127: tolower is undefined for negative values other
    // than EOF.
    const int ca = std::tolower(static_cast<unsigned char>(*a));
    const int cb = std::tolower(static_cast<unsigned char>(*b));
    // Equal terminators end the loop with 0. When one text is the start of the other, its
    // terminator compares lower, so the shorter one sorts first.
    if (ca != cb || ca == 0) return ca - cb;
  }
}

constexpr int kSlotSize = 19;       // a name of at most 18 characters and its terminator
constexpr int kTypeAheadMax = 18;
constexpr int kListRows = 26;
constexpr int kFirstListRow = 14;
// The arrows sit in the box's right frame column, outside the cells the list repaints.
constexpr int kArrowColumn = 54, kUpArrowRow = 13, kDownArrowRow = 38;
constexpr uint8_t kListAttr = 0x2F;
constexpr uint8_t kSelectedAttr = 0x3E;
constexpr const char* kWhere = "in PrintGoWindow";

// The list's scroll state: `selection` is the highlighted name and `top` the one on the first row,
// both indexes into the sorted copy, not thing indexes. Paging keeps the selection among the 26
// rows shown.
struct Picker {
  int n;
  const char* sorted;  // n slots of 19 bytes
  int selection = 0;
  int top = 0;

  const char* Name(int i) const { return sorted + static_cast<ptrdiff_t>(i) * kSlotSize; }
  // The highest `top` that still fills the window; 0 when the whole list fits.
  int LastTop() const { return std::max(n - kListRows, 0); }

  void PageUp() {
    top = std::max(top - kListRows, 0);
    selection = std::max(selection - kListRows, 0);
  }
  void PageDown() {
    // With 100 names, top 40 moves to 66, but from 48 on a full page would overshoot, so it stops
    // at 74.
    top = top < n - 2 * kListRows ? top + kListRows : LastTop();
    selection = selection < n - kListRows ? selection + kListRows : n - 1;
  }
  // Selects the first name at or after the typed text (letter case aside),
  // else the last one, and scrolls it into view on the 14th row.
  void Search(const std::string& typed) {
    // Stays in force when the typed text sorts after every name. Empty text matches at once and
    // selects the first name.
    selection = n - 1;
    for (int i = 0; i < n; ++i)
      if (CompareNoCase(Name(i), typed.c_str()) >= 0) {
        selection = i;
        break;
      }
    // The window moves only if the match is out of view. With 100 names, a match at 50 gives top
    // 37, which puts it on the 14th row; one at 80 gives top 74, the last full page.
    if (selection < top || selection > top + kListRows - 1) {
      if (selection < 13) top = 0;
      else if (selection > n - kListRows) top = LastTop();
      else top = selection - 13;
    }
  }
};

}  // namespace

// Works on a sorted copy of the names and turns the choice back into a thing index at the end. A
// typed digit takes another way: go_to_number supplies the index itself. Esc and a right click
// leave the result at -1.
int16_t PrintGoWindow(UiContext& ui, const GoToNumberFn& go_to_number) {
  Machine& machine = ui.machine;
  const std::span<const std::string_view> names = ui.Profile().thingNames;
  // At least one name is needed: clamp requires its upper limit not to be below 1, and n - 1 is
  // used as a valid index throughout.
  const int n = std::clamp<int>(ui.Profile().thingCount, 1, static_cast<int>(names.size()));

  // The box and its shadow.
  const SavedScreenArea saved(ui, 27, 9, 55, 42, kWhere);
  const HeapBuffer sorted_names = PopupBuffer(ui, static_cast<uint32_t>(n * kSlotSize), kWhere);
  uint8_t* const sorted = sorted_names.Get();

  for (int i = 0; i < n; ++i) {
    const std::string_view name = names[static_cast<size_t>(i)];
    std::memcpy(sorted + i * kSlotSize, name.data(), std::min<size_t>(name.size(), kSlotSize - 1));
  }
  // The names lie in the slots themselves, so the sort moves whole 19-byte slots and needs no
  // pointer table.
  std::qsort(sorted, static_cast<size_t>(n), kSlotSize, [](const void* a, const void* b) {
    return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
  });

  DrawBox(ui, static_cast<int16_t>(BoxStyle::Single), kListAttr, 27, 9, 54, 41);
  SetTextAttribute(ui, kListAttr);
  PrintAt(ui, kArrowColumn, kUpArrowRow, "\x1E");
  PrintAt(ui, kArrowColumn, kDownArrowRow, "\x1F");

  // The picker only points into sorted_names, which has to outlive it.
  Picker picker{n, reinterpret_cast<const char*>(sorted)};
  std::string typed;
  int16_t result = -1;
  bool chose_selection = false;
  Keyboard& keyboard = machine.keyboard;

  // Each pass redraws the list and then handles one key, wheel movement or mouse reading; keys
  // come first.
  for (bool done = false; !done;) {
    SetTextAttribute(ui, kListAttr);
    PrintAt(ui, 29, 11, "Select a Thing to go to,");
    PrintAt(ui, 29, 12, "or type a Thing number:");
    for (int i = 0; i < kListRows; ++i) {
      const int index = picker.top + i;
      SetTextAttribute(ui, index == picker.selection ? kSelectedAttr : kListAttr);
      // Padding to 19 cells wipes a longer name left from the previous pass, and rows past the end
      // of the list become blank.
      PrintfAt(ui, 31, kFirstListRow + i, "%-19s", index < n ? picker.Name(index) : "");
    }

    if (PollInput(ui, 0) == 1) {
      const uint8_t c = keyboard.GetCh();
      if (c == 0) {
        // An extended key arrives as 0 followed by its scan code.
        const uint8_t scan_code = keyboard.KbHit() ? keyboard.GetCh() : 0;
        switch (scan_code) {
          case scan::Home:
            picker.selection = picker.top = 0;
            break;
          case scan::End:
            picker.top = picker.LastTop();
            picker.selection = n - 1;
            break;
          case scan::Up:
            // The window follows by one row when the selection leaves it: at top 5 and selection
            // 5, both become 4. The first test stops at the list's start.
            if (picker.selection > 0 && --picker.selection < picker.top) --picker.top;
            break;
          case scan::Down:
            // The mirror case: at top 0, moving from 25 to 26 passes the last row shown, so top
            // becomes 1.
            if (picker.selection < n - 1 && ++picker.selection > picker.top + kListRows - 1) ++picker.top;
            break;
          case scan::PgUp:
            picker.PageUp();
            break;
          case scan::PgDn:
            picker.PageDown();
            break;
          default:
            break;
        }
      } else if (c == key::Esc) {
        done = true;
      } else if (c == key::Enter) {
        chose_selection = done = true;
      } else if (c >= '0' && c <= '9') {
        // The digit is not added to the typed name; it starts the number prompt. An answer of -1
        // keeps the picker open.
        const int16_t index = go_to_number(c);
        if (index != -1) {
          result = index;
          done = true;
        }
      } else {
        if (c == key::Backspace) {
          if (!typed.empty()) typed.pop_back();
        } else if (static_cast<int>(typed.size()) < kTypeAheadMax) {
          typed.push_back(static_cast<char>(c));
        }
        // Runs even if Backspace found nothing to remove or the text was full, so the selection
        // returns to the match after the arrow keys moved it.
        picker.Search(typed);
      }
      continue;
    }

    if (const int steps = TakeWheel(ui); steps != 0) {
      ScrollByWheel(steps, n, kListRows, picker.top, picker.selection);
      continue;
    }
    const MouseReading reading = MouseRead(ui);
    const MouseState& mouse = ui.mouse;
    // A change of buttons clears the marker, so a new press turns a page even if the last page was
    // also turned at tick count 0.
    if (mouse.previousButtons != mouse.buttons) ui.pickerRepeatMarker = -1;
    const int column = reading.column + 1, row = reading.row + 1;  // counted from 1
    if ((mouse.buttons & 1) != 0 && column == kArrowColumn && (row == kUpArrowRow || row == kDownArrowRow)) {
      // A held arrow turns a page at the press, then every 4 ticks from the
      // 8th tick on; each tick count turns at most one page.
      const auto t = static_cast<int16_t>(machine.clock.Ticks() - mouse.pressTime);
      // Pages turn at tick counts 0, 8, 12, 16 and so on. The loop can pass here many times within
      // one tick, and the marker lets only the first pass count.
      if ((t == 0 || (t > 6 && t % 4 == 0)) && t != ui.pickerRepeatMarker) {
        ui.pickerRepeatMarker = t;
        if (row == kUpArrowRow) picker.PageUp();
        else picker.PageDown();
      }
    } else if (RightClickEnded(ui)) {
      done = true;
    } else if (LeftClickEnded(ui) && column >= 31 && column <= 47 && row >= kFirstListRow &&
               row < kFirstListRow + kListRows) {
      const int index = picker.top + (row - kFirstListRow);
      // A short list leaves blank rows at the bottom; a click there does nothing.
      if (index < n) {
        picker.selection = index;
        chose_selection = done = true;
      }
    }
  }

  if (chose_selection) {
    // The sorted name's place in the thing list is the thing index.
    const std::string_view chosen = picker.Name(picker.selection);
    // The scan does not stop at a match, so if two things share a name the later index is
    // returned.
    for (int i = 0; i < n; ++i)
      if (names[static_cast<size_t>(i)] == chosen) result = static_cast<int16_t>(i);
  }
  return result;
}

}  // namespace qav
