// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "data/name_lookup.h"
#include "ui/input.h"
#include "ui/message_window.h"
#include "ui/popup_memory.h"
#include "ui/popups.h"
#include "ui/screen.h"

namespace qav {

namespace {

constexpr uint8_t kShowAttr = 0x3F;
constexpr uint8_t kShowMarkerAttr = 0x38;
constexpr uint8_t kEntryAttr = 0x2F;
constexpr uint8_t kEntryMarkerAttr = 0x28;
constexpr const char* kWhere = "in Inputtext";

// Where text may be drawn: the string is shown in the top box, the typed
// text in the bottom one. Whatever lies beyond is cut, never drawn over the
// frames or off the screen; the text itself stays complete.
struct Area {
  int firstColumn, lastColumn, firstRow, lastRow;
  bool Contains(int column, int row) const {
    return column >= firstColumn && column <= lastColumn && row >= firstRow && row <= lastRow;
  }
};
constexpr Area kShowArea{3, 79, 5, 23};
constexpr Area kEntryArea{3, 79, 31, 48};
constexpr int kLineStart = 3;
// Both the string and the typed text continue on the next row once a row
// holds 76 characters, so a long line stays readable and the typed text
// lines up with the string above it.
constexpr int kWrapColumn = 78;

// Stores one cell if it lies inside `area`. Cells are stored directly, so a
// typed control byte shows as its glyph instead of moving the cursor.
void PutClipped(UiContext& ui, const Area& area, int column, int row, uint8_t c, uint8_t attr) {
  if (!area.Contains(column, row)) return;
  ui.machine.vga.Text().PutCell(column, row, c, attr);
}

void PutMarker(UiContext& ui, const Area& area, int column, int row, char letter, uint8_t attr) {
  PutClipped(ui, area, column, row, '\\', attr);
  PutClipped(ui, area, column + 1, row, static_cast<uint8_t>(letter), attr);
}

char MarkerLetter(uint8_t c) {
  switch (c) {
    case 10: return 'n';
    case 13: return 'r';
    case 9: return 't';
    case 8: return 'b';
    case 12: return 'f';
    default: return 0;
  }
}

// Shows the string in the top box with its control bytes made visible.
void ShowString(UiContext& ui, const uint8_t* s, int length) {
  int column = kLineStart, row = 5;
  for (int i = 0; i < length; ++i) {
    if (column > kWrapColumn) {
      column = kLineStart;
      ++row;
    }
    const uint8_t c = s[i];
    const char letter = MarkerLetter(c);
    if (c == 10 || c == 13) {
      PutMarker(ui, kShowArea, column, row, letter, kShowMarkerAttr);
      column = kLineStart;
      ++row;
    } else if (letter != 0) {
      PutMarker(ui, kShowArea, column, row, letter, kShowMarkerAttr);
      column += 2;
    } else {
      PutClipped(ui, kShowArea, column, row, c, kShowAttr);
      ++column;
    }
  }
}

// Where the typed text's next byte goes: the typing position after the first
// `count` bytes, laid out from (3, 31) as they were echoed. A newline moves
// to the next row; a row that is full moves on only when the next byte comes.
struct EntryPosition {
  int column = kLineStart, row = 31;
};
EntryPosition EntryEnd(const uint8_t* text, int count) {
  EntryPosition p;
  for (int i = 0; i < count; ++i) {
    if (p.column > kWrapColumn) {
      p.column = kLineStart;
      ++p.row;
    }
    if (text[i] == 10) {
      p.column = kLineStart;
      ++p.row;
    } else {
      ++p.column;
    }
  }
  return p;
}
// The cell where a byte typed at `p` is drawn.
EntryPosition DrawPosition(EntryPosition p) {
  if (p.column > kWrapColumn) {
    p.column = kLineStart;
    ++p.row;
  }
  return p;
}

}  // namespace

int16_t Inputtext(UiContext& ui, int16_t mode, int string_index) {
  const bool edit = mode == 0;
  TextScreen& screen = ui.machine.vga.Text();

  // The string's box covers rows 1..25, the entry box rows 27..50.
  const SavedScreenArea top_cells(ui, 1, 1, 80, 25, kWhere);
  std::unique_ptr<SavedScreenArea> bottom_cells;
  if (edit) bottom_cells = std::make_unique<SavedScreenArea>(ui, 1, 27, 80, 50, kWhere);

  uint8_t* const section = ui.tables.Text();
  const int section_size = ui.Profile().textSectionSize;
  const int offset = std::min(TextStringOffset(ui, string_index), section_size);
  const int length = offset < section_size ? TextStringLength(section, section_size, offset) : 0;
  // A replacement fills exactly the old slot: any length with the same slot
  // size. The slot may not reach past the section's end.
  const int maximum = std::min((length & ~3) + 3, section_size - offset - 1);
  const int minimum = std::max((length & ~3), 0);

  const HeapBuffer old_copy = PopupBuffer(ui, static_cast<uint32_t>(length + 1), kWhere);
  const HeapBuffer typed = PopupBuffer(ui, static_cast<uint32_t>(std::max(maximum, 0) + 1), kWhere);
  std::memcpy(old_copy.Get(), section + offset, static_cast<size_t>(length));

  DrawBox(ui, static_cast<int16_t>(BoxStyle::Single), kShowAttr, 1, 1, 80, 24);
  if (edit) DrawBox(ui, static_cast<int16_t>(BoxStyle::Single), kEntryAttr, 1, 27, 80, 49);
  SetTextAttribute(ui, kShowAttr);
  PrintAt(ui, 3, 3, "This is the current text string:");
  ShowString(ui, old_copy.Get(), length);

  if (!edit) {
    PollInput(ui, 1);
    return 0;
  }

  SetTextAttribute(ui, kEntryAttr);
  PrintfAt(ui, 3, 29, "Enter new text. ESC quits, %3d chars min, %3d chars max. Current len:", minimum,
           maximum);

  uint8_t* const text = typed.Get();
  int count = 0;
  bool changed = false;
  EntryPosition at;  // the typing position
  std::string answer;
  Keyboard& keyboard = ui.machine.keyboard;

  WaitFor wait_for = WaitFor::LineStart;
  for (;;) {
    SetTextAttribute(ui, kEntryAttr);
    PrintfAt(ui, 75, 29, "%3d", count);
    // The cursor stands where the next byte goes, inside the entry box even
    // when the text has run past its last row.
    const EntryPosition next = DrawPosition(at);
    screen.GotoXY(next.column, std::min(next.row, kEntryArea.lastRow));
    ShowCursor(ui);
    const int16_t key_waiting = PollInput(ui, 0, wait_for);
    wait_for = WaitFor::LineText;
    HideCursor(ui);

    bool leave = false;
    if (key_waiting == 1) {
      const uint8_t c = keyboard.GetCh();
      if (c == 0) {
        if (keyboard.KbHit()) keyboard.GetCh();
      } else if (c == key::Backspace) {
        if (count > 0) {
          const uint8_t removed = text[--count];
          text[count] = 0;
          if (count == 0) changed = false;
          // Back to the cell where the removed byte was drawn, blanking it
          // (both cells of a newline's "\n" marker).
          at = EntryEnd(text, count);
          const EntryPosition cell = DrawPosition(at);
          PutClipped(ui, kEntryArea, cell.column, cell.row, ' ', kEntryAttr);
          if (removed == 10) PutClipped(ui, kEntryArea, cell.column + 1, cell.row, ' ', kEntryAttr);
        }
      } else if (c == key::Esc) {
        leave = true;
      } else if (count < maximum) {
        const EntryPosition cell = DrawPosition(at);
        if (c == key::Enter || c == 10) {
          // Ctrl+J types the same byte 10 as Enter and is shown the same
          // way, so Backspace finds every newline where it was drawn.
          text[count++] = 10;
          PutMarker(ui, kEntryArea, cell.column, cell.row, 'n', kEntryMarkerAttr);
        } else {
          text[count++] = c;
          PutClipped(ui, kEntryArea, cell.column, cell.row, c, kEntryAttr);
        }
        at = EntryEnd(text, count);
        changed = true;
      }
    } else {
      MouseRead(ui);
      if (RightClickEnded(ui)) leave = true;
    }
    if (!leave) continue;

    // Back from the question to the text, typing starts afresh.
    wait_for = WaitFor::LineStart;
    if (!changed) break;
    if (InputWindow(ui, answer, "Save your text changes?", InputMode::YesNo, 1, 0) == -1) continue;
    if (answer[0] != 'y' && answer[0] != 'Y') break;
    if (count < minimum) {
      Printwindow(ui, "Text does not meet minimum length!", kErrorAttr);
      continue;
    }
    // The new text and its terminator go over the old string; the rest of
    // the slot keeps its bytes, so no other string moves.
    std::memcpy(section + offset, text, static_cast<size_t>(count));
    section[offset + count] = 0;
    return 0;
  }
  return -1;
}

}  // namespace qav
