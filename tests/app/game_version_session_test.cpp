// SPDX-License-Identifier: GPL-2.0-or-later
// Editor sessions on the v1.3-shaped demo game: the pages end where v1.3's
// tables do, a sound's Value is its 16-bit priority, where-used finds the
// new frames, and code pointers without their constant bytes keep the
// Pointer page shut.
#include <gtest/gtest.h>

#include <string>

#include "demo_game.h"
#include "editor_fixture.h"
#include "platform/bytes.h"
#include "platform/keyboard.h"

namespace qav::test {
namespace {

constexpr int kV13 = 1;

struct V13Session : ::testing::Test, EditorRun {
  V13Session() : EditorRun({}, true, kV13) {}
  using EditorRun::Run;
};

TEST_F(V13Session, PagesEndWhereTheTablesDo) {
  Check([this](Qav& q) {
    EXPECT_EQ(q.versionIndex, kV13);
    EXPECT_NE(s.console->output.find("Using Heretic v1.3.\n"), std::string::npos);
  });
  Key('a');  // the About box names the version in use
  Check([this](Qav&) { EXPECT_TRUE(Shows("Heretic v1.3")); });
  Key(' ');
  // The Thing List ends with the clipboard as thing 159; thing 88 is v1.0's 89.
  Ext(scan::F9);
  Key('g');
  Script().Text("159");
  Key(key::Enter);
  Check([this](Qav& q) {
    EXPECT_EQ(q.CurrentView().current, 158);
    EXPECT_TRUE(Shows(" 159   Clipboard"));
  });
  Key('g');
  Script().Text("88");
  Key(key::Enter);
  Check([this](Qav&) { EXPECT_TRUE(Shows("  88   Phoenix Smoke")); });
  Key('g');
  Script().Text("160");
  Key(key::Enter);
  ExpectMessage("That value is too high!", 0x4F);
  // The Frame page ends at 1202.
  Ext(scan::F3);
  Key('g');
  Script().Text("1202");
  Key(key::Enter);
  Check([](Qav& q) { EXPECT_EQ(q.CurrentView().current, 1202); });
  Key('g');
  Script().Text("1203");
  Key(key::Enter);
  ExpectMessage("That value is too high!", 0x4F);
  Key(key::Esc);
  Run();
}

// The Sound page shows the priority; an edit of Value changes its 16 bits
// and not the word behind them.
TEST_F(V13Session, ASoundsValueIsItsPriority) {
  Ext(scan::F5);
  Check([this](Qav&) {
    const std::string row = s.Row(8);
    EXPECT_NE(row.find("gldhit"), std::string::npos) << row;
    EXPECT_EQ(row.substr(44, 4), "  32") << row;
  });
  Ext(scan::Right);
  Ext(scan::Right);
  Key(key::Enter);
  Script().Text("300");
  Key(key::Enter);
  Check([this](Qav& q) {
    const SoundRecord sound = SoundIn(q.tables, q.Profile(), 0);
    EXPECT_EQ(sound.Value(), 300);
    EXPECT_EQ(sound.Unknown1(), -1);
    EXPECT_EQ(ReadS16(sound.Bytes() + 12), 300);
    EXPECT_EQ(s.Row(8).substr(44, 4), " 300");
  });
  // 16 bits hold -32768 to 32767: a number beyond them is refused, not
  // stored as its low 16 bits (40000 would have been -25536).
  for (const char* typed : {"40000", "-32769"}) {
    Key(key::Enter);
    Script().Text(typed);
    Key(key::Enter);
    ExpectMessage(typed[0] == '-' ? "That value is too low!" : "That value is too high!", 0x4F);
    Check([typed](Qav& q) {
      EXPECT_EQ(SoundIn(q.tables, q.Profile(), 0).Value(), 300) << typed;
      EXPECT_EQ(SoundIn(q.tables, q.Profile(), 0).Unknown1(), -1) << typed;
    });
  }
  Key(key::Enter);
  Script().Text("32767");
  Key(key::Enter);
  Check([](Qav& q) { EXPECT_EQ(SoundIn(q.tables, q.Profile(), 0).Value(), 32767); });
  Key('w');
  Key(' ');  // the message that it was written
  Key(key::Esc);
  Run();
}

// x on one of v1.3's new frames: the frame before it leads there.
TEST_F(V13Session, WhereUsedFindsTheNewFrames) {
  Ext(scan::F3);
  Key('g');
  Script().Text(std::to_string(demo::facts::kV13FirstNewFrame));
  Key(key::Enter);
  Key('x');
  Check([this](Qav&) {
    EXPECT_TRUE(Shows("Frame 615 is used by:"));
    EXPECT_TRUE(Shows("Frame 614  Next frame"));
  });
  Key(key::Esc);
  Key(key::Esc);
  Run();
}

// Code pointers that do not hold their constant bytes: F8 says why and
// stays on the page it was on; the other pages work.
TEST(V13PointerSession, ThePointerPageIsRefusedWhereTheBytesDoNotHold) {
  EditorRun run({}, true, kV13);
  std::string exe = ReadFile(run.dir.File("heretic.exe"));
  exe[static_cast<size_t>(HereticV13().codePointerOffset + 4)] = 8;  // record 0's Unknown 1
  WriteFile(run.dir.File("heretic.exe"), exe);
  WriteFile(run.dir.File("qavedits.exe"), exe);
  run.Ext(scan::F8);
  // The reason and the refusal each on a row of their own, neither cut
  // inside a word.
  run.Check([&run](Qav&) {
    EXPECT_NE(run.s.Row(25).find("Code pointer 0 lacks the bytes 7, 16 and 1 that Heretic v1.3's hold."),
              std::string::npos)
        << run.s.Row(25);
    EXPECT_NE(run.s.Row(26).find("The Pointer page is refused."), std::string::npos) << run.s.Row(26);
  });
  run.ExpectMessage("The Pointer page is refused.", 0x4F);
  run.Check([](Qav& q) { EXPECT_EQ(q.currentPage, EditorKind::Thing); });
  run.Ext(scan::F3);
  run.Check([](Qav& q) { EXPECT_EQ(q.currentPage, EditorKind::Frame); });
  run.Key(key::Esc);
  run.Run();
}

// With the code pointers refused, d lists what s saves: no Pointer
// differences (the edit copy's pointer 3 differs here), as the patch has
// no Pointer blocks.
TEST(V13PointerSession, TheDifferencesLeaveOutRefusedPointers) {
  EditorRun run({}, true, kV13);
  std::string exe = ReadFile(run.dir.File("heretic.exe"));
  exe[static_cast<size_t>(HereticV13().codePointerOffset + 4)] = 8;  // record 0's Unknown 1
  WriteFile(run.dir.File("heretic.exe"), exe);
  exe[static_cast<size_t>(HereticV13().codePointerOffset + 3 * 9)] ^= 1;  // record 3's offset
  WriteFile(run.dir.File("qavedits.exe"), exe);
  run.Key('d');
  run.ExpectMessage("No differences from heretic.exe.", 0x3F);
  run.Key(key::Esc);
  run.Run();
}

}  // namespace
}  // namespace qav::test
