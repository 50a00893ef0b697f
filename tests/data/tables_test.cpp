#include "data/tables.h"

#include <gtest/gtest.h>

#include <numeric>

namespace qav {
namespace {

TEST(GameTablesTest, AllocatesNineZeroFilledBlocksOfTheProfileSizes) {
  const TableProfile profile;
  const std::array<uint32_t, 9> expected = {15360, 4230, 33712, 512, 28, 28, 224, 14770, 3609};
  EXPECT_EQ(GameTables::BlockSizes(profile), expected);

  FarHeap heap;
  const uint32_t before = heap.CoreLeft();
  GameTables tables;
  ASSERT_TRUE(tables.Allocate(heap, profile));
  const uint32_t total = std::accumulate(expected.begin(), expected.end(), 0u);
  EXPECT_GE(before - heap.CoreLeft(), total);
  const auto blocks = tables.Blocks();
  for (size_t i = 0; i < blocks.size(); ++i) {
    const uint8_t* block = *blocks[i];
    ASSERT_NE(block, nullptr) << "block " << i;
    for (uint32_t b = 0; b < expected[i]; ++b) ASSERT_EQ(block[b], 0) << "block " << i << " byte " << b;
  }
  tables.Release(heap);
  EXPECT_EQ(heap.CoreLeft(), before);
  for (uint8_t** block : tables.Blocks()) EXPECT_EQ(*block, nullptr);
}

TEST(GameTablesTest, ShortHeapFailsAndReleaseGivesBackWhatWasTaken) {
  // Room for the things and sounds, not for the frames.
  FarHeap heap(15360 + 4230 + 1000);
  const uint32_t before = heap.CoreLeft();
  GameTables tables;
  EXPECT_FALSE(tables.Allocate(heap, TableProfile{}));
  EXPECT_NE(tables.things, nullptr);
  EXPECT_EQ(tables.frames, nullptr);
  tables.Release(heap);
  EXPECT_EQ(heap.CoreLeft(), before);
}

TEST(TextSectionTest, SlotSizesAndLengths) {
  const struct {
    int length, slot;
  } slots[] = {{0, 4}, {1, 4}, {3, 4}, {4, 8}, {7, 8}, {8, 12}, {61, 64}};
  for (const auto& s : slots) EXPECT_EQ(TextSlotSize(s.length), s.slot) << "length " << s.length;

  const uint8_t text[] = {'a', 'b', 'c', 0, 0, 'x', 'y'};  // the last string runs to the end
  const struct {
    int offset, length;
  } lengths[] = {{0, 3}, {1, 2}, {3, 0}, {5, 2}, {6, 1}, {7, 0}, {100, 0}, {-1, 0}};
  for (const auto& l : lengths)
    EXPECT_EQ(TextStringLength(text, 7, l.offset), l.length) << "offset " << l.offset;
}

TEST(RecordLayoutTest, FieldsSitAtTheirByteOffsets) {
  // Distinct bytes, so a field read from the wrong place shows.
  uint8_t bytes[96];
  for (int i = 0; i < 96; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
  EXPECT_EQ(SoundRecord(bytes).OneTwo(), 0x1E1D1C1B);  // bytes 26..29, not aligned
  EXPECT_EQ(SoundRecord(bytes).Unknown3(), 0x1A19);
  EXPECT_EQ(ThingRecord(bytes).Field(thing_field::Bits2), 0x605F5E5D);
  EXPECT_EQ(CodePointerRecord(bytes).Offset(), 0x04030201u);
  EXPECT_EQ(CodePointerRecord(bytes).Unknown(1), 5);
  EXPECT_EQ(CodePointerRecord(bytes).Unknown(5), 9);

  ThingRecord(bytes).SetField(thing_field::Speed, -2);
  EXPECT_EQ(bytes[63], 64);  // neighbours untouched, little-endian store
  EXPECT_EQ(bytes[64], 0xFE);
  EXPECT_EQ(bytes[67], 0xFF);
  EXPECT_EQ(bytes[68], 69);
}

TEST(NameListsTest, IndexedAsTheProgramIndexesThem) {
  const struct {
    int number;
    const char* name;
  } things[] = {{1, "Crystal Vial"},  {12, "Morph Projectile"}, {64, "Dragon Claw"},   {86, "Pheonix Rod"},
                {88, "Phoenix Puff"}, {98, "Player"},           {134, "D'Sparil Beast"}, {145, "Green Key"},
                {159, "Energy Orb"},  {160, "Clipboard"}};
  for (const auto& t : things) EXPECT_EQ(kThingNames[static_cast<size_t>(t.number - 1)], t.name);
  EXPECT_EQ(kThingFieldNames[thing_field::Speed], "Speed");
  EXPECT_EQ(kThingFieldNames[thing_field::Bits2], "Bits 2");
  EXPECT_EQ(kSoundFieldNames[6], "One/Two");
  EXPECT_EQ(kFrameFieldNames[frame_field::NextFrame], "Next frame");
  EXPECT_EQ(kWeaponFieldNames[weapon_field::UnknownFrame], "Unknown frame");
  EXPECT_EQ(kCodePointerFieldNames[5], "Unknown 5");
  EXPECT_EQ(kAmmoNames[7], "Unlimited");
  EXPECT_EQ(kWeaponNames[5], "Pheonix Rod");
  EXPECT_EQ(kTableNames[6], "Text");
  EXPECT_EQ(kObjectNames[7], "Thing");  // the Thing List page names things
  EXPECT_EQ(kGameVersionNames[0], "Heretic v1.0");
}

}  // namespace
}  // namespace qav
