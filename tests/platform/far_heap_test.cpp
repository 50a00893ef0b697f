// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/far_heap.h"

#include "platform/heap_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace qav {
namespace {

TEST(FarHeap, AllocatesZeroedBlocksWithPhysicalAddressesAndFailsWhenFull) {
  FarHeap heap(4096, 0x30000);
  uint8_t* a = heap.Alloc(100);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(heap.PhysicalAddress(a), 0x30000u);
  a[0] = 0xAB;
  EXPECT_EQ(*heap.AtPhysical(0x30000), 0xAB);
  uint8_t* b = heap.Alloc(200);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(heap.PhysicalAddress(b), 0x30000u + 112);  // paragraph granularity
  EXPECT_EQ(heap.CoreLeft(), 4096u - 112 - 208);
  EXPECT_EQ(heap.Alloc(4096), nullptr);
  heap.Free(a);
  heap.Free(b);
  EXPECT_EQ(heap.CoreLeft(), 4096u);
  uint8_t* c = heap.Alloc(4096);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c[0], 0) << "blocks come zero-filled";
}

// Memory that was never handed out is left as calloc gave it; memory that
// was must be cleared again, also where a new block only partly covers it.
TEST(FarHeap, EveryByteOfAReusedBlockIsZeroWhereverEarlierBlocksLay) {
  FarHeap heap(4096, 0x30000);
  uint8_t* a = heap.Alloc(1000);
  uint8_t* b = heap.Alloc(500);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  std::memset(a, 0xA5, 1000);
  std::memset(b, 0x5A, 500);
  heap.Free(a);
  uint8_t* small = heap.Alloc(300);  // inside a's old place
  ASSERT_EQ(small, a);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(small[i], 0) << "byte " << i;
  std::memset(small, 0xC3, 300);
  heap.Free(small);
  heap.Free(b);
  uint8_t* all = heap.Alloc(4096);  // a's, b's and never used memory
  ASSERT_EQ(all, a);
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(all[i], 0) << "byte " << i;
}

TEST(FarHeap, FreedNeighboursMergeSoALargeBlockFitsAgain) {
  FarHeap heap(1024, 0x20000);
  uint8_t* a = heap.Alloc(256);
  uint8_t* b = heap.Alloc(256);
  uint8_t* c = heap.Alloc(256);
  heap.Free(b);
  EXPECT_EQ(heap.Alloc(512), nullptr);
  heap.Free(a);
  EXPECT_NE(heap.Alloc(512), nullptr);
  heap.Free(c);
}

// A buffer frees its block however its scope ends, exactly once, also after
// it was moved; one that could not get its block is empty and frees nothing.
TEST(HeapBuffer, OwnsItsBlockUntilItsScopeEnds) {
  FarHeap heap(4096, 0x30000);
  {
    const HeapBuffer a(heap, 1000);
    ASSERT_TRUE(a);
    EXPECT_EQ(heap.CoreLeft(), 4096u - 1008);
    const HeapBuffer too_big(heap, 4000);
    EXPECT_FALSE(too_big);
    EXPECT_EQ(too_big.Get(), nullptr);
    EXPECT_EQ(heap.CoreLeft(), 4096u - 1008);
  }
  EXPECT_EQ(heap.CoreLeft(), 4096u);

  HeapBuffer held;
  EXPECT_FALSE(held);
  {
    HeapBuffer b(heap, 2000);
    uint8_t* const block = b.Get();
    held = std::move(b);
    EXPECT_FALSE(b);  // a moved-from buffer is empty
    EXPECT_EQ(held.Get(), block);
  }
  EXPECT_EQ(heap.CoreLeft(), 4096u - 2000);  // still held
  held = HeapBuffer(heap, 100);              // the old block goes back first
  EXPECT_EQ(heap.CoreLeft(), 4096u - 112);
  held.Reset();
  EXPECT_FALSE(held);
  EXPECT_EQ(heap.CoreLeft(), 4096u);
}

}  // namespace
}  // namespace qav
