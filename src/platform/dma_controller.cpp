// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/dma_controller.h"

#include <algorithm>

namespace qav {

// Two tests are needed because the page registers are looked up one by one, while the other
// registers fill every port from 0 to kWriteAllMasks.
bool DmaController::Handles(uint16_t port) const {
  return port <= kWriteAllMasks || std::find(kPagePorts.begin(), kPagePorts.end(), port) != kPagePorts.end();
}

// A 16-bit register arrives as two bytes through one port, low half first once the flip-flop is
// cleared: 0x34 then 0x12 gives 0x1234. Each half also reloads the current value from the base.
void DmaController::WriteHalf(uint16_t& base, uint16_t& current, uint8_t value) {
  if (flipFlopHigh_) base = static_cast<uint16_t>((base & 0x00FF) | (value << 8));
  else base = static_cast<uint16_t>((base & 0xFF00) | value);
  current = base;
  flipFlopHigh_ = !flipFlopHigh_;
}

// Reads and writes on all channels share one flip-flop, so a single unpaired access makes the next
// one take the high half.
uint8_t DmaController::ReadHalf(uint16_t current) {
  const uint8_t value = static_cast<uint8_t>(flipFlopHigh_ ? current >> 8 : current);
  flipFlopHigh_ = !flipFlopHigh_;
  return value;
}

uint8_t DmaController::In(uint16_t port) {
  if (port < kStatus) {
    // Each channel has an even address port and an odd count port: port 5 is the count of channel
    // 2.
    Channel& c = channels_[port >> 1];
    return ReadHalf((port & 1) ? c.count : c.address);
  }
  if (port == kStatus) {
    // Reading the status clears the terminal count bits.
    const uint8_t status = terminalCounts_;
    terminalCounts_ = 0;
    return status;
  }
  for (int ch = 0; ch < kChannels; ++ch)
    if (port == kPagePorts[static_cast<size_t>(ch)]) return channels_[static_cast<size_t>(ch)].page;
  return 0xFF;
}

void DmaController::Out(uint16_t port, uint8_t value) {
  if (port < kStatus) {
    Channel& c = channels_[port >> 1];
    if (port & 1) WriteHalf(c.baseCount, c.count, value);
    else WriteHalf(c.baseAddress, c.address, value);
    return;
  }
  switch (port) {
    // Bits 0 and 1 pick the channel and bit 2 is its new mask: 6 masks channel 2, 2 unmasks it.
    case kSingleMask: channels_[value & 3].masked = (value & 4) != 0; return;
    case kMode: channels_[value & 3].mode = value; return;
    case kClearFlipFlop: flipFlopHigh_ = false; return;
    case kMasterClear:
      for (Channel& c : channels_) c.masked = true;
      flipFlopHigh_ = false;
      terminalCounts_ = 0;
      return;
    case kClearMasks:
      for (Channel& c : channels_) c.masked = false;
      return;
    case kWriteAllMasks:
      for (int ch = 0; ch < kChannels; ++ch) channels_[static_cast<size_t>(ch)].masked = (value >> ch) & 1;
      return;
    default: break;  // command and request registers: not used by any device here
  }
  for (int ch = 0; ch < kChannels; ++ch)
    if (port == kPagePorts[static_cast<size_t>(ch)]) channels_[static_cast<size_t>(ch)].page = value;
}

// Returns the bytes moved, fewer than max_bytes when the channel is or becomes masked, and 0 when
// its mode is not a transfer from memory.
size_t DmaController::ReadForDevice(int channel, uint8_t* out, size_t max_bytes) {
  Channel& c = channels_[static_cast<size_t>(channel & 3)];
  size_t moved = 0;
  while (moved < max_bytes && !c.masked && c.Kind() == Transfer::FromMemory) {
    out[moved++] = *memory_.AtPhysical(c.PhysicalAddress());
    // The address wraps inside its page: the chip has no carry into the
    // page register.
    c.address = static_cast<uint16_t>(c.Decrement() ? c.address - 1 : c.address + 1);
    // The test sees the count before the decrement, so a count of 3 moves four bytes.
    if (c.count-- == 0) {  // terminal count: count went from 0 to 0xFFFF
      terminalCounts_ = static_cast<uint8_t>(terminalCounts_ | (1u << (channel & 3)));
      if (c.AutoInit()) {
        // The loop goes on from the block's start, so one call may pass its end several times.
        c.address = c.baseAddress;
        c.count = c.baseCount;
      } else {
        c.masked = true;
      }
    }
  }
  return moved;
}

}  // namespace qav
