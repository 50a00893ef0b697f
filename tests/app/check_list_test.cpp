// SPDX-License-Identifier: GPL-2.0-or-later
// k in editor sessions on the demo game: the list of findings, Enter going
// to the item and field of one, the notice after l and w, and "No problems
// found.".
#include <gtest/gtest.h>

#include <string>

#include "data/name_lookup.h"
#include "editor_fixture.h"
#include "platform/keyboard.h"

namespace qav::test {
namespace {

class CheckListSession : public EditorTest {
 protected:
  // The demo's sprites without pictures are left out, so the list holds
  // only what a test plants.
  void SetUp() override { WriteFile(dir.File("qav.ini"), "nocheck = missing-sprite\r\n"); }

  // The file is written now, the keys that load it run later: each load of
  // a test has a name of its own.
  void LoadPatch(const std::string& name, const std::string& body) {
    WriteFile(dir.File(name + ".qav"), "Patch File for QAV v1.0\r\n\r\n" + body);
    Key('l');
    Script().Text(name);
    Key(key::Enter);
    ExpectMessage("Patch file " + name + ".qav read.", 0x3F);
  }

  // The list's line on screen row `row`, its trailing blanks cut.
  std::string ListLine(int row) const {
    std::string line = s.Row(row).substr(4, 72);
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }
};

TEST_F(CheckListSession, CleanTablesHaveNoProblems) {
  Key('k');
  ExpectMessage("No problems found.", 0x3F);
  Key(key::Esc);
  Run();
}

// The demo's frames without pictures are the game's own findings: marked
// "exe" in a column of their own.
TEST_F(CheckListSession, TheGamesOwnFindingsAreMarked) {
  WriteFile(dir.File("qav.ini"), "");
  Key('k');
  Check([this](Qav&) {
    EXPECT_TRUE(Shows("Checks: 0 errors, 0 warnings; 1140 more also in heretic.exe (exe)."));
    EXPECT_TRUE(ListLine(14).starts_with("exe  warning  missing-sprite  Frame 0, Sprite number 0: ")) << ListLine(14);
  });
  Ext(scan::End);
  Key(key::Enter);
  Check([](Qav& q) {
    EXPECT_EQ(q.currentPage, EditorKind::Frame);
    EXPECT_EQ(q.CurrentView().current, 1203);
    EXPECT_EQ(q.CurrentView().field, 1);  // Sprite number
  });
  Key(key::Esc);
  Run();
}

// A patch with two faults: the notice after l, k there opens the list, and
// Enter on a line goes to its record with the cursor bar on its field.
TEST_F(CheckListSession, ListsTheFindingsAndGoesToTheFieldOfOne) {
  LoadPatch("p", "Thing 1\r\nMass = 0\r\nFrame 70\r\nNext frame = 1204\r\n");
  Check([this](Qav&) {
    EXPECT_TRUE(Shows("2 errors in the tables: k lists them.")) << "the notice after l";
    EXPECT_EQ(s.Attr(40, 25), 0x4F);
  });
  Key('k');
  Check([this](Qav&) {
    EXPECT_TRUE(Shows("Checks: 2 errors, 0 warnings."));
    EXPECT_EQ(ListLine(14), "error  mass-zero      Thing 1, Mass 0: the thing is shootable");
    EXPECT_EQ(ListLine(15), "error  bad-reference  Frame 70, Next frame 1204: no such frame");
    EXPECT_EQ(ListLine(16), "");
  });
  Ext(scan::Down);
  Key(key::Enter);
  Check([this](Qav& q) {
    EXPECT_EQ(q.currentPage, EditorKind::Frame);
    EXPECT_EQ(q.CurrentView().current, 70);
    EXPECT_EQ(q.CurrentView().field, 4);  // Next frame
    EXPECT_FALSE(Shows("Checks:"));
    EXPECT_EQ(s.Attr(42, 8 + 70 - q.CurrentView().top), 0x2E);  // the bar on the field of frame 70's row
  });

  // From the other page, k again; Enter on the first line: the Thing page's
  // Mass field (9).
  Key('k');
  Key(key::Enter);
  Check([](Qav& q) {
    EXPECT_EQ(q.currentPage, EditorKind::Thing);
    EXPECT_EQ(q.CurrentView().current, 0);
    EXPECT_EQ(q.CurrentView().field, 9);
  });

  // w writes all the same and tells again; any key but k closes the notice.
  Key('w');
  ExpectMessage("Changed data written to exe.", 0x3F);
  Check([this](Qav&) { EXPECT_TRUE(Shows("2 errors in the tables: k lists them.")); });
  Key(key::Esc);
  Check([this](Qav& q) {
    EXPECT_FALSE(Shows("errors in the tables"));
    EXPECT_FALSE(Shows("Checks:"));
    EXPECT_EQ(q.changesPending, 0);
  });
  Key(key::Esc);
  Run();
}

// A string that overran its place shifts the Text page's strings after it
// (the page walks the section as it is now): Enter on a later finding goes
// to the string at the finding's offset, not to the one at its number.
TEST_F(CheckListSession, GoesToTheStringAtTheFindingsOffset) {
  std::string exe = ReadFile(dir.File("qavedits.exe"));
  auto put = [&exe](int offset, const std::string& bytes) {
    exe.replace(static_cast<size_t>(TableProfile{}.textOffset + offset), bytes.size(), bytes);
  };
  put(236, std::string("abcdefgh\0", 9));  // string 9 runs over string 10 at 240
  put(452, std::string("Msg 022: tower you silver dark hoXXXX\0", 38));  // string 22 over 23
  WriteFile(dir.File("qavedits.exe"), exe);
  Key('k');
  Check([this](Qav&) {
    EXPECT_EQ(ListLine(15), "error  text-overrun  Text 22, offset 452: its 37 characters run into str");
  });
  Ext(scan::Down);
  Key(key::Enter);
  Check([this](Qav& q) {
    EXPECT_EQ(q.currentPage, EditorKind::Text);
    EXPECT_EQ(TextStringOffset(q, q.CurrentView().current), 452);
    EXPECT_EQ(s.Row(8 + q.CurrentView().current - q.CurrentView().top).substr(4, 6), "   452");
  });
  Key('k');
  Key(key::Enter);
  Check([](Qav& q) { EXPECT_EQ(TextStringOffset(q, q.CurrentView().current), 236); });
  Key(key::Esc);
  Run();
}

// The Text page's edit that shortens a string within its slot keeps the
// rest of the longer text it held behind the terminator: no string of its
// own, and no finding.
TEST_F(CheckListSession, TheRestOfALongerEditIsNoFinding) {
  Ext(scan::F7);
  for (int i = 0; i < 10; ++i) Ext(scan::Down);  // string 10, "abcd" at 240: 4 to 7 characters
  for (const char* typed : {"abcdefg", "wxyz"}) {
    Key(key::Enter);
    Script().Text(typed);
    Key(key::Esc);
    Key('y');
  }
  Check([](Qav& q) {
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(q.tables.Text()) + 240, 8), std::string("wxyz\0fg\0", 8));
  });
  Key('k');
  ExpectMessage("No problems found.", 0x3F);
  Key(key::Esc);
  Key('y');  // quit without writing
  Run();
}

