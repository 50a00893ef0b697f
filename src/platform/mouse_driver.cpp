// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/mouse_driver.h"

namespace qav {

uint16_t MouseDriver::Reset() {
  if (!installed_) return 0;
  // A reset puts the pointer in the middle of the screen, hidden.
  x_ = 320;
  y_ = 200;
  visibility_ = -1;
  mask_ = 0;
  handler_ = nullptr;
  wheelAsked_ = false;
  queue_.clear();
  return 0xFFFF;
}

uint16_t MouseDriver::CheckWheel(uint16_t& cx) {
  cx = 0;
  if (!installed_) return 0;
  wheelAsked_ = true;
  cx = 1;
  return kWheelApiSignature;
}

void MouseDriver::PostWheel(int steps) {
  if (!installed_ || !wheelAsked_ || steps == 0) return;
  if ((mask_ & mouse_event::WheelMoved) == 0 || !handler_) return;
  // BH holds -128..127 steps; a larger turn goes as several events.
  while (steps != 0) {
    const int step = steps < -128 ? -128 : steps > 127 ? 127 : steps;
    steps -= step;
    const auto bh = static_cast<uint16_t>(static_cast<uint8_t>(static_cast<int8_t>(step)) << 8);
    queue_.push_back({mouse_event::WheelMoved, static_cast<uint16_t>(bh | buttons_), x_, y_});
  }
}

void MouseDriver::ShowPointer() {
  if (visibility_ < 0) ++visibility_;
}

void MouseDriver::HidePointer() { --visibility_; }

uint16_t MouseDriver::SwapHandler(uint16_t mask, MouseHandler handler) {
  const uint16_t old = mask_;
  mask_ = mask;
  handler_ = std::move(handler);
  if (mask_ == 0) queue_.clear();
  return old;
}

void MouseDriver::Post(uint16_t x, uint16_t y, uint16_t buttons) {
  if (!installed_) return;
  uint16_t bits = 0;
  if (x != x_ || y != y_) bits |= mouse_event::Moved;
  const uint16_t pressed = static_cast<uint16_t>(buttons & ~buttons_);
  const uint16_t released = static_cast<uint16_t>(buttons_ & ~buttons);
  if (pressed & 1) bits |= mouse_event::LeftPressed;
  if (released & 1) bits |= mouse_event::LeftReleased;
  if (pressed & 2) bits |= mouse_event::RightPressed;
  if (released & 2) bits |= mouse_event::RightReleased;
  if (pressed & 4) bits |= mouse_event::MiddlePressed;
  if (released & 4) bits |= mouse_event::MiddleReleased;
  x_ = x;
  y_ = y;
  buttons_ = buttons;
  if (bits == 0 || (bits & mask_) == 0 || !handler_) return;
  queue_.push_back({bits, buttons, x, y});
}

bool MouseDriver::DeliverPending() {
  // One event a step: the handler only overwrites the program's mouse
  // state, so a press and release queued together must not reach it in one
  // go, or the program would never see the click.
  if (queue_.empty() || !handler_) return false;
  const Event e = queue_.front();
  queue_.pop_front();
  handler_(e.bits, e.buttons, e.x, e.y);
  return true;
}

}  // namespace qav
