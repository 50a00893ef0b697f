// SPDX-License-Identifier: GPL-2.0-or-later
// The description of a terminal that has no terminfo entry to read: the
// Windows console, to which the host layer applies the few control
// sequences of an xterm used here (see host/console_output.h). Its
// colours are the sixteen of its palette (SGR 30..37 and 90..97, which
// become the console's attributes, the PC's own); the mouse comes as the
// console's records.
#include <string>

#include "frontend/terminal_description.h"

namespace qav {

std::optional<TerminalDescription> DescribeTerminal(std::string* /*error*/) {
  TerminalDescription d;
  d.colours = 16;
  d.lastCellScrolls = false;
  d.mouse = true;
  d.inputModes = false;
  d.enterScreen = "\033[?1049h";
  d.leaveScreen = "\033[?1049l";
  d.reset = "\033[0m";
  d.clear = "\033[H\033[2J";
  d.showCursor = "\033[?25h";
  d.hideCursor = "\033[?25l";
  d.bold = "\033[1m";
  d.reverse = "\033[7m";
  d.moveTo = [](int row, int column) {
    return "\033[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  };
  d.setForeground = [](int colour) { return "\033[" + std::to_string(colour < 8 ? 30 + colour : 90 + colour - 8) + "m"; };
  d.setBackground = [](int colour) {
    return "\033[" + std::to_string(colour < 8 ? 40 + colour : 100 + colour - 8) + "m";
  };
  return d;
}

}  // namespace qav
