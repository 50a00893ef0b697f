// SPDX-License-Identifier: GPL-2.0-or-later
// The AdLib (OPL2 FM chip) ports at 0x388 and 0x389. Nothing is synthesised;
// software that reads the status port as an I/O delay sees an idle chip.
#pragma once

#include <cstdint>

#include "platform/io_bus.h"

namespace qav {

// An idle OPL2 with no timer expired; register writes are accepted and dropped.
class AdlibStatus : public IoDevice {
 public:
  static constexpr uint16_t kStatusPort = 0x388;
  static constexpr uint16_t kDataPort = 0x389;
  static constexpr uint8_t kIdleStatus = 0x06;
  bool Handles(uint16_t port) const override { return port == kStatusPort || port == kDataPort; }
  uint8_t In(uint16_t port) override { return port == kStatusPort ? kIdleStatus : 0xFF; }
  void Out(uint16_t, uint8_t) override {}  // register writes: no FM synthesis here
};

}  // namespace qav
