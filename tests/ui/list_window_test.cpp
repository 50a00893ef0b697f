// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/list_window.h"
#include "ui_rig.h"

namespace qav::test {
namespace {

// "Line 0" .. "Line n-1".
std::vector<std::string> Lines(int n) {
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) lines.push_back("Line " + std::to_string(i));
  return lines;
}

std::string LineAt(const UiRig& rig, int row) {
  std::string s = rig.Span(row, 25, 55);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// The highlighted line and the first list row's line, while the list waits.
struct Seen {
  std::string selected, first;
};
Seen Look(const UiRig& rig) {
  Seen seen;
  for (int row = 14; row <= 39; ++row)
    if (rig.Attr(25, row) == 0x3E) seen.selected = LineAt(rig, row);
  seen.first = LineAt(rig, 14);
  return seen;
}

TEST(PrintListWindow, ShowsTheHeadingAndLinesAndPutsTheScreenBack) {
  UiRig rig;
  const std::vector<uint8_t> before = rig.Cells();
  std::vector<std::string> lines = Lines(3);
  lines.push_back("A line far too long for the box it stands in");
  rig.During([&] {
    EXPECT_EQ(rig.Span(11, 24, 43), "Frame 41 is used by:");
    EXPECT_EQ(rig.Span(12, 24, 46), "Select one to go there:");
    EXPECT_EQ(LineAt(rig, 14), "Line 0");
    EXPECT_EQ(rig.Attr(25, 14), 0x3E);
    EXPECT_EQ(rig.Attr(25, 15), 0x2F);
    EXPECT_EQ(LineAt(rig, 17), "A line far too long for the box");  // cut inside the frame
    EXPECT_EQ(LineAt(rig, 18), "");
    EXPECT_EQ(rig.Char(22, 9), 0xDA);
    EXPECT_EQ(rig.Char(58, 41), 0xD9);
    EXPECT_EQ(rig.Char(58, 13), 0x1E);
    EXPECT_EQ(rig.Char(58, 38), 0x1F);
  });
  rig.front->Key(key::Esc);
  const uint32_t free_before = rig.machine.heap.CoreLeft();
  EXPECT_EQ(PrintListWindow(rig.qav, "Frame 41 is used by:", lines), -1);
  EXPECT_EQ(rig.machine.heap.CoreLeft(), free_before);
  EXPECT_EQ(rig.Cells(), before);
}

// Keys move the selection and scroll the rows; Enter chooses, Esc and a
// right click cancel.
TEST(PrintListWindow, KeysMoveScrollAndChoose) {
  struct Case {
    const char* what;
    std::vector<uint8_t> scan_codes;  // extended keys before the last
    uint8_t last_key;                 // Enter, Esc, or 0 for a right click
    Seen seen;                        // before the last key
    int result;
  };
  const Case kCases[] = {
      {"Down twice", {scan::Down, scan::Down}, key::Enter, {"Line 2", "Line 0"}, 2},
      {"Up at the top stays", {scan::Up}, key::Enter, {"Line 0", "Line 0"}, 0},
      {"Down past the last row scrolls by one", std::vector<uint8_t>(26, scan::Down), key::Enter,
       {"Line 26", "Line 1"}, 26},
      {"PgDn", {scan::PgDn}, key::Enter, {"Line 26", "Line 14"}, 26},  // the last 26 lines
      {"End then Up", {scan::End, scan::Up}, key::Enter, {"Line 38", "Line 14"}, 38},
      {"End then Home", {scan::End, scan::Home}, key::Enter, {"Line 0", "Line 0"}, 0},
      {"PgDn then PgUp", {scan::PgDn, scan::PgUp}, key::Enter, {"Line 0", "Line 0"}, 0},
      {"Down past the end stays", {scan::End, scan::Down}, key::Enter, {"Line 39", "Line 14"}, 39},
      {"Esc", {scan::Down}, key::Esc, {"Line 1", "Line 0"}, -1},
      {"a right click", {scan::Down}, 0, {"Line 1", "Line 0"}, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    UiRig rig;
    for (uint8_t code : c.scan_codes) rig.front->Extended(code);
    Seen seen;
    rig.During([&] { seen = Look(rig); });
    if (c.last_key != 0) rig.front->Key(c.last_key);
    else rig.front->RightClick(10, 10);
    EXPECT_EQ(PrintListWindow(rig.qav, "heading", Lines(40)), c.result);
    EXPECT_EQ(seen.selected, c.seen.selected);
    EXPECT_EQ(seen.first, c.seen.first);
    EXPECT_EQ(rig.front->StepsLeft(), 0u);
  }
}

// One click selects a line; a second click on it within 6 ticks chooses it.
TEST(PrintListWindow, ADoubleClickChooses) {
  UiRig rig;
  rig.machine.clock.Set(100);
  // Columns and rows from 0: screen row 16 is list row 2.
  rig.front->Click(30, 15);
  Seen after_one;
  rig.During([&] { after_one = Look(rig); });
  rig.front->Ticks(6).Click(30, 15);  // too late for a double click
  rig.front->Click(30, 16);           // another line
  rig.front->Click(30, 16);           // the same line at once: chosen
  EXPECT_EQ(PrintListWindow(rig.qav, "heading", Lines(5)), 3);
  EXPECT_EQ(after_one.selected, "Line 2");
  EXPECT_EQ(rig.front->StepsLeft(), 0u);
}

TEST(PrintListWindow, ClicksOutsideTheLinesDoNothing) {
  UiRig rig;
  rig.front->Click(30, 20).Click(30, 20);  // list row 7: no line there
  rig.front->Click(60, 14).Click(60, 14);  // right of the box
  Seen seen;
  rig.During([&] { seen = Look(rig); });
  rig.front->Key(key::Esc);
  EXPECT_EQ(PrintListWindow(rig.qav, "heading", Lines(5)), -1);
  EXPECT_EQ(seen.selected, "Line 0");
}

TEST(PrintListWindow, AHeldScrollArrowTurnsPages) {
  UiRig rig;
  std::vector<std::string> firsts;
  rig.front->Mouse(57, 37, 1);  // the down arrow, held
  rig.During([&] { firsts.push_back(Look(rig).first); });
  for (int tick = 1; tick <= 8; ++tick) {
    rig.front->Ticks(1);
    rig.During([&] { firsts.push_back(Look(rig).first); });
  }
  rig.front->Mouse(57, 37, 0).Mouse(57, 12, 1);  // release; the up arrow
  rig.During([&] { firsts.push_back(Look(rig).first); });
  rig.front->Mouse(57, 12, 0).Key(key::Esc);
  EXPECT_EQ(PrintListWindow(rig.qav, "heading", Lines(100)), -1);
  ASSERT_EQ(firsts.size(), 10u);
  EXPECT_EQ(firsts[0], "Line 26");  // at the press
  EXPECT_EQ(firsts[7], "Line 26");  // nothing more until the 8th tick
  EXPECT_EQ(firsts[8], "Line 52");
  EXPECT_EQ(firsts[9], "Line 26");  // the up arrow at its press
}

}  // namespace
// The wheel scrolls three rows a notch, the selection keeping its row, and
// stops at either end.
TEST(PrintListWindow, TheWheelScrollsThreeRowsANotch) {
  UiRig rig;
  std::vector<Seen> seen;
  auto look = [&] { rig.During([&] { seen.push_back(Look(rig)); }); };
  rig.front->Extended(scan::Down);  // "Line 1" on the second row
  rig.front->Wheel(30, 20, 1);
  look();
  rig.front->Wheel(30, 20, 2);
  look();
  rig.front->Wheel(30, 20, 5);  // 15 rows asked, 5 left: the last 26 lines
  look();
  rig.front->Wheel(30, 20, -1);
  look();
  rig.front->Wheel(30, 20, -20);
  look();
  rig.front->Key(key::Enter);
  EXPECT_EQ(PrintListWindow(rig.qav, "heading", Lines(40)), 1);
  ASSERT_EQ(seen.size(), 5u);
  const Seen want[] = {{"Line 4", "Line 3"}, {"Line 10", "Line 9"}, {"Line 15", "Line 14"},
                       {"Line 12", "Line 11"}, {"Line 1", "Line 0"}};
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].selected, want[i].selected) << i;
    EXPECT_EQ(seen[i].first, want[i].first) << i;
  }
}

