// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal front end's set-up and shutdown, and presenting the display:
// the terminal's description read once before anything is asked, the
// terminal taken over when the program first selects a video mode, the
// screen redrawn when what the machine shows has changed.
#include "frontend/terminal_front_end.h"

#include "frontend/screen_dump.h"
#include "frontend/terminal_output.h"

namespace qav {

TerminalFrontEnd::~TerminalFrontEnd() { GiveBack(); }

bool TerminalFrontEnd::Prepare(std::string* error) {
  if (description_) return true;
  if (!host::Terminal::Available(error)) return false;
  description_ = DescribeTerminal(error);
  return description_.has_value();
}

bool TerminalFrontEnd::Open(const DisplaySource& /*display*/, EventSink& events, std::string* error) {
  if (!Prepare(error)) return false;
  // No locale is set up: the frames leave as UTF-8 whatever the locale
  // names, and the input is read as bytes and decoded here.
  const TerminalDescription& d = *description_;
  // Taken: the full-screen programs' screen, no cursor until a frame
  // shows one, pastes marked, and the mouse reported. Given back: all of
  // that undone, in the reverse order.
  std::string enter = d.enterScreen + d.hideCursor;
  std::string leave = d.reset;
  if (d.inputModes) enter += kPasteModeOn;
  if (d.mouse) {
    enter += d.mouseOn;
    if (d.inputModes) {
      enter += kMouseModesOn;
      leave += kMouseModesOff;
    }
    leave += d.mouseOff;
  }
  if (d.inputModes) leave += kPasteModeOff;
  leave += d.showCursor + d.leaveScreen;
  terminal_ = host::Terminal::Take(std::move(enter), std::move(leave), error);
  if (!terminal_) return false;
  const host::TerminalSize size = terminal_->Size().value_or(host::TerminalSize{d.rows, d.columns});
  rows_ = size.rows;
  columns_ = size.columns;
  if (rows_ < 50 || columns_ < 80) terminal_->Write(kResizeTo80x50);
  cursor_visible_ = false;
  SetUpColours();
  events.SetPointerInstalled(d.mouse);
  shown_.reset();
  picture_shown_.reset();
  too_small_shown_ = false;
  screen_hidden_ = false;
  host_clock_.Start();
  return true;
}

void TerminalFrontEnd::Present(const DisplaySource& display) {
  if (!terminal_) return;
  DisplaySnapshot shot = DisplaySnapshot::Take(display, false);
  const bool text = shot.mode != VideoMode::Graphics320x200;
  if (text) mouse_.SetScreenSize(TextScreen::kColumns, shot.rows);
  if (text && (rows_ < shot.rows || columns_ < TextScreen::kColumns)) {
    if (!too_small_shown_) DrawTooSmall(shot.rows);
    too_small_shown_ = true;
    if (!screen_hidden_)
      for (const MousePost& p : mouse_.ReleaseAll()) pending_.push_back({Input::Kind::Mouse, {}, p, {}});
    screen_hidden_ = true;
    shown_.reset();
    return;
  }
  too_small_shown_ = false;
  screen_hidden_ = false;
  if (shown_ && *shown_ == shot) return;
  if (text) {
    DrawText(shot);
  } else {
    DrawGraphics(shot);
  }
  shown_ = std::move(shot);
}

void TerminalFrontEnd::TakeChange() {
  if (const std::optional<host::TerminalSize> size = terminal_->Size()) {
    rows_ = size->rows;
    columns_ = size->columns;
  }
  shown_.reset();
  picture_shown_.reset();
  too_small_shown_ = false;
}

void TerminalFrontEnd::GiveBack() {
  if (!terminal_) return;
  // The shell's prompt comes on the last line where the terminal has no
  // screen of its own for full-screen programs (the Linux console).
  if (!lent_) terminal_->Write(text_controls_.reset + text_controls_.moveTo(rows_ - 1, 0));
  lent_ = false;
  terminal_.reset();
}

void TerminalFrontEnd::Close(const DisplaySource& display, HostConsole& console) {
  if (!terminal_) return;
  TakeBack();
  Present(display);
  GiveBack();
  console.Write(ScreenTextForConsole(display.Video().Text()));
}

}  // namespace qav
