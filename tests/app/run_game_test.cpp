// SPDX-License-Identifier: GPL-2.0-or-later
// r: running the game. A program of the tests stands in for the game (or
// for the program named by QAV_GAME_RUNNER) and records its arguments and
// its current directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "data/tables.h"
#include "editor_fixture.h"
#include "platform/keyboard.h"

namespace qav::test {
namespace {


class RunGameTest : public EditorTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir.File("start"));
    std::filesystem::create_directory(dir.File("run"));
    const std::filesystem::path stand_in = GameStandIn();
    script_path_ = dir.File(stand_in.filename().string());
    std::filesystem::copy_file(stand_in, script_path_);
    SetEnv("QAV_TEST_GAME_RECORDS", dir.Path());
    // Start-up happens in "start"; the game files are found through the
    // directory argument, so their paths hold in any directory.
    std::filesystem::current_path(dir.File("start"));
    s.machine.dos.SetEnv("QAV_GAME_RUNNER", script_path_);
  }

  void TearDown() override { UnsetEnv("QAV_TEST_GAME_RECORDS"); }

  int RunProgram() { return s.Run({dir.Path()}); }

  // The recorded arguments, one per line as "<word>".
  std::vector<std::string> RecordedArguments() const {
    std::vector<std::string> words;
    std::istringstream in(ReadFile(dir.File("args.txt")));
    std::string line;
    while (std::getline(in, line)) {
      EXPECT_GE(line.size(), 2u);
      words.push_back(line.substr(1, line.size() - 2));
    }
    return words;
  }

  std::string RecordedDirectory() const {
    std::string text = ReadFile(dir.File("cwd.txt"));
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  void SetPathname(const std::string& path) {
    Check([path](Qav& q) { q.settings.pathname = path; });
  }

  std::string script_path_;
};

std::string Canonical(const std::string& path) { return std::filesystem::canonical(path).string(); }

TEST_F(RunGameTest, ParamsBecomeTheArgumentWords) {
  struct Case {
    std::string params;
    std::vector<std::string> words;
  };
  // Past DOS's 79 characters and 18 words, all of it reaches the game.
  std::string thirty;
  std::vector<std::string> thirty_words;
  for (int i = 1; i <= 30; ++i) {
    thirty += (i > 1 ? " w" : "w") + std::to_string(i);
    thirty_words.push_back("w" + std::to_string(i));
  }
  const std::string long_path = "/home/player/mods/" + std::string(150, 'd') + "/monster-tweaks.wad";
  const Case cases[] = {
      // No empty word: none for empty parameters, none after a trailing blank.
      {"", {}},
      {" -file  a.wad", {"-file", "a.wad"}},
      {"-warp 1 1 ", {"-warp", "1", "1"}},
      {"   ", {}},
      {"a\tb", {"a", "b"}},
      {"\t \t-x", {"-x"}},
      {"-file x.wad\r\n-ignored", {"-file", "x.wad"}},
      {"-nosound\n", {"-nosound"}},
      {thirty, thirty_words},
      {"-file " + long_path + " -warp 1 1", {"-file", long_path, "-warp", "1", "1"}},
  };
  SetPathname(dir.File("run"));
  for (const Case& c : cases) {
    Check([c](Qav& q) { q.settings.params = c.params; });
    Key('r');
    Check([this, c](Qav& q) {
      std::vector<std::string> expected{ResolveHostPath(q.settings.editname)};
      expected.insert(expected.end(), c.words.begin(), c.words.end());
      EXPECT_EQ(RecordedArguments(), expected) << "params \"" << c.params << "\"";
    });
  }
  Key(key::Esc);
  EXPECT_EQ(RunProgram(), 0);
}

TEST_F(RunGameTest, GameRunsInItsDirectoryAndTheEditorComesBackWhereItWas) {
  SetPathname(dir.File("run"));
  Ext(scan::F3);
  Check([](Qav& q) {
    q.View(EditorKind::Frame).current = 100;
    q.View(EditorKind::Frame).top = 90;
    q.View(EditorKind::Frame).field = 4;
  });
  MarkScreen(2, 2);
  Key('r');
  Check([this](Qav& q) {
    EXPECT_EQ(Canonical(RecordedDirectory()), Canonical(dir.File("run")));
    EXPECT_EQ(Canonical(q.machine.dos.GetCurrentDirectory()), Canonical(dir.File("start")));
    EXPECT_EQ(q.machine.vga.Mode(), VideoMode::Text80x50);
    EXPECT_EQ(q.machine.Text().Shape(), CursorShape::Hidden);
    EXPECT_EQ(q.currentPage, EditorKind::Frame);
    const PageView& v = q.View(EditorKind::Frame);
    EXPECT_EQ(v.current, 100);
    EXPECT_EQ(v.top, 90);
    EXPECT_EQ(v.field, 4);
    EXPECT_EQ(s.Attr(42, v.current - v.top + 8), 0x2E);  // "Next frame" bar
    EXPECT_NE(s.machine.Text().CharAt(1, 1), '#');          // frame redrawn
    EXPECT_NE(q.files.editExe, nullptr);
    EXPECT_NE(q.files.gameExe, nullptr);
    EXPECT_NE(q.files.wadFile, nullptr);
  });
  Key(key::Esc);
  EXPECT_EQ(RunProgram(), 0);
}

