// SPDX-License-Identifier: GPL-2.0-or-later
// Mode switches the front end sends past the terminal's description: the
// ones terminfo does not name (mouse motion reports, the SGR report form,
// bracketed paste) and a resize request.
#pragma once

namespace qav {

// Bracketed paste, so that pasted text is told from typed keys; mouse
// reports while a button is held too, in the SGR form where the terminal
// has it.
constexpr const char* kPasteModeOn = "\033[?2004h";
constexpr const char* kPasteModeOff = "\033[?2004l";
constexpr const char* kMouseModesOn = "\033[?1002h\033[?1006h";
constexpr const char* kMouseModesOff = "\033[?1006l\033[?1002l";
// Asks the terminal to become 80 x 50, where it can.
constexpr const char* kResizeTo80x50 = "\033[8;50;80t";

}  // namespace qav
