// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/game_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <functional>
#include <vector>

#include "app/startup_prompts.h"
#include "data/bench.h"
#include "support/file_size_limit.h"
#include "data/test_game.h"

namespace qav {
namespace {

using test::Bench;

constexpr const char* kQuestion =
    "\nCannot find the backup exe file to edit.  QAV will create a\n"
    "copy of your Heretic exe file and edit the copy rather than\n"
    "the main exe file itself.  Do you want to do this?  \n";

TEST(TryOpenGameFileTest, BuildsThePathFromDirectorySettingOrDefault) {
  test::TempDir dir;
  std::filesystem::create_directory("sub");
  test::WriteFile("heretic.wad", "w");
  test::WriteFile("other.wad", "w");
  test::WriteFile("sub/heretic.wad", "w");
  std::filesystem::create_directory("dir.wad");
  const struct {
    const char* setting;
    const char* directory;
    int result;
    const char* path;     // the path tried
    const char* stored;   // the setting afterwards
  } cases[] = {
      {"", "", 0, "heretic.wad", "heretic.wad"},
      {"other.wad", "", 0, "other.wad", "other.wad"},
      {"other.wad", "sub/", 0, "sub/heretic.wad", "sub/heretic.wad"},  // a directory overrides
      {"", "sub\\", 0, "sub\\heretic.wad", "sub\\heretic.wad"},
      {"missing.wad", "", -1, "missing.wad", "missing.wad"},
      {"other.wad", "nosuch/", -1, "nosuch/heretic.wad", "other.wad"},  // left unchanged
      {"dir.wad", "", -2, "dir.wad", "dir.wad"},  // there, but no file
      {"", "other.wad/", -1, "other.wad/heretic.wad", ""},  // a file is no directory
  };
  for (const auto& c : cases) {
    Bench bench;
    std::string setting = c.setting;
    std::unique_ptr<DosFile> stream;
    EXPECT_EQ(TryOpenGameFile(bench.game, setting, c.directory, "heretic.wad", "rb", stream), c.result)
        << c.path;
    EXPECT_EQ(stream != nullptr, c.result == 0) << c.path;
    EXPECT_EQ(setting, c.stored);
    EXPECT_EQ(bench.console->output,
              std::string("Checking ") + c.path + " for heretic.wad...  " +
                  (c.result == 0 ? "found!\n" : c.result == -1 ? "not found!\n" : "found, but cannot be opened!\n"));
  }
}

// Paths are as long as the host takes: the files of a game directory
// nested far deeper than DOS's 79 characters are found, and the edit copy
// is made there.
TEST(GetFilesTest, DeepGameDirectories) {
  test::TempDir dir;
  std::string d;
  for (int i = 0; i < 6; ++i) d += std::string(40, static_cast<char>('a' + i)) + "/";
  std::filesystem::create_directories(d);
  test::WriteGameFiles(d);
  Bench bench("y");
  EXPECT_EQ(GetFiles(bench.game, d, StartUpPrompts(bench.game)), 0) << bench.console->output;
  EXPECT_EQ(bench.game.settings.editname, d + "qavedits.exe");
  EXPECT_TRUE(test::ReadFile(d + "qavedits.exe") == test::ReadFile(d + "heretic.exe"));
  EXPECT_EQ(bench.console->output.find("too long"), std::string::npos);
}

TEST(GetFilesTest, MissingWadOrExecutableShowsTheSyntax) {
  test::TempDir dir;
  {
    Bench bench;
    EXPECT_EQ(GetFiles(bench.game, "", StartUpPrompts(bench.game)), -1);
    const std::string& out = bench.console->output;
    EXPECT_EQ(out.find("Checking heretic.wad for heretic.wad...  not found!\n\n  Here is the proper"), 0u);
    EXPECT_EQ(out.find("heretic.exe for"), std::string::npos);
  }
  test::WriteFile("heretic.wad", "w");
  {
    Bench bench;
    EXPECT_EQ(GetFiles(bench.game, "", StartUpPrompts(bench.game)), -1);
    const std::string& out = bench.console->output;
    EXPECT_NE(out.find("Checking heretic.exe for heretic.exe...  not found!\n\n  Here is the proper"),
              std::string::npos);
    EXPECT_NE(bench.game.files.wadFile, nullptr);  // stays open
    EXPECT_EQ(bench.game.settings.wadname, "heretic.wad");
  }
}

// A WAD or game executable that is there but cannot be opened (here a
// directory) is said to be so; the syntax text, which tells how to name a
// missing one, is not the answer.
TEST(GetFilesTest, AGameFileThatCannotBeOpenedIsNotMissing) {
  for (const char* name : {"heretic.wad", "heretic.exe"}) {
    SCOPED_TRACE(name);
    test::TempDir dir;
    test::WriteGameFiles("", 5000);
    std::filesystem::remove(name);
    std::filesystem::create_directory(name);
    Bench bench;
    EXPECT_EQ(GetFiles(bench.game, "", StartUpPrompts(bench.game)), -1);
    const std::string& out = bench.console->output;
    EXPECT_TRUE(out.ends_with(std::string("Checking ") + name + " for " + name + "...  found, but cannot be opened!\n"))
        << out;
    EXPECT_EQ(out.find("Here is the proper"), std::string::npos) << out;
  }
}

TEST(GetFilesTest, OpensAllThreeAndStoresTheirPaths) {
  test::TempDir dir;
  std::filesystem::create_directory("game");
  test::WriteGameFiles("game", 5000);
  test::WriteFile("game/qavedits.exe", "edit");
  Bench bench;
  // A directory overrides configured paths.
  bench.game.settings.editname = "elsewhere.exe";
  ASSERT_EQ(GetFiles(bench.game, "game/", StartUpPrompts(bench.game)), 0);
  EXPECT_EQ(bench.console->output,
            "Checking game/heretic.wad for heretic.wad...  found!\n"
            "Checking game/heretic.exe for heretic.exe...  found!\n"
            "Checking game/qavedits.exe for qavedits.exe...  found!\n");
  EXPECT_EQ(bench.game.settings.wadname, "game/heretic.wad");
  EXPECT_EQ(bench.game.settings.normalname, "game/heretic.exe");
  EXPECT_EQ(bench.game.settings.editname, "game/qavedits.exe");
  EXPECT_NE(bench.game.files.editExe, nullptr);
}

// While one QAV has the edit copy, another is refused it before reading or
// writing anything, also after the first has written it (a new file) or
// while the first runs the game (its files closed); once the first is
// done, the edit copy is free.
TEST(GetFilesTest, ASecondQavIsRefusedTheEditCopy) {
  test::TempDir dir;
  test::WriteGameFiles("", kHereticV10ExeSize);
  test::WriteFile("qavedits.exe", test::ReadFile("heretic.exe"));
  Bench first;
  ASSERT_TRUE(first.AllocateTables());
  ASSERT_EQ(GetFiles(first.game, "", StartUpPrompts(first.game)), 0);
  auto refused = [] {
    Bench second;
    try {
      GetFiles(second.game, "", StartUpPrompts(second.game));
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.code, ExitCode(ExitStatus::GameFiles));
      EXPECT_TRUE(second.console->output.ends_with("found!\nqavedits.exe is in use by another QAV.\n"))
          << second.console->output;
      EXPECT_EQ(second.game.files.editExe, nullptr);
      return true;
    }
    return false;
  };
  EXPECT_TRUE(refused());
  ReadTables(first.game, *first.game.files.gameExe);
  ASSERT_TRUE(WriteTables(first.game));
  EXPECT_TRUE(refused()) << "after a write";
  first.game.files.editExe.reset();  // as while the game runs
  EXPECT_TRUE(refused()) << "while the game runs";
  ASSERT_EQ(GetFiles(first.game, "", StartUpPrompts(first.game)), 0) << "the first takes its edit copy back";
  first.game.files.CloseAll();
  EXPECT_FALSE(refused());
}

TEST(GetFilesTest, MissingEditCopyNotWanted) {
  test::TempDir dir;
  test::WriteGameFiles("", 700000);
  for (const char* keys : {"n", ""}) {  // "" = end of input
    Bench bench(keys);
    EXPECT_EQ(GetFiles(bench.game, "", StartUpPrompts(bench.game)), -1);
    EXPECT_TRUE(bench.console->output.ends_with(
        std::string("not found!\n") + kQuestion +
        "No edit copy was made, so there is nothing to edit (answer y to make it).\n"));
    EXPECT_FALSE(test::FileExists("qavedits.exe"));
    EXPECT_EQ(bench.game.files.editExe, nullptr);
  }
}

// An edit copy that is there but cannot be opened for writing (here a
// directory; a read-only file is another) is not missing: no copy is
// offered in its place, and it is left as it is.
TEST(GetFilesTest, AnEditCopyThatCannotBeOpenedIsNotOfferedAgain) {
  test::TempDir dir;
  test::WriteGameFiles("", 5000);
  std::filesystem::create_directory("qavedits.exe");
  Bench bench("y");
  EXPECT_EQ(GetFiles(bench.game, "", StartUpPrompts(bench.game)), -1);
  EXPECT_TRUE(bench.console->output.ends_with(
      "Checking qavedits.exe for qavedits.exe...  found, but cannot be opened for writing!\n"))
      << bench.console->output;
  EXPECT_TRUE(std::filesystem::is_directory("qavedits.exe"));
  EXPECT_EQ(bench.game.files.editExe, nullptr);
}

TEST(GetFilesTest, CreatesAnExactCopyInBlocks) {
  // Sizes around the 4,096-byte block, including whole multiples of it
  // (each large enough to hold the tables: a copy is made only of an
  // executable that does).
  for (size_t size : {size_t{155 * 4096 - 1}, size_t{155 * 4096}, size_t{155 * 4096 + 1}, size_t{717239}}) {
    test::TempDir dir;
    test::WriteGameFiles("", size);
    Bench bench("Y");
    const uint32_t heap_before = bench.machine.heap.CoreLeft();
    ASSERT_EQ(GetFiles(bench.game, "", StartUpPrompts(bench.game)), 0) << size;
    EXPECT_EQ(test::ReadFile("qavedits.exe"), test::ReadFile("heretic.exe")) << size;
    EXPECT_EQ(bench.machine.heap.CoreLeft(), heap_before) << "copy buffer given back";
    EXPECT_EQ(bench.game.settings.editname, "qavedits.exe");
    EXPECT_NE(bench.game.files.editExe, nullptr);
    if (size == 155 * 4096) {
      EXPECT_TRUE(bench.console->output.ends_with(std::string(kQuestion) +
                                                  "Creating qavedits.exe...\n"
                                                  "Checking qavedits.exe for qavedits.exe...  found!\n"));
    }
  }
}

TEST(GetFilesTest, CreatesTheCopyUnderTheConfiguredName) {
  test::TempDir dir;
  std::filesystem::create_directory("copies");
  test::WriteGameFiles("", 700000);
  Bench bench("y");
  bench.game.settings.editname = "copies/mine.exe";
  ASSERT_EQ(GetFiles(bench.game, "", StartUpPrompts(bench.game)), 0);
  EXPECT_EQ(test::ReadFile("copies/mine.exe"), test::ReadFile("heretic.exe"));
  EXPECT_EQ(bench.game.settings.editname, "copies/mine.exe");
}

// A console that runs an action when "Creating" is printed: the moment
// after the game executable's size was taken and before it is copied.
class ActingConsole : public BufferConsole {
 public:
  ActingConsole(std::string keys, std::function<void()> action)
      : BufferConsole(std::move(keys)), action_(std::move(action)) {}
  void Write(std::string_view text) override {
    if (text.starts_with("Creating") && action_) action_();
    BufferConsole::Write(text);
  }