// A tab ends a column: every column but the last is padded to its widest
// entry, so the next one starts in one place on every line.
TEST(PrintListWindow, ColumnsAreAligned) {
  EXPECT_EQ(AlignColumns({"Thing 1\tFirst", "Thing 98\tInitial\tx", "no tab", "Frame 7\tA\tlonger"}),
            (std::vector<std::string>{"Thing 1   First", "Thing 98  Initial  x", "no tab", "Frame 7   A        longer"}));
  UiRig rig;
  rig.During([&] {
    EXPECT_EQ(LineAt(rig, 14), "Thing 1   Initial frame");
    EXPECT_EQ(LineAt(rig, 15), "Thing 98  Initial frame");
  });
  rig.front->Key(key::Esc);
  PrintListWindow(rig.qav, "heading", {"Thing 1\tInitial frame", "Thing 98\tInitial frame"});
}

// A wide list stands in a box centred around its width.
TEST(PrintListWindow, AWideListHasAWideBox) {
  UiRig rig;
  const std::vector<uint8_t> before = rig.Cells();
  const std::string line(80, 'w');
  rig.During([&] {
    EXPECT_EQ(rig.Char(2, 9), 0xDA);
    EXPECT_EQ(rig.Char(79, 41), 0xD9);
    EXPECT_EQ(rig.Char(79, 13), 0x1E);
    EXPECT_EQ(rig.Span(14, 5, 76), line.substr(0, 72));  // cut at the box's edge
    EXPECT_EQ(rig.Char(77, 14), ' ');
  });
  rig.front->Key(key::Esc);
  EXPECT_EQ(PrintListWindow(rig.qav, "heading", {line}, kWideListWindowWidth), -1);
  EXPECT_EQ(rig.Cells(), before);
}

}  // namespace qav::test
