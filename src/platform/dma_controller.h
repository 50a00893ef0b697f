// SPDX-License-Identifier: GPL-2.0-or-later
// The first 8237 DMA controller of a PC (8-bit channels 0 to 3) with its
// page registers. A device on a channel takes bytes from memory through
// ReadForDevice; the controller walks the channel's address and count the
// way the chip does: the address runs within its 64 KB page (the page
// register is not carried into), and at terminal count a channel without
// auto-initialisation masks itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/far_heap.h"
#include "platform/far_heap.h"
#include "platform/io_bus.h"

namespace qav {

class DmaController : public IoDevice {
 public:
  static constexpr int kChannels = 4;
  // Channel n's address register is port 2n, its count register 2n + 1.
  static constexpr uint16_t kStatus = 0x08;  // read: terminal count bits 0..3
  static constexpr uint16_t kCommand = 0x08;  // write: ignored (the BIOS setting stays)
  static constexpr uint16_t kRequest = 0x09;
  static constexpr uint16_t kSingleMask = 0x0A;
  static constexpr uint16_t kMode = 0x0B;
  static constexpr uint16_t kClearFlipFlop = 0x0C;
  static constexpr uint16_t kMasterClear = 0x0D;
  static constexpr uint16_t kClearMasks = 0x0E;
  static constexpr uint16_t kWriteAllMasks = 0x0F;
  static constexpr std::array<uint16_t, kChannels> kPagePorts{0x87, 0x83, 0x81, 0x82};

  enum class Transfer : uint8_t { Verify = 0, ToMemory = 1, FromMemory = 2, Illegal = 3 };

  struct Channel {
    uint16_t baseAddress = 0, baseCount = 0;
    uint16_t address = 0, count = 0;  // current; count is bytes - 1
    uint8_t page = 0;
    uint8_t mode = 0;
    bool masked = true;
    Transfer Kind() const { return static_cast<Transfer>((mode >> 2) & 3); }
    bool AutoInit() const { return (mode & 0x10) != 0; }
    bool Decrement() const { return (mode & 0x20) != 0; }
    uint32_t PhysicalAddress() const { return (static_cast<uint32_t>(page) << 16) | address; }
  };

  explicit DmaController(FarHeap& memory) : memory_(memory) {}

  bool Handles(uint16_t port) const override;
  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

  // A device's request on `channel` for up to `max_bytes` of a memory-to-
  // device transfer: copies them into `out` and returns how many moved. A
  // masked channel or one programmed for another kind of transfer moves
  // nothing; a transfer stops at terminal count.
  size_t ReadForDevice(int channel, uint8_t* out, size_t max_bytes);

  const Channel& ChannelState(int channel) const { return channels_[static_cast<size_t>(channel & 3)]; }

 private:
  // Writes one byte of a 16-bit register through the flip-flop.
  void WriteHalf(uint16_t& base, uint16_t& current, uint8_t value);
  uint8_t ReadHalf(uint16_t current);

  FarHeap& memory_;
  std::array<Channel, kChannels> channels_{};
  bool flipFlopHigh_ = false;
  uint8_t terminalCounts_ = 0;
};

}  // namespace qav
