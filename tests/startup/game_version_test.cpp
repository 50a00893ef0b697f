// SPDX-License-Identifier: GPL-2.0-or-later
// Which game version start-up takes heretic.exe for, and what it checks on
// the file before a version's tables are read: on the v1.3-shaped demo
// game and on copies of it changed where the checks look.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/qav.h"
#include "data/game_files.h"
#include "data/md5.h"
#include "data/name_lookup.h"
#include "data/version_check.h"
#include "patch/config_file.h"
#include "patch/patch_file.h"
#include "demo_game.h"
#include "platform/bytes.h"
#include "support/test_support.h"

namespace qav {
namespace {

constexpr TableProfile kV13 = HereticV13();
constexpr const char* kQuestionTail =
    "You may have a modified Heretic exe file, or you are using an\n"
    "unknown version of Heretic.  Do you wish to continue?\n"
    "If you are not positive about this, answer no!\n";

// The v1.3 demo game in the current directory, `change` applied to its
// heretic.exe, and an edit copy equal to it.
void WriteV13Game(const std::function<void(std::vector<uint8_t>&)>& change = {}) {
  std::vector<uint8_t> exe = demo::BuildDemoExe(1);
  if (change) change(exe);
  test::WriteFile("heretic.exe", exe);
  test::WriteFile("qavedits.exe", exe);
  test::WriteFile("heretic.wad", demo::BuildDemoWad(1));
}

class GameVersionTest : public ::testing::Test {
 protected:
  int16_t Start(test::Session& s, const std::vector<std::string>& args = {}) {
    s.qav.tables = GameTables::Allocate(s.machine.heap, s.qav.Profile());
    EXPECT_TRUE(s.qav.tables.Complete());
    return StartUp(s.qav, args);
  }
  test::TempDir dir;
};

TEST_F(GameVersionTest, TheV13DemoIsReadAsV13) {
  WriteV13Game();
  test::Session s;
  ASSERT_EQ(Start(s), 0) << s.console->output;
  EXPECT_NE(s.console->output.find("found!\nUsing Heretic v1.3.\n"), std::string::npos) << s.console->output;
  EXPECT_EQ(s.qav.versionIndex, 1);
  // Things 1..158 and the clipboard as 159; frames 0..1202; the measured
  // text section.
  const int16_t last[] = {159, 1202, 8, 141, 127, demo::facts::kV13TextStringCount - 1, 400, 159};
  for (size_t k = 0; k < std::size(last); ++k) EXPECT_EQ(s.qav.pageViews[k].last, last[k]) << k;
  EXPECT_EQ(s.qav.Profile().textSectionSize, demo::facts::kV13TextSectionSize);
  EXPECT_EQ(s.qav.Profile().thingNames[87], "Phoenix Smoke");  // v1.0's thing 89
  EXPECT_EQ(s.qav.Profile().thingNames[158], "Clipboard");
  EXPECT_EQ(s.qav.tables.Thing(0).Field(thing_field::IdNumber), 81);
  // The sound's priority, 16 bits, and the word at 14 as a field of its own.
  const SoundRecord sound = SoundIn(s.qav.tables, s.qav.Profile(), 0);
  EXPECT_EQ(sound.NameText(), "gldhit");
  EXPECT_EQ(sound.Value(), demo::facts::kV13FirstPriority);
  EXPECT_EQ(sound.Unknown1(), -1);
  EXPECT_EQ(SpriteName(s.qav, 0).text, "IMPX");
  EXPECT_TRUE(s.qav.pointersRefused.empty());
  // The clipboard is the record after the 158 the file holds.
  EXPECT_EQ(s.qav.tables.Thing(158).Field(thing_field::IdNumber), 0);
}

// -save on the v1.3 demo: the version line says 13, and the run ends.
TEST_F(GameVersionTest, SaveOnV13WritesItsVersion) {
  WriteV13Game();
  test::Session s;
  EXPECT_EQ(s.Run({"-save", "x"}), 0) << s.console->output;
  EXPECT_NE(s.console->output.find("Using Heretic v1.3.\nSaving patch file:  x\n\tPatch file x.qav written.\n"),
            std::string::npos)
      << s.console->output;
  EXPECT_EQ(test::ReadFile("x.qav"),
            "Patch File for QAV v1.0\r\n\r\n# Note: Use the pound sign ('#') to start comment lines.\r\n\r\n"
            "Heretic version = 13\r\nPatch format = 1\r\n\r\n");
}

// A v1.3-sized executable that does not bear the profile out gets the
// unknown-version question with the reason; y reads it as v1.3 all the
// same, anything else ends the run.
TEST_F(GameVersionTest, AFailedCheckAsksWithItsReason) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
    std::string reason;
  };
  auto at = [](std::vector<uint8_t>& exe, long offset) { return exe.data() + offset; };
  const Case cases[] = {
      {"thing 1's ID #", [&](auto& exe) { WriteS32(at(exe, kV13.thingOffset), 82); },
       "Thing 1's ID # is 82, not 81"},
      {"sound 1's name", [&](auto& exe) { *at(exe, kV13.soundOffset) = 'x'; },
       "Sound 1 is named \"xldhit\", not \"gldhit\""},
      {"sprite 0's name", [&](auto& exe) { WriteS32(at(exe, kV13.spriteOffset), ReadS32(at(exe, kV13.spriteOffset + 4))); },
       "Sprite 0's entry names \"DACR\", not \"IMPX\""},
      {"no string at the text offset", [&](auto& exe) { *at(exe, kV13.textOffset) = 0x01; },
       "the text section at 563284 holds no strings"},
      {"a sprite outside the measured section",
       [&](auto& exe) { WriteS32(at(exe, kV13.spriteOffset + 5 * 4), demo::facts::kV13TextSectionSize); },
       "Sprite 5 points outside the text section at 563284 (15020 bytes long)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteV13Game(c.change);
    const std::string asked = "heretic.exe does not hold the tables of Heretic v1.3: " + c.reason + ".\n" + kQuestionTail;
    {
      test::Session s(FarHeap::kDefaultCapacity, "n");
      EXPECT_EQ(Start(s), -1);
      EXPECT_NE(s.console->output.find(
                    asked + "The tables were not read (answer y to read them all the same).\n"),
                std::string::npos)
          << s.console->output;
    }
    test::Session s(FarHeap::kDefaultCapacity, "y");
    EXPECT_EQ(Start(s), 0);
    EXPECT_NE(s.console->output.find(asked + "Using Heretic v1.3.\n"), std::string::npos) << s.console->output;
    EXPECT_EQ(s.qav.versionIndex, 1);
  }
}

// qav.ini's version key reads an executable of any size as that version,
// and its checks still apply; a v1.3 executable named v1.0 is read as v1.0.
TEST_F(GameVersionTest, TheConfiguredVersionIsCheckedToo) {
  WriteV13Game([](auto& exe) { exe.push_back(0); });  // no longer v1.3's size
  test::WriteFile("qav.ini", "version = 1\n");
  {
    test::Session s(FarHeap::kDefaultCapacity, "y");
    ReadIni(s.qav);
    EXPECT_EQ(Start(s), 0);
    EXPECT_EQ(s.qav.versionIndex, 1);
    EXPECT_EQ(s.qav.pageViews[0].last, 159);
    EXPECT_NE(s.console->output.find("Unknown Heretic exe file size!\n"), std::string::npos);
  }
  WriteV13Game();
  test::WriteFile("qav.ini", "version = 0\n");
  test::Session s(FarHeap::kDefaultCapacity, "n");
  ReadIni(s.qav);
  EXPECT_EQ(Start(s), -1);
  EXPECT_EQ(s.qav.versionIndex, 0);
  EXPECT_NE(s.console->output.find("Unknown Heretic exe file size!\n"), std::string::npos);
}

// An edit copy left from the other version (the game updated beside it)
// is refused by name, either way round, before any question: its tables
// are not where the version of heretic.exe has them. Made from a changed
// executable of the same size, it is read as before.
TEST_F(GameVersionTest, AnEditCopyOfTheOtherVersionIsRefused) {
  const std::vector<uint8_t> v10 = demo::BuildDemoExe(0), v13 = demo::BuildDemoExe(1);
  struct Case {
    const char* what;
    const std::vector<uint8_t>& game;
    const std::vector<uint8_t>& copy;
    std::string said;
  };
  const Case cases[] = {
      {"a v1.0 copy beside v1.3", v13, v10,
       "qavedits.exe has the size of Heretic v1.0's executable, but heretic.exe is Heretic v1.3.\n"},
      {"a v1.3 copy beside v1.0", v10, v13,
       "qavedits.exe has the size of Heretic v1.3's executable, but heretic.exe is Heretic v1.0.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::WriteFile("heretic.exe", c.game);
    test::WriteFile("qavedits.exe", c.copy);
    test::WriteFile("heretic.wad", demo::BuildDemoWad(1));
    test::Session s(FarHeap::kDefaultCapacity, "y");
    EXPECT_EQ(s.Run({"-save", "x"}), 3);
    EXPECT_NE(s.console->output.find(c.said + "Move it away, and QAV makes a new edit copy of heretic.exe.\n"),
              std::string::npos)
        << s.console->output;
    EXPECT_EQ(s.console->output.find("Unknown Heretic exe file size!"), std::string::npos) << s.console->output;
    EXPECT_FALSE(std::filesystem::exists("x.qav"));
  }
}

// Code pointers without the constant bytes: the rest of v1.3 is offered,
// the Pointer blocks of a patch are refused with their lines.
TEST_F(GameVersionTest, CodePointersWithoutTheirConstantBytesAreRefused) {
  WriteV13Game([](auto& exe) { exe[static_cast<size_t>(kV13.codePointerOffset + 7 * 9 + 5)] = 17; });
  test::WriteFile("p.qav",
                  "Patch File for QAV v1.0\r\nHeretic version = 13\r\nPointer 1\r\nOffset = 5\r\n"
                  "Unknown 1 = 3\r\nThing 1\r\nHit points = 77\r\n");
  test::Session s;
  ASSERT_EQ(Start(s), 0);
  EXPECT_NE(s.console->output.find(
                "Using Heretic v1.3.\n"
                "Code pointer 7 lacks the bytes 7, 16 and 1 that Heretic v1.3's hold.\n"
                "The Pointer page and patches' Pointer blocks are refused; everything else is offered.\n"),
            std::string::npos)
      << s.console->output;
  const uint32_t offset = s.qav.tables.CodePointer(0).Offset();
  std::string reports;
  std::string buffer = "p";
  EXPECT_EQ(LoadPatch(s.qav, buffer,
                      [&](const std::string& line) {
                        reports += line + "\n";
                        return AfterReport::GoOn;
                      }),
            kPatchFailure);
  EXPECT_EQ(reports, "Line 3: Pointer blocks are refused: the code pointers are not laid out as expected.\n");
  EXPECT_EQ(s.qav.tables.CodePointer(0).Offset(), offset);
  EXPECT_EQ(s.qav.tables.Thing(0).Field(thing_field::HitPoints), 77);
}

// Versions that share a size are told apart by the MD5; one that is known
// by name but has no profile is refused by name.
TEST_F(GameVersionTest, TheMd5TellsVersionsOfOneSizeApart) {
  WriteV13Game();
  auto exe = DosFile::Open("heretic.exe", "rb");
  ASSERT_NE(exe, nullptr);
  const std::string digest = FileMd5(*exe);
  const UnsupportedVersion v12[] = {{"Heretic v1.2", kV13.exeSize, digest}};
  {
    test::Session s;
    s.qav.unsupportedVersions = v12;
    EXPECT_EQ(Start(s), -1);
    EXPECT_NE(s.console->output.find("found!\nheretic.exe is Heretic v1.2, which QAV does not support yet.\n"),
              std::string::npos)
        << s.console->output;
    EXPECT_EQ(s.qav.versionIndex, 0);
  }
  // Its own digest makes it v1.3 without a doubt; another one (a changed
  // v1.3) leaves it to the checks, which the demo passes.
  for (const std::string& md5 : {digest, std::string(kV13.md5)}) {
    test::Session t;
    t.qav.profiles[1].md5 = md5;
    t.qav.unsupportedVersions = {};
    EXPECT_EQ(RecogniseVersion(t.qav, *exe).kind, VersionFinding::Kind::Known) << md5;
    EXPECT_EQ(t.qav.versionIndex, 1);
  }
}

TEST(Md5, KnownDigests) {
  struct Case {
    std::string text, digest;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},  // the padding fits the block
      {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},  // the length needs a block of its own
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) {
    Md5 whole;
    whole.Add(c.text.data(), c.text.size());
    EXPECT_EQ(whole.HexDigest(), c.digest) << c.text;
    Md5 pieces;  // added in pieces across the 64-byte blocks
    for (size_t i = 0; i < c.text.size(); i += 7) pieces.Add(c.text.data() + i, std::min<size_t>(7, c.text.size() - i));
    EXPECT_EQ(pieces.HexDigest(), c.digest) << c.text;
  }
}

TEST(MeasureTextSection, TheRunOfStringsInTheirSlots) {
  struct Case {
    const char* what;
    std::string bytes;
    int limit, size, strings;
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {"one string, then a control byte", "ab\0\0\x01\x01\x01\x01"s, 100, 4, 1},
      {"lengths 4 and 0 take 8 and 4 bytes", "abcd\0\0\0\0\0\0\0\0\x01"s, 100, 12, 2},
      {"line breaks and tabs are text", "a\nb\tc\r\0\0\x10"s, 100, 8, 1},
      {"padding that is not zero ends it", "abc\0de\0x"s, 100, 4, 1},
      {"a control byte inside a string ends it", "a\x01" "b\0"s, 100, 0, 0},
      {"a string without its terminator", "abcdef"s, 100, 0, 0},
      {"nothing at all", ""s, 100, 0, 0},
      {"a slot that would pass the limit", "abc\0defg\0\0\0\0"s, 8, 4, 1},
      {"the limit at a slot's end", "abc\0defg\0\0\0\0"s, 12, 12, 2},
  };
  for (const Case& c : cases) {
    const auto* p = reinterpret_cast<const uint8_t*>(c.bytes.data());
    const TextMeasure m = MeasureTextSection({p, c.bytes.size()}, c.limit);
    EXPECT_EQ(m.size, c.size) << c.what;
    EXPECT_EQ(m.strings, c.strings) << c.what;
  }
}

}  // namespace
}  // namespace qav
