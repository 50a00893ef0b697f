// SPDX-License-Identifier: GPL-2.0-or-later
// The I/O bus with its devices, and the interrupt vector table.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace qav {

class Machine;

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

}  // namespace qav
