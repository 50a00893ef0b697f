// SPDX-License-Identifier: GPL-2.0-or-later
// An edit copy that cannot be written, and a disk that fills up while a
// patch is saved: the program must say so, keep the tables in memory, and
// leave the files it could not finish as they were. (An edit copy too short
// for its tables is refused at start-up: bad_game_files_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "data/tables.h"
#include "hardening_fixture.h"
#include "platform/keyboard.h"

namespace qav::test {
namespace {

const TableProfile kProfile{};

size_t At(int32_t offset) { return static_cast<size_t>(offset); }

// The files a directory holds, by name.
std::set<std::string> FilesIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

// Thing `index` of an executable's bytes.
ThingRecord ThingIn(std::string& exe, int index) {
  return ThingRecord(reinterpret_cast<uint8_t*>(exe.data()) + At(kProfile.thingOffset) +
                     static_cast<size_t>(index * ThingRecord::kSize));
}

// The file size limit refuses every write at or past 600,000 bytes: the
// code pointers and the text reach the file, part of the frames too, the
// things never.
TEST(UnwritableEditCopy, WriteReportsTheFailureKeepsTheChangesAndSucceedsLater) {
  EditorRun run;
  WriteLimit limit;
  std::string expected = ReadFile(run.dir.File("heretic.exe"));
  run.Check([&limit](Qav& q) {
    q.tables.Thing(0).SetField(thing_field::HitPoints, 4242);
    q.tables.Frame(1203).SetField(frame_field::Duration, 77);
    q.tables.CodePointer(0).SetOffset(0x12345);
    q.changesPending = 1;
    limit.Set(600000);
  });
  run.Script().Key('w');
  run.ExpectMessage("Error writing qavedits.exe!", 0x4F);
  run.Check([&limit](Qav& q) {
    limit.Lift();
    EXPECT_EQ(q.changesPending, 1);
    EXPECT_EQ(q.tables.Thing(0).Field(thing_field::HitPoints), 4242);
    EXPECT_EQ(q.tables.Frame(1203).Field(frame_field::Duration), 77);
    EXPECT_EQ(q.tables.CodePointer(0).Offset(), 0x12345u);
  });
  run.Script().Key('w');
  run.ExpectMessage("Changed data written to exe.", 0x3F);
  run.Check([](Qav& q) { EXPECT_EQ(q.changesPending, 0); });
  run.Script().Key(key::Esc);
  run.Run();

  // The edit copy is the game with exactly the three changes.
  uint8_t* exe = reinterpret_cast<uint8_t*>(expected.data());
  ThingIn(expected, 0).SetField(thing_field::HitPoints, 4242);
  FrameRecord(exe + At(kProfile.frameOffset) + 1203 * 28).SetField(frame_field::Duration, 77);
  CodePointerRecord(exe + At(kProfile.codePointerOffset)).SetOffset(0x12345);
  EXPECT_TRUE(ReadFile(run.dir.File("qavedits.exe")) == expected) << "the edit copy differs";
}

// The disk fills up (the file size limit again) while a patch replaces an
// older one: the old patch stays whole, no temporary file is left, and the
// result says the write failed; the tables in memory keep the user's values.
TEST(FullDisk, SavingAPatchKeepsTheOldOneAndSaysSo) {
  constexpr uint64_t kRoom = 512;  // the header fits, the blocks do not
  {  // From the command line: the edit copy's changes go into the patch.
    TempDir dir;
    WriteGameWithEditCopy(dir);
    std::string edit = ReadFile(dir.File("qavedits.exe"));
    for (int i = 0; i < 30; ++i) ThingIn(edit, i).SetField(thing_field::Mass, 1000 + i);
    WriteFile(dir.File("qavedits.exe"), edit);
    WriteFile(dir.File("old.qav"), "keep me");
    const std::set<std::string> files = FilesIn(dir.Path());
    {
      Session s(FarHeap::kDefaultCapacity, "y");  // overwrite
      WriteLimit limit;
      limit.Set(kRoom);
      EXPECT_EQ(s.Run({"-save", "old"}), ExitCode(ExitStatus::WriteFailed));
      limit.Lift();
      EXPECT_TRUE(s.console->output.ends_with("Error writing old.qav! (File too large)\n")) << s.console->output;
      EXPECT_EQ(ReadFile(dir.File("old.qav")), "keep me");
      EXPECT_EQ(FilesIn(dir.Path()), files);
    }
    {  // With room, the same run writes it.
      Session s(FarHeap::kDefaultCapacity, "y");
      EXPECT_EQ(s.Run({"-save", "old"}), 0);
      EXPECT_TRUE(s.console->output.ends_with("Patch file old.qav written.\n")) << s.console->output;
      EXPECT_GT(ReadFile(dir.File("old.qav")).size(), kRoom);
    }
  }
  {  // In the editor: the changes exist only in memory.
    EditorRun run;
    WriteFile(run.dir.File("old.qav"), "keep me");
    const std::set<std::string> files = FilesIn(run.dir.Path());
    WriteLimit limit;
    run.Check([&limit](Qav& q) {
      for (int i = 0; i < 30; ++i) q.tables.Thing(i).SetField(thing_field::Mass, 2000 + i);
      q.changesPending = 1;
      limit.Set(kRoom);
    });
    run.Script().Key('s');
    run.Script().Text("old");
    run.Script().Key(key::Enter);
    run.Check([&run](Qav&) { EXPECT_TRUE(run.Shows("File exists! Overwrite?")); });
    run.Script().Key('y');
    run.ExpectMessage("Error writing old.qav!", 0x4F);
    run.Check([&](Qav& q) {
      limit.Lift();
      EXPECT_EQ(ReadFile(run.dir.File("old.qav")), "keep me");
      EXPECT_EQ(FilesIn(run.dir.Path()), files);
      for (int i = 0; i < 30; ++i) EXPECT_EQ(q.tables.Thing(i).Field(thing_field::Mass), 2000 + i) << i;
      EXPECT_EQ(q.changesPending, 1);
    });
    run.Script().Key(key::Esc);
    run.Script().Key('y');  // quit with the changes unwritten
    run.Run();
  }
}

}  // namespace
}  // namespace qav::test
