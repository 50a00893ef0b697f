// SPDX-License-Identifier: GPL-2.0-or-later
// The two 8259 programmable interrupt controllers of an AT: lines 0 to 7 on
// the first, lines 8 to 15 on the second, which is cascaded into line 2 of
// the first. They decide whether a raised line reaches its vector now: a
// masked line, or one of no higher priority than a line still in service,
// waits until the mask is cleared or an end of interrupt arrives.
#pragma once

#include <array>
#include <cstdint>

#include "platform/io_bus.h"

namespace qav {

class InterruptControllers : public IoDevice {
 public:
  static constexpr uint16_t kMasterCommand = 0x20;
  static constexpr uint16_t kMasterMask = 0x21;
  static constexpr uint16_t kSlaveCommand = 0xA0;
  static constexpr uint16_t kSlaveMask = 0xA1;
  static constexpr uint8_t kNonSpecificEoi = 0x20;
  static constexpr uint8_t kSpecificEoi = 0x60;  // + the line's bit number
  static constexpr int kCascadeLine = 2;
  // As the BIOS leaves them: on the first controller the timer, keyboard,
  // cascade and floppy lines are open and the lines that add-on cards use
  // (3, 4, 5, 7) are masked until a driver opens them; the second
  // controller's lines are open (its devices have BIOS handlers).
  static constexpr uint8_t kMasterMaskAtBoot = 0xB8;
  static constexpr uint8_t kSlaveMaskAtBoot = 0x00;

  explicit InterruptControllers(const InterruptTable& vectors) : vectors_(vectors) {}

  bool Handles(uint16_t port) const override;
  // Mask ports read the mask; command ports read the in-service register.
  uint8_t In(uint16_t port) override;
  // Mask ports set the mask. Command ports take end-of-interrupt commands
  // (0x20 clears the highest-priority line in service, 0x60 + n clears line
  // n); initialisation words are ignored, since the BIOS has set the
  // controllers up and no program here reprograms them.
  void Out(uint16_t port, uint8_t value) override;

  // Called by the machine for a raised line: true when it is delivered now.
  // A line whose vector has a handler is then in service until that
  // handler's end of interrupt; a line without one is answered by the
  // BIOS's default handler, which ends it at once.
  bool Accept(int line);

  uint8_t Mask(int controller) const { return chips_[static_cast<size_t>(controller)].mask; }
  uint8_t InService(int controller) const { return chips_[static_cast<size_t>(controller)].inService; }

 private:
  struct Chip {
    uint8_t mask;
    uint8_t inService;
  };
  // True when a line of priority `bit` (0 highest) is blocked on this chip.
  static bool Blocked(const Chip& chip, int bit);
  static void EndOfInterrupt(Chip& chip, uint8_t command);

  const InterruptTable& vectors_;
  std::array<Chip, 2> chips_{{{kMasterMaskAtBoot, 0}, {kSlaveMaskAtBoot, 0}}};
};

}  // namespace qav
