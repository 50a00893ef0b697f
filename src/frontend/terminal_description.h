// SPDX-License-Identifier: GPL-2.0-or-later
// What the terminal front end knows of a terminal: the control strings it
// draws with and the few facts it goes by, read once from the terminal's
// terminfo description (or, where a host has none, a built-in table).
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace qav {

struct TerminalDescription {
  // The number of colours (0: none, or no way to set them).
  int colours = 0;
  // Writing the bottom-right cell scrolls the screen: automatic margins
  // without the eat-newline glitch.
  bool lastCellScrolls = false;
  // The terminal reports the mouse as xterm does (a mouse key is defined);
  // mouseOn and mouseOff turn its basic reports on and off.
  bool mouse = false;
  std::string mouseOn, mouseOff;
  // The terminal takes xterm's modes for its input: bracketed paste, and
  // mouse reports while a button is held and in the SGR form. (The
  // Windows console's input comes as records instead.)
  bool inputModes = true;
  // The screen of full-screen programs and back (empty where there is
  // none), all attributes off, the whole screen blank with the cursor
  // home, the cursor shown and hidden, bold and reverse video.
  std::string enterScreen, leaveScreen;
  std::string reset, clear, showCursor, hideCursor, bold, reverse;
  // The cursor to (row, column), both from 0; a colour number as the
  // foreground and as the background. Only set where the terminal has them
  // (setForeground and setBackground where colours > 0).
  std::function<std::string(int row, int column)> moveTo;
  std::function<std::string(int colour)> setForeground, setBackground;
  // The size from the description, for a terminal that does not say.
  int rows = 24, columns = 80;
};

// The description of the terminal TERM names; empty with *error when there
// is none, or it cannot place the cursor (TERM=dumb, a printing terminal:
// the screen would be one endless line).
std::optional<TerminalDescription> DescribeTerminal(std::string* error);

}  // namespace qav
