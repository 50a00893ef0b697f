// What the terminal's keys and mouse reports become on the emulated PC.
#pragma once

#include <cstdint>
#include <vector>

#include "frontend/dos_key.h"

namespace qav {

// One result of wget_wch: `function_key` is true for KEY_CODE_YES (a
// curses key code such as KEY_F(1) or KEY_HOME), false for a character.
DosKey MapCursesKey(int code, bool function_key);

// Teaches curses the Home and End sequences that some terminals send and
// their terminfo entries do not name (xterm's, rxvt's, the VT220 ones).
void DefineExtraTerminalKeys();

// A driver-coordinate mouse report.
struct MousePost {
  uint16_t x, y, buttons;
  bool operator==(const MousePost&) const = default;
};

// Turns curses mouse events into the driver's reports. A terminal's drag
// reports carry no button bits, so the buttons held are tracked here; with
// mouseinterval(0) a press and release normally come apart, but a fast click
// can still arrive as one CLICKED event, which becomes a press and a release.
// Cells become driver units of 8 x 8 (column * 8, row * 8).
// A terminal larger than the PC's screen reports cells the screen does not
// have: presses, clicks and moves there are ignored (a click below the
// status bar must not count as one on it), and a button held from the
// screen and let go outside it is let go where the pointer last was on it.
class TerminalMouse {
 public:
  // `bstate` is the MEVENT's mmask_t; column and row count from 0.
  std::vector<MousePost> Feed(uint64_t bstate, int column, int row);
  // The size of the PC's screen in cells (80 x 50 until told otherwise).
  void SetScreenSize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
  }
  uint16_t Buttons() const { return buttons_; }
  void Reset() { buttons_ = 0; }
  // Lets go of every held button where the pointer is (nothing if none is
  // held): for when the screen goes out of sight with a button down.
  std::vector<MousePost> ReleaseAll();

 private:
  uint16_t buttons_ = 0;
  uint16_t x_ = 0, y_ = 0;
  bool any_ = false;
  int columns_ = 80, rows_ = 50;
};

}  // namespace qav
