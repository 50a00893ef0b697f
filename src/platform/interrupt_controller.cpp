// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/interrupt_controller.h"

namespace qav {

bool InterruptControllers::Handles(uint16_t port) const {
  return port == kMasterCommand || port == kMasterMask || port == kSlaveCommand || port == kSlaveMask;
}

uint8_t InterruptControllers::In(uint16_t port) {
  switch (port) {
    case kMasterMask: return chips_[0].mask;
    case kSlaveMask: return chips_[1].mask;
    case kMasterCommand: return chips_[0].inService;
    default: return chips_[1].inService;
  }
}

void InterruptControllers::Out(uint16_t port, uint8_t value) {
  switch (port) {
    case kMasterMask: chips_[0].mask = value; break;
    case kSlaveMask: chips_[1].mask = value; break;
    case kMasterCommand: EndOfInterrupt(chips_[0], value); break;
    default: EndOfInterrupt(chips_[1], value); break;
  }
}

void InterruptControllers::EndOfInterrupt(Chip& chip, uint8_t command) {
  if (command == kNonSpecificEoi) {
    // The scan runs from bit 0 up, so the highest-priority line is the one ended: with 2 and 5 in
    // service (0x24), bit 2 goes and 5 stays.
    for (int bit = 0; bit < 8; ++bit) {
      if (chip.inService & (1u << bit)) {
        chip.inService = static_cast<uint8_t>(chip.inService & ~(1u << bit));
        return;
      }
    }
  } else if ((command & 0xF8) == kSpecificEoi) {
    // The low three bits name the line: 0x65 clears bit 5 whatever else is in service.
    chip.inService = static_cast<uint8_t>(chip.inService & ~(1u << (command & 7)));
  }
}

bool InterruptControllers::Blocked(const Chip& chip, int bit) {
  if (chip.mask & (1u << bit)) return true;
  // Fully nested mode: a line in service holds back itself and every line of
  // lower priority (higher number).
  const unsigned same_or_higher = (2u << bit) - 1;
  return (chip.inService & same_or_higher) != 0;
}

bool InterruptControllers::Accept(int line) {
  line &= 15;
  const int bit = line & 7;
  const bool second = line >= 8;
  if (second && (Blocked(chips_[0], kCascadeLine) || Blocked(chips_[1], bit))) return false;
  if (!second && Blocked(chips_[0], bit)) return false;
  const int vector = second ? 0x70 + bit : 0x08 + bit;
  // No in-service bit is set here: without a handler nothing would end it, and it would go on
  // blocking its own and lower lines.
  if (!vectors_.GetVect(vector)) return true;  // the BIOS default handler ends it
  if (second) {
    // Both chips now hold a bit, so the handler must send an end of interrupt to each.
    chips_[1].inService = static_cast<uint8_t>(chips_[1].inService | (1u << bit));
    chips_[0].inService = static_cast<uint8_t>(chips_[0].inService | (1u << kCascadeLine));
  } else {
    chips_[0].inService = static_cast<uint8_t>(chips_[0].inService | (1u << bit));
  }
  return true;
}

}  // namespace qav
