// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/text_screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace qav {
namespace {

TEST(TextScreen, WritesWrapAtColumn80AndTheBottomRightCellScrolls) {
  TextScreen s;
  s.SetRows(50);
  s.SetAttribute(0x1F);
  s.GotoXY(79, 1);
  // Columns and rows count from 1: a and b fill columns 79 and 80, and c wraps to column 1 of row
  // 2.
  s.PutString("abc");
  EXPECT_EQ(s.CharAt(79, 1), 'a');
  EXPECT_EQ(s.CharAt(80, 1), 'b');
  EXPECT_EQ(s.CharAt(1, 2), 'c');
  EXPECT_EQ(s.AttrAt(1, 2), 0x1F);
  s.GotoXY(1, 3);
  s.PutString("row3");
  s.GotoXY(80, 50);
  // Writing the last cell scrolls at once, so z ends up in row 49 and the cursor waits at column 1
  // of row 50.
  s.PutChar('z');
  EXPECT_EQ(s.RowText(2).substr(0, 4), "row3") << "row 3 moved up one row";
  EXPECT_EQ(s.CharAt(80, 49), 'z');
  EXPECT_EQ(s.WhereY(), 50);
  EXPECT_EQ(s.WhereX(), 1);
}

// Only line feed, carriage return and backspace move the cursor; a bell,
// a tab and a form feed are stored as the characters they code.
TEST(TextScreen, OnlyThreeControlBytesMoveTheCursor) {
  TextScreen s;
  s.SetRows(50);
  s.GotoXY(10, 5);
  // The backspace steps back onto d, so E replaces it in column 16. The line feed also returns to
  // column 1: G lands there although F left the cursor in column 2.
  s.PutString("a\ab\tc\fd\bE\rF\nG");
  EXPECT_EQ(s.RowText(5).substr(0, 16), std::string("F        a\ab\tc\fE"));
  EXPECT_EQ(s.RowText(6).substr(0, 2), "G ");
}

TEST(TextScreen, SavedRectangleComesBackExactly) {
  TextScreen s;
  s.SetRows(50);
  s.GotoXY(10, 10);
  s.SetAttribute(0x2E);
  s.PutString("hello");
  // 5 columns by 2 rows, both corners included, at 2 bytes a cell: the character, then its
  // attribute.
  std::vector<uint8_t> saved(5 * 2 * 2);
  s.SaveRect(10, 10, 14, 11, saved.data());
  EXPECT_EQ(saved[0], 'h');
  EXPECT_EQ(saved[1], 0x2E);
  s.GotoXY(10, 10);
  s.SetAttribute(0x07);
  s.PutString("xxxxx");
  s.RestoreRect(10, 10, 14, 11, saved.data());
  EXPECT_EQ(s.RowText(10).substr(9, 5), "hello");
  EXPECT_EQ(s.AttrAt(14, 10), 0x2E);
}

TEST(TextScreen, ClearToEndOfLineBlanksFromTheCursor) {
  TextScreen s;
  s.SetRows(25);
  s.PutString("File exists!  Overwrite?  ");
  s.GotoXY(5, 1);
  s.ClearToEndOfLine();
  // The cursor's own cell is cleared too: columns 5 to 80 make 76 blanks.
  EXPECT_EQ(s.RowText(1), "File" + std::string(76, ' '));
}

}  // namespace
}  // namespace qav
