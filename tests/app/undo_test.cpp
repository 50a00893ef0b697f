// SPDX-License-Identifier: GPL-2.0-or-later
// Ctrl+Z and Ctrl+Y in whole editor sessions: every kind of change is one
// step, taken back and done again byte for byte and shown on its page, and
// changesPending follows the edit copy.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "data/tables.h"
#include "editor_fixture.h"
#include "platform/bytes.h"
#include "platform/keyboard.h"

namespace qav::test {
namespace {

constexpr uint8_t kCtrlZ = 26, kCtrlY = 25;

// Every table block one after the other.
std::string TablesImage(Qav& q) {
  std::string image;
  const auto blocks = q.tables.Blocks();
  const auto sizes = GameTables::BlockSizes(q.Profile());
  for (size_t b = 0; b < blocks.size(); ++b) image.append(reinterpret_cast<const char*>(blocks[b]), sizes[b]);
  return image;
}

using UndoTest = EditorTest;

struct StepCase {
  const char* what;
  // Keys before the step (not part of it), and the keys of the step.
  std::function<void(EditorRun&)> prepare, change;
  // Where an undo and a redo show the change; a field of 0 is not looked at.
  EditorKind page;
  int current;
  int field;
};

void Type(EditorRun& r, const std::string& text) {
  r.Script().Text(text);
  r.Key(key::Enter);
}

// The cases run one after another in one session, each on the tables the
// one before left.
TEST_F(UndoTest, EachKindOfChangeIsOneStepUndoneAndRedone) {
  WriteFile(dir.File("undo.qav"), std::string("Patch File for QAV v1.0\r\nThing 3\r\nMass = 1\r\n"
                                               "Frame 7\r\nDuration = 99\r\n"));
  auto nothing = [](EditorRun&) {};
  const StepCase kCases[] = {
      {"a field edit", nothing,
       [](EditorRun& r) {
         r.Ext(scan::Down);  // Hit points
         r.Key(key::Enter);
         Type(r, "777");
       },
       EditorKind::Thing, 0, 2},
      {"a flag toggle", nothing,
       [](EditorRun& r) {
         r.Ext(scan::PgDn);
         for (int i = 0; i < 3; ++i) r.Ext(scan::Right);  // bit 0 of Bits 1
         r.Key(key::Enter);
       },
       EditorKind::Thing, 1, 25},
      {"a copy: the record copied onto", nothing,
       [](EditorRun& r) {
         r.Ext(scan::F3);
         r.Key('c');
         Type(r, "5");
         Type(r, "9");
       },
       EditorKind::Frame, 9, 1},
      {"a text string edit", nothing,
       [](EditorRun& r) {
         r.Ext(scan::F7);
         r.Ext(scan::Down);  // string 1 is empty: three characters fit its slot
         r.Key(key::Enter);
         r.Script().Text("Zq");
         r.Key(key::Esc);
         r.Key('y');
       },
       EditorKind::Text, 1, 1},
      {"a patch load from another page: its first changed record", nothing,
       [](EditorRun& r) {
         r.Ext(scan::F5);
         r.Key('l');
         Type(r, "undo");
         r.Key(' ');
       },
       EditorKind::Thing, 2, 0},
      {"u: back to the edit copy, every change of the session at once",
       [](EditorRun& r) {
         r.Ext(scan::F4);
         r.Key(key::Enter);  // the ammunition type
         Type(r, "3");
       },
       [](EditorRun& r) {
         r.Ext(scan::F6);
         r.Key('u');
         r.Key(' ');
       },
       EditorKind::Thing, 0, 0},
      {"z: the game's tables over a written change",
       [](EditorRun& r) {
         r.Ext(scan::F8);
         r.Key(key::Enter);
         Type(r, "12345");
         r.Key('w');
         r.Key(' ');
       },
       [](EditorRun& r) {
         r.Key('z');
         r.Key(' ');
       },
       EditorKind::Pointer, 0, 1},
  };

  for (const StepCase& c : kCases) {
    auto before = std::make_shared<std::string>();
    auto after = std::make_shared<std::string>();
    c.prepare(*this);
    Check([before](Qav& q) { *before = TablesImage(q); });
    c.change(*this);
    Check([c, before, after](Qav& q) {
      *after = TablesImage(q);
      EXPECT_NE(*after, *before) << c.what << ": nothing changed";
      // Somewhere else, so that the undo has to bring the page back.
      SwitchPage(q, EditorKind::Sprite);
    });
    auto shown = [c](Qav& q, const char* how) {
      EXPECT_EQ(q.currentPage, c.page) << c.what << how;
      EXPECT_EQ(q.CurrentView().current, c.current) << c.what << how;
      if (c.field != 0) {
        EXPECT_EQ(q.CurrentView().field, c.field) << c.what << how;
      }
    };
    Key(kCtrlZ);
    Check([c, before, shown](Qav& q) {
      EXPECT_TRUE(TablesImage(q) == *before) << c.what << ": the undo left other bytes";
      shown(q, " (undo)");
    });
    Check([](Qav& q) { SwitchPage(q, EditorKind::Sprite); });
    Key(kCtrlY);
    Check([c, after, shown](Qav& q) {
      EXPECT_TRUE(TablesImage(q) == *after) << c.what << ": the redo left other bytes";
      shown(q, " (redo)");
    });
  }
  Key(key::Esc);
  Key('y');
  Run();
}

// The page of the change is painted: the undone value is on the screen.
TEST_F(UndoTest, TheUndoneValueIsShownOnItsPage) {
  Ext(scan::Down);
  Key(key::Enter);
  Type(*this, "4242");
  Ext(scan::F3);
  Key(kCtrlZ);
  Check([this](Qav& q) {
    EXPECT_EQ(q.currentPage, EditorKind::Thing);
    EXPECT_EQ(s.Row(14).substr(20, 11), "25         ");  // thing 1's hit points in the demo
    EXPECT_EQ(s.Attr(21, 14), 0x2E);  // the cursor bar on the field
  });
  Key(kCtrlY);
  Check([this](Qav&) { EXPECT_EQ(s.Row(14).substr(20, 11), "4242       "); });
  Key(key::Esc);
  Key('y');
  Run();
}

// The last item of a table is undone like any other: frame 1203, sound
// 141 and thing 160 (the clipboard), each edited on its page with End, then
// taken back with Ctrl+Z and done again with Ctrl+Y.
TEST_F(UndoTest, TheLastItemOfEachTableIsUndone) {
  struct Last {
    uint8_t page_key;
    std::function<std::string(Qav&)> bytes;
  };
  const Last lasts[] = {
      {scan::F3, [](Qav& q) { return std::string(reinterpret_cast<const char*>(q.tables.Frame(1203).Bytes()), 28); }},
      {scan::F5, [](Qav& q) { return std::string(reinterpret_cast<const char*>(q.tables.Sound(140).Bytes()), 30); }},
      {scan::F2, [](Qav& q) { return std::string(reinterpret_cast<const char*>(q.tables.Thing(159).Bytes()), 96); }},
  };
  for (const Last& last : lasts) {
    auto before = std::make_shared<std::string>();
    auto edited = std::make_shared<std::string>();
    Ext(last.page_key);
    Ext(scan::End);
    Check([&last, before](Qav& q) { *before = last.bytes(q); });
    Key(key::Enter);
    Type(*this, "77");
    Check([&last, before, edited](Qav& q) {
      *edited = last.bytes(q);
      EXPECT_NE(*edited, *before) << "the edit changed nothing";
    });
    Key(kCtrlZ);
    Check([&last, before](Qav& q) { EXPECT_EQ(last.bytes(q), *before) << "Ctrl+Z left the last item"; });
    Key(kCtrlY);
    Check([&last, edited](Qav& q) { EXPECT_EQ(last.bytes(q), *edited) << "Ctrl+Y"; });
  }
  Key(key::Esc);
  Key('y');
  Run();
}

// Nothing pending exactly when the tables are the edit copy's: at the
// start, after w and u, and after undoing or redoing back to such a state.
TEST_F(UndoTest, ChangesArePendingUnlessTheTablesAreTheEditCopys) {
  auto pending = [this](int16_t expected, const char* when) {
    Check([expected, when](Qav& q) { EXPECT_EQ(q.changesPending, expected) << when; });
  };
  Key(kCtrlZ);
  ExpectMessage("Nothing to undo.", 0x3F);
  Key(kCtrlY);
  ExpectMessage("Nothing to redo.", 0x3F);

  Ext(scan::Down);
  Key(key::Enter);
  Type(*this, "111");
  pending(1, "after an edit");
  Key(kCtrlZ);
  pending(0, "undone: the edit copy's tables again");
  Key(kCtrlY);
  pending(1, "redone");
  Key('w');
  Key(' ');
  pending(0, "written");
  Key(kCtrlZ);
  pending(1, "undone after w: the edit copy holds the change");
  Key(key::Esc);
  Check([this](Qav&) { EXPECT_TRUE(Shows("You have unwritten changes.  Quit?")); });
  Key('n');
  Key(kCtrlZ);
  ExpectMessage("Nothing to undo.", 0x3F);
  Key(kCtrlY);
  pending(0, "redone to what was written");

  // A change after an undo drops what could have been redone; the written
  // state is gone with it.
  Key(key::Enter);
  Type(*this, "222");
  Key(kCtrlZ);
  pending(0, "back at the written state");
  Key(key::Enter);
  Type(*this, "333");
  Key(kCtrlY);
  ExpectMessage("Nothing to redo.", 0x3F);
  Check([](Qav& q) { EXPECT_EQ(q.tables.Thing(0).Field(thing_field::HitPoints), 333); });
  Key(kCtrlZ);
  Check([](Qav& q) { EXPECT_EQ(q.tables.Thing(0).Field(thing_field::HitPoints), 111); });
  pending(0, "the written state before the dropped step");
  Key(kCtrlZ);
  pending(1, "before the written state");

  // u reads the edit copy: nothing pending, and its undo brings the
  // changes back as pending ones.
  Key('u');
  Key(' ');
  pending(0, "after u");
  Key(kCtrlZ);
  pending(1, "u undone");
  Check([](Qav& q) { EXPECT_EQ(q.tables.Thing(0).Field(thing_field::HitPoints), 25); });
  Key(kCtrlY);
  Check([](Qav& q) { EXPECT_EQ(q.tables.Thing(0).Field(thing_field::HitPoints), 111); });
  pending(0, "u redone");
  // A new change where the written state was undone: redoing to the same
  // number of steps is not the written state.
  Key(kCtrlZ);
  Key(key::Enter);
  Type(*this, "444");
  Key(kCtrlZ);
  Key(kCtrlY);
  pending(1, "a different change in the written state's place");
  Key('w');
  Key(' ');
  Key(key::Esc);  // nothing pending: quits at once
  Run();
}

// Tables taken from the game executable at the start (-reload) differ from
// the edit copy: they stay pending whatever is undone.
TEST_F(UndoTest, ReloadedTablesStayPendingThroughUndo) {
  std::string edit = ReadFile(dir.File("qavedits.exe"));
  constexpr long kHitPoints = 606956 + 4 * thing_field::HitPoints;
  WriteS32(reinterpret_cast<uint8_t*>(edit.data()) + kHitPoints, 1234);
  WriteFile(dir.File("qavedits.exe"), edit);

  Key(kCtrlZ);
  ExpectMessage("Nothing to undo.", 0x3F);
  Ext(scan::PgDn);
  Key(key::Enter);
  Type(*this, "5");
  Key(kCtrlZ);
  Check([](Qav& q) {
    EXPECT_EQ(q.changesPending, 1);
    EXPECT_EQ(q.tables.Thing(0).Field(thing_field::HitPoints), 25);
  });
  Key(key::Esc);
  Key('y');
  EXPECT_EQ(s.Run({"-reload"}), 0);
  EXPECT_EQ(Script().StepsLeft(), 0u);
}

}  // namespace
}  // namespace qav::test
