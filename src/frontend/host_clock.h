// SPDX-License-Identifier: GPL-2.0-or-later
// Drives the machine's tick clock from the host's monotonic clock: the
// tick count is the elapsed time times 18.2065, as the PC's timer made it.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "platform/front_end.h"
#include "platform/keyboard.h"

namespace qav {

class HostTickClock {
 public:
  using Clock = std::chrono::steady_clock;

  void Start() {
    start_ = Clock::now();
    applied_ = 0;
  }
  // Hands the machine the ticks that became due since the last call.
  void Sync(EventSink& events) {
    const uint64_t due = TicksAt(Clock::now());
    if (due > applied_) {
      events.Ticks(static_cast<uint32_t>(due - applied_));
      applied_ = due;
    }
  }
  // Milliseconds from now to the next tick boundary (at least 1).
  int MsUntilNextTick() const {
    const auto now = Clock::now();
    const uint64_t next = TicksAt(now) + 1;
    const double next_s = static_cast<double>(next) / TickClock::kTicksPerSecond;
    const double now_s = std::chrono::duration<double>(now - start_).count();
    const int ms = static_cast<int>((next_s - now_s) * 1000.0) + 1;
    return ms < 1 ? 1 : ms;
  }
  // How long a wait for input may block: `timeout_ms`, cut short at the
  // next tick so the tick count keeps up; at least 1 so it never spins.
  int WaitMs(int timeout_ms) const {
    return std::max(1, std::min(timeout_ms, MsUntilNextTick()));
  }

 private:
  uint64_t TicksAt(Clock::time_point t) const {
    const double s = std::chrono::duration<double>(t - start_).count();
    return static_cast<uint64_t>(s * TickClock::kTicksPerSecond);
  }
  Clock::time_point start_ = Clock::now();
  uint64_t applied_ = 0;
};

}  // namespace qav
