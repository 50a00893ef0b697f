#include "platform/machine.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/adlib.h"
#include "platform/dma_controller.h"
#include "platform/format.h"
#include "platform/interrupt_controller.h"
#include "platform/sound_blaster.h"

namespace qav {

void StdioConsole::Write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

int StdioConsole::ReadKey() {
  std::fflush(stdout);
  if (!isatty(STDIN_FILENO)) {
    unsigned char c;
    return read(STDIN_FILENO, &c, 1) == 1 ? c : -1;
  }
  termios saved{};
  tcgetattr(STDIN_FILENO, &saved);
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  unsigned char c;
  const ssize_t n = read(STDIN_FILENO, &c, 1);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return n == 1 ? c : -1;
}

void IoBus::Detach(IoDevice* device) {
  devices_.erase(std::remove(devices_.begin(), devices_.end(), device), devices_.end());
}

uint8_t IoBus::In(uint16_t port) {
  for (IoDevice* d : devices_)
    if (d->Handles(port)) return d->In(port);
  return 0xFF;
}

void IoBus::Out(uint16_t port, uint8_t value) {
  for (IoDevice* d : devices_)
    if (d->Handles(port)) {
      d->Out(port, value);
      return;
    }
}

bool IoBus::StepDevices(Machine& machine) {
  bool busy = false;
  // A device may attach or detach others while stepping; iterate a copy.
  const std::vector<IoDevice*> devices = devices_;
  for (IoDevice* d : devices) busy = d->Step(machine) || busy;
  return busy;
}

Machine::Machine(std::unique_ptr<FrontEnd> front_end, std::unique_ptr<HostConsole> console,
                 uint32_t heap_capacity_bytes)
    : heap(heap_capacity_bytes),
      adlib(std::make_unique<AdlibStatus>()),
      pic(std::make_unique<InterruptControllers>(interrupts)),
      dma(std::make_unique<DmaController>(heap)),
      soundBlaster(std::make_unique<SoundBlaster>(*this)),
      front_end_(std::move(front_end)),
      console_(std::move(console)) {
  // The delay port first: it is read far more often than any other.
  ports.Attach(adlib.get());
  ports.Attach(pic.get());
  ports.Attach(dma.get());
  ports.Attach(soundBlaster.get());
  irqAccepted = [this](int line) { return pic->Accept(line); };
}

Machine::~Machine() { Shutdown(); }

void Machine::SetVideoMode(VideoMode mode) {
  if (!front_end_open_) {
    front_end_open_ = true;
    front_end_->Open(*this);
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
  if (!vga.ModeEverSet()) return console_->ReadKey();
  while (!keyboard.KbHit()) Idle();
  return keyboard.GetCh();
}

void Machine::RaiseIrq(int line) { pending_irqs_ = static_cast<uint16_t>(pending_irqs_ | (1u << (line & 15))); }

bool Machine::DeliverEvents() {
  bool devices_busy = false;
  return DeliverEvents(devices_busy);
}

bool Machine::DeliverEvents(bool& devices_busy) {
  bool any = mouse.DeliverPending();
  devices_busy = ports.StepDevices(*this);
  if (pending_irqs_ != 0 && interrupts.Enabled()) {
    for (int line = 0; line < 16; ++line) {
      const uint16_t bit = static_cast<uint16_t>(1u << line);
      if ((pending_irqs_ & bit) == 0) continue;
      if (irqAccepted && !irqAccepted(line)) continue;  // masked: stays pending
      pending_irqs_ = static_cast<uint16_t>(pending_irqs_ & ~bit);
      const int vector = line < 8 ? line + 8 : 0x70 + (line & 7);
      if (InterruptHandler handler = interrupts.GetVect(vector)) handler();
      any = true;
    }
  }
  return any;
}

void Machine::Idle() {
  bool busy = false;
  if (DeliverEvents(busy)) return;
  front_end_->Wait(*this, busy ? 5 : 55);
  DeliverEvents();
}

void Machine::Exit(int code) { throw ProgramExit{code}; }

void Machine::Shutdown() {
  if (!front_end_open_) return;
  front_end_open_ = false;
  front_end_->Close(*this);
}

}  // namespace qav
