// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/name_lookup.h"

#include <gtest/gtest.h>

#include "data/bench.h"

namespace qav {
namespace {

// A text section with strings of several slot sizes, a name cut off by the
// end of the section, and sprites pointing at each of them and beyond.
class NameLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.AllocateTables());
    const int end = bench.game.Profile().textSectionSize;
    bench.PutText(0, "TROO");      // string 0, length 4: slot of 8
    bench.PutText(8, "AB");        // string 1, slot of 4
    /* 12: empty string 2 */       // slot of 4
    bench.PutText(16, "HEADxyz");  // string 3, length 7: slot of 8
    bench.PutText(24, "\a\n\t");    // string 4: control bytes, kept as they are (slot of 4)
    bench.PutText(end - 2, "EN");  // runs into the end, no zero byte
    const int32_t sprite_offsets[] = {0, 8, 12, end - 2, end, end + 1, -1, 16, 24};
    for (int i = 0; i < 9; ++i) t().SetSprite(i, sprite_offsets[i]);
  }
  GameTables& t() { return bench.game.tables; }
  void SetFrame(int index, int32_t sprite, int32_t subnumber) {
    t().Frame(index).SetField(frame_field::SpriteNumber, sprite);
    t().Frame(index).SetField(frame_field::SpriteSubnumber, subnumber);
  }
  test::Bench bench;
};

constexpr NameKind kFound = NameKind::Found, kNone = NameKind::None, kError = NameKind::Error;

TEST_F(NameLookupTest, SpriteNames) {
  const struct {
    int16_t sprite;
    NameKind kind;
    const char* name;
  } cases[] = {
      {0, kFound, "TROO"},   {1, kFound, "AB"},    {2, kFound, ""},        {3, kFound, "EN"},
      {4, kFound, ""},       {5, kError, "ERROR"}, {6, kError, "ERROR"},   {7, kFound, "HEAD"},
      {8, kFound, "\a\n\t"}, {127, kFound, "TROO"}, {128, kError, "ERROR"}, {-1, kError, "ERROR"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SpriteName(bench.game, c.sprite), (LookedUpName{c.kind, c.name})) << "sprite " << c.sprite;
}

TEST_F(NameLookupTest, FrameNames) {
  t().Frame(0).SetField(frame_field::SpriteNumber, 1);  // frame 0 is "none" whatever it holds
  SetFrame(1, 0, 0);
  SetFrame(2, 0, 0x8003);     // bright, letter D
  SetFrame(3, 128, 0);        // sprite outside the table
  SetFrame(4, 5, 0);          // sprite offset past the text section
  SetFrame(5, 0x10007, 25);   // only the low 16 bits name the sprite
  SetFrame(6, 0xFFFF, 0);     // low 16 bits are -1
  SetFrame(7, 1, 0x1FF);      // low byte 255: 'A' + 255 wraps to '@'
  SetFrame(8, 1, 191);        // 'A' + 191 wraps to a zero byte: no letter
  SetFrame(9, 3, 1);          // name cut by the end of the section
  SetFrame(1203, 7, 2);
  const struct {
    int16_t frame;
    NameKind kind;
    const char* name;
  } cases[] = {
      {0, kNone, "none"},      {1, kFound, "TROOA"},  {2, kFound, "TROOD"},    {3, kError, "ERROR"},
      {4, kError, "ERROR"},    {5, kFound, "HEADZ"},  {6, kError, "ERROR"},    {7, kFound, "AB@"},
      {8, kFound, "AB"},       {9, kFound, "ENB"},    {1203, kFound, "HEADC"}, {1204, kError, "ERROR"},
      {-1, kError, "ERROR"},   {32767, kError, "ERROR"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FrameName(bench.game, c.frame), (LookedUpName{c.kind, c.name})) << "frame " << c.frame;
}

TEST_F(NameLookupTest, SoundNames) {
  std::memcpy(t().Sound(0).Name(), "gldhit", 6);
  std::memcpy(t().Sound(1).Name(), "ABCDEFGH", 8);  // no terminator...
  t().Sound(1).SetSpecial(0x5A5A5A5A);              // ...and letters right behind it
  std::memcpy(t().Sound(140).Name(), "lastsnd", 7);
  std::memcpy(t().Sound(4).Name(), "none", 5);   // names that read like the
  std::memcpy(t().Sound(5).Name(), "ERROR", 6);  // two texts are still names
  const struct {
    int16_t sound;
    NameKind kind;
    const char* name;
  } cases[] = {
      {0, kNone, "none"},    {1, kFound, "gldhit"},   {2, kFound, "ABCDEFGH"}, {3, kFound, ""},
      {5, kFound, "none"},   {6, kFound, "ERROR"},    {141, kFound, "lastsnd"}, {142, kError, "ERROR"},
      {-1, kError, "ERROR"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SoundName(bench.game, c.sound), (LookedUpName{c.kind, c.name})) << "sound " << c.sound;
}

TEST_F(NameLookupTest, TextStringIndexWalksTheSlots) {
  // Strings start at 0, 8, 12, 16, 24, then every 4 bytes (empty strings).
  const struct {
    int16_t offset;
    int16_t index;
  } cases[] = {
      {0, 0},    {1, 1},     {8, 1},     {9, 2},      {12, 2},   {16, 3},
      {17, 4},   {24, 4},    {28, 5},    {-5, 0},     {14770, 784}, {32767, 784},
  };
  for (const auto& c : cases) EXPECT_EQ(TextStringIndex(bench.game, c.offset), c.index) << "offset " << c.offset;

  const int offsets[] = {0, 8, 12, 16, 24, 28};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(TextStringOffset(bench.game, i), offsets[i]) << "string " << i;
}

TEST_F(NameLookupTest, TextWalkStopsAtTheEndOfTheSection) {
  // A section without a single zero byte: the walk must not read past it.
  const int size = bench.game.Profile().textSectionSize;
  std::memset(t().Text(), 'x', static_cast<size_t>(size));
  EXPECT_EQ(TextStringIndex(bench.game, 1), 1);
  EXPECT_EQ(TextStringOffset(bench.game, 1), TextSlotSize(size));
  EXPECT_EQ(TextStringIndex(bench.game, 32767), 784);
  EXPECT_EQ(SpriteName(bench.game, 4).text, "");  // offset == size: nothing to read
}

}  // namespace
}  // namespace qav
