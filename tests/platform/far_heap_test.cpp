#include "platform/far_heap.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qav