TEST_F(RunGameTest, UnwrittenChangesStayPendingAndOutOfTheEditCopy) {
  constexpr long kHitPointsOffset = 606956 + 4 * thing_field::HitPoints;
  const std::string before = ReadFile(dir.File("qavedits.exe"));
  SetPathname(dir.File("run"));
  Check([](Qav& q) {
    q.tables.Thing(0).SetField(thing_field::HitPoints, 4321);
    q.changesPending = 1;
  });
  Key('r');
  Check([this, before](Qav& q) {
    EXPECT_EQ(q.changesPending, 1);
    EXPECT_EQ(q.tables.Thing(0).Field(thing_field::HitPoints), 4321);
    EXPECT_EQ(ReadFile(dir.File("qavedits.exe")), before);
  });
  Key(key::Esc);
  Check([this](Qav&) { EXPECT_TRUE(Shows("You have unwritten changes.  Quit?")); });
  Key('y');
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_NE(ReadS32(reinterpret_cast<const uint8_t*>(before.data()) + kHitPointsOffset), 4321);
}

#ifndef _WIN32
// The edit copy gone when the game ends (here the "runner" is rm, which
// deletes the program it is given) and no new one wanted: the program ends
// with status 1, and the unwritten changes are in a rescue patch, as on a
// signal.
TEST_F(RunGameTest, UnwrittenChangesOutliveTheEditCopyLostInTheGame) {
  s.machine.dos.SetEnv("QAV_GAME_RUNNER", "/bin/rm");
  SetPathname(dir.File("run"));
  Check([](Qav& q) {
    q.tables.Thing(0).SetField(thing_field::HitPoints, 4321);
    q.changesPending = 1;
  });
  Key('r');
  Key('n');  // no new edit copy
  EXPECT_EQ(RunProgram(), 1);
  EXPECT_FALSE(FileExists(dir.File("qavedits.exe")));
  const std::string rescue = ReadFile(dir.File("start/rescue.qav"));
  EXPECT_NE(rescue.find(" = 4321\r\n"), std::string::npos) << rescue;
  EXPECT_EQ(s.console->errors, "QAV: the game files could not be opened again after the game; the unwritten changes are "
                               "saved in " + dir.File("start/rescue.qav") + "\n");
}
#endif

TEST_F(RunGameTest, DirectoryThatCannotBeEnteredIsReported) {
  struct Case {
    std::string pathname;
  };
  const Case cases[] = {{dir.File("missing")}, {"missing/deeper"}};
  for (const Case& c : cases) {
    SetPathname(c.pathname);
    Key('r');
    Check([this, c](Qav& q) {
      EXPECT_TRUE(Shows("Could not switch to " + c.pathname + "!")) << c.pathname;
      EXPECT_EQ(s.Attr(40, 25), 0x4F);
      EXPECT_FALSE(FileExists(dir.File("args.txt")));
      EXPECT_NE(q.files.editExe, nullptr);
    });
    Key(' ');
  }
  Key(key::Esc);
  EXPECT_EQ(RunProgram(), 0);
}

