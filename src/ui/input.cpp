// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/input.h"

#include "platform/mouse_driver.h"

namespace qav {

namespace {

constexpr uint16_t kLeft = 1, kRight = 2;
constexpr uint16_t kAllEvents = 0x7F;

// Reads a waiting key; an extended key's scan code is read with it.
uint8_t ReadWholeKey(Keyboard& keyboard) {
  const uint8_t byte = keyboard.GetCh();
  if (byte == 0 && keyboard.KbHit()) keyboard.GetCh();
  return byte;
}

}  // namespace

int16_t PollInput(UiContext& ui, int16_t consume, WaitFor what) {
  Machine& machine = ui.machine;
  Keyboard& keyboard = machine.keyboard;
  MouseState& mouse = ui.mouse;

  MouseShow(ui);
  mouse.wheel = 0;
  // Keys typed before the wait began are not an answer to it.
  if (what != WaitFor::LineText)
    while (keyboard.KbHit()) ReadWholeKey(keyboard);

  for (;;) {
    while (!keyboard.KbHit() && mouse.eventSeen == 0 && (mouse.buttons & kLeft) == 0) machine.Idle();
    if (what == WaitFor::Command && keyboard.PastedNext()) {
      while (keyboard.PastedNext()) keyboard.GetCh();
      continue;
    }
    if (keyboard.KbHit()) break;
    // The left button is held and nothing new has happened: wait one step
    // before looking again, so a held button never spins the CPU.
    if (mouse.eventSeen == 0) machine.Idle();
    const MouseReading reading = MouseRead(ui);
    // The wheel is for the waits that look at the mouse themselves; the
    // others (a message, Help) take no notice of it.
    if (mouse.wheel != 0 && consume == 0) break;
    mouse.wheel = 0;
    if (reading.leftUp == 0 && consume == 0) break;
    if (reading.leftUp == 1 && (mouse.previousButtons & kLeft) != 0) break;  // a left click ended
    if (reading.rightUp == 1 && (mouse.previousButtons & kRight) != 0) break;  // a right click ended
  }
  MouseHide(ui);

  if (consume == 1) {
    if (keyboard.KbHit()) {
      if (ReadWholeKey(keyboard) == key::Esc) return 1;
    } else {
      if (RightClickEnded(ui)) return 1;
      mouse.previousButtons = mouse.buttons;
    }
  }
  return keyboard.KbHit() ? 1 : 0;
}

int WaitForDismissal(UiContext& ui) {
  Keyboard& keyboard = ui.machine.keyboard;
  MouseState& mouse = ui.mouse;
  for (;;) {
    if (PollInput(ui, 0) == 1) {
      const uint8_t c = keyboard.GetCh();
      if (c == key::Esc) return kCancelled;
      if (c != 0) return c;
      return kExtendedKey + (keyboard.KbHit() ? keyboard.GetCh() : 0);
    }
    // A held left button waits for its release, as a click.
    const bool right = RightClickEnded(ui), left = LeftClickEnded(ui);
    if (!right && !left) continue;
    mouse.previousButtons = mouse.buttons;
    return right ? kCancelled : kClicked;
  }
}

int16_t MouseReset(UiContext& ui) {
  if (ui.machine.mouse.Reset() == 0) return -1;  // no driver answered
  MouseState& mouse = ui.mouse;
  mouse.mouseX = mouse.mouseY = 0;
  mouse.buttons = mouse.previousButtons = 0;
  mouse.eventSeen = 0;
  return 0;
}

int16_t MouseStart(UiContext& ui) {
  ui.mouse.mouseX = ui.mouse.mouseY = 0;
  ui.mouse.eventSeen = 0;
  if (MouseReset(ui) != 0) return -1;
  // A driver with the wheel extension reports the wheel too.
  uint16_t wheels = 0;
  const bool wheel = ui.machine.mouse.CheckWheel(wheels) == kWheelApiSignature && (wheels & 1) != 0;
  const uint16_t mask = wheel ? static_cast<uint16_t>(kAllEvents | mouse_event::WheelMoved) : kAllEvents;
  ui.machine.mouse.SwapHandler(mask, [&ui](uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
    MouseEventHandler(ui, ax, bx, cx, dx);
  });
  return 0;
}

void MouseStop(UiContext& ui) { ui.machine.mouse.SwapHandler(0, nullptr); }

void MouseShow(UiContext& ui) { ui.machine.mouse.ShowPointer(); }

void MouseHide(UiContext& ui) { ui.machine.mouse.HidePointer(); }

MouseReading MouseRead(UiContext& ui) {
  MouseState& mouse = ui.mouse;
  MouseReading reading{};
  reading.eventSeen = mouse.eventSeen;
  mouse.eventSeen = 0;
  reading.column = mouse.mouseX / 8;
  reading.row = mouse.mouseY / 8;
  reading.leftUp = (mouse.buttons & kLeft) == 0 ? 1 : 0;
  reading.rightUp = (mouse.buttons & kRight) == 0 ? 1 : 0;
  return reading;
}

void MouseEventHandler(UiContext& ui, uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
  MouseState& mouse = ui.mouse;
  mouse.mouseX = cx;
  mouse.mouseY = dx;
  mouse.previousButtons = mouse.buttons;
  // With the wheel extension BH is the wheel's movement, BL the buttons.
  if ((ax & mouse_event::WheelMoved) != 0) {
    mouse.wheel = static_cast<int16_t>(mouse.wheel + static_cast<int8_t>(bx >> 8));
    bx &= 0xFF;
  }
  mouse.buttons = bx;
  mouse.eventSeen = 1;
  if ((mouse.buttons & kLeft) != 0 && (mouse.previousButtons & kLeft) == 0) {
    // A left press: note its time (double clicks, held scroll arrows).
    // previousButtons gets bit 0 as well, so the press itself does not count
    // as a change of the button state (the repeat markers survive it).
    mouse.pressTime = ui.machine.clock.Ticks();
    mouse.previousButtons = static_cast<uint16_t>(mouse.previousButtons | kLeft);
  }
}

}  // namespace qav
