// The BIOS keyboard buffer with DOS getch/kbhit semantics: an ordinary key is
// one byte; an extended key (function keys, cursor keys, Home, End, PgUp,
// PgDn) is a 0 byte followed by its scan code. Front ends push; the program
// reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace qav {

namespace scan {
constexpr uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67,
                  F10 = 68;
constexpr uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
                  PgDn = 81, Insert = 82, Delete = 83;
}  // namespace scan

namespace key {
constexpr uint8_t Backspace = 8, Tab = 9, Enter = 13, Esc = 27;
}

class Keyboard {
 public:
  void PushKey(uint8_t byte) { buffer_.push_back(byte); }
  void PushExtended(uint8_t scan_code) {
    buffer_.push_back(0);
    buffer_.push_back(scan_code);
  }
  bool KbHit() const { return !buffer_.empty(); }
  // Removes and returns the next byte; the caller must have seen KbHit().
  uint8_t GetCh() {
    const uint8_t byte = buffer_.front();
    buffer_.pop_front();
    return byte;
  }
  void Clear() { buffer_.clear(); }
  size_t Pending() const { return buffer_.size(); }

 private:
  std::deque<uint8_t> buffer_;
};

// The BIOS timer tick count: 18.2 ticks a second, advanced by the front end
// (from the host clock, or from a test script).
class TickClock {
 public:
  static constexpr double kTicksPerSecond = 1193182.0 / 65536.0;  // 18.2065
  uint32_t Ticks() const { return ticks_; }
  void Advance(uint32_t ticks = 1) { ticks_ += ticks; }
  void Set(uint32_t ticks) { ticks_ = ticks; }

 private:
  uint32_t ticks_ = 0;
};

}  // namespace qav