 private:
  std::function<void()> action_;
};

// `why`: the message after "Creating ...", with the system's reason.
void ExpectCreationFailed(Bench& bench, const std::string& path, const std::string& why) {
  EXPECT_EQ(GetFiles(bench.game, "", StartUpPrompts(bench.game)), -1);
  EXPECT_TRUE(bench.console->output.ends_with("Creating " + path + "...\n" + why)) << bench.console->output;
  EXPECT_FALSE(test::FileExists(path)) << "no partial copy is left behind";
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++entries;
  EXPECT_EQ(entries, 2u) << "only the game's two files (no temporary one)";
  EXPECT_EQ(bench.game.files.editExe, nullptr);
}

TEST(GetFilesTest, CreationFailures) {
  test::TempDir dir;
  {  // The new file cannot be opened.
    test::WriteGameFiles("", 700000);
    Bench bench("y");
    bench.game.settings.editname = "nodir/qavedits.exe";
    ExpectCreationFailed(bench, "nodir/qavedits.exe", "Creation failed! (No such file or directory)");
  }
  {  // The game executable shrinks under the copy: a short read.
    test::WriteGameFiles("", 700000);
    Bench bench(std::make_unique<ActingConsole>("y", [] { std::filesystem::resize_file("heretic.exe", 650000); }),
                FarHeap::kDefaultCapacity);
    ExpectCreationFailed(bench, "qavedits.exe", "Error reading heretic.exe. (File ended before its size)");
  }
  {  // A short read in the last piece only.
    test::WriteGameFiles("", 700000);
    Bench bench(std::make_unique<ActingConsole>("y", [] { std::filesystem::resize_file("heretic.exe", 699999); }),
                FarHeap::kDefaultCapacity);
    ExpectCreationFailed(bench, "qavedits.exe", "Error reading heretic.exe. (File ended before its size)");
  }
  {  // Writes fail: the file size limit stands in for a full disk.
    test::WriteGameFiles("", kHereticV10ExeSize);
    Bench bench("y");
    test::FileSizeLimit limit(300000);
    ASSERT_TRUE(limit.Applied());
    ExpectCreationFailed(bench, "qavedits.exe", "Creation failed! (File too large)");
  }
}

TEST(GetFilesTest, NoHeapForTheCopyBuffer) {
  test::TempDir dir;
  test::WriteGameFiles("", 700000);
  Bench bench("y", 4000);
  try {
    GetFiles(bench.game, "", StartUpPrompts(bench.game));
    FAIL() << "GetFiles returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  EXPECT_NE(bench.console->output.find("Creating qavedits.exe...Out of memory in GetFiles!!\nCurrent coreleft: "),
            std::string::npos)
      << bench.console->output;
  EXPECT_FALSE(test::FileExists("qavedits.exe"));
}

// Tables moved between files and memory: a pattern executable read, a
// zero-filled edit copy written.
class TableIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.AllocateTables());
    test::WriteGameFiles("", kHereticV10ExeSize);
    test::WriteFile("qavedits.exe", std::string(kHereticV10ExeSize, '\0'));
    exe = test::ReadFile("heretic.exe");
  }
  GameTables& t() { return bench.game.tables; }
  const TableProfile& p() { return bench.game.Profile(); }
  uint8_t* Clipboard() { return t().Thing(p().thingCount - 1).Bytes(); }
  std::string Block(const uint8_t* block, size_t size) { return {reinterpret_cast<const char*>(block), size}; }
  std::unique_ptr<DosFile> Open(const char* path, const char* mode) { return DosFile::Open(path, mode); }
  // heretic.exe, heretic.wad and qavedits.exe, and whatever else is there.
  size_t DirectoryEntries() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++n;
    return n;
  }

  test::TempDir dir;
  Bench bench;
  std::string exe;
};

