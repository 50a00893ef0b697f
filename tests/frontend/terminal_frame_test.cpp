// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's text frames: what is sent for a screen drawn afresh and
// for a few changed cells, read through control strings that name
// themselves.
#include "frontend/terminal_frame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace qav {
namespace {

// Controls as readable names, so that an expected frame can be written out as a string. Rows and
// columns count from 0; <f> and <b> carry a hexadecimal digit of the 16 text colours, <F> and <G>
// a decimal colour number for pictures.
TextControls NamedControls() {
  TextControls c;
  c.reset = "<0>";
  c.clear = "<C>";
  c.showCursor = "<S>";
  c.hideCursor = "<H>";
  c.moveTo = [](int row, int column) { return "<" + std::to_string(row) + "," + std::to_string(column) + ">"; };
  for (int v = 0; v < 16; ++v) {
    char name[8];
    std::snprintf(name, sizeof name, "<f%X>", v);
    c.foreground[static_cast<size_t>(v)] = name;
    std::snprintf(name, sizeof name, "<b%X>", v);
    c.background[static_cast<size_t>(v)] = name;
  }
  c.setForeground = [](int colour) { return "<F" + std::to_string(colour) + ">"; };
  c.setBackground = [](int colour) { return "<G" + std::to_string(colour) + ">"; };
  c.bold = "<B>";
  c.reverse = "<R>";
  // Glyphs are the bytes themselves, so the text in an expected frame reads as it was put into the
  // cells.
  for (int b = 0; b < 256; ++b) {
    c.glyphs[static_cast<size_t>(b)] = std::string(1, static_cast<char>(b));
    c.oneColumn[static_cast<size_t>(b)] = true;
  }
  c.oneColumn['W'] = false;  // stands for a glyph the terminal shows two columns wide
  return c;
}

// Two rows of blanks in attribute 0x17, the cursor hidden.
DisplaySnapshot Blank(int rows = 2) {
  DisplaySnapshot s;
  s.mode = VideoMode::Text80x50;
  s.rows = rows;
  // A row is 80 cells of two bytes, the character and then its attribute.
  s.cells.assign(static_cast<size_t>(rows) * 160, 0);
  for (size_t i = 0; i < s.cells.size(); i += 2) {
    s.cells[i] = ' ';
    s.cells[i + 1] = 0x17;
  }
  return s;
}

// Column and row count from 1, unlike the move controls. Cell (80, 2) is at (80 + 79) * 2 = 318,
// the last pair of a two-row screen. There is no range check: callers keep to 1..80 and 1..rows.
void Put(DisplaySnapshot& s, int column, int row, char ch, uint8_t attr) {
  const size_t i = (static_cast<size_t>(row - 1) * 80 + static_cast<size_t>(column - 1)) * 2;
  s.cells[i] = static_cast<uint8_t>(ch);
  s.cells[i + 1] = attr;
}

// A null shown means that the terminal's contents are unknown. cursor_visible goes in as the
// terminal's present state and comes back as the state after the frame.
std::string Frame(const DisplaySnapshot* shown, const DisplaySnapshot& shot, bool* cursor_visible,
                  int terminal_rows = 50, int terminal_columns = 80) {
  std::string out;
  AppendTextFrame(NamedControls(), shown, shot, terminal_rows, terminal_columns, cursor_visible, &out);
  return out;
}

TEST(TerminalFrame, AnUnknownScreenIsClearedAndEveryCellDrawnRowByRow) {
  DisplaySnapshot shot = Blank();
  Put(shot, 1, 1, 'A', 0x4F);
  bool cursor_visible = true;
  const std::string out = Frame(nullptr, shot, &cursor_visible);
  // Home after the clear: no move for the first cell; one for the next row.
  const std::string expected =
      "<0><C><0><fF><b4>A<f7><b1>" + std::string(79, ' ') + "<1,0>" + std::string(80, ' ') + "<0><H>";
  // Attribute 0x4F splits into foreground F and background 4. The blanks' colours are sent once,
  // since they carry over the move to the second row.
  EXPECT_EQ(out, expected);
  EXPECT_FALSE(cursor_visible);

  // A change of the number of rows (the farewell's 80 x 25) starts afresh too.
  const DisplaySnapshot fewer = Blank(1);
  cursor_visible = false;
  EXPECT_EQ(Frame(&shot, fewer, &cursor_visible).substr(0, 6), "<0><C>");
}

TEST(TerminalFrame, OnlyChangedCellsAreSentEachRunAfterOneMove) {
  const DisplaySnapshot shown = Blank();
  // Changes count from 1 and moves from 0, so column 6 of row 1 is <0,5>. Colours last across
  // runs: "two runs" sets them once for three moves. After 'W' the terminal's column can't be
  // relied on, so 'z' gets a move of its own though it is adjacent.
  const struct {
    const char* what;
    std::vector<std::tuple<int, int, char, uint8_t>> changes;  // column, row, character, attribute
    std::string expected;
  } cases[] = {
      {"nothing changed", {}, ""},
      {"one cell", {{6, 1, 'x', 0x17}}, "<0,5><0><f7><b1>x<0>"},
      {"a run in one colour", {{6, 2, 'a', 0x1F}, {7, 2, 'b', 0x1F}, {8, 2, 'c', 0x1F}}, "<1,5><0><fF><b1>abc<0>"},
      {"the foreground alone changes", {{1, 1, 'a', 0x1F}, {2, 1, 'b', 0x1E}}, "<0,0><0><fF><b1>a<fE>b<0>"},
      {"the background alone changes", {{1, 1, 'a', 0x1F}, {2, 1, 'b', 0x4F}}, "<0,0><0><fF><b1>a<b4>b<0>"},
      {"two runs", {{3, 1, 'a', 0x17}, {10, 1, 'b', 0x17}, {1, 2, 'c', 0x17}}, "<0,2><0><f7><b1>a<0,9>b<1,0>c<0>"},
      {"only the attribute", {{4, 2, ' ', 0x71}}, "<1,3><0><f1><b7> <0>"},
      {"after a wide glyph", {{1, 1, 'W', 0x17}, {2, 1, 'z', 0x17}}, "<0,0><0><f7><b1>W<0,1>z<0>"},
  };
  for (const auto& c : cases) {
    DisplaySnapshot shot = shown;
    for (const auto& [column, row, ch, attr] : c.changes) Put(shot, column, row, ch, attr);
    bool cursor_visible = false;
    EXPECT_EQ(Frame(&shown, shot, &cursor_visible), c.expected) << c.what;
  }
}

TEST(TerminalFrame, AChangeOfStyleStartsFromTheNormalAttributes) {
  // Bold cannot be switched off alone: leaving it starts again from reset.
  TextControls controls = NamedControls();
  controls.style[0x1F] = TextControls::kBold;
  controls.style[0x70] = TextControls::kReverse;
  // A from of -1 stands for unknown attributes, so everything is set. A change of style resets
  // first, which drops the colours too, so both are sent again; 0x17 to 0x47 keeps style and
  // foreground and sends the background alone.
  const struct {
    int from;
    uint8_t to;
    const char* expected;
  } cases[] = {
      {-1, 0x17, "<0><f7><b1>"},     {0x17, 0x1F, "<0><B><fF><b1>"}, {0x1F, 0x17, "<0><f7><b1>"},
      {0x1F, 0x1F, ""},              {0x17, 0x70, "<0><R><f0><b7>"}, {0x17, 0x47, "<b4>"},
  };
  for (const auto& c : cases) {
    std::string out;
    controls.AppendAttributeChange(c.from, c.to, &out);
    EXPECT_EQ(out, c.expected) << c.from << " -> " << int{c.to};
  }
}

TEST(TerminalFrame, TheBottomRightCellIsLeftOutWhereWritingItWouldScroll) {
  const DisplaySnapshot shown = Blank();
  DisplaySnapshot shot = shown;
  Put(shot, 79, 2, 'a', 0x17);
  Put(shot, 80, 2, 'b', 0x17);
  TextControls controls = NamedControls();
  // On a two-row terminal cell (80, 2) is the bottom right one, so 'b' is held back while 'a'
  // beside it is still drawn.
  controls.lastCellScrolls = true;
  bool cursor_visible = false;
  std::string out;
  AppendTextFrame(controls, &shown, shot, 2, 80, &cursor_visible, &out);
  EXPECT_EQ(out, "<1,78><0><f7><b1>a<0>");
  out.clear();
  // With a third row below, the same cell no longer ends the screen and is sent even with the flag
  // set.
  AppendTextFrame(controls, &shown, shot, 3, 80, &cursor_visible, &out);  // a taller terminal
  EXPECT_EQ(out, "<1,78><0><f7><b1>ab<0>");
  controls.lastCellScrolls = false;
  out.clear();
  AppendTextFrame(controls, &shown, shot, 2, 80, &cursor_visible, &out);
  EXPECT_EQ(out, "<1,78><0><f7><b1>ab<0>");
}

TEST(TerminalFrame, TheCursorIsPlacedAfterTheCellsAndShownOrHiddenOnlyWhenThatChanges) {
  const DisplaySnapshot hidden = Blank();
  DisplaySnapshot typing = hidden;
  typing.cursorShown = true;
  typing.cursorColumn = 12;
  typing.cursorRow = 2;
  Put(typing, 11, 2, '7', 0x2F);
  bool cursor_visible = false;
  // Drawing cells moves the terminal's cursor, so it is placed after them: column 12 of row 2 is
  // <1,11>. It is shown last, once it is in position.
  EXPECT_EQ(Frame(&hidden, typing, &cursor_visible), "<1,10><0><fF><b2>7<0><1,11><S>");
  EXPECT_TRUE(cursor_visible);

  DisplaySnapshot next = typing;
  Put(next, 12, 2, '8', 0x2F);
  next.cursorColumn = 13;
  // The cursor is already visible, so it is moved but <S> is not repeated.
  EXPECT_EQ(Frame(&typing, next, &cursor_visible), "<1,11><0><fF><b2>8<0><1,12>");

  // Both typed cells go back to blanks in 0x17. A hidden cursor needs no placing, so <H> follows
  // with no move.
  EXPECT_EQ(Frame(&next, hidden, &cursor_visible), "<1,10><0><f7><b1>  <0><H>");
  EXPECT_FALSE(cursor_visible);
}

// Mode 13h: a picture two rows of three cells.
Picture SmallPicture() {
  Picture p;
  p.rows = 2;
  p.columns = 3;
  p.cells.assign(6, PictureCell{U'u', 16, 16});
  return p;
}

TEST(TerminalFrame, PicturesAreSentAsTheirChangedCellsInTheirColourNumbers) {
  Picture picture = SmallPicture();
  picture.cells[1] = {U'u', 196, 16};
  // Cells run row by row, three to a row, so index 5 is the last cell of the second row.
  picture.cells[5] = PictureCell{};  // the terminal's own blank
  bool cursor_visible = true;
  std::string out;
  AppendPictureFrame(NamedControls(), nullptr, picture, &cursor_visible, &out);
  // The clear has already left the terminal's own blank in cell 5, so nothing is sent for it.
  // Around cell 1 the foreground alone changes, and <G16> is not repeated.
  EXPECT_EQ(out, "<H><0><C><F16><G16>u<F196>u<F16>u<1,0>uu<0>");
  EXPECT_FALSE(cursor_visible);

  // One pixel changes colour, and a cell goes back to the terminal's own.
  Picture next = picture;
  next.cells[4] = {U'u', 21, 16};
  next.cells[2] = PictureCell{};
  out.clear();
  AppendPictureFrame(NamedControls(), &picture, next, &cursor_visible, &out);
  // Cell 2 held a picture glyph, so its blank must now be written, after a reset to the terminal's
  // own colours. That reset is why cell 4 needs both its colours, although its background is
  // unchanged.
  EXPECT_EQ(out, "<0,2><0> <1,1><F21><G16>u<0>");

  out.clear();
  // An unchanged picture sends nothing at all, not even the closing reset.
  AppendPictureFrame(NamedControls(), &next, next, &cursor_visible, &out);
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace qav
