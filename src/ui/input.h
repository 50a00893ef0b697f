// The one wait for user input (PollInput) and the mouse layer over the
// emulated INT 33h driver. They live below the popups, which all wait
// through them.
#pragma once

#include <cstdint>

#include "ui/ui_context.h"

namespace qav {

// consume = 0: returns 1 when a key is waiting, 0 when a mouse event ended
// the wait. consume = 1: reads the key; 1 means Esc or a right click.
int16_t PollInput(UiContext& ui, int16_t consume);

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

// Whether the latest mouse event ended a left or a right click.
inline bool LeftClickEnded(const UiContext& ui) {
  return (ui.mouse.buttons & 1) == 0 && (ui.mouse.previousButtons & 1) != 0;
}
inline bool RightClickEnded(const UiContext& ui) {
  return (ui.mouse.buttons & 2) == 0 && (ui.mouse.previousButtons & 2) != 0;
}

}  // namespace qav
