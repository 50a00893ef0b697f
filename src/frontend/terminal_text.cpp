// The text modes on the terminal: each changed cell as its code page 437
// character in its colours, sent as one frame; and the notice shown when
// the terminal is too small.
#include "frontend/terminal_front_end.h"

#include <cstdio>

#include <curses.h>

#include "frontend/terminal_output.h"

namespace qav {

void TerminalFrontEnd::DrawTooSmall(int need_rows) {
  BeforeCursesDraws();
  erase();
  int h = 0, w = 0;
  getmaxyx(stdscr, h, w);
  char line1[96], line2[96];
  std::snprintf(line1, sizeof line1, "QAV needs a terminal of 80 columns and %d rows;", need_rows);
  std::snprintf(line2, sizeof line2, "this one has %d columns and %d rows.", w, h);
  const char* lines[] = {line1, line2, "Please make the window larger (or its font smaller)."};
  attrset(A_NORMAL);
  for (int i = 0; i < 3 && i < h; ++i) mvaddnstr(i, 0, lines[i], w);
  refresh();
}

void TerminalFrontEnd::DrawText(const DisplaySnapshot& shot) {
  int h = 0, w = 0;
  getmaxyx(stdscr, h, w);
  frame_.clear();
  AppendTextFrame(text_controls_, shown_ ? &*shown_ : nullptr, shot, h, w, &cursor_visible_, &frame_);
  SendToTerminal(frame_);
  curses_stale_ = true;
}

void TerminalFrontEnd::BeforeCursesDraws() {
  if (cursor_visible_) SendToTerminal(text_controls_.hideCursor);
  cursor_visible_ = false;
  if (curses_stale_) clearok(curscr, TRUE);
  curses_stale_ = false;
}

}  // namespace qav