TEST_F(TableIoTest, ReadTablesTakesEveryTableFromItsOffset) {
  std::memset(Clipboard(), 0xAB, ThingRecord::kSize);
  auto file = Open("heretic.exe", "rb");
  ReadTables(bench.game, *file);
  auto at = [&](int32_t offset, size_t size) { return exe.substr(static_cast<size_t>(offset), size); };
  EXPECT_EQ(Block(t().Bytes(TableBlock::Things), 159 * 96), at(p().thingOffset, 159 * 96));
  EXPECT_EQ(Block(t().Bytes(TableBlock::Sounds), 4230), at(p().soundOffset, 4230));
  EXPECT_EQ(Block(t().Bytes(TableBlock::Frames), 33712), at(p().frameOffset, 33712));
  EXPECT_EQ(Block(t().Bytes(TableBlock::Sprites), 512), at(p().spriteOffset, 512));
  EXPECT_EQ(Block(t().Bytes(TableBlock::AmmoMax), 28), at(p().ammoOffset, 28));
  EXPECT_EQ(Block(t().Bytes(TableBlock::AmmoPer), 28), at(625184 + 28, 28));  // directly behind the maximum array
  EXPECT_EQ(Block(t().Bytes(TableBlock::Weapons), 224), at(p().weaponOffset, 224));
  EXPECT_EQ(Block(t().Text(), 14770), at(p().textOffset, 14770));
  EXPECT_EQ(Block(t().Bytes(TableBlock::CodePointers), 3609), at(p().codePointerOffset, 3609));
  EXPECT_EQ(Block(Clipboard(), 96), std::string(96, '\xAB')) << "the clipboard is never read";
}

