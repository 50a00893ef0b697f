// SPDX-License-Identifier: GPL-2.0-or-later
// One far-heap block owned by a scope and freed however the scope is left.
// A failed allocation leaves the buffer empty: what that means (give up
// quietly, or end the program naming the place) is for its owner to say.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/far_heap.h"

namespace qav {

class HeapBuffer {
 public:
  HeapBuffer() = default;
  HeapBuffer(FarHeap& heap, uint32_t size_bytes) : heap_(&heap), p_(heap.Alloc(size_bytes)) {}
  ~HeapBuffer() { Reset(); }
  HeapBuffer(HeapBuffer&& other) noexcept : heap_(other.heap_), p_(std::exchange(other.p_, nullptr)) {}
  HeapBuffer& operator=(HeapBuffer&& other) noexcept {
    if (this != &other) {
      Reset();
      heap_ = other.heap_;
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }
  HeapBuffer(const HeapBuffer&) = delete;
  HeapBuffer& operator=(const HeapBuffer&) = delete;

  explicit operator bool() const { return p_ != nullptr; }
  uint8_t* Get() const { return p_; }
  // Frees the block now; the buffer is empty afterwards.
  void Reset() {
    if (p_ != nullptr) heap_->Free(p_);
    p_ = nullptr;
  }

 private:
  FarHeap* heap_ = nullptr;
  uint8_t* p_ = nullptr;
};

}  // namespace qav
