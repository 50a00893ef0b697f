// SPDX-License-Identifier: GPL-2.0-or-later
// A whole editor session on the demo game, driven by a script: the fixture
// answers the About box, the test adds keys, mouse events and checks, and
// ends the script by quitting.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "platform/keyboard.h"
#include "support/test_support.h"

namespace qav::test {

// What a command repainted, as the probes below see it.
enum class Repaint { None, Page, All };

// The demo game in the test's directory, with an edit copy equal to the
// game executable unless a test makes its own.
inline void WriteGameWithEditCopy(const TempDir& dir, int version_index = 0) {
  WriteDemoGame(dir.Path(), version_index);
  // The edit copy exists already, so start-up asks nothing.
  WriteFile(dir.File("qavedits.exe"), ReadFile(dir.File("heretic.exe")));
}

// An editor session on the demo game with its edit copy, scripted by the
// test: the About box is already answered, the test adds steps and ends
// them with a quit, then calls Run. `console_keys` answer the questions
// asked before the editor screen is up.
struct EditorRun {
  // `version_index`: the demo game of that version profile (1: v1.3).
  explicit EditorRun(std::string console_keys = {}, bool has_audio = true, int version_index = 0)
      : s(FarHeap::kDefaultCapacity, std::move(console_keys), true, has_audio) {
    WriteGameWithEditCopy(dir, version_index);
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
  // Enter on the field under the cursor bar, `text` typed, Enter.
  void EnterValue(const std::string& text) {
    Key(key::Enter);
    for (const char c : text) Key(static_cast<uint8_t>(c));
    Key(key::Enter);
  }

  // Runs the program on the script, which must end with a quit.
  void Run() {
    EXPECT_EQ(s.Run({}), 0);
    EXPECT_EQ(Script().StepsLeft(), 0u) << "the script was not used up";
  }

  bool Shows(const std::string& text) const {
    for (int row = 1; row <= s.machine.vga.Text().Rows(); ++row)
      if (s.Row(row).find(text) != std::string::npos) return true;
    return false;
  }

  // The message window's text and colour, then a key that closes it.
  void ExpectMessage(const std::string& text, uint8_t attribute) {
    Check([this, text, attribute](Qav&) {
      EXPECT_TRUE(Shows(text)) << "not shown: " << text;
      EXPECT_EQ(s.Attr(40, 25), attribute) << text;
    });
    Key(' ');
  }

  TempDir dir;
  Session s;
};

class EditorTest : public ::testing::Test, public EditorRun {
 protected:
  using EditorRun::Run;  // not the Test's own Run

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
};

}  // namespace qav::test