// Read into a set of its own (as the patch writer reads the untouched
// tables), the file's tables leave the ones being edited as they were.
TEST_F(TableIoTest, ReadTablesIntoAGivenSetLeavesTheEditedTables) {
  for (uint8_t* block : t().Blocks()) std::memset(block, 0xCD, 1);
  const auto before = t().Blocks();
  std::vector<std::string> edited;
  const auto sizes = GameTables::BlockSizes(p());
  for (size_t b = 0; b < before.size(); ++b) edited.push_back(Block(before[b], sizes[b]));
  GameTables own = GameTables::Allocate(bench.machine.heap, p());
  ASSERT_TRUE(own.Complete());
  auto file = Open("heretic.exe", "rb");
  ASSERT_TRUE(ReadTables(bench.game, *file, own));
  EXPECT_EQ(Block(own.Bytes(TableBlock::Frames), 33712), exe.substr(static_cast<size_t>(p().frameOffset), 33712));
  EXPECT_EQ(Block(own.Bytes(TableBlock::CodePointers), 3609), exe.substr(static_cast<size_t>(p().codePointerOffset), 3609));
  for (size_t b = 0; b < before.size(); ++b) EXPECT_EQ(Block(before[b], sizes[b]), edited[b]) << "block " << b;
}

// A file that ends inside a table holds none of the tables as far as the
// program is concerned: nothing is read, nothing written, and the text says
// which file is short.
TEST_F(TableIoTest, AFileShorterThanItsTablesIsNeitherReadNorWritten) {
  for (uint8_t* block : t().Blocks()) std::memset(block, 0xCD, 1);
  std::memset(t().Bytes(TableBlock::Things), 0xCD, 159 * 96);
  const size_t cut = static_cast<size_t>(p().soundOffset) + 4230 - 1;  // the sounds end one byte later
  test::WriteFile("short.exe", exe.substr(0, cut));
  auto file = Open("short.exe", "rb");
  const TablesOutside outside = FindTableOutside(bench.game, *file, "short.exe");
  EXPECT_EQ(outside.text, "short.exe is shorter than its tables (633139 bytes).");
  EXPECT_FALSE(outside.configured);
  EXPECT_FALSE(ReadTables(bench.game, *file));
  EXPECT_EQ(Block(t().Bytes(TableBlock::Things), 159 * 96), std::string(159 * 96, '\xCD'));
  EXPECT_EQ(t().Bytes(TableBlock::Frames)[0], 0xCD);
  EXPECT_EQ(t().Bytes(TableBlock::CodePointers)[0], 0xCD);

  test::WriteFile("qavedits.exe", exe.substr(0, cut));
  bench.game.files.editExe = Open("qavedits.exe", "r+b");
  EXPECT_FALSE(WriteTables(bench.game));
  bench.game.files.editExe.reset();
  EXPECT_TRUE(test::ReadFile("qavedits.exe") == exe.substr(0, cut)) << "the edit copy was changed";

  // One byte more and every table is there.
  test::WriteFile("whole.exe", exe.substr(0, cut + 1));
  auto whole = Open("whole.exe", "rb");
  EXPECT_FALSE(FindTableOutside(bench.game, *whole, "whole.exe"));
  EXPECT_TRUE(ReadTables(bench.game, *whole));
  EXPECT_EQ(Block(t().Bytes(TableBlock::Sounds), 4230), exe.substr(static_cast<size_t>(p().soundOffset), 4230));
}

