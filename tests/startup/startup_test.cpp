// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "app/qav.h"
#include "data/game_files.h"
#include "support/file_size_limit.h"
#include "data/name_lookup.h"
#include "data/test_game.h"
#include "patch/patch_file.h"
#include "platform/bytes.h"

namespace qav {
namespace {

// Runs start-up and the whole program against small game directories on disk and compares console
// text, exit status, tables in memory and file bytes. The game's and the edit copy's executables
// are filled with patterns from different seeds, so a single byte tells which file a table was
// read from. Some tests call StartUp directly and see its raw 0 or -1, while others go through the
// session's Run and see an exit status. A session takes its answers from a string of keys, and an
// exhausted string counts as the end of input. Files stay on disk between sessions of one test, so
// the order of runs within a test matters.
constexpr const char* kBanner = "\nWelcome to QAV v1.0\n\n";
// Tests match this text in full at the end of the output, so a new option or a changed space in
// the program's help has to be repeated here.
constexpr const char* kUsage =
    "\n  Here is the proper command line syntax for QAV:\n\n"
    "\tqav [path] [-reload] [-load <patch1> <patch2> ...] [-save <patch>] [-check]\n"
    "\t    [-wad <pwad>] [-file <pwad> ...] [-diff <patchA> <patchB>]\n\n"
    "  path             specify a different directory for all of your\n"
    "                   necessary Heretic files, like the exe and WAD\n"
    "  -reload          restore the hacked exe to the same data as the\n"
    "                   original exe\n"
    "  -load patch(es)  loads several patch files into the exe\n"
    "  -save patch      save any changes to a patch file\n"
    "  -wad pwad        save the changes as a PWAD's HEHACKED lump\n"
    "  -file pwad(s)    the mod's PWADs, for viewing frames and sounds\n"
    "  -check           check the tables for values the game stops on\n"
    "  -diff A B        list the fields where patches A and B differ\n";
// The order is part of the expectation: WAD, game executable, then edit copy. The first name is
// the path being tried and the second the plain file name, so with the directory game/ the first
// line reads "Checking game/heretic.wad for heretic.wad".
constexpr const char* kFound =
    "Checking heretic.wad for heretic.wad...  found!\n"
    "Checking heretic.exe for heretic.exe...  found!\n"
    "Checking qavedits.exe for qavedits.exe...  found!\n";
// Ends at the question itself. Whatever follows depends on the answer: kNotRead after a refusal,
// nothing more after y.
constexpr const char* kUnknownSize =
    "Unknown Heretic exe file size!\n"
    "You may have a modified Heretic exe file, or you are using an\n"
    "unknown version of Heretic.  Do you wish to continue?\n"
    "If you are not positive about this, answer no!\n";
constexpr const char* kNotRead = "The tables were not read (answer y to read them all the same).\n";
constexpr uint8_t kEditSeed = 1;  // the edit copy's bytes differ from the game's

// The console from the banner on (the configuration reader may speak first).
std::string FromBanner(const test::Session& s) {
  // Cuts off what was printed earlier, so that exact comparisons can start at kBanner. If there is
  // no banner the whole output comes back behind a marker, and a failed comparison then shows what
  // was printed instead.
  const std::string& out = s.console->output;
  const size_t at = out.find(kBanner);
  return at == std::string::npos ? "(no banner) " + out : out.substr(at);
}

// The default size is the one recognised as v1.0, so no question is asked. Tests pass another size
// to reach the unknown-size question or the too-short refusal.
void WriteEditCopy(size_t size = kHereticV10ExeSize, uint8_t seed = kEditSeed) {
  test::WriteFile("qavedits.exe", test::PatternExe(size, seed));
}

// Start-up called directly, with the tables allocated as program entry does.
class StartUpTest : public ::testing::Test {
 protected:
  // The tables must be allocated before StartUp, which reads the executable into them, and their
  // sizes come from the session's current profile. Settings changed on the session before this
  // call take effect; qav.ini is not read here.
  int16_t Start(test::Session& s, const std::vector<std::string>& args) {
    s.qav.tables = GameTables::Allocate(s.machine.heap, s.qav.Profile());
    EXPECT_TRUE(s.qav.tables.Complete());
    return StartUp(s.qav, args);
  }
  // The first byte of the things as they were read.
  static uint8_t ThingByteFrom(uint8_t seed) {
    // The pattern depends on the position in the file as well as the seed, so the expected byte is
    // computed at the offset of the thing table in a default profile, which is v1.0's.
    return test::PatternByte(static_cast<size_t>(TableProfile{}.thingOffset), seed);
  }
  // The tests mix plain relative names with paths made from this object, and both must mean the
  // same directory: the demo game is written to dir.Path() and then found by a start without a
  // directory word.
  test::TempDir dir;
};

// Both executables are present and differ in their seed, so the first thing byte proves that a
// plain start reads qavedits.exe and not heretic.exe.
TEST_F(StartUpTest, NormalStartReadsTheEditCopy) {
  test::WriteGameFiles("");
  WriteEditCopy();
  test::Session s;
  EXPECT_EQ(Start(s, {}), 0);
  EXPECT_EQ(FromBanner(s), std::string(kBanner) + kFound + "Using Heretic v1.0.\n");
  EXPECT_EQ(s.qav.tables.Bytes(TableBlock::Things)[0], ThingByteFrom(kEditSeed));
  // The last number of each page. Things run from 1 to 159 with the clipboard as 160, and frames
  // from 0 to 1203, one more of each than in v1.3.
  const int16_t last[] = {160, 1203, 8, 141, 127, 784, 400, 160};
  ASSERT_EQ(std::size(last), s.qav.pageViews.size());
  for (size_t k = 0; k < std::size(last); ++k) EXPECT_EQ(s.qav.pageViews[k].last, last[k]) << k;
  // StartUp returns before the editor's screen is opened; opening it is left to the caller.
  EXPECT_FALSE(s.front->Opened());
  EXPECT_TRUE(s.qav.directoryArgument.empty());
}

// One directory named game serves each spelling. That GAME and a trailing backslash also find it
// shows that the lookup ignores case and takes either separator, whatever the host's own file
// system does.
TEST_F(StartUpTest, DirectoryWordEndsInASeparator) {
  std::filesystem::create_directory("game");
  test::WriteGameFiles("game");
  test::WriteFile("game/qavedits.exe", test::PatternExe(kHereticV10ExeSize, kEditSeed));
  // A word without one gets the host's separator, so that the paths shown
  // are written as the user writes them (game\\heretic.wad on Windows).
  const std::string sep(1, host::kSeparator);
  const struct {
    std::string word;
    std::string directory;
  } cases[] = {{"game", "game" + sep}, {"game/", "game/"}, {"game\\", "game\\"}, {"GAME", "GAME" + sep}};
  for (const auto& c : cases) {
    test::Session s;
    s.qav.settings.wadname = "configured.wad";  // the directory wins over configured paths
    EXPECT_EQ(Start(s, {c.word}), 0) << c.word;
    // The word is kept as typed, capitals and separator included; a separator is added when it has
    // none.
    EXPECT_EQ(s.qav.directoryArgument, c.directory);
    EXPECT_NE(FromBanner(s).find("Checking " + c.directory + "heretic.wad for heretic.wad...  found!\n"),
              std::string::npos)
        << FromBanner(s);
    // The setting itself is replaced by the full path, so later writes go to the edit copy in that
    // directory.
    EXPECT_EQ(s.qav.settings.editname, c.directory + "qavedits.exe");
  }
}

// The reloaded tables are pending changes exactly when they differ from the
// edit copy's; nothing is written either way.
TEST_F(StartUpTest, ReloadTakesTheGameExecutable) {
  test::WriteGameFiles("");
  // Seed 1 makes an edit copy that differs from the game, seed 0 one that equals it. Reloading
  // gives the same tables in both cases, but changes are pending in the first and not in the
  // second.
  for (uint8_t edit_seed : {kEditSeed, uint8_t{0}}) {
    WriteEditCopy(kHereticV10ExeSize, edit_seed);
    for (const char* word : {"-reload", "-RELOAD", "-Reload"}) {
      test::Session s;
      EXPECT_EQ(Start(s, {word}), 0) << "a first word with '-' is no directory";
      EXPECT_TRUE(s.qav.directoryArgument.empty());
      EXPECT_EQ(s.qav.tables.Bytes(TableBlock::Things)[0], ThingByteFrom(0));
      EXPECT_EQ(s.qav.changesPending, edit_seed == 0 ? 0 : 1) << "edit copy seed " << int{edit_seed};
      EXPECT_TRUE(FromBanner(s).ends_with("Using Heretic v1.0.\nHeretic data reloaded from qavedits.exe.\n"));
    }
    // Checked after three reloads in a row: StartUp alone leaves the reloaded tables in memory and
    // the file as it was.
    EXPECT_EQ(test::ReadFile("qavedits.exe"), test::AsString(test::PatternExe(kHereticV10ExeSize, edit_seed)));
  }
}

TEST_F(StartUpTest, EditCopySizeCheck) {
  test::WriteGameFiles("");
  // The rows show which rule wins. A file too short for its tables is refused even if its size is
  // the configured one (600000). A recognised v1.0 size is accepted although 700000 is configured.
  // A configured size that matches exactly suppresses the question, and one that is off by a
  // single byte (700001) does not.
  const struct {
    size_t size;
    int32_t configured;
    const char* keys;
    int16_t result;
    std::string said;  // what follows the "Checking" lines
  } cases[] = {
      {700000, 0, "y", 0, kUnknownSize},
      {700000, 0, "Y", 0, kUnknownSize},
      {700000, 0, "n", -1, std::string(kUnknownSize) + kNotRead},
      {700000, 0, "", -1, std::string(kUnknownSize) + kNotRead},  // end of input
      {700000, 700000, "", 0, "Using user-specified Heretic size, 700000.\n"},
      {700000, 700001, "n", -1, std::string(kUnknownSize) + kNotRead},
      // Too short for its tables: refused before any question.
      {0, 0, "", -1, "qavedits.exe is shorter than its tables (0 bytes).\n"},
      {600000, 600000, "", -1, "qavedits.exe is shorter than its tables (600000 bytes).\n"},
      {kHereticV10ExeSize, 700000, "", 0, "Using Heretic v1.0.\n"},
  };
  for (const auto& c : cases) {
    WriteEditCopy(c.size);
    test::Session s(FarHeap::kDefaultCapacity, c.keys);
    // Zero stands for no configured size, so a 700000-byte file leads to the question.
    s.qav.settings.size = c.configured;
    EXPECT_EQ(Start(s, {}), c.result) << c.size << " " << c.configured << " '" << c.keys << "'";
    // The whole output from the banner is compared, so a question asked where none is due fails
    // the row as well.
    EXPECT_EQ(FromBanner(s), std::string(kBanner) + kFound + c.said);
  }
}

// There is no edit copy at first, and the y agrees to making one. The new file is then looked for
// again, which is why a second "Checking qavedits.exe" line follows "Creating".
TEST_F(StartUpTest, CreatesTheMissingEditCopyWhenAllowed) {
  test::WriteGameFiles("");
  test::Session s(FarHeap::kDefaultCapacity, "y");
  EXPECT_EQ(Start(s, {}), 0);
  EXPECT_EQ(test::ReadFile("qavedits.exe"), test::ReadFile("heretic.exe"));
  EXPECT_TRUE(FromBanner(s).ends_with(
      "Creating qavedits.exe...\nChecking qavedits.exe for qavedits.exe...  found!\nUsing Heretic v1.0.\n"));
  // The copy was made from heretic.exe, whose pattern has seed 0.
  EXPECT_EQ(s.qav.tables.Bytes(TableBlock::Things)[0], ThingByteFrom(0));
}

TEST_F(StartUpTest, DemoGameStartsAsTheGameWould) {
  test::WriteDemoGame(dir.Path());
  test::Session s(FarHeap::kDefaultCapacity, "y");
  EXPECT_EQ(Start(s, {}), 0);
  EXPECT_TRUE(FromBanner(s).ends_with("Using Heretic v1.0.\n"));
  // The demo's tables read from the new edit copy hold names, not garbage.
  const std::string sprite = SpriteName(s.qav, 0).text;
  // A sprite name is four characters long; another length would mean that the name was read from
  // the wrong place in the text section.
  EXPECT_EQ(sprite.size(), 4u) << sprite;
  // Records are counted from 0 here and things from 1 on the pages, so this is thing 98. Its
  // initial frame has to lead to a name that is found, which ties the thing, frame and sprite
  // tables together.
  const ThingRecord player = s.qav.tables.Thing(97);
  EXPECT_EQ(FrameName(s.qav, static_cast<int16_t>(player.Field(thing_field::InitialFrame))).kind, NameKind::Found);
}

// A newcomer's --help gets the syntax at once: no configuration, no game
// file looked for, no edit copy made. A patch named like it is a name.
TEST_F(StartUpTest, AHelpWordPrintsTheSyntaxAndNothingElse) {
  test::WriteGameFiles("");
  // If the configuration were read, this line would draw a complaint, and the exact comparison of
  // the output below would fail.
  test::WriteFile("qav.ini", "bogus line\n");
  // The word counts in any of these places, after a directory or another option too, with one or
  // two dashes, in capitals or with a slash.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"-h"}, {"-HELP"}, {"-?"}, {"/?"}, {"game", "--help"}, {"-reload", "-h"}}) {
    // With a y waiting, a run that did reach the edit copy question would create the file, and the
    // check for qavedits.exe below would notice.
    test::Session s(FarHeap::kDefaultCapacity, "y");
    EXPECT_EQ(s.Run(args), 0) << args.back();
    EXPECT_EQ(s.console->output, std::string(kBanner) + kUsage) << args.back();
    EXPECT_FALSE(std::filesystem::exists("qavedits.exe")) << args.back();
  }
  test::Session s(FarHeap::kDefaultCapacity, "y");
  // After -load the next word is taken as a patch name before it can be seen as a request for
  // help. No such patch exists, so the run ends with the status for patch errors.
  EXPECT_EQ(s.Run({"-load", "-h"}), ExitCode(ExitStatus::PatchErrors));
  EXPECT_NE(FromBanner(s).find("Loading patch file:  -h"), std::string::npos) << FromBanner(s);
}

// --version names the release and its licence, and like --help looks at
// nothing else.
TEST_F(StartUpTest, AVersionWordPrintsTheReleaseAndItsLicence) {
  test::WriteGameFiles("");
  test::WriteFile("qav.ini", "bogus line\n");
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--version"}, {"-VERSION"}, {"game", "--version"}}) {
    test::Session s(FarHeap::kDefaultCapacity, "y");
    EXPECT_EQ(s.Run(args), 0) << args.back();
    const std::string& out = s.console->output;
    // The release must be the very first thing printed, so a message about the bad qav.ini line
    // ahead of it would fail here.
    EXPECT_TRUE(out.starts_with("qav " QAV_RELEASE_VERSION "\n")) << out;
    EXPECT_NE(out.find("(GPL-2.0-or-later)"), std::string::npos) << out;
    EXPECT_EQ(out.find("Welcome"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists("qavedits.exe")) << args.back();
  }
}

TEST_F(StartUpTest, UnparsableWordsEndTheStart) {
  test::WriteGameFiles("");
  WriteEditCopy();
  // The word reported is the one that could not be used, spelled as typed: an option lacking its
  // name is reported itself, and a second plain word is refused because a directory can stand
  // first and nowhere else.
  const struct {
    std::vector<std::string> args;
    const char* word;
  } cases[] = {
      {{"-bogus"}, "-bogus"},
      {{"-load"}, "-load"},  // no name after it
      {{"-reload", "-SAVE"}, "-SAVE"},
      {{"game", "extra"}, "extra"},
  };
  for (const auto& c : cases) {
    // Repeated for each case without harm, since creating a directory that already exists is not
    // an error.
    std::filesystem::create_directory("game");
    test::WriteGameFiles("game");
    test::WriteFile("game/qavedits.exe", test::PatternExe(kHereticV10ExeSize, kEditSeed));
    test::Session s;
    EXPECT_EQ(Start(s, c.args), -1) << c.word;
    EXPECT_TRUE(FromBanner(s).ends_with("  Cannot parse command \"" + std::string(c.word) + "\"!\n" + kUsage))
        << FromBanner(s);
  }
}

// The whole program: exit codes, and what is given back at the end.
class RunQavTest : public ::testing::Test {
 protected:
  // The free heap equals its full capacity again when each block has been given back, and the
  // three file pointers are null once the files are closed. Call it after Run has returned, as the
  // tables are still held while the program runs.
  static void ExpectEndedCleanly(test::Session& s) {
    EXPECT_FALSE(s.front->Opened()) << "the editor screen never opened";
    EXPECT_EQ(s.machine.heap.CoreLeft(), s.machine.heap.Capacity()) << "tables released";
    EXPECT_EQ(s.qav.files.wadFile, nullptr);
    EXPECT_EQ(s.qav.files.gameExe, nullptr);
    EXPECT_EQ(s.qav.files.editExe, nullptr);
  }
  test::TempDir dir;
};

TEST_F(RunQavTest, FailedStartsEndWithTheGameFilesStatus) {
  // Each row takes one thing away from a working game or spoils it, and gives the text that must
  // end the output. An Enter at the question about the edit copy counts as a no, just like n.
  const struct {
    const char* what;
    bool wad, exe, edit;
    size_t edit_size;
    const char* keys;
    const char* last_words;
  } cases[] = {
      {"no WAD", false, true, true, kHereticV10ExeSize, "", kUsage},
      {"no exe", true, false, true, kHereticV10ExeSize, "", kUsage},
      {"no edit copy, n", true, true, false, 0, "n",
       "Do you want to do this?  \nNo edit copy was made, so there is nothing to edit (answer y to make it).\n"},
      {"no edit copy, Enter", true, true, false, 0, "\r",
       "Do you want to do this?  \nNo edit copy was made, so there is nothing to edit (answer y to make it).\n"},
      {"unknown size, n", true, true, true, 700000, "n",
       "If you are not positive about this, answer no!\nThe tables were not read (answer y to read them all the same).\n"},
      {"short edit copy", true, true, true, 12345, "", "qavedits.exe is shorter than its tables (12345 bytes).\n"},
  };
  for (const auto& c : cases) {
    // The previous row may have left an edit copy, or taken the WAD or executable away. Each row
    // therefore starts from nothing, gets the game files back and then loses what it is meant to
    // lack.
    std::filesystem::remove("heretic.wad");
    std::filesystem::remove("heretic.exe");
    std::filesystem::remove("qavedits.exe");
    test::WriteGameFiles("");
    if (!c.wad) std::filesystem::remove("heretic.wad");
    if (!c.exe) std::filesystem::remove("heretic.exe");
    if (c.edit) WriteEditCopy(c.edit_size);
    test::Session s(FarHeap::kDefaultCapacity, c.keys);
    EXPECT_EQ(s.Run({}), ExitCode(ExitStatus::GameFiles)) << c.what;
    EXPECT_TRUE(s.console->output.ends_with(c.last_words)) << c.what << "\n" << s.console->output;
    ExpectEndedCleanly(s);
    // A failed start neither makes an edit copy nor removes one that was there.
    EXPECT_EQ(test::FileExists("qavedits.exe"), c.edit) << c.what;
  }
}

TEST_F(RunQavTest, NoHeapForTheTables) {
  test::WriteGameFiles("");
  WriteEditCopy();
  // A heap of 20000 bytes cannot hold the tables: v1.0's frames alone take 33712. The allocation
  // comes before the banner, so no welcome is printed, and blocks obtained before the failure must
  // be given back too.
  test::Session s(20000);
  EXPECT_EQ(s.Run({}), 1);
  EXPECT_NE(s.console->output.find("Out of memory in Main!\nCurrent coreleft: "), std::string::npos);
  EXPECT_EQ(s.console->output.find("Welcome"), std::string::npos);
  ExpectEndedCleanly(s);
}

TEST_F(RunQavTest, WithoutOptionsTheEditorOpens) {
  test::WriteGameFiles("");
  WriteEditCopy();
  test::Session s;
  // Starts as false, so the test also fails if the scripted call below is not reached.
  bool clipboard_zero = false;
  // Runs while the editor is waiting for input, when the tables are loaded and still allocated.
  // Index 159 is the clipboard, the record after the 159 things read from the file, and it must
  // have been cleared because the file has no data for it.
  s.front->Call([&](Machine&) {
    const uint8_t* clipboard = s.qav.tables.Thing(159).Bytes();
    clipboard_zero = std::all_of(clipboard, clipboard + ThingRecord::kSize, [](uint8_t b) { return b == 0; });
  });
  // The editor waits for input; once the script is used up the run ends there.
  EXPECT_THROW(s.Run({}), ScriptEnded);
  EXPECT_TRUE(s.front->Opened());
  EXPECT_TRUE(FromBanner(s).ends_with("Using Heretic v1.0.\n"));
  EXPECT_TRUE(clipboard_zero);
}

TEST_F(RunQavTest, AnEditorThatCannotBeShownIsRefusedBeforeAnyQuestionOrFile) {
  // The first run would ask whether to make the edit copy; a configured
  // size that does not match would ask whether to go on.
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"-reload"}, {"-RELOAD", "-reload"}}) {
    SCOPED_TRACE(args.size());
    test::WriteGameFiles("");
    // The keys would agree to each question, so an edit copy would appear if the program asked
    // before finding out that it cannot show the editor.
    test::Session s(FarHeap::kDefaultCapacity, "yyyy");
    s.front->Unavailable("no display for the window");
    EXPECT_EQ(s.Run(args), ExitCode(ExitStatus::NoFrontEnd));
    // The reason goes to the error output, apart from the normal console text.
    EXPECT_EQ(s.console->errors, "QAV: no display for the window\n");
    EXPECT_EQ(s.console->output.find("Checking"), std::string::npos) << s.console->output;
    EXPECT_FALSE(test::FileExists("qavedits.exe"));
    EXPECT_FALSE(s.front->Opened());
  }
}

