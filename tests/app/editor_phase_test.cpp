// SPDX-License-Identifier: GPL-2.0-or-later
// Opening and closing the editor: the 80 x 50 screen with its frame, the
// Thing page under the About box, the mouse handler for the time of the
// editor, and the farewell on the 80 x 25 screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard.h"
#include "support/test_support.h"

namespace qav::test {
namespace {

bool RowsShow(const Session& s, const std::string& text) {
  for (int row = 1; row <= s.machine.vga.Text().Rows(); ++row)
    if (s.Row(row).find(text) != std::string::npos) return true;
  return false;
}

TEST(EditorPhase, OpensOnTheThingPageUnderTheAboutBoxAndSaysGoodbye) {
  for (const bool pointer : {true, false}) {
    SCOPED_TRACE(pointer ? "with a mouse" : "without a mouse");
    TempDir dir;
    WriteDemoGame(dir.Path());
    WriteFile(dir.File("qavedits.exe"), ReadFile(dir.File("heretic.exe")));
    Session s(FarHeap::kDefaultCapacity, {}, pointer);
    s.machine.clock.Set(1000);
    HeadlessFrontEnd& script = *s.front;

    // The About box waits over the painted Thing page; its frame stands
    // beside the page's boxes, the screen frame's bars around them.
    script.Call([&s](Machine& m) {
      EXPECT_EQ(m.vga.Mode(), VideoMode::Text80x50);
      EXPECT_EQ(m.Text().Shape(), CursorShape::Hidden);
      EXPECT_TRUE(s.qav.editorScreenUp);
      EXPECT_TRUE(RowsShow(s, "QAV 1.0"));
      EXPECT_NE(s.Row(1).find("F2 Things"), std::string::npos);
      EXPECT_NE(s.Row(50).find("Esc Quit"), std::string::npos);
      EXPECT_EQ(s.Row(5).substr(4, 15), "Thing Number: 1");
      EXPECT_EQ(s.qav.redrawLevel, 0);
    });
    script.Key(' ');
    // The About box has put back what it covered; the main loop waits with
    // the cursor bar on the first field.
    script.Call([&s](Machine&) {
      EXPECT_FALSE(RowsShow(s, "QAV 1.0"));
      EXPECT_EQ(s.Row(13).substr(5, 4), "ID #");
      EXPECT_EQ(s.Attr(21, 13), 0x2E);
      EXPECT_EQ(s.qav.currentPage, EditorKind::Thing);
    });
    script.Key(key::Esc);
    EXPECT_EQ(s.Run({}), 0);
    EXPECT_EQ(script.StepsLeft(), 0u);

    EXPECT_EQ(s.machine.vga.Mode(), VideoMode::Text80x25);
    EXPECT_EQ(s.Row(1).substr(0, 10), "Exiting...");
    EXPECT_EQ(s.Row(2).substr(0, 4), "Bye!");
    EXPECT_EQ(s.Row(3), std::string(80, ' '));
    // The handler is gone: the driver's events no longer reach the program.
    s.qav.mouse.eventSeen = 0;
    s.machine.mouse.Post(80, 80, 1);
    s.machine.mouse.DeliverPending();
    EXPECT_EQ(s.qav.mouse.eventSeen, 0);
  }
}

}  // namespace
}  // namespace qav::test
