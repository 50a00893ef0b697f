// The text modes on the terminal: each cell as its code page 437 character
// in its colours, and the notice shown when the terminal is too small.
#include "frontend/terminal_front_end.h"

#include <cstdio>

#include <curses.h>

#include "frontend/cp437.h"
#include "frontend/vga_colours.h"

namespace qav {

void TerminalFrontEnd::DrawTooSmall(int need_rows) {
  erase();
  int h = 0, w = 0;
  getmaxyx(stdscr, h, w);
  char line1[96], line2[96];
  std::snprintf(line1, sizeof line1, "QAV needs a terminal of 80 columns and %d rows;", need_rows);
  std::snprintf(line2, sizeof line2, "this one has %d columns and %d rows.", w, h);
  const char* lines[] = {line1, line2, "Please make the window larger (or its font smaller)."};
  attrset(A_NORMAL);
  for (int i = 0; i < 3 && i < h; ++i) mvaddnstr(i, 0, lines[i], w);
  curs_set(0);
  refresh();
}

void TerminalFrontEnd::DrawText(const DisplaySnapshot& shot) {
  int h = 0, w = 0;
  getmaxyx(stdscr, h, w);
  for (int row = 1; row <= shot.rows; ++row) {
    for (int col = 1; col <= TextScreen::kColumns; ++col) {
      const uint8_t attr = shot.Attr(col, row);
      wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(shot.Char(col, row))), 0};
      attr_t attrs = A_NORMAL;
      int pair = 0;
      if (colours_ == TerminalColours::None) {
        if (Luminance(TextColourRgb(attr >> 4)) > Luminance(TextColourRgb(attr & 15))) attrs |= A_REVERSE;
      } else {
        bool bold = false, unused = false;
        const int fg = TerminalTextColour(colours_, attr & 15, true, &bold);
        const int bg = TerminalTextColour(colours_, attr >> 4, false, &unused);
        if (bold) attrs |= A_BOLD;
        pair = Pair(fg, bg);
      }
      cchar_t cell;
      setcchar(&cell, text, attrs, 0, &pair);
      mvwadd_wch(stdscr, row - 1, col - 1, &cell);
    }
    if (w > TextScreen::kColumns) {
      attrset(A_NORMAL);
      move(row - 1, TextScreen::kColumns);
      clrtoeol();
    }
  }
  if (h > shot.rows) {
    attrset(A_NORMAL);
    move(shot.rows, 0);
    clrtobot();
  }
  if (shot.cursorShown) {
    move(shot.cursorRow - 1, shot.cursorColumn - 1);
    curs_set(1);
  } else {
    curs_set(0);
  }
}

}  // namespace qav
