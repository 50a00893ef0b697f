// A whole editor session on the demo game, driven by a script: the fixture
// answers the About box, the test adds keys, mouse events and checks, and
// ends the script by quitting.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/test_support.h"

namespace qav::test {

// What a command repainted, as the probes below see it.
enum class Repaint { None, Page, All };

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteDemoGame(dir.Path());
    // The edit copy exists already, so start-up asks nothing.
    WriteFile(dir.File("qavedits.exe"), ReadFile(dir.File("heretic.exe")));
    // A clock far from 0, so the first click is no double click.
    s.machine.clock.Set(1000);
    Script().Key(' ');  // dismisses the About box
  }

  HeadlessFrontEnd& Script() { return *s.front; }

  // Runs `check` at this point of the script, while the program waits.
  void Check(std::function<void(Qav&)> check) {
    Script().Call([this, check](Machine&) { check(s.qav); });
  }

  void Key(uint8_t byte) { Script().Key(byte); }
  void Ext(uint8_t scan_code) { Script().Extended(scan_code); }

  // Runs the program on the script, which must end with a quit.
  void Run() {
    EXPECT_EQ(s.Run({}), 0);
    EXPECT_EQ(Script().StepsLeft(), 0u);
  }

  bool Shows(const std::string& text) const {
    for (int row = 1; row <= s.machine.vga.Text().Rows(); ++row)
      if (s.Row(row).find(text) != std::string::npos) return true;
    return false;
  }

  // Repaint probes: a mark on the menu bar goes away only when the screen
  // frame is redrawn (level 3); a mark on the page goes away when the page's
  // values are repainted (level 2 or 3, and level 1 near the current item).
  static constexpr int kFrameColumn = 1, kFrameRow = 1;
  void MarkScreen(int page_column, int page_row) {
    Check([page_column, page_row](Qav& q) {
      q.machine.Text().PutCell(kFrameColumn, kFrameRow, '#', 0x2E);
      q.machine.Text().PutCell(page_column, page_row, '#', 0x1F);
    });
  }
  void ExpectRepaint(int page_column, int page_row, Repaint expected, const std::string& what) {
    Check([=](Qav& q) {
      const bool frame = q.machine.Text().CharAt(kFrameColumn, kFrameRow) != '#';
      const bool page = q.machine.Text().CharAt(page_column, page_row) != '#';
      const Repaint seen = frame ? Repaint::All : page ? Repaint::Page : Repaint::None;
      EXPECT_EQ(static_cast<int>(seen), static_cast<int>(expected)) << what;
    });
  }

  TempDir dir;
  Session s;
};

}  // namespace qav::test