TEST_F(RunQavTest, BatchRunsAndRefusedCommandLinesNeedNoFrontEnd) {
  test::WriteGameFiles("");
  WriteEditCopy();
  // Saving ends the run without the editor, and a command line that cannot be parsed is refused
  // before one is needed. The last row names a mod.wad that the test does not create, and the save
  // succeeds all the same.
  const struct {
    std::vector<std::string> args;
    ExitStatus status;
  } cases[] = {
      {{"-save", "out"}, ExitStatus::Success},
      {{"-reload", "-save", "again"}, ExitStatus::Success},
      {{"-bogus"}, ExitStatus::CommandLine},
      {{"-reload", "-load"}, ExitStatus::CommandLine},
      {{"-file"}, ExitStatus::CommandLine},  // no PWAD after it
      {{"-file", "mod.wad", "-reload", "-file"}, ExitStatus::CommandLine},
      {{"-file", "mod.wad", "-save", "with-mod"}, ExitStatus::Success},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + std::to_string(c.args.size()));
    test::Session s;
    s.front->Unavailable("no terminal");
    EXPECT_EQ(s.Run(c.args), ExitCode(c.status)) << s.console->output;
    // Stronger than not opening the editor: the front end is not even asked whether it could, so
    // its "no terminal" message has no occasion to appear.
    EXPECT_EQ(s.front->Prepares(), 0);
    EXPECT_EQ(s.console->errors.find("no terminal"), std::string::npos);
  }
  EXPECT_TRUE(test::FileExists("out.qav"));
}

