// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows console's input records as the bytes an xterm sends for the
// same keys and mouse: the terminal front end parses one form of input on
// every host. Plain numbers here (the console's own values), so the
// translation is built and tested on every host.
#pragma once

#include <cstdint>
#include <string>

namespace qav {

// The console's control-key state bits (dwControlKeyState).
namespace console_key {
constexpr uint32_t kRightAlt = 0x0001;
constexpr uint32_t kLeftAlt = 0x0002;
constexpr uint32_t kRightCtrl = 0x0004;
constexpr uint32_t kLeftCtrl = 0x0008;
constexpr uint32_t kShift = 0x0010;
}  // namespace console_key

class ConsoleInputBytes {
 public:
  // A key going down: its virtual-key code, the UTF-16 unit it types (0:
  // none, as for the cursor and function keys), the control-key state and
  // the repeat count. Returns what an xterm sends: the character in UTF-8
  // (Esc before it with Alt; AltGr, which Windows reports as right Alt and
  // left Ctrl, is no Alt), or the key's escape sequence with xterm's
  // modifier parameter; nothing for a key that sends nothing (Shift alone).
  std::string Key(uint16_t virtual_key, uint16_t unit, uint32_t control_keys, int repeat);
  // A mouse record: the button state (dwButtonState: bit 0 the leftmost
  // button, bit 1 the rightmost, bit 2 the second from the left; for the
  // wheel, the high word the signed amount turned, positive away from the
  // user), its event flags and the cell within the window (from 0).
  // Returns xterm's SGR reports: a press or release for each button that
  // changed, else a motion report when the cell changed; for the vertical
  // wheel, one report a notch (120, a wheel's step), 64 up and 65 down, the
  // parts of a notch that finer wheels send added up until they make one.
  // Nothing for the wheel turned sideways.
  std::string Mouse(uint32_t buttons, uint32_t flags, int column, int row);

 private:
  std::string Wheel(int amount, int column, int row);

  uint16_t high_surrogate_ = 0;  // the first half of a character
  uint32_t buttons_ = 0;
  int column_ = -1, row_ = -1;
  int wheel_ = 0;  // the part of a notch turned and not yet reported
};

}  // namespace qav
