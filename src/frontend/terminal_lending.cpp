// Lending the terminal to a child program (the game) and taking it back.
#include "frontend/terminal_front_end.h"

#include <curses.h>

#include "frontend/terminal_output.h"

namespace qav {

void TerminalFrontEnd::KeepAlive(const DisplaySource& /*display*/, EventSink& events) {
  if (!open_) return;
  // The child program gets the terminal as the shell would hand it over:
  // its own modes (line input, echo), the normal screen, no mouse reports.
  // Nothing is read here; whatever the child leaves unread stays in the
  // terminal's buffer for the program's next wait.
  if (!lent_) {
    WriteTerminal(kInputModesOff);
    def_prog_mode();
    endwin();
    lent_ = true;
  }
  host_clock_.Sync(events);
}

void TerminalFrontEnd::TakeBack() {
  if (!lent_) return;
  lent_ = false;
  reset_prog_mode();
  clearok(curscr, TRUE);
  shown_.reset();
  too_small_shown_ = false;
  refresh();
  WriteTerminal(kPasteModeOn);
  if (mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr) != 0) WriteTerminal(kMouseModesOn);
  mouse_.Reset();
}

}  // namespace qav
