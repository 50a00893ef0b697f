// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <optional>

#include "data/bench.h"
#include "data/game_files.h"
#include "data/test_game.h"
#include "support/file_size_limit.h"

namespace qav {
namespace {

using test::Bench;

// OutOfMemoryExit is expected to leave by throwing ProgramExit, whose code is handed back here. If
// it returns normally, the result is -100, which no test expects, so the comparison with 1 fails.
int ExitCode(Bench& bench, const char* where) {
  try {
    OutOfMemoryExit(bench.game, where);
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
  return -100;
}

constexpr const char* kFarewell = "Have a nice day.  Try again later with a bit more memory\nfree...\n";

TEST(OutOfMemoryExitTest, WithoutPendingChangesAsksNothing) {
  Bench bench("y");
  // Read before the exit runs, because the report must print this same figure.
  const std::string coreleft = std::to_string(bench.machine.heap.CoreLeft());
  EXPECT_EQ(ExitCode(bench, "in Main"), 1);
  EXPECT_EQ(bench.console->output, "Out of memory in Main!\nCurrent coreleft: " + coreleft + "\n" + kFarewell);
  EXPECT_FALSE(bench.machine.vga.ModeEverSet()) << "the console phase stays on the console";
}

// Pending changes: the answer decides whether the tables reach the edit copy.
class PendingChangesTest : public ::testing::Test {
 protected:
  // The file starts as all zero bytes, so the ammo value 0x12345678 can show up in it only if the
  // tables are written. changesPending is what makes the exit ask its question.
  void Prepare(Bench& bench, const char* edit_mode) {
    ASSERT_TRUE(bench.AllocateTables());
    bench.game.tables.SetAmmoMax(0, 0x12345678);
    bench.game.changesPending = 1;
    test::WriteFile("qavedits.exe", std::string(kHereticV10ExeSize, '\0'));
    bench.game.files.editExe = DosFile::Open("qavedits.exe", edit_mode);
  }
  // Looks for ammo maximum 0 at its place in the exe, low byte first: 0x12345678 is stored as 78
  // 56 34 12. Call it after CloseAll, so that the open file holds nothing back.
  bool EditCopyWritten() {
    return test::ReadFile("qavedits.exe").substr(625184, 4) == std::string("\x78\x56\x34\x12", 4);
  }
  test::TempDir dir;
};

TEST_F(PendingChangesTest, AnswerDecides) {
  const struct {
    const char* keys;
    bool disk_full;
    bool written;
    const char* said;
  } cases[] = {
      {"y", false, true, "Changes written.\n\n"},
      {"Y", false, true, "Changes written.\n\n"},
      {"n", false, false, "Changes not written.\n\n"},
      {"", false, false, "Changes not written.\n\n"},  // end of input
      {"y", true, false, "Changes not written.\n\n"},  // the write fails: not reported as done
  };
  for (const auto& c : cases) {
    Bench bench(c.keys);
    Prepare(bench, "r+b");
    // The file size limit stands in for a full disk.
    std::optional<test::FileSizeLimit> limit;
    // Set only after Prepare, which itself writes the full-size file. The ammo bytes at 625184 lie
    // far beyond 4096, so writing them fails.
    if (c.disk_full) limit.emplace(4096);
    EXPECT_EQ(ExitCode(bench, "in SavePatch"), 1);
    limit.reset();
    bench.game.files.CloseAll();
    EXPECT_EQ(EditCopyWritten(), c.written) << c.keys << " " << c.disk_full;
    const std::string& out = bench.console->output;
    EXPECT_EQ(out.find("Out of memory in SavePatch!\n"), 0u);
    // The question, the outcome and the farewell must follow one another directly and end the
    // output.
    EXPECT_TRUE(out.ends_with(std::string("Do you want to write all changes to the exe file?  \n") + c.said +
                              kFarewell))
        << out;
  }
}

TEST_F(PendingChangesTest, OnTheEditorScreenTheReportIsInModeThree) {
  Bench bench;
  Prepare(bench, "r+b");
  bench.machine.SetVideoMode(VideoMode::Text80x50);
  bench.machine.Text().SetAttribute(0x1F);
  bench.machine.Print("page text");
  // Queued before the call, since the question is asked inside it.
  bench.front->Key('y');
  EXPECT_EQ(ExitCode(bench, "in Printwindow"), 1);
  TextScreen& screen = bench.machine.Text();
  EXPECT_EQ(screen.Rows(), 25);
  EXPECT_TRUE(screen.RowText(1).starts_with("Out of memory in Printwindow!"));
  EXPECT_TRUE(screen.RowText(2).starts_with("Current coreleft: "));
  // Row 3 holds the question, and the blank line after the outcome puts the farewell on row 6.
  EXPECT_TRUE(screen.RowText(4).starts_with("Changes written."));
  EXPECT_TRUE(screen.RowText(6).starts_with("Have a nice day."));
  // The page's 0x1F must not carry over into the report.
  EXPECT_EQ(screen.AttrAt(1, 1), 0x07);
  EXPECT_TRUE(bench.console->output.empty());
  bench.game.files.CloseAll();
  EXPECT_TRUE(EditCopyWritten());
}

}  // namespace
}  // namespace qav