TEST_F(TableIoTest, WriteTablesPutsExactlyTheTableBytesIntoTheEditCopy) {
  auto game = Open("heretic.exe", "rb");
  ReadTables(bench.game, *game);
  std::memset(Clipboard(), 0xEE, ThingRecord::kSize);
  bench.game.files.editExe = Open("qavedits.exe", "r+b");
  ASSERT_TRUE(WriteTables(bench.game));
  const std::string edit = test::ReadFile("qavedits.exe");
  ASSERT_EQ(edit.size(), exe.size());
  // Inside the table ranges the edit copy holds the game's bytes; outside
  // them (the clipboard's place behind the things included) it is untouched.
  std::string expected(exe.size(), '\0');
  for (const auto& [offset, size] : test::TableRanges(p())) expected.replace(offset, size, exe, offset, size);
  EXPECT_TRUE(edit == expected);
}

TEST_F(TableIoTest, ConfiguredThingOffsetMovesOnlyTheThings) {
  bench.game.Profile().thingOffset = 1000;
  auto game = Open("heretic.exe", "rb");
  ReadTables(bench.game, *game);
  EXPECT_EQ(Block(t().Bytes(TableBlock::Things), 159 * 96), exe.substr(1000, 159 * 96));
  EXPECT_EQ(Block(t().Bytes(TableBlock::Sounds), 4230), exe.substr(628910, 4230));

  bench.game.files.editExe = Open("qavedits.exe", "r+b");
  ASSERT_TRUE(WriteTables(bench.game));
  const std::string edit = test::ReadFile("qavedits.exe");
  EXPECT_EQ(edit.substr(1000, 159 * 96), exe.substr(1000, 159 * 96));
  EXPECT_EQ(edit.substr(606956, 159 * 96), std::string(159 * 96, '\0'));
}