// Only errors are told after l; warnings wait for k, and one error is "it".
TEST_F(CheckListSession, TheNoticeCountsErrorsOnly) {
  LoadPatch("warn", "Frame 1\r\nDuration = 0\r\n");  // thing 1 starts on it: a warning
  Key('k');
  Check([this](Qav&) {
    EXPECT_TRUE(Shows("Checks: 0 errors, 1 warning."));
    EXPECT_EQ(ListLine(14), "warning  zero-spawn  Thing 1, Initial frame 1: its Duration is 0");
  });
  Key(key::Esc);
  LoadPatch("error", "Thing 1\r\nMass = 0\r\n");
  Check([this](Qav&) { EXPECT_TRUE(Shows("1 error in the tables: k lists it.")); });
  Key(' ');
  // A load that changed nothing tells of nothing more, as a w with no
  // changes does not.
  Key('l');
  Script().Text("nosuch");
  Key(key::Enter);
  Check([this](Qav&) { EXPECT_TRUE(Shows("File nosuch.qav does not exist!")); });
  Key(' ');
  Check([this](Qav&) { EXPECT_FALSE(Shows("in the tables: k lists")); });
  Key(key::Esc);
  Key('y');  // quit without writing
  Run();
}

}  // namespace
}  // namespace qav::test