// Batch mode: -load and -save end the program after the options.
class BatchTest : public RunQavTest {
 protected:
  // Each test starts with game and edit copy differing throughout their pattern. A test that needs
  // them equal has to overwrite the edit copy itself.
  void SetUp() override {
    test::WriteGameFiles("");
    WriteEditCopy();
  }
  // A patch that sets one thing's hit points.
  std::string WritePatch(const char* name, int thing, int hit_points) {
    // The path is returned in full and used both as the option's argument and in the expected
    // messages, which repeat the name as it was typed.
    const std::string path = dir.File(name);
    test::WriteFile(path, "Patch File for QAV v1.0\r\n\r\nThing " + std::to_string(thing) +
                              " (any)\r\nHit points = " + std::to_string(hit_points) + "\r\n");
    return path;
  }
  // Reads the file on disk, not the tables in memory, so it shows what was really written. Things
  // count from 1, records are 96 bytes long and hit points lie 8 bytes in: thing 2 is read at the
  // table's offset plus 96 + 8 = 104.
  static int32_t EditCopyHitPoints(int thing) {
    const std::string edit = test::ReadFile("qavedits.exe");
    const size_t at = static_cast<size_t>(TableProfile{}.thingOffset + (thing - 1) * 96 + 8);
    return ReadS32(reinterpret_cast<const uint8_t*>(edit.data() + at));
  }
};

