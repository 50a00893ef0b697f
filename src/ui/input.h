// SPDX-License-Identifier: GPL-2.0-or-later
// The one wait for user input (PollInput) and the mouse layer over the
// emulated INT 33h driver. They live below the popups, which all wait
// through them.
#pragma once

#include <cstdint>

#include "ui/ui_context.h"

namespace qav {

// What a wait is for, and so which keys already waiting count. A command,
// an answer or a dismissal must be typed after the wait began: keys already
// waiting are thrown away (a key typed ahead must not act on a popup the
// user has not seen), and pasted text is no command or answer, so it is
// thrown away whenever it comes. A text line takes typed and pasted text:
// its first wait throws away what was typed before the line was shown; its
// later waits keep everything that has come since, so nothing typed or
// pasted into the line is lost however quickly it arrived.
enum class WaitFor : uint8_t { Command, LineStart, LineText };

// consume = 0: returns 1 when a key is waiting, 0 when a mouse event ended
// the wait. consume = 1: reads the key; 1 means Esc or a right click.
int16_t PollInput(UiContext& ui, int16_t consume, WaitFor what = WaitFor::Command);

// What closed a popup that waits for any key or click: the key's character
// byte, or kExtendedKey plus an extended key's scan code; kCancelled for Esc
// or a right click, kClicked for a left click.
constexpr int kExtendedKey = 256, kCancelled = -1, kClicked = 0;
int WaitForDismissal(UiContext& ui);

struct MouseReading {
  uint16_t eventSeen;  // the old eventSeen
  int column;          // mouseX / 8
  int row;             // mouseY / 8
  int leftUp;          // 1 when bit 0 of buttons is clear
  int rightUp;         // 1 when bit 1 of buttons is clear
};

int16_t MouseReset(UiContext& ui);
int16_t MouseStart(UiContext& ui);
void MouseStop(UiContext& ui);
void MouseShow(UiContext& ui);
void MouseHide(UiContext& ui);
MouseReading MouseRead(UiContext& ui);
// The handler the driver calls: AX events, BX buttons, CX x, DX y.
void MouseEventHandler(UiContext& ui, uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx);

// The wheel steps that came since the wait began, and none left.
inline int TakeWheel(UiContext& ui) {
  const int steps = ui.mouse.wheel;
  ui.mouse.wheel = 0;
  return steps;
}

// A list of `count` items, `rows` of them shown from `top`, scrolled by the
// wheel: kWheelRows rows a notch, never past either end; the selection
// moves with the items, so it keeps its row. False when nothing moved.
constexpr int kWheelRows = 3;
inline bool ScrollByWheel(int steps, int count, int rows, int& top, int& selection) {
  const int last_top = count > rows ? count - rows : 0;
  int to = top + steps * kWheelRows;
  to = to < 0 ? 0 : to > last_top ? last_top : to;
  const int moved = to - top;
  top = to;
  selection += moved;
  return moved != 0;
}

// Whether the latest mouse event ended a left or a right click.
inline bool LeftClickEnded(const UiContext& ui) {
  return (ui.mouse.buttons & 1) == 0 && (ui.mouse.previousButtons & 1) != 0;
}
inline bool RightClickEnded(const UiContext& ui) {
  return (ui.mouse.buttons & 2) == 0 && (ui.mouse.previousButtons & 2) != 0;
}

}  // namespace qav
