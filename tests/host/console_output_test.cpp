// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal front end's control sequences applied to console cells.
#include <gtest/gtest.h>

#include <string>

#include "host/console_output.h"

namespace qav {
namespace {

// The characters of a row, as UTF-8 would show them (ASCII and a few
// box characters are enough here).
std::string RowText(const ConsoleOutput& o, int row) {
  std::string out;
  for (int c = 0; c < o.Columns(); ++c) {
    const char16_t ch = o.At(c, row).character;
    if (ch == u'\u2591') out += "#";
    else out += static_cast<char>(ch < 0x80 ? ch : '?');
  }
  return out;
}

TEST(ConsoleOutput, TextPlacedColouredAndCleared) {
  ConsoleOutput o;
  o.Resize(8, 3);
  // A frame as the front end sends it: reset, clear, cells after moves.
  o.Apply("\033[0m\033[H\033[2J\033[93m\033[42mF2\033[2;3H\033[34m\033[47m\xe2\x96\x91\xe2\x96\x91x\033[0m");
  EXPECT_EQ(RowText(o, 0), "F2      ");
  EXPECT_EQ(RowText(o, 1), "  ##x   ");
  // Yellow (bright red + green) on green; then blue on light grey, the
  // brightness of the yellow not carried over.
  EXPECT_EQ(o.At(0, 0).attributes, 0x2E);
  EXPECT_EQ(o.At(2, 1).attributes, 0x71);
  EXPECT_EQ(o.At(5, 1).attributes, 0x07) << "a cell not written keeps the cleared screen's";
  o.Apply("\033[97;104mz\033[1;31;40mb\033[0;7;36mr");
  EXPECT_EQ(o.At(5, 1).attributes, 0x9F) << "bright white on bright blue";
  EXPECT_EQ(o.At(6, 1).attributes, 0x0C) << "bold is the bright foreground";
  EXPECT_EQ(o.At(7, 1).attributes, 0x30) << "reverse: cyan behind, black in front";
  o.Apply("\033[2;4H\033[K");
  EXPECT_EQ(RowText(o, 1), "  #     ") << "the rest of the line cleared";
  EXPECT_EQ(RowText(o, 0), "F2      ");
}

TEST(ConsoleOutput, TheLastColumnWrapsOnlyWithTheNextCharacter) {
  ConsoleOutput o;
  o.Resize(4, 2);
  o.Apply("\033[1;1Habcd");
  EXPECT_EQ(o.CursorRow(), 0) << "after the last column the cursor waits there";
  o.Apply("\033[1;1Habcde");
  EXPECT_EQ(RowText(o, 1), "e   ");
  // The bottom-right cell is written without scrolling.
  o.Apply("\033[2;1Hwxyz");
  EXPECT_EQ(RowText(o, 0), "abcd");
  EXPECT_EQ(RowText(o, 1), "wxyz");
}

TEST(ConsoleOutput, CursorScreenSwitchesChangedRowsAndSplitSequences) {
  ConsoleOutput o;
  o.Resize(10, 5);
  ASSERT_TRUE(o.TakeChangedRows().has_value()) << "a new screen is all changed";
  EXPECT_FALSE(o.TakeChangedRows().has_value());
  o.Apply("\033[?1049h\033[?25l");
  EXPECT_EQ(o.TakeScreenSwitch(), std::optional<bool>(true));
  EXPECT_FALSE(o.TakeScreenSwitch().has_value()) << "told once";
  EXPECT_FALSE(o.CursorVisible());
  // A sequence and a character cut between two writes.
  o.Apply("\033[4;");
  o.Apply("6Hq\xe2\x95");
  o.Apply("\x90\033[?25h");
  EXPECT_EQ(o.At(5, 3).character, u'q');
  EXPECT_EQ(o.At(6, 3).character, u'\u2550');
  EXPECT_TRUE(o.CursorVisible());
  EXPECT_EQ(o.CursorRow(), 3);
  EXPECT_EQ(o.CursorColumn(), 7);
  const std::optional<ConsoleOutput::RowSpan> rows = o.TakeChangedRows();
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ(rows->first, 3);
  EXPECT_EQ(rows->last, 3);
  // What the subset does not know is read to its end and dropped; a
  // place beyond the screen is its edge.
  o.Apply("\033[38;5;200m\033]0;title\007\033[?1000h\033[99;99Hk\033[?1049l");
  EXPECT_EQ(o.At(9, 4).character, u'k');
  EXPECT_EQ(o.At(9, 4).attributes, 0x07);
  EXPECT_EQ(o.TakeScreenSwitch(), std::optional<bool>(false));
}

}  // namespace
}  // namespace qav
