// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated PC the program runs on. The program above this layer never
// touches the host directly: it draws into text and graphics memory, reads
// the keyboard buffer and the tick clock, talks to the mouse driver and to
// I/O ports, allocates from the far heap, and uses the DOS services.
//
// A front end presents the machine to a person (or to a test script): it is
// opened when the program first selects a video mode, and every wait of the
// program goes through Machine::Idle, which hands control to the front end
// until something happens. Nothing here spins the host CPU.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/dos.h"
#include "platform/exit_status.h"
#include "platform/far_heap.h"
#include "platform/front_end.h"
#include "host/host_console.h"
#include "platform/io_bus.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/vga.h"

namespace qav {

class AdlibStatus;
class DmaController;
class InterruptControllers;
class SoundBlaster;

// Thrown by Machine::Exit and caught by program entry, so a test can run a
// whole session in-process and see the exit code.
struct ProgramExit {
  int code;
};

// Thrown by the program's next wait once a termination signal was caught
// (or a test asked for one with Machine::RequestStop), and caught by
// program entry, which saves unwritten changes on its way out.
struct TerminationRequest {
  int signal;
};

class Machine {
 public:
  explicit Machine(std::unique_ptr<FrontEnd> front_end,
                   std::unique_ptr<HostConsole> console = std::make_unique<StdioConsole>(),
                   uint32_t heap_capacity_bytes = FarHeap::kDefaultCapacity);
  ~Machine();

  Vga vga;
  Keyboard keyboard;
  TickClock clock;
  MouseDriver mouse;
  FarHeap heap;
  IoBus ports;
  InterruptTable interrupts;
  Dos dos;
  // The sound hardware on the I/O bus, attached at construction: the FM
  // chip's status port, the interrupt controllers (they decide delivery of
  // RaiseIrq through irqAccepted), the first DMA controller and the Sound
  // Blaster.
  std::unique_ptr<AdlibStatus> adlib;
  std::unique_ptr<InterruptControllers> pic;
  std::unique_ptr<DmaController> dma;
  std::unique_ptr<SoundBlaster> soundBlaster;

  TextScreen& Text() { return vga.Text(); }
  FrontEnd& Front() { return *front_end_; }
  HostConsole& Console() { return *console_; }
  // The machine as its front end sees it (tests drive a front end directly
  // through these).
  const DisplaySource& FrontEndDisplay() const { return link_; }
  EventSink& FrontEndEvents() { return link_; }

  // Makes sure the front end will open, before the program asks anything
  // or creates a file (a batch run, which opens none, does not call this).
  // When it cannot, the program ends with the reason on standard error.
  void PrepareFrontEnd();
  // Selects a video mode; the first call opens the front end. When it
  // cannot open, the program ends with the reason on standard error.
  void SetVideoMode(VideoMode mode);
  bool FrontEndOpen() const { return front_end_open_; }

  // The program's standard output (printf). Before any video mode was
  // selected it goes to the host console; afterwards, as under DOS, to the
  // text screen at the cursor in the current attribute.
  void Print(std::string_view text);
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // "Read one key without echo" (getch): the host console before the screen
  // is up, the keyboard buffer afterwards. Returns -1 at the end of input.
  int ReadKeyNoEcho();

  // One step of waiting: delivers pending mouse events and interrupts; if
  // there were none, hands control to the front end until something happens.
  void Idle();
  // Delivers pending mouse events and device interrupts without waiting;
  // returns whether anything was delivered.
  bool DeliverEvents();

  // Raises an interrupt request line (0..15); the handler at the line's
  // vector runs at the next step when interrupts are enabled and the line is
  // unmasked in the interrupt controllers.
  void RaiseIrq(int line);
  // Hooks the interrupt controllers use to decide delivery; the default
  // delivers every raised line to vector line + 8 (or 0x70 + line - 8).
  std::function<bool(int line)> irqAccepted;

  // The termination signal caught (host::CatchTerminationSignals) or
  // requested, 0 when there is none. Every wait ends the program on one by
  // throwing TerminationRequest (StopIfRequested).
  int StopSignal() const;
  void StopIfRequested() const;
  // Ends the program at its next wait as if `signal` had been caught.
  void RequestStop(int signal) { stop_signal_ = signal; }

  // Ends the program with an exit code (throws ProgramExit).
  [[noreturn]] void Exit(int code);
  [[noreturn]] void Exit(ExitStatus status) { Exit(ExitCode(status)); }
  // While the program waits for a child program: the front end keeps the
  // display up and leaves input queued.
  void KeepFrontEndAlive();
  // Closes the front end (the program is ending); idempotent. The last
  // text screen goes to the console unless `show_last_screen` is false
  // (after a termination signal).
  void Shutdown(bool show_last_screen = true);

 private:
  // DeliverEvents that also tells whether a device is still busy (from the
  // same step of the devices, so Idle need not step them again).
  bool DeliverEvents(bool& devices_busy);
  // The front end cannot open: the reason on standard error, and the end.
  [[noreturn]] void FrontEndFailed(const std::string& error);

  // What the front end reads and fills: the video adapter and the mouse
  // pointer, the keyboard buffer, the mouse driver and the tick clock.
  class FrontEndLink final : public DisplaySource, public EventSink {
   public:
    explicit FrontEndLink(Machine& machine) : m_(machine) {}
    const Vga& Video() const override { return m_.vga; }
    PointerState Pointer() const override;
    void Key(uint8_t byte) override { m_.keyboard.PushKey(byte); }
    void ExtendedKey(uint8_t scan_code) override { m_.keyboard.PushExtended(scan_code); }
    void PastedText(std::string_view text) override { m_.keyboard.PushPasted(text); }
    void SetPointerInstalled(bool installed) override { m_.mouse.SetInstalled(installed); }
    void Pointer(uint16_t x, uint16_t y, uint16_t buttons) override { m_.mouse.Post(x, y, buttons); }
    void Wheel(int steps) override { m_.mouse.PostWheel(steps); }
    void Ticks(uint32_t count) override { m_.clock.Advance(count); }

   private:
    Machine& m_;
  };

  FrontEndLink link_{*this};
  std::unique_ptr<FrontEnd> front_end_;
  std::unique_ptr<HostConsole> console_;
  bool front_end_open_ = false;
  uint16_t pending_irqs_ = 0;
  int stop_signal_ = 0;
};

}  // namespace qav
