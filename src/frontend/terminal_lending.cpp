// SPDX-License-Identifier: GPL-2.0-or-later
// Lending the terminal to a child program (the game) and taking it back.
#include "frontend/terminal_front_end.h"

namespace qav {

void TerminalFrontEnd::KeepAlive(const DisplaySource& /*display*/, EventSink& events) {
  if (!terminal_) return;
  // The child program gets the terminal as the shell would hand it over:
  // its own modes (line input, echo), the normal screen, no mouse reports.
  // Nothing is read here; whatever the child leaves unread stays in the
  // terminal's buffer for the program's next wait.
  if (!lent_) {
    terminal_->Write(text_controls_.reset + text_controls_.moveTo(rows_ - 1, 0));
    terminal_->Lend();
    lent_ = true;
  }
  host_clock_.Sync(events);
}

void TerminalFrontEnd::TakeBack() {
  if (!lent_) return;
  lent_ = false;
  terminal_->TakeBack();
  TakeChange();
  cursor_visible_ = false;
  mouse_.Reset();
}

}  // namespace qav
