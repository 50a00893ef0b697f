// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>

#include "data/tables.h"
#include "ui/popups.h"
#include "ui_rig.h"

namespace qav::test {
namespace {

// Drives PrintGoWindow, a list of names in sorted order that returns the chosen name's index in
// kThingNames, or -1 when cancelled. Tests queue input on the front end with snapshots in between,
// and the script plays when PrintGoWindow is called. Look reads the list from the screen into a
// ListView, which outlives the popup and can be compared afterwards. ThingIndex turns a name from
// the screen back into the index the window should return.
int ThingIndex(std::string_view name) {
  const auto it = std::find(kThingNames.begin(), kThingNames.end(), name);
  // A name that is not found gives -2, so a misread name cannot pass for the -1 of a cancelled
  // window.
  return it == kThingNames.end() ? -2 : static_cast<int>(it - kThingNames.begin());
}

// Holds copies of what was on the screen, because the popup restores the cells when it closes.
struct ListView {
  int selectedRow = 0;  // screen row of the highlighted name, 0 if none
  std::string selected;
  std::string first, last;  // the names on list rows 14 and 39
};

std::string NameAt(const UiRig& rig, int row) {
  std::string s = rig.Span(row, 31, 49);
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an empty
  // string.
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// The selection is recognised by attribute 0x3E in the first name column. The 26 list rows are 14
// to 39; if none is highlighted, selectedRow stays 0.
ListView Look(const UiRig& rig) {
  ListView v;
  for (int row = 14; row <= 39; ++row)
    if (rig.Attr(31, row) == 0x3E) {
      v.selectedRow = row;
      v.selected = NameAt(rig, row);
    }
  v.first = NameAt(rig, 14);
  v.last = NameAt(rig, 39);
  return v;
}

// For tests that don't depend on number entry; -1 is the answer that keeps the list open.
const GoToNumberFn kNoNumber = [](uint8_t) -> int16_t { return -1; };

TEST(PrintGoWindow, OpensAtTheTopOfTheAlphabetAndRestoresTheScreen) {
  UiRig rig;
  const std::vector<uint8_t> before = rig.Cells();
  ListView opened;
  rig.During([&] {
    opened = Look(rig);
    EXPECT_EQ(rig.Span(11, 29, 52), "Select a Thing to go to,");
    EXPECT_EQ(rig.Span(12, 29, 51), "or type a Thing number:");
    EXPECT_EQ(rig.Char(54, 13), 0x1E);
    EXPECT_EQ(rig.Char(54, 38), 0x1F);
    EXPECT_EQ(rig.Char(27, 9), 0xDA);
    EXPECT_EQ(rig.Char(54, 41), 0xD9);
  });
  rig.front->Key(key::Esc);
  const uint32_t free_before = rig.machine.heap.CoreLeft();
  EXPECT_EQ(PrintGoWindow(rig.qav, kNoNumber), -1);
  EXPECT_EQ(rig.machine.heap.CoreLeft(), free_before);
  EXPECT_EQ(opened.selectedRow, 14);
  EXPECT_EQ(opened.selected, "Arrow Fragment");
  EXPECT_EQ(rig.Cells(), before);
}

TEST(PrintGoWindow, SortsInByteOrderAndReturnsTheThingIndex) {
  UiRig rig;
  // Lower-case input finds capitalised names, and of the names that begin this way the first in
  // sorted order is selected.
  rig.front->Text("chicken");
  ListView v;
  rig.During([&] { v = Look(rig); });
  rig.front->Extended(scan::Down);
  ListView after_down;
  rig.During([&] { after_down = Look(rig); });
  rig.front->Key(key::Enter);
  const int16_t chosen = PrintGoWindow(rig.qav, kNoNumber);
  // Case-sensitive order: the blank sorts before the comma.
  EXPECT_EQ(v.selected, "Chicken Feather");
  EXPECT_EQ(after_down.selected, "Chicken, Monster");
  EXPECT_EQ(chosen, ThingIndex("Chicken, Monster"));
}

TEST(PrintGoWindow, TypeAheadSearch) {
  struct Case {
    const char* typed;
    const char* selected;
    int selectedRow;      // 0: don't care
    const char* firstRow;  // nullptr: don't care
  };
  // The search selects the first name not below the typed text. "abcdef..." matches no name but
  // sorts before "Arrow Fragment", so the top of the list is chosen; '\b' takes back the "X" and
  // leaves "cli".
  const Case cases[] = {
      {"b", "Bag of Holding", 0, "Arrow Fragment"},  // no scrolling needed
      {"m", "Mace", 27, nullptr},                     // scrolled onto the 14th row
      {"cli", "Clink", 0, nullptr},
      {"CLI", "Clink", 0, nullptr},
      {"cr", "Crystal Vial", 0, nullptr},
      {"w", "Wall Torch", 0, nullptr},
      {"zzz", nullptr, 39, nullptr},  // past every name: the last one
      {"cliX\b", "Clink", 0, nullptr},
      {"abcdefghijklmnopqrstuvwxyz", "Arrow Fragment", 14, nullptr},  // at most 18 characters count
  };
  // The view after End serves as the reference for searches that land near the end of the list.
  ListView end;
  {
    UiRig rig;
    rig.front->Extended(scan::End);
    rig.During([&] { end = Look(rig); });
    rig.front->Key(key::Esc);
    PrintGoWindow(rig.qav, kNoNumber);
    EXPECT_EQ(end.selectedRow, 39);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    UiRig rig;
    rig.front->Text(c.typed);
    ListView v;
    rig.During([&] { v = Look(rig); });
    rig.front->Key(key::Enter);
    const int16_t chosen = PrintGoWindow(rig.qav, kNoNumber);
    if (c.selected != nullptr) { EXPECT_EQ(v.selected, c.selected); }
    if (c.selectedRow != 0) { EXPECT_EQ(v.selectedRow, c.selectedRow); }
    if (c.firstRow != nullptr) { EXPECT_EQ(v.first, c.firstRow); }
    EXPECT_NE(v.selectedRow, 0);
    // Enter must return the name that was highlighted, also in the cases that leave its row open.
    EXPECT_EQ(chosen, ThingIndex(v.selected));
    if (std::string(c.typed) == "w" || std::string(c.typed) == "zzz") {
      // For "w" and "zzz" the 14th-row placement would scroll past the end, so the list stops at
      // its last full page.
      EXPECT_EQ(v.first, end.first);
    }
    if (std::string(c.typed) == "zzz") { EXPECT_EQ(v.selected, end.selected); }
  }
}

TEST(PrintGoWindow, CrystalVialIsThingZeroByNameAndByNumber) {
  UiRig rig;
  rig.front->Text("crys").Key(key::Enter);
  // Index 0 is a valid choice and must not be mistaken for a refusal, which is -1.
  EXPECT_EQ(PrintGoWindow(rig.qav, kNoNumber), 0);

  std::vector<uint8_t> digits;
  rig.front->Key('7').Key('1');
  // The callback gets the typed digit. A result of -1 keeps the list waiting for the next key,
  // while 0 closes it and becomes the window's result.
  const int16_t chosen = PrintGoWindow(rig.qav, [&](uint8_t digit) -> int16_t {
    digits.push_back(digit);
    return digit == '1' ? 0 : -1;  // 7 is refused (or cancelled): the list stays
  });
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(digits, (std::vector<uint8_t>{'7', '1'}));
}

TEST(PrintGoWindow, SearchLandingJustBelowTheLastRowBringsItToTheFourteenthRow) {
  // Comparing std::string values orders them by byte, the same order the window uses.
  std::vector<std::string> sorted(kThingNames.begin(), kThingNames.end());
  std::sort(sorted.begin(), sorted.end());
  UiRig rig;
  // Index 26 would be on row 14 + 26 = 40, one past the list. Placing it on row 27 makes 26 - 13 =
  // 13 the new top.
  rig.front->Text(sorted[26]);  // the name one row below the opening view
  ListView v;
  rig.During([&] { v = Look(rig); });
  rig.front->Key(key::Enter);
  EXPECT_EQ(PrintGoWindow(rig.qav, kNoNumber), ThingIndex(sorted[26]));
  EXPECT_EQ(v.selected, sorted[26]);
  EXPECT_EQ(v.selectedRow, 27);
  EXPECT_EQ(v.first, sorted[13]);
}

TEST(PrintGoWindow, ARefusedOrCancelledNumberLeavesTheListAsItWas) {
  UiRig rig;
  std::vector<uint8_t> shown, after;
  rig.front->Text("m");
  // Snapshots of the whole screen, taken before and after the digit, so a change outside the list
  // would show as well.
  rig.During([&] { shown = rig.Cells(); });
  rig.front->Key('7');
  rig.During([&] { after = rig.Cells(); });
  rig.front->Key(key::Enter);
  const int16_t chosen = PrintGoWindow(rig.qav, [](uint8_t) -> int16_t { return -1; });
  EXPECT_EQ(after, shown);
  EXPECT_EQ(chosen, ThingIndex("Mace"));
}

TEST(PrintGoWindow, ScrollingKeys) {
  UiRig rig;
  std::vector<ListView> views;
  // Queues a snapshot; views is filled later, while PrintGoWindow runs, and its size is checked
  // before it is indexed.
  auto look = [&] { rig.During([&] { views.push_back(Look(rig)); }); };
  rig.front->Extended(scan::PgDn);
  look();
  rig.front->Extended(scan::Up);
  look();
  rig.front->Extended(scan::Home).Extended(scan::Up);
  look();
  rig.front->Extended(scan::PgUp);
  look();
  // From row 14, 25 Downs reach row 39 and the 26th scrolls by one. The selection is then the 27th
  // name, the same one a single page down selects.
  for (int i = 0; i < 26; ++i) rig.front->Extended(scan::Down);
  look();
  rig.front->Extended(scan::End).Extended(scan::Down).Extended(scan::PgDn);
  look();
  rig.front->Extended(scan::F5).Key(key::Esc);
  PrintGoWindow(rig.qav, kNoNumber);
  ASSERT_EQ(views.size(), 6u);
  EXPECT_EQ(views[0].selectedRow, 14);  // a page down: the 27th name on top, selected
  EXPECT_NE(views[0].first, "Arrow Fragment");
  EXPECT_EQ(views[1].selectedRow, 14);  // Up from the top row scrolls back one
  EXPECT_NE(views[1].first, views[0].first);
  EXPECT_EQ(views[2].selected, "Arrow Fragment");
  EXPECT_EQ(views[3].selected, "Arrow Fragment");
  EXPECT_EQ(views[4].selectedRow, 39);  // 26 Downs: scrolled by one row
  EXPECT_EQ(views[4].selected, views[0].selected);
  EXPECT_EQ(views[5].selectedRow, 39);  // at the end nothing moves further
}

// The wheel scrolls the names three rows a notch; the selection keeps its
// row, and the list stops at its ends.
TEST(PrintGoWindow, TheWheelScrollsThreeRowsANotch) {
  std::vector<std::string> sorted(kThingNames.begin(), kThingNames.end());
  std::sort(sorted.begin(), sorted.end());
  UiRig rig;
  std::vector<ListView> views;
  auto look = [&] { rig.During([&] { views.push_back(Look(rig)); }); };
  // Two notches move the top from 0 to 6, one back makes it 3, and 100 would make it 303 but stop
  // at 160 - 26 = 134.
  rig.front->Wheel(40, 20, 2);
  look();
  rig.front->Wheel(40, 20, -1);
  look();
  rig.front->Wheel(40, 20, 100);
  look();
  rig.front->Key(key::Enter);
  // Row 14 is still the selected one, so Enter returns the name now on top.
  EXPECT_EQ(PrintGoWindow(rig.qav, kNoNumber), ThingIndex(sorted[134]));
  ASSERT_EQ(views.size(), 3u);
  const size_t tops[] = {6, 3, 134};  // the last top: 160 names, 26 rows
  for (size_t i = 0; i < views.size(); ++i) {
    EXPECT_EQ(views[i].selectedRow, 14) << i;
    EXPECT_EQ(views[i].first, sorted[tops[i]]) << i;
  }
  EXPECT_EQ(views[2].last, sorted.back());
}

TEST(PrintGoWindow, HeldArrowTurnsAPageAtOnceThenEveryFourTicksFromTheEighth) {
  UiRig rig;
  std::vector<std::string> tops;  // the name on the first list row after each tick
  // Mouse positions count from zero: 53,37 is the down arrow at column 54, row 38.
  rig.front->Mouse(53, 37, 1);
  // Taken before any tick passes, to show the page that turns on the press itself.
  rig.During([&] { tops.push_back(NameAt(rig, 14)); });
  for (int tick = 1; tick <= 13; ++tick) {
    rig.front->Ticks(1);
    rig.During([&] { tops.push_back(NameAt(rig, 14)); });
  }
  rig.front->Mouse(53, 37, 0).Mouse(53, 37, 1);  // release and press again
  rig.During([&] { tops.push_back(NameAt(rig, 14)); });
  rig.front->Mouse(53, 37, 0).Key(key::Esc);
  EXPECT_EQ(PrintGoWindow(rig.qav, kNoNumber), -1);

  ASSERT_EQ(tops.size(), 15u);
  std::vector<int> pages;  // how many pages had turned at each tick
  int page = 1;
  for (size_t t = 0; t < tops.size(); ++t) {
    // Counting starts at 1 for the turn on the press. A turn is seen as a change of the top name;
    // with 26-row pages even the fourth turn reaches only index 104, short of the last top at 134,
    // so no turn goes unnoticed.
    if (t > 0 && tops[t] != tops[t - 1]) ++page;
    pages.push_back(page);
  }
  EXPECT_NE(tops[0], "Arrow Fragment");
  // Turns come at ticks 8 and 12. The last entry is the second press, which turns a page at once
  // instead of continuing the old rhythm.
  EXPECT_EQ(pages, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 4}));
}

TEST(PrintGoWindow, ClicksOnTheList) {
  UiRig rig;
  rig.front->Click(47, 13);  // column 48: beside the names, nothing
  // A click on a name chooses it directly, with no Enter needed.
  rig.front->Click(30, 13);  // column 31 of row 14: the name on top
  EXPECT_EQ(PrintGoWindow(rig.qav, kNoNumber), ThingIndex("Arrow Fragment"));

  UiRig rig2;
  ListView v;
  rig2.During([&] { v = Look(rig2); });
  rig2.front->Click(46, 38);  // column 47 of row 39
  const int16_t chosen = PrintGoWindow(rig2.qav, kNoNumber);
  EXPECT_EQ(chosen, ThingIndex(v.last));

  UiRig rig3;
  // The two clicks hit rows 13 and 40, just above and below the list, and are ignored; the right
  // click cancels. No steps left over means that neither click closed the window early.
  rig3.front->Click(30, 12).Click(30, 39).RightClick(40, 20);
  EXPECT_EQ(PrintGoWindow(rig3.qav, kNoNumber), -1);
  EXPECT_EQ(rig3.front->StepsLeft(), 0u);
}

}  // namespace
}  // namespace qav::test
