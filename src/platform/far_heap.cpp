// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/far_heap.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

namespace qav {

namespace {
// DOS allocates in 16-byte paragraphs; blocks keep that granularity so that
// physical addresses of blocks look like a real far heap's.
constexpr uint32_t kParagraph = 16;
// Rounds up to whole paragraphs: 1 to 16 give 16, 17 gives 32.
uint32_t RoundUp(uint32_t n) { return (n + kParagraph - 1) / kParagraph * kParagraph; }
}  // namespace

// Capacity is rounded down to whole paragraphs and starts as one free run; run starts are offsets
// from base_, not from memory_.
FarHeap::FarHeap(uint32_t capacity_bytes, uint32_t base)
    : memory_(static_cast<uint8_t*>(std::calloc(kMemorySize, 1))),
      base_(base),
      capacity_(capacity_bytes / kParagraph * kParagraph) {
  if (!memory_) throw std::bad_alloc();
  assert(base_ + capacity_ <= kMemorySize);
  if (capacity_ > 0) runs_.push_back({0, capacity_, false});
}

// First fit: takes the lowest free run that is large enough and splits off the rest. Alloc(20) on
// a free run of 64 at 0 uses 32 and leaves 32 free at 32. Null for size 0 or when no single run
// fits.
uint8_t* FarHeap::Alloc(uint32_t size_bytes) {
  if (size_bytes == 0) return nullptr;
  const uint32_t need = RoundUp(size_bytes);
  for (size_t i = 0; i < runs_.size(); ++i) {
    Run& run = runs_[i];
    if (run.used || run.size < need) continue;
    if (run.size > need) {
      Run rest{run.start + need, run.size - need, false};
      run.size = need;
      runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
    }
    // The insert may have moved the vector's storage, so `run` must not be used past it; the run
    // is looked up again by index.
    Run& taken = runs_[i];
    taken.used = true;
    uint8_t* p = memory_.get() + base_ + taken.start;
    // Only memory handed out before can hold anything but zeros.
    if (taken.start < handedOutEnd_) std::memset(p, 0, std::min(taken.size, handedOutEnd_ - taken.start));
    // Memory above this mark is still zero from calloc, which lets Alloc skip clearing it.
    handedOutEnd_ = std::max(handedOutEnd_, taken.start + taken.size);
    return p;
  }
  return nullptr;
}

void FarHeap::Free(uint8_t* block) {
  if (block == nullptr) return;
  const uint32_t start = static_cast<uint32_t>(block - memory_.get()) - base_;
  for (size_t i = 0; i < runs_.size(); ++i) {
    if (runs_[i].start != start || !runs_[i].used) continue;
    runs_[i].used = false;
    if (i + 1 < runs_.size() && !runs_[i + 1].used) {
      runs_[i].size += runs_[i + 1].size;
      runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
    // The following run was merged first, so index i still names this block here. Merging both
    // sides leaves no two free runs adjacent.
    if (i > 0 && !runs_[i - 1].used) {
      runs_[i - 1].size += runs_[i].size;
      runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return;
  }
  assert(false && "Free of a block the heap did not hand out");
}

// The sum of all free runs; one Alloc of this size can still fail when they are split.
uint32_t FarHeap::CoreLeft() const {
  uint32_t left = 0;
  for (const Run& run : runs_)
    if (!run.used) left += run.size;
  return left;
}

uint32_t FarHeap::PhysicalAddress(const uint8_t* p) const {
  return static_cast<uint32_t>(p - memory_.get());
}

// The mask keeps the offset below kMemorySize.
uint8_t* FarHeap::AtPhysical(uint32_t address) { return memory_.get() + (address & (kMemorySize - 1)); }

}  // namespace qav
