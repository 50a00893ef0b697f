// SPDX-License-Identifier: GPL-2.0-or-later
// What a front end is to the machine: it shows the display to a person (or
// to a test script), gathers their input, and plays the sound card's
// samples. The machine opens it when the program first selects a video
// mode; every wait of the program then hands control to it.
//
// A front end sees no more of the machine than it needs: the display to
// present (DisplaySource) and where input and the passing time go
// (EventSink). The window front end lives in a module loaded at run time,
// so these are all it shares with the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/host_console.h"
#include "platform/vga.h"

namespace qav {

// The mouse driver's pointer as a front end draws it and keeps it in step.
struct PointerState {
  bool installed = false;  // a pointer device answers the driver
  bool visible = false;    // the program shows the pointer
  uint16_t x = 0, y = 0;   // driver units (pixels of the current mode)
};

// The display a front end presents.
class DisplaySource {
 public:
  virtual ~DisplaySource() = default;
  // The video adapter: the mode, the text screen (kept while mode 13h
  // shows), the 320 x 200 frame and the DAC palette.
  virtual const Vga& Video() const = 0;
  virtual PointerState Pointer() const = 0;
};

// Where a front end puts what the person does, and the time that passes.
class EventSink {
 public:
  virtual ~EventSink() = default;
  // A key into the keyboard buffer: one byte, or a 0 byte and a scan code.
  virtual void Key(uint8_t byte) = 0;
  virtual void ExtendedKey(uint8_t scan_code) = 0;
  // Text pasted rather than typed, as keyboard bytes: a text line takes it
  // whole, any other wait throws it away.
  virtual void PastedText(std::string_view text) = 0;
  // Whether a pointer device is there for the mouse driver to answer for.
  virtual void SetPointerInstalled(bool installed) = 0;
  // The pointer at (x, y) in driver units with these buttons held (bit 0
  // left, bit 1 right); the driver turns changes into events.
  virtual void Pointer(uint16_t x, uint16_t y, uint16_t buttons) = 0;
  // The wheel turned `steps` notches where the pointer is: negative away
  // from the user (up), positive towards the user (down).
  virtual void Wheel(int steps) = 0;
  // `count` ticks of the 18.2 Hz clock have passed.
  virtual void Ticks(uint32_t count) = 0;
};

// Where a sound card's samples go: unsigned 8-bit mono at a given rate.
// Every front end has one. On a host without an audio output the sink says
// so (HasOutput is false) and takes the samples anyway, playing them into
// nothing at once, so the emulated card works the same with or without one.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // Whether the host plays what is queued. The first call may open the
  // host's audio device.
  virtual bool HasOutput() = 0;
  virtual void Queue(const uint8_t* samples, size_t count, uint32_t rate_hz) = 0;
  // Samples queued and not yet played.
  virtual size_t Pending() const = 0;
  // Drops whatever is still queued (the card was reset).
  virtual void Flush() = 0;
};

// The sink of a host without audio output.
class SilentAudioSink : public AudioSink {
 public:
  bool HasOutput() override { return false; }
  void Queue(const uint8_t* /*samples*/, size_t /*count*/, uint32_t /*rate_hz*/) override {}
  size_t Pending() const override { return 0; }
  void Flush() override {}
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Before the program asks anything or creates a file: whether this front
  // end will be able to open (a display or a terminal, the fonts), showing
  // nothing yet. false with *error when it cannot; the machine then ends
  // the program. Open does this itself when it was not done.
  virtual bool Prepare(std::string* /*error*/) { return true; }
  // The program selected its first video mode: show the screen. A front end
  // with a pointer device calls events.SetPointerInstalled(true) here. false
  // with *error when it cannot open; the machine then ends the program.
  virtual bool Open(const DisplaySource& display, EventSink& events, std::string* error) = 0;
  // Present the current display, then wait until input arrives, the next
  // clock tick is due or `timeout_ms` has passed; input and ticks go into
  // `events`.
  virtual void Wait(const DisplaySource& display, EventSink& events, int timeout_ms) = 0;
  // The program ends: put the last text screen where the user can read it
  // (a front end that hid the console writes it there).
  virtual void Close(const DisplaySource& display, HostConsole& console) = 0;
  // Called while the program waits for something other than input (a child
  // program): show the display and stay responsive, but leave input queued.
  virtual void KeepAlive(const DisplaySource& /*display*/, EventSink& /*events*/) {}
  // Where the emulated sound card plays.
  virtual AudioSink& Audio() { return no_audio_; }

 private:
  SilentAudioSink no_audio_;
};

}  // namespace qav
