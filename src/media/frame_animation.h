// SPDX-License-Identifier: GPL-2.0-or-later
// The frame viewer's animation: each frame of the chain stays for its
// "Duration" in game tics, 35 a second, timed by the emulated clock's
// 18.2 Hz ticks. The wait goes through Machine::Idle, a tick or an event at
// a time, so it never spins.
#pragma once

#include <cstdint>

#include "ui/ui_context.h"

namespace qav {

class FrameAnimation {
 public:
  static constexpr int kTicsPerSecond = 35;

  enum class Event {
    Due,      // the frame's time is up: step to the next one
    Stopped,  // a key or a click stopped the animation; it was read, and is for nothing else
  };

  // Starts on the frame shown, which lasts `duration_tics` from now.
  // `frame_count` bounds the frames passed without any time passing (a
  // loop of frames of duration 0), after which the animation holds.
  FrameAnimation(const UiContext& ui, int32_t duration_tics, int frame_count);
  // The viewer stepped on to a frame that lasts `duration_tics`; a
  // negative duration holds it until a key.
  void Next(const UiContext& ui, int32_t duration_tics);
  // Waits for the frame's end or a key or a click.
  Event Wait(UiContext& ui);

 private:
  int64_t ElapsedTics(const UiContext& ui) const;
  void Add(int32_t duration_tics);

  uint32_t start_ticks_;
  int64_t due_tics_ = 0;  // when the frame shown ends, in tics from the start
  bool holding_ = false;
  int frame_count_;
  uint32_t step_ticks_ = 0;  // the clock at the last step
  int steps_at_tick_ = 0;    // steps since the clock last moved
};

}  // namespace qav