// A configured offset that puts its table outside the file, before its
// start or past its end by a single byte, is named by its key; nothing of
// any table is read or written then. One that ends the table at the file's
// last byte is taken.
TEST_F(TableIoTest, AnOffsetThatPutsItsTableOutsideTheFileMovesNothing) {
  const struct {
    const char* key;
    int32_t TableProfile::*offset;
    int32_t bytes;  // the table's bytes in the file
  } cases[] = {
      {"thingoff", &TableProfile::thingOffset, 159 * 96}, {"soundoff", &TableProfile::soundOffset, 4230},
      {"frameoff", &TableProfile::frameOffset, 33712},    {"spriteoff", &TableProfile::spriteOffset, 512},
      {"ammooff", &TableProfile::ammoOffset, 56},         {"weaponoff", &TableProfile::weaponOffset, 224},
      {"textoff", &TableProfile::textOffset, 14770},      {"codepoff", &TableProfile::codePointerOffset, 3609},
  };
  const int32_t size = kHereticV10ExeSize;
  for (const auto& c : cases) {
    for (const int32_t offset : {-1, size - c.bytes + 1, INT32_MAX}) {
      SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(offset));
      TableProfile& profile = bench.game.Profile();
      profile = TableProfile{};
      profile.*c.offset = offset;
      for (uint8_t* block : t().Blocks()) std::memset(block, 0x5A, 1);
      auto game = Open("heretic.exe", "rb");
      const TablesOutside outside = FindTableOutside(bench.game, *game, "heretic.exe");
      EXPECT_EQ(outside.text, std::string(c.key) + " = " + std::to_string(offset) +
                                  " in qav.ini lies outside heretic.exe (717239 bytes).");
      EXPECT_TRUE(outside.configured);
      EXPECT_FALSE(ReadTables(bench.game, *game));
      for (uint8_t* block : t().Blocks()) EXPECT_EQ(*block, 0x5A) << "a table was read";
      bench.game.files.editExe = Open("qavedits.exe", "r+b");
      EXPECT_FALSE(WriteTables(bench.game));
      bench.game.files.editExe.reset();
      EXPECT_EQ(test::ReadFile("qavedits.exe"), std::string(kHereticV10ExeSize, '\0'));
    }
    TableProfile& profile = bench.game.Profile();
    profile = TableProfile{};
    profile.*c.offset = size - c.bytes;
    auto game = Open("heretic.exe", "rb");
    EXPECT_FALSE(FindTableOutside(bench.game, *game, "heretic.exe")) << c.key << " at the very end";
    EXPECT_TRUE(ReadTables(bench.game, *game)) << c.key;
  }
}

