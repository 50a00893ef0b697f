// SPDX-License-Identifier: GPL-2.0-or-later
// The main loop with the keyboard: cursor movement, paging, page switching,
// the Bits view, writing and reloading the tables, quitting, j and Space.
#include <gtest/gtest.h>

#include <filesystem>

#include <optional>
#include <string>
#include <vector>

#include "data/tables.h"
#include "demo_game.h"
#include "editor_fixture.h"
#include "platform/keyboard.h"
#include "support/file_size_limit.h"

namespace qav::test {
namespace {

// The highest frame index, counted from 0, so 1204 serves below as the first number beyond the
// table. The list shows 38 rows, so the largest `top` is kLastFrame - 37 = 1166, which puts the
// last frame on the bottom row.
constexpr int kLastFrame = 1203;

// One key press: the cursor is put on field `from`, and `to` is the field it must stand on
// afterwards. Field numbers are the page's own and start at 1.
struct MoveCase {
  int from;
  uint8_t scan_code;
  int to;
};

// The expected moves imply the groups 1..11, 12..16, 17..24, 25..40 and 41..56. Up and Down wrap
// inside a group, so 12 goes up to 16 and 24 down to 17. Left and Right go to the first field of a
// neighbouring group, whatever the row: 45 goes right to 1, and 5 goes left to 41.
TEST_F(EditorTest, ThingCursorMovesWithinAndBetweenFieldGroups) {
  const MoveCase cases[] = {
      {12, scan::Up, 16},    {24, scan::Down, 17}, {5, scan::Left, 41},  {45, scan::Right, 1},
      {3, scan::Right, 12},  {1, scan::Up, 11},    {11, scan::Down, 1},  {41, scan::Left, 25},
      {17, scan::Left, 12},  {30, scan::Right, 41}, {56, scan::Down, 41}, {25, scan::Up, 40},
      {2, scan::Down, 3},    {16, scan::Up, 15},
  };
  for (const MoveCase& c : cases) {
    // The calls in this loop only queue steps; the program carries them out in order once Run is
    // called. Setting the field inside a Check therefore makes each case start from its own field
    // and not from where the key before it led.
    Check([c](Qav& q) { q.View(EditorKind::Thing).field = static_cast<int16_t>(c.from); });
    Ext(c.scan_code);
    Check([c](Qav& q) {
      EXPECT_EQ(q.View(EditorKind::Thing).field, c.to) << "from " << c.from << " scan " << int(c.scan_code);
    });
  }
  Key(key::Esc);
  Run();
}

TEST_F(EditorTest, CursorBarFollowsTheThingField) {
  // Field 1 ("ID #") bars columns 21..31 of row 13; field 2 the row below;
  // field 12 (the first sound) columns 54..64 of row 5.
  Check([this](Qav&) {
    EXPECT_EQ(s.Attr(21, 13), 0x2E);
    EXPECT_EQ(s.Attr(31, 13), 0x2E);
    // Column 32 is the first one past the bar, so this pins the bar's right end, and 0x1F is the
    // page's plain colour.
    EXPECT_EQ(s.Attr(32, 13), 0x1F);
  });
  Ext(scan::Down);
  Check([this](Qav&) {
    // The field left behind must get its plain colour back, otherwise two bars would stand on the
    // page.
    EXPECT_EQ(s.Attr(21, 13), 0x1F);
    EXPECT_EQ(s.Attr(21, 14), 0x2E);
  });
  Ext(scan::Right);
  Check([this](Qav&) {
    EXPECT_EQ(s.Attr(21, 14), 0x1F);
    EXPECT_EQ(s.Attr(54, 5), 0x2E);
    EXPECT_EQ(s.Attr(64, 5), 0x2E);
  });
  Key(key::Esc);
  Run();
}

// The page is a single group of eight fields: Up from 1 wraps to 8 and Down from 8 to 1. With no
// group beside it, Left and Right leave the field as it is.
TEST_F(EditorTest, WeaponCursorWrapsAndIgnoresLeftAndRight) {
  Ext(scan::F4);
  const MoveCase cases[] = {
      {1, scan::Up, 8}, {8, scan::Down, 1}, {3, scan::Left, 3}, {3, scan::Right, 3}, {4, scan::Down, 5},
  };
  for (const MoveCase& c : cases) {
    Check([c](Qav& q) { q.View(EditorKind::Weapon).field = static_cast<int16_t>(c.from); });
    Ext(c.scan_code);
    Check([c](Qav& q) { EXPECT_EQ(q.View(EditorKind::Weapon).field, c.to) << "from " << c.from; });
  }
  Key(key::Esc);
  Run();
}

// On the list pages `field` is the column within the row. Frame wraps between 1 and 6, the Thing
// List goes left from 1 to 4, and Sprite has one column, so both keys end on 1 again.
TEST_F(EditorTest, ListCursorWrapsAlongTheRow) {
  struct Case {
    uint8_t page_key;
    EditorKind page;
    MoveCase move;
  };
  const Case cases[] = {
      {scan::F3, EditorKind::Frame, {1, scan::Left, 6}},   {scan::F3, EditorKind::Frame, {6, scan::Right, 1}},
      {scan::F3, EditorKind::Frame, {3, scan::Right, 4}},  {scan::F6, EditorKind::Sprite, {1, scan::Right, 1}},
      {scan::F6, EditorKind::Sprite, {1, scan::Left, 1}},  {scan::F9, EditorKind::ThingList, {1, scan::Left, 4}},
      {scan::F5, EditorKind::Sound, {4, scan::Right, 1}},  {scan::F8, EditorKind::Pointer, {2, scan::Left, 1}},
  };
  for (const Case& c : cases) {
    Ext(c.page_key);
    Check([c](Qav& q) { q.View(c.page).field = static_cast<int16_t>(c.move.from); });
    Ext(c.move.scan_code);
    Check([c](Qav& q) {
      EXPECT_EQ(q.View(c.page).field, c.move.to) << "page " << PageIndex(c.page) << " from " << c.move.from;
      // Left and Right may change the column but not the item; no step in this test moves off item
      // 0.
      EXPECT_EQ(q.View(c.page).current, 0);
    });
  }
  Key(key::Esc);
  Run();
}

// The Frame page's list: number column 7..10, list row r on screen row r + 8.
constexpr int kNumberColumn = 10;

// `current` is the item under the bar and `top` the item on the first list row, both counted from
// 0. `repaint` is what the probe must see after the key.
struct ScrollCase {
  const char* what;
  uint8_t scan_code;
  int current, top;                  // before
  int expected_current, expected_top;  // after
  Repaint repaint;
};

// A page is 38 items: PgDn takes 10/5 (current/top) to 48/43. Both numbers are clamped separately:
// from 1150/1140 the item reaches 1188, but the top stops at 1166 and not 1178. PgUp from 20/10
// stops at 0/0.
TEST_F(EditorTest, ListScrollingKeysMoveAndRepaint) {
  using R = Repaint;
  const ScrollCase cases[] = {
      {"Down on the bottom row scrolls", scan::Down, 37, 0, 38, 1, R::Page},
      {"Down inside the list", scan::Down, 5, 0, 6, 0, R::None},
      {"Down on the last item", scan::Down, kLastFrame, kLastFrame - 37, kLastFrame, kLastFrame - 37, R::None},
      {"Up on the top row scrolls", scan::Up, 40, 40, 39, 39, R::Page},
      {"Up on the first item", scan::Up, 0, 0, 0, 0, R::None},
      {"PgDn near the end", scan::PgDn, kLastFrame - 13, kLastFrame - 37, kLastFrame, kLastFrame - 37, R::Page},
      {"PgDn on the last item", scan::PgDn, kLastFrame, kLastFrame - 37, kLastFrame, kLastFrame - 37, R::None},
      {"PgDn in the middle", scan::PgDn, 10, 5, 48, 43, R::Page},
      {"PgDn clamps top", scan::PgDn, 1150, 1140, 1188, 1166, R::Page},
      {"PgUp on the first item", scan::PgUp, 0, 0, 0, 0, R::None},
      {"PgUp near the start", scan::PgUp, 50, 40, 12, 2, R::Page},
      {"PgUp clamps to 0", scan::PgUp, 20, 10, 0, 0, R::Page},
      {"Home", scan::Home, 100, 90, 0, 0, R::Page},
      {"End", scan::End, 3, 0, kLastFrame, kLastFrame - 37, R::Page},
  };
  Ext(scan::F3);
  for (const ScrollCase& c : cases) {
    // Each case sets its own position, so the cases do not depend on each other's results or on
    // their order.
    Check([c](Qav& q) {
      q.View(EditorKind::Frame).current = static_cast<int16_t>(c.current);
      q.View(EditorKind::Frame).top = static_cast<int16_t>(c.top);
      // Show the list as it stands now, so the probe sees only the key's repaint.
      q.redrawLevel = 2;
    });
    Key('q');  // a key without a command: one pass that repaints
    // The marks must come after the pass that 'q' causes. Set earlier, they would be wiped by the
    // repaint asked for above, and the key under test would seem to have repainted the page.
    MarkScreen(kNumberColumn, 8);
    Ext(c.scan_code);
    // None means that the mark on the first list row survived, not that nothing was drawn. Down
    // from item 5 to 6 still has to move the bar, which the colour check below covers.
    ExpectRepaint(kNumberColumn, 8, c.repaint, c.what);
    Check([this, c](Qav& q) {
      const PageView& v = q.View(EditorKind::Frame);
      EXPECT_EQ(v.current, c.expected_current) << c.what;
      EXPECT_EQ(v.top, c.expected_top) << c.what;
      // Without a repaint the mark still covers the number's last digit in column 10. Item 0 would
      // then read "   #", on which std::stoi throws, and 1166 would read as 116.
      if (c.repaint != Repaint::None) {
        // The first list row shows item `top`.
        EXPECT_EQ(std::stoi(s.Row(8).substr(6, 4)), c.expected_top) << c.what;
      }
      // The bar stands on the current item's row.
      EXPECT_EQ(s.Attr(22, v.current - v.top + 8), 0x2E) << c.what;
    });
  }
  Key(key::Esc);
  Run();
}

// A form shows one record, so PgUp and PgDn step by one here, not by 38. The view still keeps a
// `top` as the lists do: End sets it to 159 - 37 = 122, while PgDn on the last record leaves it at
// 0.
TEST_F(EditorTest, FormPagesPageThroughRecords) {
  // Thing number at (19, 5); End shows the clipboard thing 160.
  const ScrollCase cases[] = {
      {"PgDn", scan::PgDn, 0, 0, 1, 0, Repaint::Page},
      {"PgUp", scan::PgUp, 1, 0, 0, 0, Repaint::Page},
      {"PgUp on thing 1", scan::PgUp, 0, 0, 0, 0, Repaint::None},
      {"End", scan::End, 0, 0, 159, 122, Repaint::Page},
      {"PgDn on the clipboard", scan::PgDn, 159, 0, 159, 0, Repaint::None},
      {"Home", scan::Home, 159, 122, 0, 0, Repaint::Page},
  };
  for (const ScrollCase& c : cases) {
    Check([c](Qav& q) {
      q.View(EditorKind::Thing).current = static_cast<int16_t>(c.current);
      q.View(EditorKind::Thing).top = static_cast<int16_t>(c.top);
      q.redrawLevel = 2;
    });
    Key('q');
    MarkScreen(19, 5);
    Ext(c.scan_code);
    ExpectRepaint(19, 5, c.repaint, c.what);
    Check([this, c](Qav& q) {
      EXPECT_EQ(q.View(EditorKind::Thing).current, c.expected_current) << c.what;
      EXPECT_EQ(q.View(EditorKind::Thing).top, c.expected_top) << c.what;
      // The mark stands on the first cell of the number, so the number can be read only where the
      // page was repainted. The page counts things from 1, hence `current` + 1: index 159 is shown
      // as 160.
      if (c.repaint != Repaint::None) {
        EXPECT_EQ(std::stoi(s.Row(5).substr(18, 4)), c.expected_current + 1) << c.what;
      }
    });
  }
  Key(key::Esc);
  Run();
}

TEST_F(EditorTest, FunctionKeysSwitchPages) {
  struct Case {
    uint8_t scan_code;
    EditorKind page;
  };
  // F2 comes last on purpose: the session then stands on the Thing page, which the two repaint
  // checks after the loop start from.
  const Case cases[] = {
      {scan::F3, EditorKind::Frame}, {scan::F4, EditorKind::Weapon},  {scan::F5, EditorKind::Sound},
      {scan::F6, EditorKind::Sprite}, {scan::F7, EditorKind::Text},   {scan::F8, EditorKind::Pointer},
      {scan::F9, EditorKind::ThingList}, {scan::F2, EditorKind::Thing},
  };
  for (const Case& c : cases) {
    Ext(c.scan_code);
    Check([c](Qav& q) { EXPECT_EQ(q.currentPage, c.page) << int(c.scan_code); });
  }
  // To the page on screen: only the page is repainted; to another one, all.
  MarkScreen(19, 5);
  Ext(scan::F2);
  // Page is seen when the mark on the page is gone but the one on the menu bar is still there; a
  // redraw of the whole screen would take both.
  ExpectRepaint(19, 5, Repaint::Page, "F2 on the Thing page");
  MarkScreen(19, 5);
  Ext(scan::F3);
  ExpectRepaint(19, 5, Repaint::All, "F3 from the Thing page");
  // F1 opens Help; the key list names F9.
  Ext(scan::F1);
  Check([this](Qav&) { EXPECT_TRUE(Shows("Thing List editor")); });
  Key(' ');
  Check([this](Qav&) { EXPECT_FALSE(Shows("Thing List editor")); });
  Key(key::Esc);
  Run();
}

TEST_F(EditorTest, SwitchingToAPageScrollsItsCurrentItemIntoView) {
  Check([](Qav& q) {
    // With `top` at 0 the rows show items 0 to 37, so item 500 is out of sight until the switch
    // scrolls the list.
    q.View(EditorKind::Frame).current = 500;
    q.View(EditorKind::Frame).top = 0;
  });
  Ext(scan::F3);
  Check([this](Qav& q) {
    EXPECT_EQ(q.View(EditorKind::Frame).top, 482);  // item 500 on list row 18
    EXPECT_EQ(s.Attr(22, 18 + 8), 0x2E);
  });
  Key(key::Esc);
  Run();
}

// The flag belongs to the session and not to a page: b sets it on the Thing page, and B clears it
// again on the Sound page.
TEST_F(EditorTest, BFlipsTheBitsViewAndRepaintsEverything) {
  // Flag 0's name stands at column 19 of row 30.
  Check([this](Qav& q) {
    EXPECT_EQ(q.showBits2, 0);
    EXPECT_EQ(s.Row(30).substr(18, 14), "Gettable Thing");
  });
  MarkScreen(19, 5);
  Key('b');
  ExpectRepaint(19, 5, Repaint::All, "b on the Thing page");
  Check([this](Qav& q) {
    EXPECT_EQ(q.showBits2, 1);
    EXPECT_EQ(s.Row(30).substr(18, 18), "Subject to Inertia");
  });
  Ext(scan::F5);
  MarkScreen(kNumberColumn, 8);
  Key('B');
  ExpectRepaint(kNumberColumn, 8, Repaint::All, "B on the Sound page");
  Check([](Qav& q) { EXPECT_EQ(q.showBits2, 0); });
  Key(key::Esc);
  Run();
}

// Thing 1's hit points: record 0, field 2, in the edit copy's thing table.
constexpr long kHitPointsOffset = 606956 + 4 * thing_field::HitPoints;

// Reads the value straight from the file's bytes, so a test can check what is on disk apart from
// the loaded tables. The offset fits the fixture's default demo game only, and `file_bytes` must
// reach past it, as nothing here checks the length.
int32_t HitPointsIn(const std::string& file_bytes) {
  return ReadS32(reinterpret_cast<const uint8_t*>(file_bytes.data()) + kHitPointsOffset);
}

TEST_F(EditorTest, WriteReloadAndRestoreTheTables) {
  // The edit copy differs from the game executable in thing 1's hit points.
  std::string edit = ReadFile(dir.File("qavedits.exe"));
  // The edit copy still equals the game executable here, so this is the game's own value too. The
  // file is changed at once, before Run, so the program finds the changed value when it starts.
  const int32_t original = HitPointsIn(edit);
  WriteS32(reinterpret_cast<uint8_t*>(edit.data()) + kHitPointsOffset, original + 1234);
  WriteFile(dir.File("qavedits.exe"), edit);

  // The text and colour are captured by value because the check runs later, inside Run, when this
  // call's arguments are gone. The key afterwards closes the message, so that the next command
  // reaches the main loop.
  auto expect_message = [this](const std::string& text, uint8_t attribute) {
    Check([this, text, attribute](Qav&) {
      EXPECT_TRUE(Shows(text)) << text;
      EXPECT_EQ(s.Attr(40, 25), attribute) << text;
    });
    Key(' ');
  };

  // Nothing is pending although the two files differ: pending means that the tables in memory
  // differ from the edit copy, not that the edit copy differs from the game.
  Key('W');
  expect_message("No changes made!", 0x3F);
  Key('Z');
  expect_message("Original Heretic exe data loaded.", 0x3F);
  Check([original](Qav& q) {
    EXPECT_EQ(q.tables.Thing(0).Field(thing_field::HitPoints), original);
    EXPECT_EQ(q.changesPending, 1);
  });
  // u goes back to the edit copy, so the value is the changed one again and nothing is left
  // pending.
  Key('u');
  expect_message("Heretic exe data reloaded.", 0x3F);
  Check([original](Qav& q) {
    EXPECT_EQ(q.tables.Thing(0).Field(thing_field::HitPoints), original + 1234);
    EXPECT_EQ(q.changesPending, 0);
  });
  Key('z');
  expect_message("Original Heretic exe data loaded.", 0x3F);
  Key('w');
  expect_message("Changed data written to exe.", 0x3F);
  Check([](Qav& q) { EXPECT_EQ(q.changesPending, 0); });
  Key(key::Esc);  // nothing pending: quits without asking
  Run();
  // The hit points were the only difference between the files, so writing the game's tables makes
  // the edit copy equal to it byte for byte.
  EXPECT_EQ(ReadFile(dir.File("qavedits.exe")), ReadFile(dir.File("heretic.exe")));
}

// -reload opens the editor on the game's tables: where they differ from
// the edit copy's they are pending, so quitting asks and w writes them.
TEST_F(EditorTest, TablesReloadedFromTheCommandLineArePendingUntilWritten) {
  std::string edit = ReadFile(dir.File("qavedits.exe"));
  const int32_t original = HitPointsIn(edit);
  WriteS32(reinterpret_cast<uint8_t*>(edit.data()) + kHitPointsOffset, original + 1234);
  WriteFile(dir.File("qavedits.exe"), edit);

  Check([original](Qav& q) {
    EXPECT_EQ(q.tables.Thing(0).Field(thing_field::HitPoints), original);
    EXPECT_EQ(q.changesPending, 1);
  });
  Key(key::Esc);
  Check([this](Qav&) { EXPECT_TRUE(Shows("You have unwritten changes.  Quit?")); });
  Key('n');
  Key('w');
  ExpectMessage("Changed data written to exe.", 0x3F);
  Key(key::Esc);  // nothing pending now: quits without asking
  // The session is run directly because the fixture's Run passes no arguments. The check that the
  // script was used up has to be repeated here for the same reason.
  EXPECT_EQ(s.Run({"-reload"}), 0);
  EXPECT_EQ(Script().StepsLeft(), 0u);
  EXPECT_EQ(ReadFile(dir.File("qavedits.exe")), ReadFile(dir.File("heretic.exe")));
}

TEST_F(EditorTest, PatchSaveAsksBeforeOverwritingAndLoadAppliesIt) {
  // Setting the field directly in the tables does not touch `changesPending`, which is why 0 is
  // still expected after the patch is saved.
  Check([](Qav& q) { q.tables.Thing(0).SetField(thing_field::HitPoints, 4321); });
  Key('s');
  Script().Text("mine");
  Key(key::Enter);
  ExpectMessage("written.", 0x3F);
  Check([this](Qav& q) {
    // The name was typed without an extension, and the file got .qav.
    EXPECT_TRUE(FileExists(dir.File("mine.qav")));
    EXPECT_EQ(q.changesPending, 0);  // saving a patch writes nothing into the edit copy
  });
  Key('S');
  Script().Text("mine");
  Key(key::Enter);
  Check([this](Qav&) { EXPECT_TRUE(Shows("File exists! Overwrite?")); });
  Key('n');
  ExpectMessage("Write canceled.", 0x3F);
  Key('z');
  Key(' ');
  // z has to remove the 4321 first; otherwise the check after loading would pass even if the patch
  // had changed nothing.
  Check([](Qav& q) { EXPECT_NE(q.tables.Thing(0).Field(thing_field::HitPoints), 4321); });
  Key('L');
  Script().Text("mine");
  Key(key::Enter);
  Key(' ');
  Check([](Qav& q) {
    EXPECT_EQ(q.tables.Thing(0).Field(thing_field::HitPoints), 4321);
    EXPECT_EQ(q.changesPending, 1);
  });
  // A cancelled prompt does nothing.
  Key('l');
  Key(key::Esc);
  // The Esc before this one only closes the prompt. This one asks to quit, as the loaded patch
  // left changes pending, and the y answers it.
  Key(key::Esc);
  Key('y');
  Run();
}

// s and l take names as typed (the prompt holds 70 characters): no 8.3
// cut, an extension of any length.
TEST_F(EditorTest, PatchNamesAreTakenAsTyped) {
  // The whole name has 40 + 1 + 20 = 61 characters, within the prompt's 70. Cut to 8.3, its last
  // part would be monster-.pat, the name that must not appear below.
  const std::string deep = std::string(40, 'd');
  std::filesystem::create_directories(dir.File(deep));
  const std::string name = deep + "/monster-tweaks.patch";
  Check([](Qav& q) { q.tables.Thing(0).SetField(thing_field::HitPoints, 4321); });
  Key('s');
  Script().Text(name);
  Key(key::Enter);
  ExpectMessage("monster-tweaks.patch", 0x3F);
  Check([this, name, deep](Qav&) {
    EXPECT_TRUE(FileExists(dir.File(name)));
    EXPECT_FALSE(FileExists(dir.File(deep + "/monster-.pat")));
  });
  Key('z');
  Key(' ');
  Key('l');
  Script().Text(name);
  Key(key::Enter);
  ExpectMessage("monster-tweaks.patch", 0x3F);
  Check([](Qav& q) { EXPECT_EQ(q.tables.Thing(0).Field(thing_field::HitPoints), 4321); });
  Key(key::Esc);
  Key('y');
  Run();
}

TEST_F(EditorTest, FailedWriteReportsAndKeepsTheChangesPending) {
  // A full disk, as the file size limit has it.
  std::optional<test::FileSizeLimit> limit;
  // The limit starts inside the script, so it does not hit the files written by the set-up. 4096
  // bytes is far less than the executable needs. `changesPending` is set by hand because w with
  // nothing pending would not try to write.
  Check([&limit](Qav& q) {
    limit.emplace(4096);
    q.changesPending = 1;
  });
  Key('w');
  Check([this, &limit](Qav& q) {
    // Lifted before anything else, so that the limit covers the failed write and not the rest of
    // the session.
    limit.reset();
    EXPECT_TRUE(Shows("Error writing " + q.settings.editname + "!"));
    EXPECT_FALSE(Shows("Changed data written to exe."));
    EXPECT_EQ(s.Attr(40, 25), 0x4F);
  });
  Key(' ');
  Check([](Qav& q) { EXPECT_EQ(q.changesPending, 1); });
  Key(key::Esc);
  Check([this](Qav&) { EXPECT_TRUE(Shows("You have unwritten changes.  Quit?")); });
  Key('y');
  Run();
}

// Both n and Esc answer the question with "stay", and the session goes on each time; only the
// third question is answered with Y, which ends it.
TEST_F(EditorTest, EscAsksOnlyWithPendingChanges) {
  Check([](Qav& q) { q.changesPending = 1; });
  Key(key::Esc);
  Check([this](Qav&) { EXPECT_TRUE(Shows("You have unwritten changes.  Quit?")); });
  Key('n');  // stays
  Check([this](Qav& q) {
    EXPECT_FALSE(Shows("You have unwritten changes.  Quit?"));
    EXPECT_EQ(q.currentPage, EditorKind::Thing);
  });
  Key(key::Esc);
  Key(key::Esc);  // cancels the question: stays
  Check([this](Qav&) { EXPECT_FALSE(Shows("You have unwritten changes.  Quit?")); });
  Key(key::Esc);
  Key('Y');
  Run();
  // The farewell on the 80 x 25 screen.
  EXPECT_EQ(s.machine.vga.Mode(), VideoMode::Text80x25);
  EXPECT_EQ(s.Row(1).substr(0, 10), "Exiting...");
  EXPECT_EQ(s.Row(2).substr(0, 4), "Bye!");
  EXPECT_EQ(s.Attr(1, 1), 0x07);
  EXPECT_FALSE(s.qav.editorScreenUp);
}

TEST_F(EditorTest, EscWithoutChangesQuitsAtOnce) {
  Key(key::Esc);
  Run();
  EXPECT_EQ(s.Row(1).substr(0, 10), "Exiting...");
  EXPECT_EQ(s.Row(2).substr(0, 4), "Bye!");
}

// j: a setup on the page, then where the jump lands (or that it stays).
struct JumpCase {
  const char* what;
  uint8_t page_key;
  std::function<void(Qav&)> setup;
  EditorKind expected_page;
  EditorKind target;
  // Read from the view of `target` even when no jump is expected and another page is on screen. It
  // then shows that a refused jump did not move that view.
  int expected_target_current;
};

TEST_F(EditorTest, JumpGoesToTheReferencedItem) {
  // The page's field numbers and the record's are two separate numberings, so both are given: page
  // field 17 stands for the record's InitialFrame. The thing is looked up when the setup runs,
  // since an earlier jump may have changed the current one.
  auto thing_field_value = [](int page_field, int record_field, int32_t value) {
    return [=](Qav& q) {
      q.View(EditorKind::Thing).field = static_cast<int16_t>(page_field);
      q.tables.Thing(q.View(EditorKind::Thing).current).SetField(record_field, value);
    };
  };
  // Goes back to frame 20 each time because earlier jumps move this view. A refused jump must then
  // leave 20 as the current frame.
  auto frame_field_value = [](int page_field, int record_field, int32_t value) {
    return [=](Qav& q) {
      PageView& v = q.View(EditorKind::Frame);
      v.current = 20;
      v.top = 10;
      v.field = static_cast<int16_t>(page_field);
      q.tables.Frame(20).SetField(record_field, value);
    };
  };
  // The cases share one session, and their order matters: a refused jump expects the index that
  // the last successful one left. Sound 5 lands on index 4, as sounds count from 1 and 0 means
  // none, and the refused sound 142 must still find 4. For a frame the low 16 bits count, so
  // 0x10009 leads to frame 9.
  const JumpCase cases[] = {
      {"sound field 0", scan::F2, thing_field_value(12, thing_field::AlertSound, 0), EditorKind::Thing,
       EditorKind::Sound, 0},
      {"sound field 5", scan::F2, thing_field_value(13, thing_field::AttackSound, 5), EditorKind::Sound,
       EditorKind::Sound, 4},
      {"sound beyond the table", scan::F2, thing_field_value(14, thing_field::PainSound, 142),
       EditorKind::Thing, EditorKind::Sound, 4},
      {"frame field 7", scan::F2, thing_field_value(17, thing_field::InitialFrame, 7), EditorKind::Frame,
       EditorKind::Frame, 7},
      {"frame -1", scan::F2, thing_field_value(18, thing_field::FirstMovingFrame, -1), EditorKind::Thing,
       EditorKind::Frame, 7},
      {"frame beyond the table", scan::F2, thing_field_value(24, thing_field::BurningFrame, 1204),
       EditorKind::Thing, EditorKind::Frame, 7},
      {"frame in the low 16 bits", scan::F2, thing_field_value(19, thing_field::InjuryFrame, 0x10009),
       EditorKind::Frame, EditorKind::Frame, 9},
      {"numeric field", scan::F2, [](Qav& q) { q.View(EditorKind::Thing).field = 2; }, EditorKind::Thing,
       EditorKind::Frame, 9},
      {"next frame", scan::F3, frame_field_value(4, frame_field::NextFrame, 1000), EditorKind::Frame,
       EditorKind::Frame, 1000},
      {"next frame beyond the table", scan::F3, frame_field_value(4, frame_field::NextFrame, 1204),
       EditorKind::Frame, EditorKind::Frame, 20},
      {"sprite number", scan::F3, frame_field_value(2, frame_field::SpriteNumber, 3), EditorKind::Sprite,
       EditorKind::Sprite, 3},
      {"sprite beyond the table", scan::F3, frame_field_value(1, frame_field::SpriteNumber, 128),
       EditorKind::Frame, EditorKind::Sprite, 3},
      {"duration", scan::F3, frame_field_value(5, frame_field::Duration, 3), EditorKind::Frame,
       EditorKind::Sprite, 3},
      {"weapon firing frame", scan::F4,
       [](Qav& q) {
         q.View(EditorKind::Weapon).field = 8;
         q.tables.Weapon(0).SetField(weapon_field::FiringFrame, 30);
       },
       EditorKind::Frame, EditorKind::Frame, 30},
      {"sprite name", scan::F6, [](Qav& q) { q.View(EditorKind::Sprite).current = 0; }, EditorKind::Text,
       EditorKind::Text, demo::facts::kFirstSpriteNameString},
      {"thing list", scan::F9,
       [](Qav& q) {
         q.View(EditorKind::ThingList).current = 42;
         q.View(EditorKind::ThingList).top = 30;
       },
       EditorKind::Thing, EditorKind::Thing, 42},
      {"sound page", scan::F5, [](Qav&) {}, EditorKind::Sound, EditorKind::Thing, 42},
  };
  for (const JumpCase& c : cases) {
    // Each case opens its own page first, because the jump before it may have ended on another
    // one.
    Ext(c.page_key);
    Check(c.setup);
    Key('j');
    Check([&c](Qav& q) {
      EXPECT_EQ(q.currentPage, c.expected_page) << c.what;
      EXPECT_EQ(q.View(c.target).current, c.expected_target_current) << c.what;
      const PageView& v = q.CurrentView();
      EXPECT_GE(v.current, 0) << c.what;
      // `first` and `last` bound the page's items and `current` counts from `first`, so wherever a
      // jump ends, `current` must lie between 0 and `last` - `first`.
      EXPECT_LE(v.current, v.last - v.first) << c.what;
    });
  }
  Key(key::Esc);
  Run();
}

TEST_F(EditorTest, SpaceOnAFrameFieldShowsTheFrame) {
  Check([](Qav& q) {
    q.View(EditorKind::Thing).field = 17;
    q.tables.Thing(0).SetField(thing_field::InitialFrame, demo::facts::kFirstVialFrame);
  });
  MarkScreen(19, 5);
  Key(' ');
  Check([](Qav& q) { EXPECT_EQ(q.machine.vga.Mode(), VideoMode::Graphics320x200); });
  Key(key::Esc);
  // The viewer replaces the text screen by a graphics mode, so on return the frame and the page
  // must both be drawn again.
  ExpectRepaint(19, 5, Repaint::All, "after the viewer");
  Check([](Qav& q) { EXPECT_EQ(q.machine.vga.Mode(), VideoMode::Text80x50); });
  // A numeric field has nothing to show.
  Check([](Qav& q) { q.View(EditorKind::Thing).field = 2; });
  Key(' ');
  Check([](Qav& q) { EXPECT_EQ(q.machine.vga.Mode(), VideoMode::Text80x50); });
  Key(key::Esc);
  Run();
}

// Space on every page: which frame is shown, whether a sound plays, whether
// the text string is shown. Setups where the wrong source would give frame
// 0 ("none": nothing shown) tell the sources apart.
TEST_F(EditorTest, SpaceViewsOrPlaysWhatTheCurrentFieldNames) {
  enum class Shows { Nothing, Frame, Sound, Text };
  struct Case {
    const char* what;
    uint8_t page_key;
    std::function<void(Qav&)> setup;
    Shows expected;
  };
  auto frame_page = [](int current, int field, int32_t next_frame) {
    return [=](Qav& q) {
      q.View(EditorKind::Frame).current = static_cast<int16_t>(current);
      q.View(EditorKind::Frame).field = static_cast<int16_t>(field);
      q.tables.Frame(current).SetField(frame_field::NextFrame, next_frame);
    };
  };
  // Weapon 1 with only the frame field `record_field` set.
  auto weapon_page = [](int field, int record_field) {
    // The frame fields other than `record_field` become 0, so reading the wrong one shows nothing.
    // With only DeselectFrame set, Space on field 5 must therefore show no frame.
    return [=](Qav& q) {
      q.View(EditorKind::Weapon).current = 0;
      q.View(EditorKind::Weapon).field = static_cast<int16_t>(field);
      for (int k = weapon_field::DeselectFrame; k <= weapon_field::FiringFrame; ++k)
        q.tables.Weapon(0).SetField(k, k == record_field ? demo::facts::kFirstVialFrame : 0);
    };
  };
  auto field_of = [](EditorKind page, int field) {
    return [=](Qav& q) { q.View(page).field = static_cast<int16_t>(field); };
  };
  // On the Frame page, field 4 shows the next frame and the other columns tried here the frame
  // itself. Frame 0 leading to a vial frame thus shows something on field 4 and nothing on field
  // 1, while frame 1 leading to 0 does the reverse on fields 5 and 4.
  const Case cases[] = {
      {"thing alert sound", scan::F2, field_of(EditorKind::Thing, 12), Shows::Sound},
      {"thing action sound 0", scan::F2, field_of(EditorKind::Thing, 16), Shows::Nothing},
      {"thing initial frame", scan::F2, field_of(EditorKind::Thing, 17), Shows::Frame},
      {"thing hit points", scan::F2, field_of(EditorKind::Thing, 2), Shows::Nothing},
      {"frame 0's next frame", scan::F3, frame_page(0, 4, demo::facts::kFirstVialFrame), Shows::Frame},
      {"next frame 0", scan::F3, frame_page(1, 4, 0), Shows::Nothing},
      {"frame 1's duration", scan::F3, frame_page(1, 5, 0), Shows::Frame},
      {"frame 0's sprite", scan::F3, frame_page(0, 1, demo::facts::kFirstVialFrame), Shows::Nothing},
      {"deselect frame", scan::F4, weapon_page(4, weapon_field::DeselectFrame), Shows::Frame},
      {"firing frame", scan::F4, weapon_page(8, weapon_field::FiringFrame), Shows::Frame},
      {"select frame field, deselect frame set", scan::F4, weapon_page(5, weapon_field::DeselectFrame),
       Shows::Nothing},
      {"ammunition type", scan::F4, weapon_page(1, weapon_field::AmmoType), Shows::Nothing},
      {"sound index 0 is sound 1", scan::F5, [](Qav& q) { q.View(EditorKind::Sound).current = 0; },
       Shows::Sound},
      {"text string", scan::F7, [](Qav& q) { q.View(EditorKind::Text).current = 0; }, Shows::Text},
      {"sprite", scan::F6, [](Qav&) {}, Shows::Nothing},
      {"pointer", scan::F8, [](Qav&) {}, Shows::Nothing},
      {"thing list", scan::F9, [](Qav&) {}, Shows::Nothing},
  };
  for (const Case& c : cases) {
    Ext(c.page_key);
    // Emptying the list of played samples just before Space keeps a sound from an earlier case
    // from counting for this one.
    Check([this, &c](Qav& q) {
      c.setup(q);
      s.front->audio.samples.clear();
    });
    Key(' ');
    Check([this, &c](Qav& q) {
      const bool frame = q.machine.vga.Mode() == VideoMode::Graphics320x200;
      const bool sound = !s.front->audio.samples.empty();
      // The local enum Shows hides the fixture's method of that name, so the call needs `this->`.
      const bool text = this->Shows("This is the current text string:");
      EXPECT_EQ(frame, c.expected == Shows::Frame) << c.what;
      EXPECT_EQ(sound, c.expected == Shows::Sound) << c.what;
      EXPECT_EQ(text, c.expected == Shows::Text) << c.what;
    });
    // Only the frame and the text string stay up until a key is pressed. After the other cases the
    // main loop is already waiting, and an Esc would quit the editor too early.
    if (c.expected == Shows::Frame || c.expected == Shows::Text) Key(key::Esc);
  }
  Key(key::Esc);
  Run();
}

// c, g and a through the main loop: what they change and what they repaint.
TEST_F(EditorTest, CopyGoToAndAboutKeys) {
  // c on the Frame page: frame 5 onto frame 6; a cancelled copy changes
  // nothing and leaves no changes pending.
  Ext(scan::F3);
  Key('c');
  Key(key::Esc);
  Check([](Qav& q) { EXPECT_EQ(q.changesPending, 0); });
  Key('C');
  Script().Text("5");
  Key(key::Enter);
  Script().Text("6");
  Key(key::Enter);
  Check([this](Qav& q) {
    EXPECT_EQ(q.changesPending, 1);
    EXPECT_EQ(q.tables.Frame(6).Field(frame_field::NextFrame), q.tables.Frame(5).Field(frame_field::NextFrame));
    // The list still starts at frame 0, so frames 5 and 6 stand on rows 13 and 14.
    EXPECT_EQ(s.Row(8 + 6).substr(10, 5), s.Row(8 + 5).substr(10, 5));  // repainted: same name
  });
  // g on a list page: the number typed becomes current, on a visible row.
  Key('g');
  Script().Text("700");
  Key(key::Enter);
  Check([this](Qav& q) {
    const PageView& v = q.View(EditorKind::Frame);
    EXPECT_EQ(v.current, 700);
    // These two are ASSERTs because the row read below is computed from the difference; outside
    // 0..37 it would not be a list row.
    ASSERT_GE(v.current - v.top, 0);
    ASSERT_LE(v.current - v.top, 37);
    EXPECT_EQ(std::stoi(s.Row(8 + v.current - v.top).substr(4, 7)), 700);
  });
  // g on the Thing page: the picker, left with a typed number.
  Ext(scan::F2);
  Key('g');
  Key('5');
  Key(key::Enter);
  Check([this](Qav& q) {
    // The number typed counts from 1 and the index from 0, so 5 becomes 4.
    EXPECT_EQ(q.View(EditorKind::Thing).current, 4);
    EXPECT_EQ(std::stoi(s.Row(5).substr(18, 4)), 5);
  });
  // a: the About box over the page, which comes back unchanged.
  Check([this](Qav&) { EXPECT_FALSE(Shows("The Quavermill")); });
  Key('A');
  Check([this](Qav&) { EXPECT_TRUE(Shows("The Quavermill")); });
  Key(' ');
  Check([this](Qav&) { EXPECT_FALSE(Shows("The Quavermill")); });
  Key(key::Esc);
  // The frame copied at the start is still pending, so Esc asks and the script has to answer.
  Key('y');
  Run();
}

}  // namespace
}  // namespace qav::test
