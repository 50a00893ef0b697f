// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/screen.h"

#include <gtest/gtest.h>

#include "ui_rig.h"

namespace qav::test {
namespace {

// Draws into a rig's text screen or graphics buffer and reads the result back by cell or pixel.
// The rig fills its 80 x 50 cells with capital letters and varied colours beforehand, so cells a
// call left alone can be told from cells it wrote. The graphics tests switch the same machine to
// graphics mode first, then look at its frame buffer and palette registers.
TEST(DrawBox, EachStyleDrawsItsCharactersAndOutOfRangeStylesFallBackToDouble) {
  struct Case {
    int16_t style;
    uint8_t tl, tr, bl, br, h, v;
  };
  // Styles 5, 7 and -1 expect the same characters as style 0. Style 3 pairs the double horizontal
  // 0xCD with the single vertical 0xB3, and style 4 does the reverse.
  const Case cases[] = {
      {0, 0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA}, {1, 0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
      {2, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB}, {3, 0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3},
      {4, 0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA}, {5, 0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},
      {7, 0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA}, {-1, 0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    UiRig rig;
    DrawBox(rig.qav, c.style, 0x1F, 10, 5, 20, 9);
    EXPECT_EQ(rig.Char(10, 5), c.tl);
    EXPECT_EQ(rig.Char(20, 5), c.tr);
    EXPECT_EQ(rig.Char(10, 9), c.bl);
    EXPECT_EQ(rig.Char(20, 9), c.br);
    EXPECT_EQ(rig.Char(15, 5), c.h);
    EXPECT_EQ(rig.Char(15, 9), c.h);
    EXPECT_EQ(rig.Char(10, 7), c.v);
    EXPECT_EQ(rig.Char(20, 7), c.v);
    // These nine cells held pattern letters before the call, so blanks prove that the interior is
    // cleared.
    EXPECT_EQ(rig.Span(7, 11, 19), std::string(9, ' '));
    for (int column = 10; column <= 20; ++column) EXPECT_EQ(rig.Attr(column, 7), 0x1F) << column;
  }
}

TEST(DrawBox, ShadowDimsTheCellsRightAndBelowKeepingTheirCharacters) {
  UiRig rig;
  // On a uniform background a dimmed cell stands out: 0x71 keeps its foreground 1 and loses its
  // background 7, giving 0x01.
  FillScreenBody(rig.qav, 0x71, 0xB0);
  DrawBox(rig.qav, 1, 0x2F, 10, 5, 20, 9);
  // Right shadow: column 21, rows 6 to 9 (not the top row).
  EXPECT_EQ(rig.Attr(21, 5), 0x71);
  for (int row = 6; row <= 10; ++row) {
    EXPECT_EQ(rig.Char(21, row), 0xB0) << row;
    EXPECT_EQ(rig.Attr(21, row), 0x01) << row;
  }
  // Bottom shadow: row 10, columns 11 to 21 (not under the left corner).
  EXPECT_EQ(rig.Attr(10, 10), 0x71);
  for (int column = 11; column <= 21; ++column) {
    EXPECT_EQ(rig.Char(column, 10), 0xB0) << column;
    EXPECT_EQ(rig.Attr(column, 10), 0x01) << column;
  }
  EXPECT_EQ(rig.Attr(22, 10), 0x71);
  EXPECT_EQ(rig.Attr(21, 11), 0x71);
}

TEST(DrawBox, BoxesAtTheScreenEdgesHaveNoShadowBeyondIt) {
  UiRig rig;
  FillScreenBody(rig.qav, 0x71, 0xB0);
  DrawBox(rig.qav, 1, 0x2F, 60, 10, 80, 20);
  EXPECT_EQ(rig.Char(80, 15), 0xB3);  // the frame itself, not a shadow
  for (int column = 61; column <= 80; ++column) EXPECT_EQ(rig.Attr(column, 21), 0x01) << column;
  // In memory, column 81 of row 21 would be column 1 of row 22.
  EXPECT_EQ(rig.Attr(1, 22), 0x71);  // nothing wrapped onto the next row
  EXPECT_EQ(rig.Attr(1, 11), 0x71);

  // Taken after the first box, so the comparison sees the second one alone. That box ends on row
  // 50, leaving no row for a bottom shadow.
  const std::vector<uint8_t> before = rig.Cells();
  DrawBox(rig.qav, 1, 0x2F, 5, 45, 15, 50);
  EXPECT_EQ(rig.Char(5, 50), 0xC0);
  const std::vector<uint8_t> after = rig.Cells();
  // Only the box and its right shadow changed: rows 45 to 50, columns 5 to 16.
  for (int row = 1; row <= 50; ++row)
    for (int column = 1; column <= 80; ++column) {
      if (row >= 45 && column >= 5 && column <= 16) continue;
      // Two bytes per cell, character then attribute: column 17 of row 45 starts at (44 * 80 + 16)
      // * 2 = 7072, its attribute at 7073.
      const size_t i = static_cast<size_t>((row - 1) * 80 + column - 1) * 2;
      ASSERT_EQ(before[i + 1], after[i + 1]) << column << "," << row;
    }
}

TEST(DrawBox, NarrowAndFlatBoxesHaveNoLinesOrInterior) {
  UiRig rig;
  DrawBox(rig.qav, 0, 0x1F, 10, 5, 11, 9);  // right = left + 1
  EXPECT_EQ(rig.Span(5, 10, 11), "\xC9\xBB");
  EXPECT_EQ(rig.Span(7, 10, 11), "\xBA\xBA");
  EXPECT_EQ(rig.Span(9, 10, 11), "\xC8\xBC");

  DrawBox(rig.qav, 0, 0x1F, 30, 5, 40, 6);  // bottom = top + 1
  EXPECT_EQ(rig.Span(5, 30, 40), "\xC9" + std::string(9, '\xCD') + "\xBB");
  EXPECT_EQ(rig.Span(6, 30, 40), "\xC8" + std::string(9, '\xCD') + "\xBC");
}

TEST(Printing, PrintfAtCutsALongResultAtOneScreenLine) {
  UiRig rig;
  SetTextAttribute(rig.qav, 0x4F);
  // The full result would be 102 characters; columns 1 to 79 take the first 79.
  PrintfAt(rig.qav, 1, 10, "%s|%d", std::string(100, 'x').c_str(), 7);
  EXPECT_EQ(rig.Span(10, 1, 79), std::string(79, 'x'));
  EXPECT_NE(rig.Char(80, 10), 'x');
  EXPECT_NE(rig.Char(1, 11), 'x');
  EXPECT_EQ(rig.Attr(1, 10), 0x4F);

  PrintfAt(rig.qav, 20, 12, "%-5s|%3d", "ab", 42);
  EXPECT_EQ(rig.Span(12, 20, 28), "ab   | 42");
}

TEST(Printing, SetCellColorCountsRowsFromZeroAndKeepsTheCharacter) {
  UiRig rig;
  const uint8_t ch = rig.Char(5, 8);
  // Row 7 from zero is screen row 8, while column 5 counts from one. The pattern had 0x3B there
  // and 0x3A on row 7, so 0x2E must come from this call.
  SetCellColor(rig.qav, 0x2E, 5, 7);
  EXPECT_EQ(rig.Attr(5, 8), 0x2E);
  EXPECT_EQ(rig.Char(5, 8), ch);
  EXPECT_NE(rig.Attr(5, 7), 0x2E);
}

TEST(Graphics, PutPixelIgnoresCoordinatesOffTheScreen) {
  UiRig rig;
  SetGraphicsMode(rig.qav);
  ClearGraphicsScreen(rig.qav);
  struct Case {
    uint16_t x, y;
    bool stored;
  };
  // 0xFFFF is -1 as the program's 16-bit coordinates would hold it.
  const Case cases[] = {{0, 0, true},  {319, 199, true},   {320, 0, false},
                        {0, 200, false}, {0xFFFF, 5, false}, {5, 0xFFFF, false}};
  int expected = 0;
  for (const Case& c : cases) {
    PutPixel(rig.qav, c.x, c.y, 0x5A);
    expected += c.stored;
    int stored = 0;
    // Counting the whole buffer catches a stray write: x = 320 on row 0 has flat offset 320, the
    // first pixel of row 1.
    for (int i = 0; i < 320 * 200; ++i) stored += rig.machine.vga.FrameBuffer()[i] == 0x5A;
    EXPECT_EQ(stored, expected) << c.x << "," << c.y;
  }
  EXPECT_EQ(rig.machine.vga.PixelAt(319, 199), 0x5A);
}

TEST(Graphics, SetPaletteLoadsAll256Registers) {
  UiRig rig;
  SetGraphicsMode(rig.qav);
  uint8_t palette[768];
  // DAC components have six bits, hence values up to 63. Component c of register r is byte r * 3 +
  // c, so register 100's second component is byte 301, value 45.
  for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i % 64);
  SetPalette(rig.qav, palette);
  EXPECT_EQ(rig.machine.vga.Dac(0)[0], 0);
  EXPECT_EQ(rig.machine.vga.Dac(255)[2], 767 % 64);
  EXPECT_EQ(rig.machine.vga.Dac(100)[1], 301 % 64);
}

}  // namespace
}  // namespace qav::test
