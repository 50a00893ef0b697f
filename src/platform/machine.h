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

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "platform/exit_status.h"
#include "platform/far_heap.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/vga.h"

namespace qav {

class Machine;
class AdlibStatus;
class DmaController;
class InterruptControllers;
class SoundBlaster;

// Thrown by Machine::Exit and caught by program entry, so a test can run a
// whole session in-process and see the exit code.
struct ProgramExit {
  int code;
};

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

// The host's console for the time before the program selects a video mode:
// standard output, and one key read without echo.
class HostConsole {
 public:
  virtual ~HostConsole() = default;
  virtual void Write(std::string_view text) = 0;
  // One key without echo; -1 at the end of input.
  virtual int ReadKey() = 0;
};

// Standard output and the controlling terminal (raw mode for the key read;
// one byte of standard input when it is not a terminal).
class StdioConsole : public HostConsole {
 public:
  void Write(std::string_view text) override;
  int ReadKey() override;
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

// A device on the I/O bus.
class IoDevice {
 public:
  virtual ~IoDevice() = default;
  virtual bool Handles(uint16_t port) const = 0;
  virtual uint8_t In(uint16_t port) = 0;
  virtual void Out(uint16_t port, uint8_t value) = 0;
  // Progress between program steps (play audio, raise an interrupt).
  // Returns true while the device is busy and the machine should wait only
  // briefly.
  virtual bool Step(Machine&) { return false; }
};

class IoBus {
 public:
  void Attach(IoDevice* device) { devices_.push_back(device); }
  void Detach(IoDevice* device);
  // A port that no device claims reads 0xFF, as an empty ISA bus does.
  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);
  bool StepDevices(Machine& machine);

 private:
  std::vector<IoDevice*> devices_;
};

// The interrupt vector table as getvect/setvect see it, with the CPU's
// interrupt flag. Handlers run between program steps.
using InterruptHandler = std::function<void()>;

class InterruptTable {
 public:
  InterruptHandler GetVect(int vector) const { return vectors_[static_cast<size_t>(vector & 0xFF)]; }
  void SetVect(int vector, InterruptHandler handler) {
    vectors_[static_cast<size_t>(vector & 0xFF)] = std::move(handler);
  }
  void Disable() { enabled_ = false; }
  void Enable() { enabled_ = true; }
  bool Enabled() const { return enabled_; }

 private:
  std::array<InterruptHandler, 256> vectors_{};
  bool enabled_ = true;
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

  // Selects a video mode; the first call opens the front end.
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

  // Ends the program with an exit code (throws ProgramExit).
  [[noreturn]] void Exit(int code);
  [[noreturn]] void Exit(ExitStatus status) { Exit(ExitCode(status)); }
  // Closes the front end (the program is ending); idempotent.
  void Shutdown();

 private:
  // DeliverEvents that also tells whether a device is still busy (from the
  // same step of the devices, so Idle need not step them again).
  bool DeliverEvents(bool& devices_busy);

  std::unique_ptr<FrontEnd> front_end_;
  std::unique_ptr<HostConsole> console_;
  bool front_end_open_ = false;
  uint16_t pending_irqs_ = 0;
};

}  // namespace qav
