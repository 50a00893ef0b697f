// SPDX-License-Identifier: GPL-2.0-or-later
#include "media/frame_animation.h"

#include "ui/input.h"

namespace qav {

FrameAnimation::FrameAnimation(const UiContext& ui, int32_t duration_tics, int frame_count)
    : start_ticks_(ui.machine.clock.Ticks()), frame_count_(frame_count), step_ticks_(start_ticks_) {
  Add(duration_tics);
}

void FrameAnimation::Add(int32_t duration_tics) {
  // The game keeps a frame whose duration is -1 for good; so does any
  // other negative count, which never comes down to 0.
  if (duration_tics < 0) holding_ = true;
  else due_tics_ += duration_tics;
}

void FrameAnimation::Next(const UiContext& ui, int32_t duration_tics) {
  const uint32_t now = ui.machine.clock.Ticks();
  steps_at_tick_ = now == step_ticks_ ? steps_at_tick_ + 1 : 0;
  step_ticks_ = now;
  Add(duration_tics);
  // Frames of duration 0 pass at once; a chain of them that loops would
  // never let time pass, so it stops where it has come to.
  if (steps_at_tick_ > frame_count_) holding_ = true;
}

int64_t FrameAnimation::ElapsedTics(const UiContext& ui) const {
  // Clock ticks come 1,193,182 / 65,536 a second.
  const int64_t ticks = static_cast<uint32_t>(ui.machine.clock.Ticks() - start_ticks_);
  return ticks * kTicsPerSecond * 65536 / 1193182;
}

FrameAnimation::Event FrameAnimation::Wait(UiContext& ui) {
  Machine& machine = ui.machine;
  Keyboard& keyboard = machine.keyboard;
  MouseShow(ui);
  Event event = Event::Due;
  for (;;) {
    if (keyboard.KbHit()) {
      // The whole key, an extended key's scan code too.
      if (keyboard.GetCh() == 0 && keyboard.KbHit()) keyboard.GetCh();
      event = Event::Stopped;
      break;
    }
    if (ui.mouse.eventSeen != 0) {
      MouseRead(ui);
      if (LeftClickEnded(ui) || RightClickEnded(ui)) {
        ui.mouse.previousButtons = ui.mouse.buttons;  // the click is used up
        event = Event::Stopped;
        break;
      }
      continue;
    }
    if (!holding_ && ElapsedTics(ui) >= due_tics_) break;
    machine.Idle();
  }
  MouseHide(ui);
  return event;
}

}  // namespace qav
