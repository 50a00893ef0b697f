// SPDX-License-Identifier: GPL-2.0-or-later
// The fault seam of the host layer (see PlanFault): a count of the calls
// that can fail, and the one planned to.
#include <atomic>

#include "host/host.h"

namespace qav::host {

namespace {

// Process-wide, as the host layer's calls are free functions that every
// layer above reaches without an object of the program's in hand; only
// tests plan a fault, and with none planned a call costs one load.
std::atomic<bool> planned{false};
std::atomic<uint64_t> callsMade{0};
Fault plan;

}  // namespace

void PlanFault(std::optional<Fault> fault) {
  planned.store(false);
  callsMade.store(0);
  if (!fault) return;
  plan = *fault;
  planned.store(true);
}

uint64_t FaultCallsMade() { return callsMade.load(); }

int TakeFault() {
  if (!planned.load(std::memory_order_relaxed)) return 0;
  if (callsMade.fetch_add(1) + 1 != plan.call) return 0;
  if (plan.action) {
    // Not counted: the action's own calls are another program's.
    planned.store(false);
    plan.action();
    planned.store(true);
    return 0;
  }
  return plan.short_count ? kShortCount : plan.error;
}

}  // namespace qav::host
