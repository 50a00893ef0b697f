// SPDX-License-Identifier: GPL-2.0-or-later
// A front end without a display, driven by a script: every wait of the
// program takes the next step of the script (a key, a mouse event, a clock
// tick, or a call that lets a test look at the machine mid-session). A wait
// with nothing left in the script throws ScriptEnded, so a test that forgets
// an input fails instead of hanging.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace qav {

struct ScriptEnded {};

// Records every sample the card plays; plays instantly.
class RecordingAudioSink : public AudioSink {
 public:
  bool HasOutput() override { return true; }
  void Queue(const uint8_t* data, size_t count, uint32_t rate_hz) override;
  size_t Pending() const override { return 0; }
  void Flush() override {}
  std::vector<uint8_t> samples;
  std::vector<uint32_t> rates_hz;  // the rate of every Queue call
};

class HeadlessFrontEnd : public FrontEnd {
 public:
  explicit HeadlessFrontEnd(bool has_pointer = true, bool has_audio = true)
      : has_pointer_(has_pointer), has_audio_(has_audio) {}

  // Script building; each returns *this for chaining.
  HeadlessFrontEnd& Key(uint8_t byte);
  HeadlessFrontEnd& Text(const std::string& text);  // one step per character
  HeadlessFrontEnd& Extended(uint8_t scan_code);
  // Mouse at text cell (column, row), both counted from 0, with buttons.
  HeadlessFrontEnd& Mouse(int column, int row, uint16_t buttons);
  HeadlessFrontEnd& Click(int column, int row);  // left press, then release
  // The wheel turned `steps` notches (negative up) with the pointer at the
  // cell (column, row), the buttons as the script last left them.
  HeadlessFrontEnd& Wheel(int column, int row, int steps);
  HeadlessFrontEnd& RightClick(int column, int row);
  HeadlessFrontEnd& Ticks(uint32_t count);  // one wait per tick
  // A look at (or a change to) the machine mid-session; needs Bind.
  HeadlessFrontEnd& Call(std::function<void(Machine&)> action);
  // The machine that Call steps are given.
  void Bind(Machine& machine) { machine_ = &machine; }
  // A front end that cannot open (no display, no terminal), for `reason`.
  void Unavailable(std::string reason) { unavailable_ = std::move(reason); }
  // How often the program made sure that the front end would open.
  int Prepares() const { return prepares_; }

  bool Prepare(std::string* error) override;
  bool Open(const DisplaySource& display, EventSink& events, std::string* error) override;
  void Wait(const DisplaySource& display, EventSink& events, int timeout_ms) override;
  void Close(const DisplaySource& /*display*/, HostConsole& /*console*/) override {}
  AudioSink& Audio() override { return has_audio_ ? static_cast<AudioSink&>(audio) : silent_; }

  bool Opened() const { return opened_; }
  size_t StepsLeft() const { return steps_.size(); }
  uint64_t Waits() const { return waits_; }

  RecordingAudioSink audio;

 private:
  struct Step {
    enum class Kind { Key, Mouse, Wheel, Tick, Call } kind = Kind::Key;
    uint8_t byte = 0;
    uint16_t x = 0, y = 0, buttons = 0;
    int wheel = 0;
    std::function<void(Machine&)> action;
  };
  std::deque<Step> steps_;
  uint16_t scripted_buttons_ = 0;
  Machine* machine_ = nullptr;
  std::string unavailable_;
  int prepares_ = 0;
  SilentAudioSink silent_;
  bool has_pointer_;
  bool has_audio_;
  bool opened_ = false;
  uint64_t waits_ = 0;
};

// A host console for tests: collects output, answers key reads from a
// string (-1 once it is used up).
class BufferConsole : public HostConsole {
 public:
  explicit BufferConsole(std::string keys = {}) : keys_(std::move(keys)) {}
  void Write(std::string_view text) override { output.append(text); }
  void Error(std::string_view text) override { errors.append(text); }
  int ReadKey() override {
    if (next_ >= keys_.size()) return -1;
    return static_cast<unsigned char>(keys_[next_++]);
  }
  void AddKeys(const std::string& keys) { keys_ += keys; }
  std::string output;
  std::string errors;

 private:
  std::string keys_;
  size_t next_ = 0;
};

}  // namespace qav
