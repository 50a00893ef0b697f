// SPDX-License-Identifier: GPL-2.0-or-later
// Game files that are wrong in the ways users' files are: a game executable
// cut short, table offsets in qav.ini that lie outside the executables, an
// edit copy that is the game executable or the WAD under another name. Each
// is refused with a message and an exit status, and no file changes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "data/tables.h"
#include "hardening_fixture.h"
#include "platform/keyboard.h"

namespace qav::test {
namespace {

constexpr const char* kShortGame = "heretic.exe is shorter than its tables (600000 bytes).";

// Every file of a directory with its bytes, to compare before and after.
std::map<std::string, std::string> Snapshot(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadFile(entry.path().string());
  return files;
}

// The demo game with its heretic.exe cut to 600,000 bytes: the frames run
// past the cut, the things, sounds, ammunition and weapons lie beyond it.
// The edit copy stays whole and holds one change, so a patch saved against
// the short file would have something to say.
void WriteShortGame(const TempDir& dir) {
  WriteGameWithEditCopy(dir);
  std::string edit = ReadFile(dir.File("qavedits.exe"));
  edit[static_cast<size_t>(TableProfile{}.thingOffset) + 8] ^= 0x55;
  WriteFile(dir.File("qavedits.exe"), edit);
  std::filesystem::resize_file(dir.File("heretic.exe"), 600000);
  WriteFile(dir.File("good.qav"), Crlf("Patch File for QAV v1.0\nThing 1\nMass = 77\n"));
}

TEST(ShortGameExecutable, StartUpSaysSoAndSaveAndReloadRefuse) {
  const struct {
    std::vector<std::string> args;
    int status;
    std::string ends_with;
  } cases[] = {
      {{"-save", "p"}, ExitCode(ExitStatus::GameFiles), "Saving patch file:  p\n\t" + std::string(kShortGame) + "\n"},
      // -reload refuses and ends the run: the -load after it was meant for
      // the untouched tables.
      {{"-reload", "-load", "good"}, ExitCode(ExitStatus::GameFiles), std::string(kShortGame) + "\n"},
      // The edit copy itself is whole: a patch still goes into it.
      {{"-load", "good"}, ExitCode(ExitStatus::Success), "\tPatch file good.qav read.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    TempDir dir;
    WriteShortGame(dir);
    auto files = Snapshot(dir.Path());
    Session s;
    EXPECT_EQ(s.Run(c.args), c.status);
    const std::string& out = s.console->output;
    EXPECT_NE(out.find("found!\nUsing Heretic v1.0.\n" + std::string(kShortGame) +
                       "\nNo patch can be saved and the original tables cannot be reloaded.\n"),
              std::string::npos)
        << out;
    EXPECT_TRUE(out.ends_with(c.ends_with)) << out;
    if (c.status == 0) {
      EXPECT_NE(Snapshot(dir.Path())["qavedits.exe"], files["qavedits.exe"]);
      files.erase("qavedits.exe");
      auto after = Snapshot(dir.Path());
      after.erase("qavedits.exe");
      EXPECT_EQ(after, files);
    } else {
      EXPECT_TRUE(Snapshot(dir.Path()) == files) << "a file changed or appeared";
    }
  }
}

TEST(ShortGameExecutable, InTheEditorZAndSaveRefuseAndNothingChanges) {
  EditorRun run;
  WriteShortGame(run.dir);
  const auto files = Snapshot(run.dir.Path());
  int32_t hit_points = 0;
  run.Check([&](Qav& q) { hit_points = q.tables.Thing(0).Field(thing_field::HitPoints); });
  run.Key('z');
  run.ExpectMessage(kShortGame, 0x4F);
  run.Check([&](Qav& q) {
    EXPECT_EQ(q.tables.Thing(0).Field(thing_field::HitPoints), hit_points) << "tables were reloaded";
    EXPECT_EQ(q.changesPending, 0);
  });
  run.Key('s');
  run.Script().Text("p");
  run.Key(key::Enter);
  run.ExpectMessage(kShortGame, 0x4F);
  run.Key(key::Esc);  // nothing changed: no question
  run.Run();
  EXPECT_TRUE(Snapshot(run.dir.Path()) == files) << "a file changed or appeared";
}

// The edit copy is read and written, so a table outside it ends the start-up:
// it is short, or a configured offset puts a table past its end. An offset
// outside the game executable ends it too; the key and the file's size are
// named.
TEST(TablesOutsideTheFiles, AreRefusedAtStartUpByKeyOrFile) {
  const struct {
    const char* what;
    const char* ini;
    size_t edit_size;  // 0: the demo's own size
    const char* said;
  } cases[] = {
      {"offset past the end", "thingoff = 2000000000\n", 0,
       "thingoff = 2000000000 in qav.ini lies outside qavedits.exe (717239 bytes)."},
      {"negative offset", "codepoff = -1\n", 0, "codepoff = -1 in qav.ini lies outside qavedits.exe (717239 bytes)."},
      {"offset beyond 32 bits", "textoff = 99999999999\n", 0,
       "textoff = 2147483647 in qav.ini lies outside qavedits.exe (717239 bytes)."},
      {"one byte too far", "weaponoff = 717016\n", 0,
       "weaponoff = 717016 in qav.ini lies outside qavedits.exe (717239 bytes)."},
      {"inside the edit copy, past the game", "size = 817239\nsoundoff = 720000\n", 817239,
       "soundoff = 720000 in qav.ini lies outside heretic.exe (717239 bytes)."},
      {"short edit copy", "", 600000, "qavedits.exe is shorter than its tables (600000 bytes)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"-load", "good"}}) {
      TempDir dir;
      WriteGameWithEditCopy(dir);
      WriteFile(dir.File("qav.ini"), c.ini);
      if (c.edit_size != 0) std::filesystem::resize_file(dir.File("qavedits.exe"), c.edit_size);
      WriteFile(dir.File("good.qav"), Crlf("Patch File for QAV v1.0\nThing 1\nMass = 77\n"));
      const auto files = Snapshot(dir.Path());
      Session s;
      EXPECT_EQ(s.Run(args), ExitCode(ExitStatus::GameFiles));
      EXPECT_TRUE(s.console->output.ends_with(std::string(c.said) + "\n")) << s.console->output;
      EXPECT_FALSE(s.front->Opened());
      EXPECT_TRUE(Snapshot(dir.Path()) == files) << "a file changed";
    }
  }
  // The last place a table fits is taken.
  TempDir dir;
  WriteGameWithEditCopy(dir);
  WriteFile(dir.File("qav.ini"), "weaponoff = 717015\n");
  Session s;
  EXPECT_EQ(s.Run({"-save", "p"}), 0);
}

// The edit copy is written; heretic.exe and heretic.wad never are, under
// whatever name the edit copy is given.
TEST(EditCopyIsAGameFile, IsRefusedWhateverItsName) {
  const struct {
    const char* editname;
    const char* same_as;
  } cases[] = {
      {"heretic.exe", "heretic.exe"}, {"HERETIC.EXE", "heretic.exe"},  {"./heretic.exe", "heretic.exe"},
      {"sub/../heretic.exe", "heretic.exe"}, {"hard.exe", "heretic.exe"}, {"soft.exe", "heretic.exe"},
      {"heretic.wad", "heretic.wad"},
  };
  // Windows' symbolic links need privileges to make.
  constexpr bool kSymbolicLinks = !kWindows;
  for (const auto& c : cases) {
    if (!kSymbolicLinks && std::string(c.editname) == "soft.exe") continue;
    SCOPED_TRACE(c.editname);
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"-load", "good"}}) {
      TempDir dir;
      WriteDemoGame(dir.Path());
      std::filesystem::create_directory(dir.File("sub"));
      std::filesystem::create_hard_link(dir.File("heretic.exe"), dir.File("hard.exe"));
      if (kSymbolicLinks) std::filesystem::create_symlink("heretic.exe", dir.File("soft.exe"));
      WriteFile(dir.File("qav.ini"), std::string("editname = ") + c.editname + "\n");
      WriteFile(dir.File("good.qav"), Crlf("Patch File for QAV v1.0\nThing 1\nMass = 77\n"));
      const auto files = Snapshot(dir.Path());
      Session s;
      EXPECT_EQ(s.Run(args), ExitCode(ExitStatus::GameFiles));
      EXPECT_TRUE(s.console->output.ends_with(std::string("The edit copy ") + c.editname + " is the same file as " +
                                              c.same_as + ", which is never written!\n"))
          << s.console->output;
      EXPECT_FALSE(s.front->Opened());
      EXPECT_TRUE(Snapshot(dir.Path()) == files) << "a file changed";
    }
  }
}