// Patches that disagree: after the loads of a run, a line for each field
// two of them set differently (the later one kept); -diff compares two
// patches each applied alone to the untouched tables.
TEST_F(BatchTest, PatchesThatSetAFieldDifferentlyAreReported) {
  auto patch = [](const std::string& body) { return "Patch File for QAV v1.0\r\n\r\n" + body; };
  // Both patches set the next frame to 3 and differ in the duration alone, so a correct report has
  // one line, for Duration.
  const std::string duration5 = patch("Frame 45\r\nDuration = 5\r\nNext frame = 3\r\n");
  const std::string duration8 = patch("Frame 45\r\nDuration = 8\r\nNext frame = 3\r\n");
  const struct {
    const char* what;
    std::vector<std::string> patches;  // a.qav, b.qav, ...
    std::vector<std::string> options;  // names stand for their files
    const char* ending;                // the output's last lines
    ExitStatus status;
  } cases[] = {
      {"two loads, one field two values", {duration5, duration8}, {"-load", "a.qav", "-load", "b.qav"},
       "read.\nFrame 45 Duration: a.qav 5, b.qav 8 (b.qav's kept)\n", ExitStatus::Success},
      {"the same value twice is no conflict", {duration5, duration5}, {"-load", "a.qav", "-load", "b.qav"},
       "b.qav read.\n", ExitStatus::Success},
      {"three loads", {duration5, duration8, duration5}, {"-load", "a.qav", "-load", "b.qav", "-load", "c.qav"},
       "c.qav read.\nFrame 45 Duration: a.qav 5, b.qav 8, c.qav 5 (c.qav's kept)\n", ExitStatus::Success},
      {"names, texts and weapons, in a patch's order",
       {patch("Text 0 3\r\nabc\r\nWeapon 1 (x)\r\nAmmo type = 2\r\nSound 1\r\nName = AB\r\n"),
        patch("Sound 1\r\nName = CD\r\nWeapon 1\r\nAmmo type = 3\r\nText 0 3\r\nxyz\r\n")},
       {"-load", "a.qav", "-load", "b.qav"},
       "read.\nSound 1 Name: a.qav \"AB\", b.qav \"CD\" (b.qav's kept)\n"
       "Weapon 1 Ammo type: a.qav 2, b.qav 3 (b.qav's kept)\n"
       "Text 0: a.qav \"abc\", b.qav \"xyz\" (b.qav's kept)\n",
       ExitStatus::Success},
      {"-diff of patches that differ", {duration5, duration8}, {"-diff", "a.qav", "b.qav"},
       "Using Heretic v1.0.\nFrame 45 Duration: a.qav 5, b.qav 8\n", ExitStatus::PatchesDiffer},
      {"-diff of patches that agree", {duration5, duration5}, {"-diff", "a.qav", "b.qav"},
       "\na.qav and b.qav agree.\n", ExitStatus::Success},
      {"-diff of a patch that is not there", {duration5}, {"-diff", "a.qav", "b.qav"},
       ".qav does not exist!\n", ExitStatus::PatchErrors},
  };
  // Loads write to the edit copy, so its first state is kept and put back after each case;
  // otherwise a later case would start from an earlier one's values.
  const std::string before = test::ReadFile("qavedits.exe");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (size_t i = 0; i < c.patches.size(); ++i)
      test::WriteFile(dir.File(std::string(1, static_cast<char>('a' + i)) + ".qav"), c.patches[i]);
    std::vector<std::string> args;
    // Patch names become full paths for the run, while the conflict lines are expected to show
    // just the file name, such as a.qav.
    for (const std::string& o : c.options) args.push_back(o.ends_with(".qav") ? dir.File(o) : o);
    test::Session s;
    EXPECT_EQ(s.Run(args), ExitCode(c.status));
    EXPECT_TRUE(FromBanner(s).ends_with(c.ending)) << FromBanner(s);
    if (c.options[0] == "-diff") {
      EXPECT_EQ(test::ReadFile("qavedits.exe"), before) << "-diff writes nothing";
    }
    // The last case depends on b.qav being absent, so files of earlier cases must not remain.
    // Removing one that was not written simply fails and is ignored.
    for (char n = 'a'; n <= 'c'; ++n) std::remove(dir.File(std::string(1, n) + ".qav").c_str());
    test::WriteFile("qavedits.exe", before);
  }
}