// Every write makes a whole new edit copy beside the old one and renames it
// over it: a write that fails at any point (the file size limit stands in
// for a full disk) leaves the old file as it was,
// still open, and no temporary file.
TEST_F(TableIoTest, AFailedWriteLeavesTheOldEditCopyAndNothingElse) {
  EXPECT_FALSE(WriteTables(bench.game)) << "no edit copy open";
  auto game = Open("heretic.exe", "rb");
  ReadTables(bench.game, *game);
  const std::string old(kHereticV10ExeSize, '\0');
  for (const uint64_t limit : {uint64_t{0}, uint64_t{4096}, uint64_t{600000}, uint64_t{kHereticV10ExeSize - 1}}) {
    SCOPED_TRACE(limit);
    bench.game.files.editExe = Open("qavedits.exe", "r+b");
    DosFile* before = bench.game.files.editExe.get();
    {
      test::FileSizeLimit lowered(limit);
      ASSERT_TRUE(lowered.Applied());
      EXPECT_FALSE(WriteTables(bench.game));
    }
    EXPECT_TRUE(test::ReadFile("qavedits.exe") == old);
    EXPECT_EQ(DirectoryEntries(), 3u) << "a temporary file was left";
    ASSERT_EQ(bench.game.files.editExe.get(), before);
    EXPECT_EQ(bench.game.files.editExe->Identity(), bench.machine.dos.Identify("qavedits.exe"));
  }
}

