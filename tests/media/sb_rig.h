// SPDX-License-Identifier: GPL-2.0-or-later
// A machine for port-level tests of the Sound Blaster driver: every port
// access goes through a spy that records the writes (and checks that each
// is preceded by a read of the delay port) and forwards to the machine's
// own devices.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/game_context.h"
#include "media/sound_blaster_driver.h"
#include "platform/adlib.h"
#include "platform/dma_controller.h"
#include "testing/headless_front_end.h"
#include "platform/interrupt_controller.h"
#include "platform/machine.h"
#include "platform/sound_blaster.h"

namespace qav::test {

struct PortWrite {
  uint16_t port;
  uint8_t value;
  bool operator==(const PortWrite&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const PortWrite& w) {
  return os << std::hex << "{0x" << w.port << ", 0x" << static_cast<int>(w.value) << "}" << std::dec;
}

class PortSpy : public IoDevice {
 public:
  // The four devices come off the bus before the spy goes on, so no port access can reach one of
  // them without being recorded.
  explicit PortSpy(Machine& machine) : machine_(machine) {
    devices_ = {machine.adlib.get(), machine.pic.get(), machine.dma.get(), machine.soundBlaster.get()};
    for (IoDevice* d : devices_) machine.ports.Detach(d);
    machine.ports.Attach(this);
  }
  ~PortSpy() override {
    // The reverse of the constructor: the machine must still exist here, which holds in SbRig
    // because spy is declared after machine and so is destroyed first.
    machine_.ports.Detach(this);
    for (IoDevice* d : devices_) machine_.ports.Attach(d);
  }
  bool Handles(uint16_t) const override { return true; }
  uint8_t In(uint16_t port) override {
    // A read of any port other than 0x388 clears the flag, so the delay read has to be the very
    // last port access before a write.
    lastWasDelayRead_ = port == 0x388;
    // 0xFF has the top bit set, which the DSP's write status uses for "not ready"; the real device
    // is not asked.
    if (dspBusy && port == dspWritePort) return 0xFF;
    for (IoDevice* d : devices_)
      if (d->Handles(port)) return d->In(port);
    return 0xFF;
  }
  void Out(uint16_t port, uint8_t value) override {
    if (!lastWasDelayRead_) ++writesWithoutDelayRead;
    // One delay read covers one write; two writes in a row need two reads.
    lastWasDelayRead_ = false;
    writes.push_back({port, value});
    for (IoDevice* d : devices_)
      if (d->Handles(port)) return d->Out(port, value);
  }
  bool Step(Machine& machine) override {
    bool busy = false;
    // Step comes before the || so that a busy device does not keep the later ones from being
    // stepped.
    for (IoDevice* d : devices_) busy = d->Step(machine) || busy;
    return busy;
  }
  void Clear() {
    writes.clear();
    writesWithoutDelayRead = 0;
  }

  std::vector<PortWrite> writes;
  int writesWithoutDelayRead = 0;
  bool dspBusy = false;  // the DSP's write status reads "not ready"
  uint16_t dspWritePort = 0x22C;

 private:
  Machine& machine_;
  std::vector<IoDevice*> devices_;
  bool lastWasDelayRead_ = false;
};

template <typename Front = HeadlessFrontEnd>
struct SbRig {
  explicit SbRig(std::unique_ptr<Front> f = std::make_unique<Front>(),
                 uint32_t heap_bytes = FarHeap::kDefaultCapacity)
      : front(f.get()), machine(std::move(f), MakeConsole(&console), heap_bytes), game(machine) {
    machine.dos.UnsetEnv("BLASTER");
  }
  static std::unique_ptr<BufferConsole> MakeConsole(BufferConsole** out) {
    auto c = std::make_unique<BufferConsole>();
    *out = c.get();
    return c;
  }
  bool Start() { return SbStart(game, sb, port, irq); }

  Front* front;
  // Declared before machine, because MakeConsole fills it in while machine is being built; a later
  // place would let the nullptr initializer overwrite the pointer.
  BufferConsole* console = nullptr;
  Machine machine;
  GameContext game;
  PortSpy spy{machine};
  SbState sb;
  uint16_t port = 0x220;
  int16_t irq = 7;
};

// Within 256 samples no value repeats, as 7 is odd, and each further run is shifted by one: sample
// 0 is 3, sample 256 is 4. A copy that slips by a whole run therefore shows up.
inline std::vector<uint8_t> DistinctSamples(size_t n) {
  std::vector<uint8_t> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<uint8_t>(i * 7 + i / 256 + 3);
  return s;
}

}  // namespace qav::test