TEST_F(BatchTest, LoadWritesEachPatchIntoTheEditCopy) {
  const std::string a = WritePatch("a.qav", 1, 1234), b = WritePatch("b.qav", 2, 5678);
  test::Session s;
  EXPECT_EQ(s.Run({"-LOAD", a, "-Load", b}), 0);
  // Both values are checked after the run, so writing the second patch must not undo the first.
  EXPECT_EQ(EditCopyHitPoints(1), 1234);
  EXPECT_EQ(EditCopyHitPoints(2), 5678);
  const std::string out = FromBanner(s);
  const size_t first = out.find("Loading patch file:  " + a + "\n\t");
  const size_t second = out.find("Loading patch file:  " + b + "\n\t");
  ASSERT_NE(first, std::string::npos) << out;
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_LT(first, second);
  EXPECT_TRUE(out.ends_with("\n")) << "the result is printed as a line";
  ExpectEndedCleanly(s);
}

TEST_F(BatchTest, FailedLoadWritesNothingAndTheOptionsGoOn) {
  const std::string good = WritePatch("good.qav", 3, 4321);
  const std::string before = test::ReadFile("qavedits.exe");
  {
    test::Session s;
    EXPECT_EQ(s.Run({"-load", dir.File("missing.qav")}), ExitCode(ExitStatus::PatchErrors));
    EXPECT_EQ(test::ReadFile("qavedits.exe"), before);
    EXPECT_NE(FromBanner(s).find("Loading patch file:  " + dir.File("missing.qav") + "\n\t"), std::string::npos);
    ExpectEndedCleanly(s);
  }
  {
    // One -load with two names: the first is loaded and written, the second refused.
    test::Session s;
    // Options are carried out as they are reached, not checked as a whole beforehand. The good
    // patch is therefore already in the edit copy when extra.qav is refused, and the exit status
    // still reports the bad command line.
    EXPECT_EQ(s.Run({"-load", good, "extra.qav"}), ExitCode(ExitStatus::CommandLine));
    EXPECT_EQ(EditCopyHitPoints(3), 4321);
    EXPECT_TRUE(FromBanner(s).ends_with("  Cannot parse command \"extra.qav\"!\n" + std::string(kUsage)));
  }
}

