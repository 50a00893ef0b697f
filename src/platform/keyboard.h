// SPDX-License-Identifier: GPL-2.0-or-later
// The BIOS keyboard buffer with DOS getch/kbhit semantics: an ordinary key is
// one byte; an extended key (function keys, cursor keys, Home, End, PgUp,
// PgDn) is a 0 byte followed by its scan code. Front ends push; the program
// reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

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
  void PushKey(uint8_t byte) { buffer_.push_back({byte, false}); }
  void PushExtended(uint8_t scan_code) {
    buffer_.push_back({0, false});
    buffer_.push_back({scan_code, false});
  }
  // Text pasted rather than typed (a terminal's bracketed paste, a window's
  // text event of several characters): its bytes are marked, so that a
  // text line takes them all while a wait for a command or an answer
  // throws them away (PollInput).
  void PushPasted(std::string_view text) {
    for (char c : text) buffer_.push_back({static_cast<uint8_t>(c), true});
  }
  bool KbHit() const { return !buffer_.empty(); }
  // Removes and returns the next byte; the caller must have seen KbHit().
  uint8_t GetCh() {
    const uint8_t byte = buffer_.front().byte;
    buffer_.pop_front();
    return byte;
  }
  // Whether the next byte was pasted.
  bool PastedNext() const { return !buffer_.empty() && buffer_.front().pasted; }
  void Clear() { buffer_.clear(); }
  size_t Pending() const { return buffer_.size(); }

 private:
  struct Entry {
    uint8_t byte;
    bool pasted;
  };
  std::deque<Entry> buffer_;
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
