// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated PC's conventional memory and the far heap that lives in it.
//
// Memory is one array of 1 MB indexed by 20-bit physical address, so a DMA
// controller can read what the program put into a heap block. The heap hands
// out blocks from a fixed window of that memory; allocation fails when no
// free run is large enough, which makes every out-of-memory path reachable.
//
// The 1 MB comes from calloc, which hands a block of that size over as fresh
// zero pages: a page costs nothing until the program first touches it, so a
// batch run that uses a few heap blocks pays for those alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace qav {

class FarHeap {
 public:
  static constexpr uint32_t kMemorySize = 0x100000;  // 1 MB of address space
  // The heap starts where a DOS program's far heap would, above the program
  // image, and by default runs to the end of conventional memory (0xA0000).
  static constexpr uint32_t kDefaultBase = 0x20000;
  static constexpr uint32_t kDefaultCapacity = 0xA0000 - kDefaultBase;  // 512 KB

  explicit FarHeap(uint32_t capacity_bytes = kDefaultCapacity, uint32_t base = kDefaultBase);

  // Returns a zero-filled block of `size_bytes`, or nullptr when no free run
  // is large enough (like farmalloc). A size of 0 returns nullptr.
  uint8_t* Alloc(uint32_t size_bytes);
  // Releases a block returned by Alloc; nullptr is ignored.
  void Free(uint8_t* block);
  // Free bytes left in the heap (farcoreleft): the sum of all free runs.
  uint32_t CoreLeft() const;
  uint32_t Capacity() const { return capacity_; }

  // 20-bit physical address of a byte inside memory (segment * 16 + offset).
  uint32_t PhysicalAddress(const uint8_t* p) const;
  // The byte at a physical address; addresses wrap at 1 MB as on an 8086.
  uint8_t* AtPhysical(uint32_t address);
  uint8_t* Memory() { return memory_.get(); }

 private:
  struct Run {
    uint32_t start;  // offset from base_
    uint32_t size;
    bool used;
  };
  struct FreeMemory {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t[], FreeMemory> memory_;
  uint32_t base_;
  uint32_t capacity_;
  // Offset from base_ below which the heap has handed memory out; above it
  // every byte is still the zero calloc gave, so Alloc need not clear it.
  uint32_t handedOutEnd_ = 0;
  std::vector<Run> runs_;  // sorted by start, covering the whole heap window
};

}  // namespace qav
