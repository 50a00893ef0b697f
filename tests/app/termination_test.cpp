// SPDX-License-Identifier: GPL-2.0-or-later
// A termination signal ends the editor in whatever it is doing; unwritten
// changes go into a rescue patch that never replaces a file, and loading
// it back gives the tables as they were.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/game_files.h"
#include "host/host.h"
#include "demo_game.h"
#include "editor_fixture.h"
#include "platform/keyboard.h"

namespace qav::test {
namespace {

// Besides SIGTERM and SIGINT, a signal that asks a program to end on each
// host: hang-up and quit on POSIX, Ctrl+Break on Windows.
#ifdef _WIN32
constexpr int kHangUp = SIGBREAK, kQuit = SIGBREAK;
#else
constexpr int kHangUp = SIGHUP, kQuit = SIGQUIT;
#endif

// The tables as bytes, the clipboard thing left out.
std::vector<std::string> TableBytes(Qav& q) {
  std::vector<std::string> blocks;
  const auto sizes = GameTables::BlockSizes(q.Profile());
  const auto pointers = q.tables.Blocks();
  for (size_t i = 0; i < pointers.size(); ++i)
    blocks.emplace_back(reinterpret_cast<const char*>(pointers[i]), sizes[i] - (i == 0 ? ThingRecord::kSize : 0));
  return blocks;
}

struct TerminationTest : ::testing::Test, EditorRun {
  // Ends the session by `signal` at this point of the script.
  void Signal(int signal) {
    Script().Call([signal](Machine& m) { m.RequestStop(signal); });
  }
  int RunToTheEnd() {
    const int code = s.Run({});
    EXPECT_EQ(Script().StepsLeft(), 0u);
    return code;
  }
  std::string Errors() const { return s.console->errors; }
};

// An edit made, another begun in its prompt: the signal cancels the prompt
// and saves the made one; the message names the file, the exit status the
// signal.
TEST_F(TerminationTest, UnwrittenChangesGoIntoARescuePatch) {
  Ext(scan::Down);
  Ext(scan::Down);
  Key(key::Enter);
  Script().Text("4242");
  Key(key::Enter);
  Ext(scan::Down);
  Key(key::Enter);
  Script().Text("77");
  Signal(SIGTERM);
  EXPECT_EQ(RunToTheEnd(), 128 + SIGTERM);
  const std::string rescue = ReadFile(dir.File("rescue.qav"));
  EXPECT_NE(rescue.find("\r\nThing 1 ("), std::string::npos) << rescue;
  EXPECT_NE(rescue.find(" = 4242\r\n"), std::string::npos) << rescue;
  EXPECT_EQ(rescue.find("= 77\r\n"), std::string::npos) << "the cancelled prompt's value was saved";
  EXPECT_EQ(Errors(), "QAV: caught SIGTERM; the unwritten changes are saved in " + dir.File("rescue.qav") + "\n");
  EXPECT_EQ(ReadFile(dir.File("qavedits.exe")), ReadFile(dir.File("heretic.exe"))) << "the edit copy was written";
}

TEST_F(TerminationTest, NothingUnwrittenNothingSaved) {
  Signal(SIGINT);
  EXPECT_EQ(RunToTheEnd(), 128 + SIGINT);
  EXPECT_FALSE(FileExists(dir.File("rescue.qav")));
  EXPECT_EQ(Errors(), "QAV: caught SIGINT; nothing was left unwritten.\n");
}

// A signal while the message of a successful w is up: the changes were
// written, so nothing is rescued (and no rescue patch repeats them).
TEST_F(TerminationTest, AfterAWriteNothingIsLeftUnwritten) {
  Check([](Qav& q) {
    q.tables.SetAmmoMax(1, 321);
    q.changesPending = 1;
  });
  Key('w');
  Signal(SIGTERM);  // "Changed data written to exe." waits for its key
  EXPECT_EQ(RunToTheEnd(), 128 + SIGTERM);
  EXPECT_FALSE(FileExists(dir.File("rescue.qav")));
  EXPECT_EQ(Errors(), "QAV: caught SIGTERM; nothing was left unwritten.\n");
}

// A signal at any moment of a batch run, the last option's included, ends
// it with the signal's status and message.
TEST(TerminationInBatch, ASignalDuringTheLastOptionEndsTheRun) {
  for (uint64_t n = 1;; ++n) {
    TempDir dir;
    WriteGameWithEditCopy(dir);
    Session s;
    host::Fault fault;
    fault.call = n;
    fault.action = [&s] { s.machine.RequestStop(SIGTERM); };
    host::PlanFault(fault);
    const int code = s.Run({"-save", "fix"});
    const uint64_t calls = host::FaultCallsMade();
    host::PlanFault(std::nullopt);
    if (calls < n) break;
    EXPECT_EQ(code, 128 + SIGTERM) << "the signal at call " << n << "\n" << s.console->output;
    EXPECT_TRUE(s.console->errors.starts_with("QAV: caught SIGTERM;")) << n << ": " << s.console->errors;
    if (::testing::Test::HasFailure()) return;
  }
}

// While the game runs, the game files are closed and the game's directory
// is the current one: the rescue still compares with the untouched
// executable and lands in the patch directory of the start.
TEST_F(TerminationTest, WhileTheGameRunsTheRescueStillComesOut) {
  std::filesystem::create_directory(dir.File("gamedir"));
  Check([this](Qav& q) {
    q.tables.SetAmmoMax(1, 321);
    q.changesPending = 1;
    q.files.CloseAll();
    q.machine.dos.ChangeDirectory(dir.File("gamedir"));
  });
  Signal(SIGTERM);
  EXPECT_EQ(RunToTheEnd(), 128 + SIGTERM);
  EXPECT_NE(ReadFile(dir.File("rescue.qav")).find("Max ammo = 321"), std::string::npos);
  EXPECT_FALSE(FileExists(dir.File("gamedir/rescue.qav")));
}

// The rescue takes the first free name, in the patch directory, else (none
// that exists) in the start directory; existing files are never touched.
TEST(TerminationNames, TheFirstFreeNameInThePatchDirectory) {
  const struct {
    const char* patchdir;
    std::vector<std::string> existing;
    const char* saved;
  } cases[] = {
      {"", {}, "rescue.qav"},
      {"", {"rescue.qav", "rescue1.qav", "rescue3.qav"}, "rescue2.qav"},
      {"pat", {"pat/rescue.qav"}, "pat/rescue1.qav"},
      {"pat", {"rescue.qav"}, "pat/rescue.qav"},
      {"missing", {"rescue.qav"}, "rescue1.qav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved);
    EditorRun run;
    std::filesystem::create_directory(run.dir.File("pat"));
    WriteFile(run.dir.File("qav.ini"), std::string("patchdir = ") + c.patchdir + "\n");
    for (const std::string& name : c.existing) WriteFile(run.dir.File(name), "mine");
    run.Check([](Qav& q) {
      q.tables.SetAmmoMax(3, 999);
      q.changesPending = 1;
    });
    run.Script().Call([](Machine& m) { m.RequestStop(kHangUp); });
    EXPECT_EQ(run.s.Run({}), 128 + kHangUp);
    for (const std::string& name : c.existing) EXPECT_EQ(ReadFile(run.dir.File(name)), "mine") << name;
    EXPECT_NE(ReadFile(run.dir.File(c.saved)).find("Max ammo = 999"), std::string::npos);
    // The message names the file as the host writes its path.
    std::string host_path = run.dir.File(c.saved);
    std::replace(host_path.begin(), host_path.end(), '/', host::kSeparator);
    EXPECT_NE(run.s.console->errors.find("saved in " + host_path + "\n"), std::string::npos)
        << run.s.console->errors;
  }
}

// Changes in every table, the signal in the viewer: the rescue patch,
// loaded onto the untouched tables, gives back exactly the tables in memory.
TEST_F(TerminationTest, TheRescueLoadsBackToTheSameTables) {
  std::vector<std::string> before;
  Check([&before](Qav& q) {
    GameTables& t = q.tables;
    t.Thing(158).SetField(thing_field::Speed, -5);
    t.Sound(3).SetName("zap");
    t.Frame(1203).SetField(2, 17);
    t.SetSprite(127, 0x1234);
    t.SetAmmoPer(6, 42);
    t.Weapon(7).SetField(1, 99);
    t.CodePointer(0).SetUnknown(5, 200);
    t.Text()[0] = 'Q';
    q.changesPending = 1;
    before = TableBytes(q);
    q.View(EditorKind::Thing).field = 17;
    t.Thing(0).SetField(thing_field::InitialFrame, demo::facts::kFirstVialFrame);
  });
  Key(' ');  // the frame viewer
  Check([](Qav& q) { EXPECT_EQ(q.machine.vga.Mode(), VideoMode::Graphics320x200); });
  Signal(kQuit);
  EXPECT_EQ(RunToTheEnd(), 128 + kQuit);

  Session load;
  EXPECT_EQ(load.Run({"-reload", "-load", "rescue"}), 0);
  EXPECT_NE(load.console->output.find("rescue.qav read."), std::string::npos) << load.console->output;
  // The editor, opened on the edit copy, has the tables of before.
  Session check;
  std::vector<std::string> after;
  check.front->Call([&](Machine&) { after = TableBytes(check.qav); }).Key(' ').Key(key::Esc);
  EXPECT_EQ(check.Run({}), 0);
  EXPECT_TRUE(after == before);
}

}  // namespace
}  // namespace qav::test