#ifndef _WIN32
// A file moved to the edit copy's name while QAV has the edit copy open (a
// second QAV may be editing it, unhindered by this one's lock) is not
// written over: it keeps its bytes, WriteTables says why, and the open edit
// copy stays what it was. An edit copy deleted meanwhile is made again.
// (A file is moved over an open one on POSIX systems only.)
TEST_F(TableIoTest, AnotherFileAtTheEditCopysNameIsNotWrittenOver) {
  bench.game.settings.editname = "qavedits.exe";
  auto game = Open("heretic.exe", "rb");
  ReadTables(bench.game, *game);
  bench.game.files.editExe = Open("qavedits.exe", "r+b");
  DosFile* before = bench.game.files.editExe.get();
  const std::string theirs(kHereticV10ExeSize, 'x');
  test::WriteFile("theirs.exe", theirs);
  std::filesystem::rename("theirs.exe", "qavedits.exe");
  std::string why;
  EXPECT_FALSE(WriteTables(bench.game, &why));
  EXPECT_EQ(why, "qavedits.exe was replaced by another program; not written!");
  EXPECT_TRUE(test::ReadFile("qavedits.exe") == theirs);
  EXPECT_EQ(DirectoryEntries(), 3u) << "a temporary file was left";
  EXPECT_EQ(bench.game.files.editExe.get(), before);

  std::filesystem::remove("qavedits.exe");
  why.clear();
  ASSERT_TRUE(WriteTables(bench.game, &why));
  EXPECT_EQ(why, "");
  const std::string edit = test::ReadFile("qavedits.exe");
  ASSERT_EQ(edit.size(), exe.size());
  EXPECT_EQ(edit.substr(static_cast<size_t>(p().weaponOffset), 224), exe.substr(static_cast<size_t>(p().weaponOffset), 224));
  EXPECT_EQ(edit[0], '\0') << "the rest is the old edit copy's";
  EXPECT_EQ(DirectoryEntries(), 3u);
}
#endif

// A write that succeeds: the name holds the new file with the old one's
// permissions (a link at the name stays a link, and the file it points to
// is the one replaced), the open edit copy is the new file, and the lock
// went with it.
//
// Links and permission bits are POSIX's: on Windows (whose links need
// privileges to make) the edit copy is at its name.
TEST_F(TableIoTest, AWrittenEditCopyIsANewFileInTheOldOnesPlace) {
  std::filesystem::create_directory("real");
#ifndef _WIN32
  std::filesystem::rename("qavedits.exe", "real/edit.exe");
  std::filesystem::create_symlink("real/edit.exe", "qavedits.exe");
  std::filesystem::permissions("real/edit.exe", std::filesystem::perms(0640));
  const char* const kFile = "real/edit.exe";
#else
  const char* const kFile = "qavedits.exe";
#endif
  auto game = Open("heretic.exe", "rb");
  ReadTables(bench.game, *game);
  bench.game.files.editExe = Open("qavedits.exe", "r+b");
  bench.game.files.editLock = bench.game.files.editExe->Lock();
  ASSERT_TRUE(bench.game.files.editLock);
  const auto old_file = bench.game.files.editExe->Identity();

  ASSERT_TRUE(WriteTables(bench.game));
#ifndef _WIN32
  EXPECT_TRUE(std::filesystem::is_symlink("qavedits.exe"));
  EXPECT_EQ(std::filesystem::status(kFile).permissions(), std::filesystem::perms(0640));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("real"), std::filesystem::directory_iterator()), 1);
#endif
  const std::string edit = test::ReadFile(kFile);
  EXPECT_EQ(edit.substr(static_cast<size_t>(p().weaponOffset), 224), exe.substr(static_cast<size_t>(p().weaponOffset), 224));
  // The game files, the directory and nothing else: no old or temporary file stays.
  EXPECT_EQ(DirectoryEntries(), 4u);

  DosFile& open = *bench.game.files.editExe;
  EXPECT_NE(open.Identity(), old_file);
  EXPECT_EQ(open.Identity(), bench.machine.dos.Identify("qavedits.exe"));
  std::string read(224, '\0');
  ASSERT_TRUE(open.Seek(p().weaponOffset, SEEK_SET));
  EXPECT_EQ(open.Read(read.data(), read.size()), read.size());
  EXPECT_EQ(read, exe.substr(static_cast<size_t>(p().weaponOffset), 224));
  ASSERT_TRUE(bench.game.files.editLock);
  EXPECT_EQ(bench.game.files.editLock->Identity(), *open.Identity());
  EXPECT_FALSE(Open("qavedits.exe", "rb")->Lock()) << "the new file is not locked";
}

}  // namespace
}  // namespace qav
