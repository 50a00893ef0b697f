// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/machine.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/adlib.h"
#include "platform/dma_controller.h"
#include "platform/format.h"
#include "host/host.h"
#include "platform/interrupt_controller.h"
#include "platform/sound_blaster.h"

namespace qav {

Machine::Machine(std::unique_ptr<FrontEnd> front_end, std::unique_ptr<HostConsole> console,
                 uint32_t heap_capacity_bytes)
    : heap(heap_capacity_bytes),
      adlib(std::make_unique<AdlibStatus>()),
      pic(std::make_unique<InterruptControllers>(interrupts)),
      dma(std::make_unique<DmaController>(heap)),
      soundBlaster(std::make_unique<SoundBlaster>(*this)),
      front_end_(std::move(front_end)),
      console_(std::move(console)) {
  // The far heap ends where the video memory starts.
  assert(FarHeap::kDefaultBase + heap.Capacity() <= Vga::kFrameBufferAddress);
  // The adapter gets a pointer into the heap's own 1 MB array, which is why the heap window must
  // stop below that address.
  vga.AttachFrameBuffer(heap.AtPhysical(Vga::kFrameBufferAddress));
  // The delay port first: it is read far more often than any other.
  ports.Attach(adlib.get());
  ports.Attach(pic.get());
  ports.Attach(dma.get());
  ports.Attach(soundBlaster.get());
  // The hook captures this machine's address, so the object must stay where it was built.
  irqAccepted = [this](int line) { return pic->Accept(line); };
}

Machine::~Machine() { Shutdown(); }

PointerState Machine::FrontEndLink::Pointer() const {
  PointerState p;
  p.installed = m_.mouse.Installed();
  p.visible = m_.mouse.PointerVisible();
  p.x = m_.mouse.X();
  p.y = m_.mouse.Y();
  return p;
}

void Machine::FrontEndFailed(const std::string& error) {
  console_->Error("QAV: " + error + "\n");
  // Exit throws, so callers never continue past a failed front end.
  Exit(ExitStatus::NoFrontEnd);
}

void Machine::PrepareFrontEnd() {
  std::string error;
  if (!front_end_open_ && !front_end_->Prepare(&error)) FrontEndFailed(error);
}

void Machine::SetVideoMode(VideoMode mode) {
  if (!front_end_open_) {
    std::string error;
    if (!front_end_->Open(link_, link_, &error)) FrontEndFailed(error);
    // Set only after Open succeeded: a failed Open has already thrown, and Shutdown then has
    // nothing to close.
    front_end_open_ = true;
  }
  vga.SetMode(mode);
}

void Machine::Print(std::string_view text) {
  if (vga.ModeEverSet()) vga.Text().PutString(text);
  else console_->Write(text);
}

void Machine::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = VFormat(format, args);
  va_end(args);
  if (!text.empty()) Print(text);
}

int Machine::ReadKeyNoEcho() {
  if (!vga.ModeEverSet()) {
    // The console's wait ends early on a termination signal.
    const int key = console_->ReadKey();
    // A pending signal throws here, so the key or -1 that ended the wait is dropped.
    StopIfRequested();
    return key;
  }
  while (!keyboard.KbHit()) Idle();
  // The loop above guarantees a byte, as GetCh requires. An extended key takes two calls: 0 first,
  // then its scan code.
  return keyboard.GetCh();
}

// Pending lines are a bit set, so raising a line twice before delivery runs its handler once. The
// line number wraps at 16.
void Machine::RaiseIrq(int line) { pending_irqs_ = static_cast<uint16_t>(pending_irqs_ | (1u << (line & 15))); }

bool Machine::DeliverEvents() {
  bool devices_busy = false;
  return DeliverEvents(devices_busy);
}

bool Machine::DeliverEvents(bool& devices_busy) {
  bool any = mouse.DeliverPending();
  // Devices step before the lines are scanned, so an interrupt raised in this step can be
  // delivered in the same pass.
  devices_busy = ports.StepDevices(*this);
  if (pending_irqs_ != 0 && interrupts.Enabled()) {
    for (int line = 0; line < 16; ++line) {
      const uint16_t bit = static_cast<uint16_t>(1u << line);
      if ((pending_irqs_ & bit) == 0) continue;
      if (irqAccepted && !irqAccepted(line)) continue;  // masked: stays pending
      // Cleared before the handler runs, so that a handler raising its own line again leaves it
      // pending for the next pass.
      pending_irqs_ = static_cast<uint16_t>(pending_irqs_ & ~bit);
      const int vector = line < 8 ? line + 8 : 0x70 + (line & 7);
      // The handler is a copy, so it may replace its own vector while running.
      if (InterruptHandler handler = interrupts.GetVect(vector)) handler();
      any = true;
    }
  }
  return any;
}

void Machine::Idle() {
  StopIfRequested();
  bool busy = false;
  // Something was delivered, so return without waiting and let the caller test its condition
  // again.
  if (DeliverEvents(busy)) return;
  // The timeout is in milliseconds: 55 is about one clock tick (1000 / 18.2), while a busy device
  // needs stepping sooner.
  front_end_->Wait(link_, link_, busy ? 5 : 55);
  StopIfRequested();
  // Input and interrupts that came up during the wait are delivered before the caller looks again.
  DeliverEvents();
}

// A requested signal takes precedence over one the host caught.
int Machine::StopSignal() const { return stop_signal_ != 0 ? stop_signal_ : host::CaughtTerminationSignal(); }

void Machine::StopIfRequested() const {
  if (const int signal = StopSignal(); signal != 0) throw TerminationRequest{signal};
}

void Machine::Exit(int code) { throw ProgramExit{code}; }

void Machine::Shutdown(bool show_last_screen) {
  if (!front_end_open_) return;
  // Cleared before Close, so a second call, such as the destructor's, returns at once.
  front_end_open_ = false;
  // Closing, a front end puts the last text screen on the console; after
  // a signal that would be the editor's picture, not a farewell.
  class Quiet : public HostConsole {
   public:
    void Write(std::string_view) override {}
    void Error(std::string_view) override {}
    int ReadKey() override { return -1; }
  } quiet;
  front_end_->Close(link_, show_last_screen ? *console_ : quiet);
}

void Machine::KeepFrontEndAlive() {
  if (front_end_open_) front_end_->KeepAlive(link_, link_);
}

}  // namespace qav
