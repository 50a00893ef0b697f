// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/io_bus.h"

#include <algorithm>

namespace qav {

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

}  // namespace qav
