// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_size_limit.h"
#include "patch_fixture.h"

namespace qav::test {
namespace {

// The names in `directory`, sorted, separated by blanks.
std::string Entries(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string all;
  for (const std::string& name : names) all += (all.empty() ? "" : " ") + name;
  return all;
}
const std::string kDemoEntries = "heretic.exe heretic.wad";

const std::string kHeader =
    "Patch File for QAV v1.0\r\n\r\n"
    "# Note: Use the pound sign ('#') to start comment lines.\r\n\r\n"
    "Heretic version = 10\r\n"
    "Patch format = 1\r\n\r\n";

TEST(SavePatch, UnchangedTablesGiveTheHeaderAlone) {
  PatchWorld w;
  const auto before = w.Snapshot();
  std::string buffer = "mypatch";
  EXPECT_EQ(SavePatch(w.ui, buffer, 0), kPatchSuccess);
  EXPECT_EQ(buffer, "Patch file mypatch.qav written.");
  EXPECT_EQ(ReadFile(w.dir.File("mypatch.qav")), kHeader);
  EXPECT_EQ(w.Snapshot(), before);
}

// One change in every block kind, each at the edge that shows numbering
// and field order; the file must match byte for byte, and the tables must
// be the user's again afterwards.
TEST(SavePatch, WritesEveryBlockKindExactly) {
  PatchWorld w;
  GameTables& t = w.ui.tables;
  const int last_thing = w.ui.Profile().thingCount - 2;  // 158, thing 159
  t.Thing(0).SetField(thing_field::HitPoints, 1234567);
  t.Thing(last_thing).SetField(thing_field::Bits2, -7);
  t.Thing(last_thing).SetField(thing_field::IdNumber, 4242);
  t.Thing(last_thing + 1).SetField(thing_field::HitPoints, 99);  // the clipboard: never written
  std::memcpy(t.Sound(0).Name(), "QZQZQZQZ", 8);                 // 8 characters, no terminator
  t.Sound(0).SetUnknown3(-2);
  t.Sound(140).SetOneTwo(-100000);
  t.Frame(0).SetField(frame_field::Duration, -123);
  t.Frame(1203).SetField(frame_field::Unknown2, 77777);
  t.SetSprite(3, 123456);
  t.SetAmmoPer(2, -5);
  t.Weapon(0).SetField(weapon_field::SelectFrame, 888888);
  t.CodePointer(0).SetOffset(0xFFFFFFF0u);
  t.CodePointer(400).SetUnknown(5, 201);
  const int offset = w.FindString(3);
  const int length = static_cast<int>(w.TextAt(offset).size());
  const std::string text = "A\n" + std::string(static_cast<size_t>(length - 2), 'B');
  w.SetText(offset, text);
  const auto user = w.Snapshot();

  std::string buffer = "all";
  ASSERT_EQ(SavePatch(w.ui, buffer, 0), kPatchSuccess);
  const std::string expected =
      kHeader +
      "\r\nThing 1 (Crystal Vial)\r\nHit points = 1234567\r\n"
      "\r\nThing 159 (Energy Orb)\r\nID # = 4242\r\nBits 2 = -7\r\n"
      "\r\nSound 1\r\nName = QZQZQZQZ\r\nUnknown 3 = -2\r\n"
      "\r\nSound 141\r\nOne/Two = -100000\r\n"
      "\r\nFrame 0\r\nDuration = -123\r\n"
      "\r\nFrame 1203\r\nUnknown 2 = 77777\r\n"
      "\r\nSprite 3\r\nOffset = 123456\r\n"
      "\r\nAmmo 2 (Crystals)\r\nPer ammo = -5\r\n"
      "\r\nWeapon 0 (Staff)\r\nSelect frame = 888888\r\n"
      "\r\nPointer 1\r\nOffset = -16\r\n"
      "\r\nPointer 401\r\nUnknown 5 = 201\r\n" +
      "\r\nText " + std::to_string(offset) + " " + std::to_string(length) + "\r\nA\r\n" +
      std::string(static_cast<size_t>(length - 2), 'B') + "\r\n";
  EXPECT_EQ(ReadFile(w.dir.File("all.qav")), expected);
  EXPECT_EQ(w.Snapshot(), user);
  EXPECT_EQ(t.Thing(last_thing + 1).Field(thing_field::HitPoints), 99);
}

// A string lengthened within its slot and then shortened leaves its old
// tail behind its terminator. The tail starts no string of heretic.exe, so
// the patch holds the string alone, and the patch loads back without a
// report: the reader refuses an entry where heretic.exe has no string.
TEST(SavePatch, TheTailOfAShortenedStringIsNoString) {
  PatchWorld w;
  const int offset = w.FindString(12);
  const int length = static_cast<int>(w.TextAt(offset).size());
  w.SetText(offset, std::string(static_cast<size_t>(length), 'L'));
  w.SetText(offset, "AB");
  const auto user = w.Snapshot();
  std::string buffer = "tail";
  ASSERT_EQ(SavePatch(w.ui, buffer, 0), kPatchSuccess);
  EXPECT_EQ(ReadFile(w.dir.File("tail.qav")), kHeader + "\r\nText " + std::to_string(offset) + " 2\r\nAB\r\n");

  PatchWorld fresh;
  WriteFile(fresh.dir.File("tail.qav"), ReadFile(w.dir.File("tail.qav")));
  buffer = "tail";
  EXPECT_EQ(LoadPatch(fresh.ui, buffer, fresh.Reports()), kPatchSuccess);
  EXPECT_EQ(fresh.TextAt(offset), "AB");
  EXPECT_EQ(fresh.Output().find("Line"), std::string::npos) << fresh.Output();
  EXPECT_EQ(w.Snapshot(), user);
}

TEST(SavePatch, ShortSoundNameAndPointerBytes) {
  PatchWorld w;
  GameTables& t = w.ui.tables;
  std::memset(t.Sound(4).Name(), 0, 8);
  t.Sound(4).Name()[0] = 'x';
  for (int n = 1; n <= 5; ++n) t.CodePointer(9).SetUnknown(n, static_cast<uint8_t>(250 + n));
  std::string buffer = "p";
  ASSERT_EQ(SavePatch(w.ui, buffer, 0), kPatchSuccess);
  EXPECT_EQ(ReadFile(w.dir.File("p.qav")), kHeader +
                                               "\r\nSound 5\r\nName = x\r\n"
                                               "\r\nPointer 10\r\nUnknown 1 = 251\r\nUnknown 2 = 252\r\n"
                                               "Unknown 3 = 253\r\nUnknown 4 = 254\r\nUnknown 5 = 255\r\n");
}

TEST(SavePatch, ExistingFileNeedsOverwrite) {
  PatchWorld w;
  WriteFile(w.dir.File("old.qav"), "keep me");
  w.ui.tables.SetAmmoMax(0, 31337);
  std::string buffer = "old";
  EXPECT_EQ(SavePatch(w.ui, buffer, 0), -1);
  EXPECT_EQ(buffer, "old");
  EXPECT_EQ(ReadFile(w.dir.File("old.qav")), "keep me");
  EXPECT_EQ(SavePatch(w.ui, buffer, 1), kPatchSuccess);
  EXPECT_EQ(ReadFile(w.dir.File("old.qav")), kHeader + "\r\nAmmo 0 (Cells)\r\nMax ammo = 31337\r\n");
  // An existing file found without regard to case is the one replaced.
  WriteFile(w.dir.File("UPPER.QAV"), "old");
  buffer = "upper.qav";
  EXPECT_EQ(SavePatch(w.ui, buffer, 0), -1);
  EXPECT_EQ(SavePatch(w.ui, buffer, 1), kPatchSuccess);
  EXPECT_EQ(ReadFile(w.dir.File("UPPER.QAV")).substr(0, 23), "Patch File for QAV v1.0");
  EXPECT_EQ(Entries(w.dir.Path()), "UPPER.QAV " + kDemoEntries + " old.qav") << "a second file was made";
}

TEST(SavePatch, PatchDirectory) {
  PatchWorld w;
  std::filesystem::create_directory(w.dir.File("patches"));
  w.ui.settings.patchdir = "patches";
  std::string buffer = "fix";
  EXPECT_EQ(SavePatch(w.ui, buffer, 0), kPatchSuccess);
  // The patch directory and the name are joined with the host's separator.
  EXPECT_EQ(buffer, std::string("Patch file patches") + host::kSeparator + "fix.qav written.");
  EXPECT_TRUE(FileExists(w.dir.File("patches/fix.qav")));
  EXPECT_EQ(w.session.machine.dos.GetCurrentDirectory(), w.dir.Path());
  // A rooted name ignores the patch directory.
  buffer = w.dir.File("rooted");
  EXPECT_EQ(SavePatch(w.ui, buffer, 0), kPatchSuccess);
  EXPECT_TRUE(FileExists(w.dir.File("rooted.qav")));

  w.ui.settings.patchdir = "missing";
  buffer = "fix";
  EXPECT_EQ(SavePatch(w.ui, buffer, 0), kPatchFailure);
  EXPECT_EQ(buffer, "Patch directory missing not found!");
  EXPECT_EQ(w.session.machine.dos.GetCurrentDirectory(), w.dir.Path());
}

TEST(SavePatch, RefusalsSayWhy) {
  PatchWorld w;
  std::string buffer = "nodir/x";
  EXPECT_EQ(SavePatch(w.ui, buffer, 0), kPatchFailure);
  EXPECT_EQ(buffer, "Error writing nodir/x.qav!\n(No such file or directory)");
  // A directory where the file should be cannot be opened or replaced.
  std::filesystem::create_directory(w.dir.File("taken.qav"));
  buffer = "taken";
  EXPECT_EQ(SavePatch(w.ui, buffer, 1), kPatchFailure);
  EXPECT_EQ(buffer, "Error writing taken.qav!");
  // A failure under a long path: the message keeps the file name, its path
  // shortened to fit the caller's 160-byte buffer; the system's reason
  // follows on its own line.
  w.ui.settings.patchdir = w.dir.Path();
  buffer = std::string(150, 'd') + "/name";
  EXPECT_EQ(SavePatch(w.ui, buffer, 0), kPatchFailure);
  const std::string first_line = buffer.substr(0, buffer.find('\n'));
  EXPECT_LT(first_line.size(), kResultBufferSize);
  EXPECT_EQ(first_line.substr(0, 17), "Error writing ...");
  EXPECT_EQ(first_line.substr(first_line.size() - 10), "/name.qav!");
  EXPECT_EQ(Entries(w.dir.Path()), kDemoEntries + " taken.qav") << "a temporary file was left";
}

// The write fails part-way (the file size limit stands in for a full disk):
// the result says so and the patch that was there stays as it was.
TEST(SavePatch, WriteErrorKeepsTheOldPatch) {
  PatchWorld w;
  WriteFile(w.dir.File("old.qav"), "keep me");
  for (int i = 0; i < 159; ++i) w.ui.tables.Thing(i).SetField(thing_field::Mass, 1000 + i);
  std::string buffer = "old";
  int16_t result = 0;
  {
    FileSizeLimit limit(512);
    result = SavePatch(w.ui, buffer, 1);
  }

  EXPECT_EQ(result, kPatchFailure);
  EXPECT_EQ(buffer, "Error writing old.qav!\n(File too large)");
  EXPECT_EQ(ReadFile(w.dir.File("old.qav")), "keep me");
  EXPECT_EQ(Entries(w.dir.Path()), kDemoEntries + " old.qav") << "a temporary file was left";
  EXPECT_EQ(w.ui.tables.Thing(5).Field(thing_field::Mass), 1005);
}

TEST(SavePatch, NoScratchMemoryEndsTheProgram) {
  PatchWorld w;
  WriteFile(w.dir.File("old.qav"), "keep me");
  // Leave room for some of the nine scratch copies, not all.
  FarHeap& heap = w.session.machine.heap;
  ASSERT_NE(heap.Alloc(heap.CoreLeft() - 40000), nullptr);
  std::string buffer = "old";
  try {
    SavePatch(w.ui, buffer, 1);
    FAIL() << "SavePatch returned";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 1);
  }
  EXPECT_NE(w.Output().find("Out of memory in SavePatch!"), std::string::npos) << w.Output();
  EXPECT_EQ(ReadFile(w.dir.File("old.qav")), "keep me");
  EXPECT_EQ(Entries(w.dir.Path()), kDemoEntries + " old.qav") << "a temporary file was left";
}

// The patch is written into a file of its own, made for it, and renamed
// over the target: files that merely bear a temporary-looking name (a
// user's keep.qav.$$$, a link there) are never touched, an existing
// target keeps its permissions, and a link at the target's name stays a
// link while the file it points to is replaced.
//
// Links and permission bits are POSIX's: on Windows (whose links need
// privileges to make) the rest holds.
TEST(SavePatch, TheTemporaryFileIsNewAndTheTargetKeepsWhatItIs) {
  PatchWorld w;
  namespace fs = std::filesystem;
  w.ui.tables.SetAmmoMax(0, 31337);
  const std::string patch = kHeader + "\r\nAmmo 0 (Cells)\r\nMax ammo = 31337\r\n";
  WriteFile("keep.qav", "old keep");
  WriteFile("keep.qav.$$$", "the user's own");
#ifndef _WIN32
  WriteFile("victim", "not yours");
  fs::create_symlink("victim", "link.qav.$$$");
  fs::permissions("keep.qav", fs::perms(0444));
  fs::create_directory("real");
  WriteFile("real/target.qav", "old target");
  fs::create_symlink("real/target.qav", "link.qav");
  const std::vector<const char*> names = {"keep", "link"};
#else
  const std::vector<const char*> names = {"keep"};
#endif

  for (const char* name : names) {
    std::string buffer = name;
    EXPECT_EQ(SavePatch(w.ui, buffer, 1), kPatchSuccess) << buffer;
  }
  EXPECT_EQ(ReadFile("keep.qav"), patch);
  EXPECT_EQ(ReadFile("keep.qav.$$$"), "the user's own");
#ifndef _WIN32
  EXPECT_EQ(fs::status("keep.qav").permissions(), fs::perms(0444));
  EXPECT_EQ(ReadFile("victim"), "not yours");
  EXPECT_TRUE(fs::is_symlink("link.qav"));
  EXPECT_EQ(ReadFile("real/target.qav"), patch);
  EXPECT_EQ(Entries(w.dir.Path()), kDemoEntries + " keep.qav keep.qav.$$$ link.qav link.qav.$$$ real victim");
  EXPECT_EQ(Entries(w.dir.File("real")), "target.qav");
#else
  // Windows will not replace a read-only file: the patch is refused, the
  // file stays as it was and nothing is left beside it.
  WriteFile("ro.qav", "read only");
  fs::permissions("ro.qav", fs::perms(0444));
  std::string buffer = "ro";
  EXPECT_EQ(SavePatch(w.ui, buffer, 1), kPatchFailure);
  EXPECT_EQ(buffer, "Error writing ro.qav!\n(Permission denied)");
  EXPECT_EQ(ReadFile("ro.qav"), "read only");
  EXPECT_EQ(Entries(w.dir.Path()), kDemoEntries + " keep.qav keep.qav.$$$ ro.qav");
  fs::permissions("ro.qav", fs::perms(0666));
#endif
}

}  // namespace
}  // namespace qav::test