// The edit copy refuses the write (the file size limit stands in for a full
// disk: the things lie past it): the patch was read, and the console says
// that it did not reach the edit copy.
TEST_F(BatchTest, LoadThatCannotBeWrittenSaysSo) {
  const std::string patch = WritePatch("p.qav", 1, 777);
  const std::string before = test::ReadFile("qavedits.exe");
  test::Session s;
  int code = 0;
  {
    // The limit holds for this block alone, so it is lifted again before the files are read and
    // compared.
    test::FileSizeLimit limit(600000);
    code = s.Run({"-load", patch});
  }
  EXPECT_EQ(code, ExitCode(ExitStatus::WriteFailed));
  EXPECT_TRUE(FromBanner(s).ends_with("\tPatch file " + patch + " read.\nError writing qavedits.exe! (File too large)\n"))
      << FromBanner(s);
  // Hit points lie 8 bytes into a record, and thing 1 is the first record, so its old value is
  // taken from the bytes saved before the run.
  EXPECT_EQ(EditCopyHitPoints(1), ReadS32(reinterpret_cast<const uint8_t*>(before.data()) +
                                          TableProfile{}.thingOffset + 8));
}

TEST_F(BatchTest, ReloadThenLoadWritesTheGameTablesPlusThePatch) {
  const std::string patch = WritePatch("p.qav", 1, 99);
  test::Session s;
  EXPECT_EQ(s.Run({"-reload", "-load", patch}), 0);
  const std::string edit = test::ReadFile("qavedits.exe");
  const std::string game = test::ReadFile("heretic.exe");
  const size_t frames = static_cast<size_t>(TableProfile{}.frameOffset);
  // The patch touches a thing, so the frames must be purely the game's. The block is 1204 frames
  // of 28 bytes, 33712 in all; before the run it held the edit copy's different pattern.
  EXPECT_EQ(edit.substr(frames, 33712), game.substr(frames, 33712));
  EXPECT_EQ(EditCopyHitPoints(1), 99);
}

