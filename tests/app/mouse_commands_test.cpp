// SPDX-License-Identifier: GPL-2.0-or-later
// The main loop with the mouse: held scroll arrows, single and double
// clicks, the menu and status bars, list rows, and clicks on names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/tables.h"
#include "demo_game.h"
#include "editor_fixture.h"
#include "platform/keyboard.h"

namespace qav::test {
namespace {

// The Frame page's arrows stand at (76, 8) and (76, 42): cells (75, 7) and
// (75, 41) counted from 0.
constexpr int kArrowX = 75, kUpArrowY = 7, kDownArrowY = 41;

// The calls before Run() queue steps, and the lambdas given to Check run when their turn comes.
// The locals they capture by reference must therefore live until Run() returns. A page is 38
// records, so the press and the repeats at ticks 9, 12 and 15 bring the top to 4 * 38 = 152.
TEST_F(EditorTest, HeldScrollArrowPagesAtThePressThenEveryThreeTicksAfterAPause) {
  Ext(scan::F3);
  std::vector<int> paged_at;  // ticks since the press at which the list paged
  int last_top = 0;
  // Builds a check for tick t. It takes t by value because the loop has moved on by the time the
  // check runs, while the list and the last top are shared between the checks by reference.
  auto note = [&paged_at, &last_top](int t) {
    return [&paged_at, &last_top, t](Qav& q) {
      const int top = q.View(EditorKind::Frame).top;
      if (top != last_top) paged_at.push_back(t);
      last_top = top;
    };
  };
  Script().Mouse(kArrowX, kDownArrowY, 1);
  Check(note(0));
  // Single ticks with a check after each tie a page to its exact tick. After 15 the next repeat
  // would fall on 18, so stopping at 16 adds nothing.
  for (int t = 1; t <= 16; ++t) {
    Script().Ticks(1);
    Check(note(t));
  }
  Script().Mouse(kArrowX, kDownArrowY, 0);
  Check([&paged_at](Qav& q) {
    EXPECT_EQ(paged_at, (std::vector<int>{0, 9, 12, 15}));
    EXPECT_EQ(q.View(EditorKind::Frame).top, 4 * 38);
    EXPECT_EQ(q.View(EditorKind::Frame).current, 4 * 38);
    // Clearing has to be a queued step too: done directly in the test body, it would run before
    // anything was recorded. last_top stays at 152, so the next press is noted as a change.
    paged_at.clear();
  });
  // Pressing again starts over: a page at once, then the pause.
  Script().Ticks(2);
  Script().Mouse(kArrowX, kDownArrowY, 1);
  Check(note(0));
  // Eight ticks end just short of the first repeat at 9, so the press alone pages, from 152 to
  // 190.
  for (int t = 1; t <= 8; ++t) {
    Script().Ticks(1);
    Check(note(t));
  }
  Script().Mouse(kArrowX, kDownArrowY, 0);
  Check([&paged_at](Qav& q) {
    EXPECT_EQ(paged_at, (std::vector<int>{0}));
    EXPECT_EQ(q.View(EditorKind::Frame).top, 5 * 38);
  });
  // The up arrow pages back.
  Script().Click(kArrowX, kUpArrowY);
  Check([](Qav& q) { EXPECT_EQ(q.View(EditorKind::Frame).top, 4 * 38); });
  Key(key::Esc);
  Run();
}

// On a form the arrows move by one record, not by a screenful: 0 to 1 and back to 0.
TEST_F(EditorTest, FormPageArrowsStepThroughRecords) {
  // The Thing page's arrows: (77, 5) and (77, 23).
  Script().Click(76, 22);
  Check([](Qav& q) { EXPECT_EQ(q.View(EditorKind::Thing).current, 1); });
  Script().Ticks(10);
  Script().Click(76, 4);
  Check([](Qav& q) { EXPECT_EQ(q.View(EditorKind::Thing).current, 0); });
  Key(key::Esc);
  Run();
}

// The second click edits if it comes at most 5 ticks after the first; the cases 5 and 6 stand on
// both sides of that limit.
TEST_F(EditorTest, ClickSelectsAndAQuickSecondClickEdits) {
  Ext(scan::F3);
  // "Duration", field 5 of the Frame page, takes columns 51..59.
  struct Case {
    uint32_t gap_ticks;
    bool edits;
  };
  const Case cases[] = {{0, true}, {5, true}, {6, false}, {20, false}};
  for (const Case& c : cases) {
    // Ten ticks exceed the limit of 5, so the first click of a case cannot pair with the last
    // click of the case before.
    Script().Ticks(10);  // far from the previous click
    Script().Click(55, 10);
    Check([](Qav& q) {
      const PageView& v = q.View(EditorKind::Frame);
      EXPECT_EQ(v.field, 5);
      // The list starts at cell row 7, so a click on row 10 selects the record 10 - 7 = 3 below
      // the top.
      EXPECT_EQ(v.current, v.top + 3);
    });
    Script().Ticks(c.gap_ticks);
    Script().Click(55, 10);
    Check([this, c](Qav&) { EXPECT_EQ(Shows("Duration:"), c.edits) << "gap " << c.gap_ticks; });
    // Sent just when a prompt is open, since on the page itself Esc would leave the editor and the
    // remaining cases would not run.
    if (c.edits) Key(key::Esc);  // cancels the prompt
  }
  Check([this](Qav& q) {
    EXPECT_EQ(q.changesPending, 0);
    // Attr counts cells from 1 and Click from 0, so row 11 here is the clicked row 10.
    EXPECT_EQ(s.Attr(52, 11), 0x2E);  // the bar on field 5 of list row 3
  });
  Key(key::Esc);
  Run();
}

// Row 12 is record 12 - 7 = 5 while the list is at its top. The stored value counts as a pending
// change, so the closing Esc asks first and needs the 'y'.
TEST_F(EditorTest, DoubleClickEditStoresTheValue) {
  Ext(scan::F3);
  Script().Click(55, 12);
  Script().Ticks(2);
  Script().Click(55, 12);
  Script().Text("77");
  Key(key::Enter);
  Check([](Qav& q) {
    EXPECT_EQ(q.tables.Frame(5).Field(frame_field::Duration), 77);
    EXPECT_EQ(q.changesPending, 1);
  });
  Key(key::Esc);
  Key('y');
  Run();
}

TEST_F(EditorTest, MenuBarLabelsSwitchPages) {
  struct Case {
    int x;
    EditorKind page;  // ThingList: nothing happened
  };
  // Columns count from 0. The cases probe the edges of the labels: Frame, for example, answers at
  // 12 and 20 but not at 11 and 21.
  const Case cases[] = {
      {0, EditorKind::ThingList},  {1, EditorKind::Thing},      {9, EditorKind::Thing},
      {10, EditorKind::ThingList}, {11, EditorKind::ThingList}, {12, EditorKind::Frame},
      {20, EditorKind::Frame},     {21, EditorKind::ThingList}, {23, EditorKind::Weapon},
      {32, EditorKind::Weapon},    {34, EditorKind::ThingList}, {35, EditorKind::Sound},
      {43, EditorKind::Sound},     {46, EditorKind::Sprite},    {55, EditorKind::Sprite},
      {57, EditorKind::ThingList}, {58, EditorKind::Text},      {64, EditorKind::Text},
      {65, EditorKind::ThingList}, {67, EditorKind::Pointer},   {78, EditorKind::Pointer},
      {79, EditorKind::ThingList},
  };
  for (const Case& c : cases) {
    // Starting from a page that no label leads to shows whether the click acted. Without this,
    // column 9 would pass on the Thing page left by column 1 even if its click were ignored.
    Ext(scan::F9);  // the one page without a label
    Script().Ticks(10);
    Script().Click(c.x, 0);
    Check([c](Qav& q) { EXPECT_EQ(q.currentPage, c.page) << "column " << c.x; });
  }
  Key(key::Esc);
  Run();
}

TEST_F(EditorTest, StatusBarLabelsOpenHelpAndAbout) {
  enum class Opens { Nothing, Help, About };
  struct Case {
    int x;
    Opens opens;
  };
  // Help covers columns 7 to 16 and About 31 to 49. Columns 61 and 72 lie just outside the quit
  // label, whose ends 62 and 71 are clicked separately.
  const Case cases[] = {
      {6, Opens::Nothing},  {7, Opens::Help},     {16, Opens::Help},    {17, Opens::Nothing},
      {30, Opens::Nothing}, {31, Opens::About},   {49, Opens::About},   {50, Opens::Nothing},
      {61, Opens::Nothing}, {72, Opens::Nothing}, {79, Opens::Nothing},
  };
  for (const Case& c : cases) {
    Script().Ticks(10);
    Script().Click(c.x, 49);
    Check([this, c](Qav&) {
      EXPECT_EQ(Shows("zap all changes"), c.opens == Opens::Help) << "column " << c.x;
      EXPECT_EQ(Shows("EXE name:"), c.opens == Opens::About) << "column " << c.x;
    });
    // Closes the help or about screen before the next case; with nothing open the key would go to
    // the main loop instead.
    if (c.opens != Opens::Nothing) Key(' ');
  }
  // No key follows in the script, so this click itself has to end the run.
  Script().Click(62, 49);  // "Esc Quit" without changes: quits at once
  Run();
}

TEST_F(EditorTest, StatusBarQuitAsksWithPendingChanges) {
  // The counter alone brings up the question; no table needs to change.
  Check([](Qav& q) { q.changesPending = 1; });
  Script().Click(62, 49);
  Check([this](Qav&) { EXPECT_TRUE(Shows("You have unwritten changes.  Quit?")); });
  // 'n' returns to the editor, which lets the other end of the label, column 71, be tried in the
  // same run.
  Key('n');
  Script().Ticks(10);
  Script().Click(71, 49);
  Check([this](Qav&) { EXPECT_TRUE(Shows("You have unwritten changes.  Quit?")); });
  Key('y');
  Run();
  // Read after Run() because the farewell is on the screen once the program has ended.
  EXPECT_EQ(s.Row(2).substr(0, 4), "Bye!");
}

TEST_F(EditorTest, ClicksOnListRowsSelectOnlyInsideTheList) {
  Ext(scan::F3);
  struct Case {
    int y;
    int expected_current;
    int expected_field;
  };
  // Field 1 ("Sprite number") takes columns 21..26.
  const Case cases[] = {{7, 100, 1}, {44, 137, 1}, {20, 113, 1}, {45, 110, 3}, {48, 110, 3}, {6, 110, 3}};
  for (const Case& c : cases) {
    // Sets the view anew for each case, so a click that does nothing leaves known values and not
    // those of the case before.
    Check([](Qav& q) {
      PageView& v = q.View(EditorKind::Frame);
      v.top = 100;
      v.current = 110;
      v.field = 3;
    });
    Script().Ticks(10);
    Script().Click(23, c.y);
    Check([c](Qav& q) {
      EXPECT_EQ(q.View(EditorKind::Frame).current, c.expected_current) << "row " << c.y;
      EXPECT_EQ(q.View(EditorKind::Frame).field, c.expected_field) << "row " << c.y;
    });
  }
  Key(key::Esc);
  Run();
}

TEST_F(EditorTest, ClicksOnFormFieldsSelectByRow) {
  struct Case {
    int x, y;
    int expected_field;
  };
  // The order matters: the last two clicks hit nothing and expect field 41, which the flag 16 case
  // has just selected.
  const Case cases[] = {
      {10, 13, 2},   // "Hit points"
      {45, 8, 16},   // "Action sound"
      {40, 22, 24},  // "Burning frame"
      {20, 44, 40},  // flag 15
      {50, 29, 41},  // flag 16
      {10, 23, 41},  // below the numbers: nothing
      {35, 13, 41},  // between the boxes: nothing
  };
  for (const Case& c : cases) {
    Script().Ticks(10);
    Script().Click(c.x, c.y);
    Check([c](Qav& q) { EXPECT_EQ(q.View(EditorKind::Thing).field, c.expected_field) << c.x << "," << c.y; });
  }
  Key(key::Esc);
  Run();
}

TEST_F(EditorTest, ThingNameClickOpensThePicker) {
  const auto first = std::min_element(kThingNames.begin(), kThingNames.end());
  const int first_index = static_cast<int>(first - kThingNames.begin());
  // Columns 20 and 34 of the name row both open the picker. Enter takes its first entry, whose
  // record number is worked out above from the name table; Esc after the second click keeps that
  // record.
  Script().Click(20, 5);
  Key(key::Enter);  // the first name of the alphabet
  Check([first_index](Qav& q) { EXPECT_EQ(q.View(EditorKind::Thing).current, first_index); });
  Script().Ticks(10);
  Script().Click(34, 5);
  Key(key::Esc);
  Check([first_index](Qav& q) { EXPECT_EQ(q.View(EditorKind::Thing).current, first_index); });
  Key(key::Esc);
  Run();
}

// Clicks on frame names open the viewer; Esc leaves it and the screen is
// rebuilt.
struct ViewerCase {
  const char* what;
  uint8_t page_key;
  int x, y;
  // Whether the click should open the viewer, seen by the switch to graphics mode.
  bool shows;
};

TEST_F(EditorTest, FrameNameClicksShowTheFrame) {
  // Writes to the tables directly, which leaves changesPending alone, so the last Esc quits
  // without a question.
  Check([](Qav& q) {
    q.tables.Thing(0).SetField(thing_field::InitialFrame, demo::facts::kFirstVialFrame);
    q.tables.Thing(0).SetField(thing_field::FirstMovingFrame, 0);
  });
  const ViewerCase cases[] = {
      {"thing initial frame", scan::F2, 70, 15, true},
      {"thing frame beside the names", scan::F2, 75, 15, false},
      {"frame list name", scan::F3, 16, 8, true},
      {"frame list number", scan::F3, 9, 8, false},
      {"weapon firing frame", scan::F4, 54, 29, true},
      {"weapon row above the frames", scan::F4, 54, 24, false},
  };
  for (const ViewerCase& c : cases) {
    Ext(c.page_key);
    Script().Ticks(10);
    // Puts a mark on the screen frame; its disappearance after the viewer closes proves that the
    // screen was drawn again.
    MarkScreen(2, 2);
    Script().Click(c.x, c.y);
    Check([c](Qav& q) {
      EXPECT_EQ(q.machine.vga.Mode() == VideoMode::Graphics320x200, c.shows) << c.what;
    });
    // Without a viewer to close, Esc would quit the editor in the middle of the cases.
    if (c.shows) {
      Key(key::Esc);
      ExpectRepaint(2, 2, Repaint::All, c.what);
    }
  }
  Key(key::Esc);
  Run();
}

TEST_F(EditorTest, SoundNameClicksPlayTheSound) {
  s.machine.dos.SetEnv("BLASTER", "A220 I7 D1 T3");
  Check([](Qav& q) { q.tables.Thing(0).SetField(thing_field::AlertSound, demo::facts::kLowerCaseSound); });
  struct Case {
    const char* what;
    uint8_t page_key;
    int x, y;
    bool plays;
  };
  const Case cases[] = {
      {"thing alert sound name", scan::F2, 66, 4, true},
      {"thing sound number", scan::F2, 56, 4, false},
      {"sound list name", scan::F5, 26, 7, true},
      {"sound list below the rows", scan::F5, 26, 45, false},
  };
  for (const Case& c : cases) {
    Ext(c.page_key);
    Script().Ticks(10);
    // Emptied just before the click, so samples found afterwards come from this click and not from
    // an earlier case.
    Check([this](Qav&) { s.front->audio.samples.clear(); });
    Script().Click(c.x, c.y);
    Check([this, c](Qav&) { EXPECT_EQ(!s.front->audio.samples.empty(), c.plays) << c.what; });
  }
  Key(key::Esc);
  Run();
}

TEST_F(EditorTest, RightClickDoesNothingInTheMainLoop) {
  Ext(scan::F3);
  // A left click here would select record 20 - 7 = 13 and field 1, and one at (62, 49) would quit.
  // The check after both finds the editor still running on record 0.
  Script().RightClick(23, 20);
  Script().RightClick(62, 49);
  Check([](Qav& q) {
    EXPECT_EQ(q.currentPage, EditorKind::Frame);
    EXPECT_EQ(q.View(EditorKind::Frame).current, 0);
  });
  Key(key::Esc);
  Run();
}

}  // namespace
// The wheel: a list page scrolls three rows a notch with the cursor bar on
// its screen row, stopping at the ends; a form page steps one item a notch,
// as PgUp and PgDn do; a message box takes no notice of it.
TEST_F(EditorTest, TheWheelScrollsListsAndStepsFormPages) {
  Ext(scan::F3);
  Ext(scan::Down);
  Ext(scan::Down);
  Script().Wheel(30, 20, 1);
  Check([this](Qav& q) {
    EXPECT_EQ(q.View(EditorKind::Frame).top, 3);
    EXPECT_EQ(q.View(EditorKind::Frame).current, 5);
    EXPECT_EQ(s.Attr(22, 10), 0x2E);  // the bar still on the third list row
    EXPECT_EQ(s.Attr(22, 13), 0x1F);
    EXPECT_EQ(s.Row(8).substr(6, 4), "   3");
  });
  Script().Wheel(30, 20, -5);  // only one notch's rows are left above
  Check([](Qav& q) {
    EXPECT_EQ(q.View(EditorKind::Frame).top, 0);
    EXPECT_EQ(q.View(EditorKind::Frame).current, 2);
  });
  Script().Wheel(30, 20, 1000);
  Check([](Qav& q) {
    const PageView& v = q.View(EditorKind::Frame);
    EXPECT_EQ(v.top, v.last - v.first - 37);
    EXPECT_EQ(v.current, v.top + 2);
  });
  Ext(scan::F2);
  Script().Wheel(30, 20, 2);
  Check([](Qav& q) { EXPECT_EQ(q.View(EditorKind::Thing).current, 2); });
  Script().Wheel(30, 20, -5);
  Check([](Qav& q) { EXPECT_EQ(q.View(EditorKind::Thing).current, 0); });
  // A message waits on through the wheel, for a key.
  Key('w');  // "No changes made!"
  Script().Wheel(30, 20, 1);
  Check([this](Qav& q) {
    EXPECT_TRUE(Shows("No changes made!"));
    EXPECT_EQ(q.View(EditorKind::Thing).current, 0);
  });
  Key(key::Enter);
  Check([this](Qav& q) {
    EXPECT_FALSE(Shows("No changes made!"));
    EXPECT_EQ(q.View(EditorKind::Thing).current, 0);
  });
}

}  // namespace qav::test
