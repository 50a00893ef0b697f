// SPDX-License-Identifier: GPL-2.0-or-later
// The mouse driver behind interrupt 33h. A front end posts pointer positions
// in the driver's pixel coordinates (in 80 x 50 text mode: column * 8,
// row * 8, so 0..639 and 0..399) with the button state; the driver turns each
// change into an event for the installed handler, which the machine calls
// between steps of the program, as the real driver does at interrupt time.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

namespace qav {

// Event mask bits of the swap-handler service (AX = 14h).
namespace mouse_event {
constexpr uint16_t Moved = 0x01, LeftPressed = 0x02, LeftReleased = 0x04, RightPressed = 0x08,
                   RightReleased = 0x10, MiddlePressed = 0x20, MiddleReleased = 0x40;
// The wheel, once a program has asked for it (AX = 11h): the handler then
// gets BH = the wheel's movement, a signed count of steps (negative away
// from the user, up; positive towards the user, down), BL the buttons.
constexpr uint16_t WheelMoved = 0x80;
}

// INT 33h AX = 11h, the wheel extension that DOS drivers of wheel mice
// answer (CuteMouse's wheel interface): AX comes back with these two
// letters when the driver has it, and CX bit 0 set when a wheel is there.
// Asking turns the wheel's reports on for the program until the next
// reset; a program that never asks sees the driver it always knew.
constexpr uint16_t kWheelApiSignature = 0x574D;  // "WM"

// Called with AX = event bits, BX = buttons (bit 0 left, bit 1 right),
// CX = x, DX = y.
using MouseHandler = std::function<void(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx)>;

class MouseDriver {
 public:
  // Whether a pointer device (and so a driver) is present. Front ends that
  // have no pointer leave it false; then reset answers AX = 0.
  void SetInstalled(bool installed) { installed_ = installed; }
  bool Installed() const { return installed_; }

  // INT 33h AX=0: returns AX (0xFFFF when installed, 0 when not); hides the
  // pointer and removes the handler.
  uint16_t Reset();
  // INT 33h AX=1 / AX=2. The pointer is shown while the counter is 0.
  void ShowPointer();
  void HidePointer();
  bool PointerVisible() const { return installed_ && visibility_ == 0; }
  // INT 33h AX=14h: installs `handler` for the events in `mask` (mask 0
  // means no handler is called any more) and returns the previous mask.
  uint16_t SwapHandler(uint16_t mask, MouseHandler handler);

  // INT 33h AX=11h: returns AX (kWheelApiSignature when installed, else
  // 0) and sets `cx` (1: a wheel is there); the wheel reports start.
  uint16_t CheckWheel(uint16_t& cx);

  // Front end side: the pointer is now at (x, y) with these buttons.
  void Post(uint16_t x, uint16_t y, uint16_t buttons);
  // The wheel turned `steps` notches (negative up, positive down) where the
  // pointer is; nothing reaches a program that has not asked for it.
  void PostWheel(int steps);
  uint16_t X() const { return x_; }
  uint16_t Y() const { return y_; }
  uint16_t Buttons() const { return buttons_; }

  // Calls the handler for the oldest queued event; returns whether one was
  // delivered. The machine calls this between steps of the program.
  bool DeliverPending();

 private:
  struct Event {
    uint16_t bits, buttons, x, y;
  };
  bool installed_ = false;
  int visibility_ = -1;
  uint16_t mask_ = 0;
  MouseHandler handler_;
  uint16_t x_ = 0, y_ = 0, buttons_ = 0;
  bool wheelAsked_ = false;
  std::deque<Event> queue_;
};

}  // namespace qav