// Every way a batch run can fail has its own status, so a script can tell;
// when several things fail, the first one's status is the run's. A failed
// option changes no file.
TEST_F(BatchTest, EachFailureEndsWithItsExitStatus) {
  const std::string good = WritePatch("good.qav", 1, 4321);
  test::WriteFile(dir.File("bad.qav"), "Patch File for QAV v1.0\r\nThing 1\r\nSpeed = fast\r\n");
  test::WriteFile(dir.File("exists.qav"), "keep me");
  // The pairs of failing options come in both orders: a missing patch followed by -bogus gives
  // PatchErrors, and -bogus followed by the missing patch gives CommandLine.
  const struct {
    std::vector<std::string> args;
    const char* keys;
    ExitStatus status;
  } cases[] = {
      {{"-bogus"}, "", ExitStatus::CommandLine},
      {{"-load"}, "", ExitStatus::CommandLine},
      {{"-save"}, "", ExitStatus::CommandLine},
      {{"-load", dir.File("nosuch.qav")}, "", ExitStatus::PatchErrors},
      {{"-load", dir.File("bad.qav")}, "", ExitStatus::PatchErrors},
      {{"-save", dir.File("nodir/p.qav")}, "", ExitStatus::WriteFailed},
      {{"-save", dir.File("exists.qav")}, "n", ExitStatus::WriteFailed},
      {{"-load", dir.File("nosuch.qav"), "-bogus"}, "", ExitStatus::PatchErrors},
      {{"-bogus", "-load", dir.File("nosuch.qav")}, "", ExitStatus::CommandLine},
      {{"-save", dir.File("nodir/p.qav"), "-load", dir.File("bad.qav")}, "", ExitStatus::WriteFailed},
  };
  const std::string edit = test::ReadFile("qavedits.exe");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    test::Session s(FarHeap::kDefaultCapacity, c.keys);
    EXPECT_EQ(s.Run(c.args), ExitCode(c.status)) << s.console->output;
    // Comparing inside EXPECT_TRUE keeps a failure to a short message instead of printing two
    // whole executables.
    EXPECT_TRUE(test::ReadFile("qavedits.exe") == edit) << "the edit copy changed";
    EXPECT_EQ(test::ReadFile(dir.File("exists.qav")), "keep me");
    // Saving into a directory that does not exist fails and does not create it.
    EXPECT_FALSE(test::FileExists(dir.File("nodir")));
  }
  test::Session s;
  // After the failures the same files still serve a run that loads and saves, and its status is 0:
  // an error belongs to its own run.
  EXPECT_EQ(s.Run({"-load", good, "-save", dir.File("out.qav")}), 0);
}

