// What a front end is to the machine: it shows the display to a person (or
// to a test script), gathers their input, and plays the sound card's
// samples. The machine opens it when the program first selects a video
// mode; every wait of the program then hands control to it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qav {

class Machine;

// Where a sound card's samples go: unsigned 8-bit mono at a given rate.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  virtual void Queue(const uint8_t* samples, size_t count, uint32_t rate_hz) = 0;
  // Samples queued and not yet played.
  virtual size_t Pending() const = 0;
  // Drops whatever is still queued (the card was reset).
  virtual void Flush() = 0;
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // The program selected its first video mode: show the screen. A front end
  // with a pointer device calls machine.mouse.SetInstalled(true) here.
  virtual void Open(Machine& machine) = 0;
  // Present the current display, then wait until input arrives, the next
  // clock tick is due or `timeout_ms` has passed. Input goes into
  // machine.keyboard and machine.mouse; the front end advances machine.clock.
  virtual void Wait(Machine& machine, int timeout_ms) = 0;
  // The program ends: put the last text screen where the user can read it.
  virtual void Close(Machine& machine) = 0;
  // Called while the program waits for something other than input (a child
  // program): show the display and stay responsive, but leave input queued.
  virtual void KeepAlive(Machine& /*machine*/) {}
  // Where the emulated sound card plays; nullptr when there is no audio
  // output (then no card answers at its ports).
  virtual AudioSink* Audio() { return nullptr; }
};

}  // namespace qav
