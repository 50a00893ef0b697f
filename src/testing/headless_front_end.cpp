// SPDX-License-Identifier: GPL-2.0-or-later
#include "testing/headless_front_end.h"

#include <stdexcept>

namespace qav {

// Successive calls append to one run of samples, while rates_hz gains one entry a call; where one
// call's samples end is not kept.
void RecordingAudioSink::Queue(const uint8_t* data, size_t count, uint32_t rate_hz) {
  samples.insert(samples.end(), data, data + count);
  rates_hz.push_back(rate_hz);
}

HeadlessFrontEnd& HeadlessFrontEnd::Key(uint8_t byte) {
  Step s;
  s.kind = Step::Kind::Key;
  s.byte = byte;
  steps_.push_back(std::move(s));
  return *this;
}

HeadlessFrontEnd& HeadlessFrontEnd::Text(const std::string& text) {
  for (char c : text) Key(static_cast<uint8_t>(c));
  return *this;
}

HeadlessFrontEnd& HeadlessFrontEnd::Extended(uint8_t scan_code) {
  // Both bytes arrive together, as the BIOS stores an extended key.
  Step s;
  s.kind = Step::Kind::Key;
  s.byte = 0;
  // Wait reads the scan code back from x and tells this step from a plain key by buttons, which
  // Key leaves at 0.
  s.x = scan_code;
  s.buttons = 1;  // marks "extended"
  steps_.push_back(std::move(s));
  return *this;
}

HeadlessFrontEnd& HeadlessFrontEnd::Mouse(int column, int row, uint16_t buttons) {
  Step s;
  s.kind = Step::Kind::Mouse;
  // A cell becomes the pixel at its top left corner: column 10, row 5 gives (80, 40).
  s.x = static_cast<uint16_t>(column * 8);
  s.y = static_cast<uint16_t>(row * 8);
  s.buttons = buttons;
  // Kept while the script is built, not when it plays, so that a later Wheel can repeat the button
  // state.
  scripted_buttons_ = buttons;
  steps_.push_back(std::move(s));
  return *this;
}

HeadlessFrontEnd& HeadlessFrontEnd::Wheel(int column, int row, int steps) {
  // A wheel step carries no position of its own, so a mouse step goes first; one Wheel call
  // therefore takes two waits.
  Mouse(column, row, scripted_buttons_);
  Step s;
  s.kind = Step::Kind::Wheel;
  s.wheel = steps;
  steps_.push_back(std::move(s));
  return *this;
}

HeadlessFrontEnd& HeadlessFrontEnd::Click(int column, int row) {
  return Mouse(column, row, 1).Mouse(column, row, 0);
}

HeadlessFrontEnd& HeadlessFrontEnd::RightClick(int column, int row) {
  return Mouse(column, row, 2).Mouse(column, row, 0);
}

HeadlessFrontEnd& HeadlessFrontEnd::Ticks(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    Step s;
    s.kind = Step::Kind::Tick;
    steps_.push_back(std::move(s));
  }
  return *this;
}

HeadlessFrontEnd& HeadlessFrontEnd::Call(std::function<void(Machine&)> action) {
  Step s;
  s.kind = Step::Kind::Call;
  s.action = std::move(action);
  steps_.push_back(std::move(s));
  return *this;
}

bool HeadlessFrontEnd::Prepare(std::string* error) {
  // Counted before the check, so failed attempts count too.
  ++prepares_;
  if (unavailable_.empty()) return true;
  *error = unavailable_;
  return false;
}

bool HeadlessFrontEnd::Open(const DisplaySource& /*display*/, EventSink& events, std::string* error) {
  if (!unavailable_.empty()) {
    *error = unavailable_;
    return false;
  }
  opened_ = true;
  events.SetPointerInstalled(has_pointer_);
  return true;
}

void HeadlessFrontEnd::Wait(const DisplaySource& /*display*/, EventSink& events, int /*timeout_ms*/) {
  ++waits_;
  if (steps_.empty()) throw ScriptEnded{};
  // The step leaves the queue before it is carried out, so an action may add steps to the script
  // without disturbing the one that is running.
  Step s = std::move(steps_.front());
  steps_.pop_front();
  switch (s.kind) {
    case Step::Kind::Key:
      if (s.buttons == 1) events.ExtendedKey(static_cast<uint8_t>(s.x));
      else events.Key(s.byte);
      break;
    case Step::Kind::Mouse:
      events.Pointer(s.x, s.y, s.buttons);
      break;
    case Step::Kind::Wheel:
      events.Wheel(s.wheel);
      break;
    case Step::Kind::Tick:
      events.Ticks(1);
      break;
    case Step::Kind::Call:
      // Checked when the step plays, not when it is scripted, so Bind may come after Call as long
      // as it precedes this wait.
      if (machine_ == nullptr) throw std::logic_error("a Call step needs HeadlessFrontEnd::Bind");
      s.action(*machine_);
      break;
  }
}

}  // namespace qav