// Names as typed on the command line: another tool's patch under a long
// name with a foreign extension loads and reports as any patch; -save and
// -load go through a directory nested deeper than DOS's paths.
TEST_F(BatchTest, LongNamesAndDeepPaths) {
  test::WriteFile("qavedits.exe", test::ReadFile("heretic.exe"));  // the patch saved holds the one change
  const std::string tweaks = dir.File("monster-tweaks.txt");
  test::WriteFile(tweaks, "Patch File for Other Tool v1.1\nThing 2\nHit points = 777\nMass = many\n");
  {
    test::Session s;
    EXPECT_EQ(s.Run({"-load", tweaks}), ExitCode(ExitStatus::PatchErrors));
    EXPECT_NE(FromBanner(s).find("Line 4: Unreadable value in a Thing field."), std::string::npos) << FromBanner(s);
    EXPECT_EQ(FromBanner(s).find("does not exist"), std::string::npos);
  }
  const std::string edit = test::ReadFile("qavedits.exe");
  test::WriteFile(tweaks, "Patch File for Other Tool v1.1\nThing 2\nHit points = 777\n");
  {
    test::Session s;
    EXPECT_EQ(s.Run({"-load", tweaks}), 0) << FromBanner(s);
    EXPECT_NE(FromBanner(s).find("Patch file " + tweaks + " read."), std::string::npos);
  }
  const std::string tweaked = test::ReadFile("qavedits.exe");
  // Thing 2 is one record past the start of the table, and its hit points are 8 bytes into that
  // record.
  const size_t hit_points = static_cast<size_t>(TableProfile{}.thingOffset) + ThingRecord::kSize + 8;
  EXPECT_EQ(ReadS32(reinterpret_cast<const uint8_t*>(tweaked.data()) + hit_points), 777);
  std::string deep;
  // Five directories of 50 letters and a slash each add 255 characters to the path.
  for (int i = 0; i < 5; ++i) deep += std::string(50, static_cast<char>('a' + i)) + "/";
  std::filesystem::create_directories(dir.File(deep));
  // Given without an extension: saving adds .qav, and loading by the same bare name finds that
  // file again.
  const std::string saved = dir.File(deep + "all my monster tweaks");
  {
    test::Session s;
    EXPECT_EQ(s.Run({"-save", saved}), 0) << FromBanner(s);
  }
  EXPECT_TRUE(test::ReadFile(saved + ".qav").starts_with("Patch File for QAV v1.0\r\n"));
  // Back on the edit copy as it was, the saved patch makes it the tweaked one.
  test::WriteFile("qavedits.exe", edit);
  test::Session s;
  EXPECT_EQ(s.Run({"-load", saved}), 0) << FromBanner(s);
  // A full round trip: the saved patch must carry enough to turn the earlier edit copy into the
  // tweaked one, byte for byte.
  EXPECT_TRUE(test::ReadFile("qavedits.exe") == tweaked);
}

TEST_F(BatchTest, SaveAsksBeforeOverwriting) {
  const std::string path = dir.File("out.qav");
  {
    test::Session s;
    EXPECT_EQ(s.Run({"-save", path}), 0);
    EXPECT_TRUE(test::ReadFile(path).starts_with("Patch File for QAV v1.0\r\n"));
    EXPECT_NE(FromBanner(s).find("Saving patch file:  " + path + "\n\t"), std::string::npos);
    EXPECT_EQ(FromBanner(s).find("File exists!"), std::string::npos);
    ExpectEndedCleanly(s);
  }
  // An explicit no and the end of input are treated alike: the old file stays, and the run reports
  // that the patch was not written.
  for (const char* keys : {"n", ""}) {
    test::WriteFile(path, "keep me");
    test::Session s(FarHeap::kDefaultCapacity, keys);
    EXPECT_EQ(s.Run({"-Save", path}), ExitCode(ExitStatus::WriteFailed)) << "the patch was not written";
    EXPECT_EQ(test::ReadFile(path), "keep me");
    const std::string out = FromBanner(s);
    EXPECT_NE(out.find("File exists!  Overwrite?  "), std::string::npos);
    EXPECT_TRUE(out.ends_with("Write canceled.\n")) << out;
  }
  {
    // The old content is written again first, so finding the patch header afterwards proves that y
    // replaced the file.
    test::WriteFile(path, "replace me");
    test::Session s(FarHeap::kDefaultCapacity, "y");
    EXPECT_EQ(s.Run({"-save", path}), 0);
    EXPECT_TRUE(test::ReadFile(path).starts_with("Patch File for QAV v1.0\r\n"));
  }
}

}  // namespace
}  // namespace qav