// Without a pathname (no qav.ini, as on the demo) the game runs in the
// directory that holds its files, however they were named.
TEST_F(RunGameTest, WithoutAPathnameTheGameRunsWhereItsFilesAre) {
  struct Case {
    const char* what;
    std::string start;                  // the directory QAV starts in
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"a directory argument", dir.File("start"), {dir.Path()}},
      {"a relative one", dir.File("start"), {"../"}},
      {"started in the game's directory", dir.Path(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRun r;
    r.s.machine.dos.SetEnv("QAV_GAME_RUNNER", script_path_);
    std::filesystem::remove(dir.File("cwd.txt"));
    std::filesystem::current_path(c.start);
    r.Key('r');
    r.Check([&](Qav& q) {
      EXPECT_EQ(RecordedDirectory(), Canonical(dir.Path()));
      EXPECT_EQ(q.machine.dos.GetCurrentDirectory(), c.start);
    });
    r.Key(key::Esc);
    EXPECT_EQ(r.s.Run(c.arguments), 0);
    EXPECT_EQ(r.Script().StepsLeft(), 0u);
  }
  Key(key::Esc);
  EXPECT_EQ(RunProgram(), 0);
}

TEST_F(RunGameTest, WithoutARunnerTheEditCopyPathIsStarted) {
  s.machine.dos.UnsetEnv("QAV_GAME_RUNNER");
  SetPathname(dir.File("run"));
  // The stand-in game is the "edit copy" here; the real one is reopened
  // under this path afterwards. A path relative to the start directory
  // still finds it while the game runs in "run".
  const std::string name = std::filesystem::path(script_path_).filename().string();
  std::filesystem::copy_file(script_path_, dir.File("start/" + name));
  for (const std::string& editname : {script_path_, name}) {
    Check([this, editname](Qav& q) {
      std::filesystem::remove(dir.File("args.txt"));
      q.settings.editname = editname;
      q.settings.params = "-file a.wad";
    });
    Key('r');
    Check([this, editname](Qav&) {
      ASSERT_TRUE(FileExists(dir.File("args.txt"))) << editname;
      EXPECT_EQ(RecordedArguments(), (std::vector<std::string>{"-file", "a.wad"})) << editname;
    });
  }
  Key(key::Esc);
  EXPECT_EQ(RunProgram(), 0);
}

// A game that never started (a DOS program the host cannot run, a runner
// that is not there) is said over the editor's screen, naming the setting
// to change; the editor goes on as after a run.
TEST_F(RunGameTest, AProgramThatCannotBeStartedIsReported) {
  struct Case {
    const char* what;
    std::string runner;  // empty: none set
    std::string message;
  };
  // Named by a short relative path: a message over 76 characters wraps, and
  // a temporary directory's full path (C:\users\...\Temp\... under wine)
  // would make it do so.
  const std::string missing = std::string("no-such-dir") + host::kSeparator + "no-such-runner";
  const Case cases[] = {
      {"no runner", "", "Could not run the game: set QAV_GAME_RUNNER, for example to dosbox."},
      {"a missing runner", missing, "Could not run " + missing + ": check QAV_GAME_RUNNER."},
  };
  SetPathname(dir.File("run"));
  // Without a runner the "edit copy" is started: a file that is no program.
  WriteFile(dir.File("plain.txt"), "not a program\n");
  Check([this](Qav& q) { q.settings.editname = dir.File("plain.txt"); });
  Ext(scan::F3);
  for (const Case& c : cases) {
    Check([c](Qav& q) {
      if (c.runner.empty()) q.machine.dos.UnsetEnv("QAV_GAME_RUNNER");
      else q.machine.dos.SetEnv("QAV_GAME_RUNNER", c.runner);
    });
    MarkScreen(2, 2);
    Key('r');
    Check([this, c](Qav& q) {
      EXPECT_TRUE(Shows(c.message)) << c.what;
      EXPECT_EQ(s.Attr(40, 25), 0x4F) << c.what;
      EXPECT_TRUE(Shows("Duration")) << c.what << ": the page is not drawn under the message";
      EXPECT_NE(q.machine.Text().CharAt(1, 1), '#') << c.what << ": the frame is not drawn";
      EXPECT_EQ(q.machine.vga.Mode(), VideoMode::Text80x50);
      EXPECT_NE(q.files.editExe, nullptr);
      EXPECT_EQ(Canonical(q.machine.dos.GetCurrentDirectory()), Canonical(dir.File("start")));
    });
    Key(' ');
    Check([this, c](Qav&) { EXPECT_FALSE(Shows(c.message)) << c.what << ": the message stayed"; });
  }
  Key(key::Esc);
  EXPECT_EQ(RunProgram(), 0);
}

// QAV_GAME_RUNNER is a command's words, split as a shell would but with
// no shell: its own words come before the edit copy and the game's words.
TEST_F(RunGameTest, TheRunnerIsSplitIntoWords) {
  struct Case {
    std::string words;  // after the runner's path
    std::vector<std::string> expected;
  };
  std::vector<Case> cases = {
      {" -exit", {"-exit"}},
      {"\t-exit  -noconsole ", {"-exit", "-noconsole"}},
      {" -c 'mount c .' \"-conf\" \"my dosbox.conf\"", {"-c", "mount c .", "-conf", "my dosbox.conf"}},
      {" ''", {""}},  // an empty word asked for in quotes is kept
      {" '$HOME' `x`", {"$HOME", "`x`"}},  // nothing expanded or run
      {" 'open", {"open"}},                // a quote left open runs to the end
  };
  if (!kWindows) {
    cases.push_back({" a\\ b \"q\\\"x\"", {"a b", "q\"x"}});
  } else {
    cases.push_back({" C:\\dos\\x.conf", {"C:\\dos\\x.conf"}});
  }
  SetPathname(dir.File("run"));
  Check([](Qav& q) { q.settings.params = "-nosound"; });
  for (const Case& c : cases) {
    // The runner's own path in quotes: a temporary directory may hold blanks.
    Check([this, c](Qav& q) { q.machine.dos.SetEnv("QAV_GAME_RUNNER", "\"" + script_path_ + "\"" + c.words); });
    Key('r');
    Check([this, c](Qav& q) {
      std::vector<std::string> expected = c.expected;
      expected.push_back(ResolveHostPath(q.settings.editname));
      expected.push_back("-nosound");
      EXPECT_EQ(RecordedArguments(), expected) << "QAV_GAME_RUNNER words \"" << c.words << "\"";
      EXPECT_FALSE(Shows("Could not run"));
    });
  }
  Key(key::Esc);
  EXPECT_EQ(RunProgram(), 0);
}

// A runner that ran, whatever its result, is not reported.
TEST_F(RunGameTest, AGameThatRanIsNotReported) {
  SetPathname(dir.File("run"));
  Key('r');
  Check([this](Qav&) {
    EXPECT_TRUE(FileExists(dir.File("args.txt")));
    EXPECT_FALSE(Shows("Could not run"));
  });
  Key(key::Esc);
  EXPECT_EQ(RunProgram(), 0);
}

TEST_F(RunGameTest, GameFilesFoundUnderRelativePathsAreReopenedAfterTheGame) {
  // Started in the game directory without an argument, the files are open
  // under relative names; the game runs in another directory.
  std::filesystem::current_path(dir.Path());
  SetPathname(dir.File("run"));
  Key('r');
  Check([this](Qav& q) {
    EXPECT_EQ(Canonical(RecordedDirectory()), Canonical(dir.File("run")));
    // The game is started by a path that names the edit copy from "run".
    const std::vector<std::string> args = RecordedArguments();
    ASSERT_FALSE(args.empty());
    ASSERT_TRUE(std::filesystem::path(args[0]).is_absolute()) << args[0];
    EXPECT_EQ(Canonical(args[0]), Canonical(dir.File("qavedits.exe")));
    EXPECT_EQ(q.settings.editname, "qavedits.exe");
    EXPECT_NE(q.files.editExe, nullptr);
    EXPECT_EQ(Canonical(q.machine.dos.GetCurrentDirectory()), Canonical(dir.Path()));
  });
  Key(key::Esc);
  EXPECT_EQ(s.Run({}), 0);
}

TEST_F(RunGameTest, TheRunnerGetsTheEditCopyAsAHostPath) {
  // A path written the DOS way, in upper case, still names the file for a
  // host program.
  SetPathname(dir.File("run"));
  std::string dos_path = dir.File("QAVEDITS.EXE");
  for (char& c : dos_path)
    if (c == '/') c = '\\';
  Check([dos_path](Qav& q) { q.settings.editname = dos_path; });
  Key('r');
  Check([this](Qav&) {
    const std::vector<std::string> args = RecordedArguments();
    ASSERT_FALSE(args.empty());
    // Windows' names are the same file in any case; POSIX gets the name
    // as the file system has it.
    if (kWindows) EXPECT_TRUE(std::filesystem::equivalent(args[0], dir.File("qavedits.exe"))) << args[0];
    else EXPECT_EQ(args[0], dir.File("qavedits.exe"));
    EXPECT_EQ(args[0].find(kWindows ? '/' : '\\'), std::string::npos) << "not the host's separator: " << args[0];
  });
  Key(key::Esc);
  EXPECT_EQ(RunProgram(), 0);
}

TEST_F(RunGameTest, GameFilesThatCannotBeReopenedEndTheProgram) {
  SetPathname(dir.File("run"));
  WriteFile(dir.File("remove_edit_copy"), "");
  Key('r');
  Key('n');  // do not recreate the edit copy
  EXPECT_EQ(RunProgram(), 1);
  EXPECT_FALSE(FileExists(dir.File("qavedits.exe")));
}

}  // namespace
}  // namespace qav::test