// A patch saved under a game file's name would put a patch in its place:
// refused before the question to overwrite, in batch and in the editor.
TEST(PatchNamedLikeAGameFile, IsNotWritten) {
  for (const char* name : {"heretic.exe", "HERETIC.EXE", "qavedits.exe", "heretic.wad", "link.exe"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    WriteGameWithEditCopy(dir);
    std::filesystem::create_hard_link(dir.File("heretic.exe"), dir.File("link.exe"));
    const auto files = Snapshot(dir.Path());
    Session s(FarHeap::kDefaultCapacity, "y");  // would answer the question
    EXPECT_EQ(s.Run({"-save", name}), ExitCode(ExitStatus::WriteFailed));
    EXPECT_TRUE(s.console->output.ends_with("\tPatch file " + std::string(name) + " would replace a game file!\n"))
        << s.console->output;
    EXPECT_EQ(s.console->output.find("Overwrite?"), std::string::npos);
    EXPECT_TRUE(Snapshot(dir.Path()) == files) << "a file changed";
  }
  EditorRun run;
  const auto files = Snapshot(run.dir.Path());
  run.Key('s');
  run.Script().Text("heretic.exe");
  run.Key(key::Enter);
  run.ExpectMessage("Patch file heretic.exe would replace a game file!", 0x4F);
  run.Key(key::Esc);
  run.Run();
  EXPECT_TRUE(Snapshot(run.dir.Path()) == files) << "a file changed";
}

}  // namespace
}  // namespace qav::test
