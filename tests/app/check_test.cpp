// SPDX-License-Identifier: GPL-2.0-or-later
// -check on the demo game: each rule planted by a patch (or, for what no
// patch can put there any more, by bytes of the edit copy), the exact lines
// printed, the exit statuses, the order of the options and qav.ini's rule
// switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/qav.h"
#include "data/table_checks.h"
#include "data/test_game.h"
#include "support/test_support.h"
#include "support/user_docs.h"
#include "wad_writer.h"

namespace qav {
namespace {

constexpr const char* kMarked = "(also in heretic.exe).";

class CheckOptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteDemoGame(dir.Path());
    test::WriteFile("qavedits.exe", test::ReadFile("heretic.exe"));
  }
  std::string WritePatch(const std::string& body) {
    const std::string path = dir.File("p.qav");
    test::WriteFile(path, "Patch File for QAV v1.0\r\n\r\n" + body);
    return path;
  }
  // Puts `bytes` into the edit copy's text section at `offset`.
  static void PutText(int offset, const std::string& bytes) {
    std::string exe = test::ReadFile("qavedits.exe");
    exe.replace(static_cast<size_t>(TableProfile{}.textOffset + offset), bytes.size(), bytes);
    test::WriteFile("qavedits.exe", exe);
  }
  struct Report {
    std::vector<std::string> own;  // the finding lines of the tables' own
    int marked = 0;                // lines the game has too
    std::string summary;           // the last line
  };
  static Report Read(const std::string& out) {
    Report r;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with("error ") && !line.starts_with("warning ")) {
        r.summary = line;
        continue;
      }
      if (line.ends_with(kMarked)) ++r.marked;
      else r.own.push_back(line);
    }
    return r;
  }
  test::TempDir dir;
};

// Every rule, triggered on the demo tables; the lines the tables' own
// findings print, in table and item order. The demo's sprites without
// pictures are the game's own findings: they stay marked, and do not count.
TEST_F(CheckOptionTest, EveryRulePrintsItsFinding) {
  const std::string kDemoMissing = "1140 more also in heretic.exe.";
  struct Case {
    const char* what;
    std::string patch;  // the body after the header
    std::vector<std::pair<int, std::string>> text;  // bytes put into the edit copy's text section
    std::vector<std::string> lines;
    std::string summary;
    ExitStatus status;
  };
  const Case kCases[] = {
      {"clean", "", {}, {}, "0 errors, 0 warnings; " + kDemoMissing, ExitStatus::Success},
      {"thing frame", "Thing 1\r\nInitial frame = 1204\r\nDeath frame = -1\r\n", {},
       {"error bad-reference: Thing 1, Initial frame 1204: no such frame.",
        "error bad-reference: Thing 1, Death frame -1: no such frame."},
       "2 errors, 0 warnings; " + kDemoMissing, ExitStatus::CheckErrors},
      // Sound 0 is none; 141 is the last.
      {"thing sound", "Thing 2\r\nAlert sound = 0\r\nPain sound = 142\r\nDeath sound = 141\r\n", {},
       {"error bad-reference: Thing 2, Pain sound 142: no such sound."}, "1 error, 0 warnings; " + kDemoMissing,
       ExitStatus::CheckErrors},
      // The patch numbers weapons from 0, the editor (and the check) from 1.
      // Type 7 is the weapon that needs no ammunition.
      {"weapon", "Weapon 0\r\nAmmo type = 7\r\nFiring frame = 5000\r\nWeapon 1\r\nAmmo type = 8\r\n", {},
       {"error bad-reference: Weapon 1, Firing frame 5000: no such frame.",
        "error bad-reference: Weapon 2, Ammo type 8: no such ammunition type."},
       "2 errors, 0 warnings; " + kDemoMissing, ExitStatus::CheckErrors},
      // A bad sprite number or offset is no missing picture as well.
      {"frame and sprite", "Frame 70\r\nSprite number = 128\r\nNext frame = 1204\r\nSprite 3\r\noffset = 14770\r\n",
       {},
       {"error bad-reference: Frame 70, Sprite number 128: no such sprite.",
        "error bad-reference: Frame 70, Next frame 1204: no such frame.",
        "error bad-reference: Sprite 3, Offset 14770: outside the text section."},
       "3 errors, 0 warnings; 1134 more also in heretic.exe.", ExitStatus::CheckErrors},
      // Frames 1..4 loop; thing 1 starts on frame 1. The chain 13..16 ends
      // at frame 0 (the thing is removed), so no loop however short its
      // frames; frame 17 goes on to itself.
      {"zero loop",
       "Frame 1\r\nDuration = 0\r\nFrame 2\r\nDuration = 0\r\nFrame 3\r\nDuration = 0\r\nFrame 4\r\nDuration = 0\r\n"
       "Frame 13\r\nDuration = 0\r\nFrame 14\r\nDuration = 0\r\nFrame 15\r\nDuration = 0\r\nFrame 16\r\nDuration = 0\r\n"
       "Frame 17\r\nDuration = 0\r\n",
       {},
       {"warning zero-spawn: Thing 1, Initial frame 1: its Duration is 0.",
        "error zero-loop: Frame 4, Next frame 1: frames 1, 2, 3, 4 loop with Duration 0.",
        "error zero-loop: Frame 17, Next frame 17: frame 17 repeats itself with Duration 0."},
       "2 errors, 1 warning; " + kDemoMissing, ExitStatus::CheckErrors},
      {"zero spawn only", "Frame 1\r\nDuration = 0\r\n", {},
       {"warning zero-spawn: Thing 1, Initial frame 1: its Duration is 0."}, "0 errors, 1 warning; " + kDemoMissing,
       ExitStatus::CheckWarnings},
      // 0 runs no code.
      {"unknown action", "Frame 70\r\nAction pointer = 12345\r\nFrame 71\r\nAction pointer = 0\r\n", {},
       {"error unknown-action: Frame 70, Action pointer 12345: no code pointer has this offset."},
       "1 error, 0 warnings; " + kDemoMissing, ExitStatus::CheckErrors},
      // Thing 3 is an item, not shootable.
      {"mass zero", "Thing 1\r\nMass = 0\r\nThing 3\r\nMass = 0\r\n", {},
       {"error mass-zero: Thing 1, Mass 0: the thing is shootable."}, "1 error, 0 warnings; " + kDemoMissing,
       ExitStatus::CheckErrors},
      // VIAL has pictures for A to D; the bright bit does not change the letter.
      {"missing sprite", "Frame 1\r\nSprite subnumber = 25\r\nFrame 2\r\nSprite subnumber = 32769\r\n", {},
       {"warning missing-sprite: Frame 1, Sprite number 20: VIAL letter Z has no picture in heretic.wad."},
       "0 errors, 1 warning; " + kDemoMissing, ExitStatus::CheckWarnings},
      // The game takes the subnumber's 15 bits below the bright bit as the
      // letter's place after A: 256 is no A, and no letter a lump name can
      // hold (191 would print a zero byte for its letter).
      {"letter past any lump",
       "Frame 1\r\nSprite subnumber = 256\r\nFrame 2\r\nSprite subnumber = 191\r\nFrame 3\r\n"
       "Sprite subnumber = -1\r\nFrame 4\r\nSprite subnumber = 33026\r\n",
       {},
       {"warning missing-sprite: Frame 1, Sprite number 20: VIAL letter A+256 has no picture in heretic.wad.",
        "warning missing-sprite: Frame 2, Sprite number 20: VIAL letter A+191 has no picture in heretic.wad.",
        "warning missing-sprite: Frame 3, Sprite number 20: VIAL letter A+32767 has no picture in heretic.wad.",
        "warning missing-sprite: Frame 4, Sprite number 20: VIAL letter A+258 has no picture in heretic.wad."},
       "0 errors, 4 warnings; " + kDemoMissing, ExitStatus::CheckWarnings},
      // "abc" (string 9, at 236) in a slot of 4 made 7 long; a string in the
      // padding of string 0 ("QAV demo text section", 21 characters).
      {"text overrun", "", {{236, std::string("abcdefg\0", 8)}, {22, std::string("X\0", 2)}},
       {"error text-overrun: Text 0, offset 22: a string starts where heretic.exe has none.",
        "error text-overrun: Text 9, offset 236: its 7 characters run into string 10 at 240."},
       "2 errors, 0 warnings; " + kDemoMissing, ExitStatus::CheckErrors},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    SetUp();
    for (const auto& [offset, bytes] : c.text) PutText(offset, bytes);
    test::Session s;
    std::vector<std::string> args{"-check"};
    if (!c.patch.empty()) args = {"-load", WritePatch(c.patch), "-check"};
    EXPECT_EQ(s.Run(args), ExitCode(c.status)) << s.console->output;
    const Report r = Read(s.console->output);
    EXPECT_EQ(r.own, c.lines);
    EXPECT_EQ(r.summary, c.summary);
  }
}

// -check reads the tables as the options before it left them: before the
// patch it finds nothing, after it the patch's fault. The status is the
// run's worst of its own.
TEST_F(CheckOptionTest, ChecksTheTablesWhereItStands) {
  const std::string patch = WritePatch("Thing 1\r\nMass = 0\r\n");
  test::Session s;
  EXPECT_EQ(s.Run({"-check", "-load", patch, "-check"}), ExitCode(ExitStatus::CheckErrors));
  const std::string& out = s.console->output;
  const size_t load = out.find("Loading patch file:");
  ASSERT_NE(load, std::string::npos) << out;
  EXPECT_EQ(Read(out.substr(0, load)).own, std::vector<std::string>{});
  EXPECT_EQ(Read(out.substr(load)).own,
            std::vector<std::string>{"error mass-zero: Thing 1, Mass 0: the thing is shootable."});
}

// The PWADs given with -file are among the WADs -check looks a picture up
// in wherever they stand on the line, before -check or after it; one that
// cannot be read is said.
TEST_F(CheckOptionTest, FileNamesCountWhereverTheyStand) {
  const std::string patch = WritePatch("Frame 1\r\nSprite subnumber = 25\r\n");
  test::WriteFile("mod.wad", test::AsString(demo::WadBuilder()
                                                .Add("SS_START", {})
                                                .Add("VIALZ0", demo::BuildPicture(1, 1, 0, 0, {{{0, {7}}}}))
                                                .Add("SS_END", {})
                                                .Build("PWAD")));
  const std::string missing = "warning missing-sprite: Frame 1, Sprite number 20: VIAL letter Z has no picture in";
  const std::vector<std::string> lines[] = {
      {"-file", "mod.wad", "-load", patch, "-check"},
      {"-load", patch, "-check", "-file", "mod.wad"},
      {"-load", patch, "-check", "-file", "gone.wad", "mod.wad", "-check"},
  };
  for (const std::vector<std::string>& args : lines) {
    std::string line;
    for (const std::string& word : args) line += word + " ";
    SCOPED_TRACE(line);
    test::Session s;
    EXPECT_EQ(s.Run(args), 0) << s.console->output;
    EXPECT_EQ(s.console->output.find(missing), std::string::npos) << s.console->output;
    EXPECT_EQ(s.console->output.find("gone.wad is not there.") != std::string::npos,
              std::find(args.begin(), args.end(), "gone.wad") != args.end())
        << s.console->output;
  }
}

// nocheck turns rules off by name, for -check (the editor's list takes the
// same findings); the game's missing pictures go with their rule.
TEST_F(CheckOptionTest, NocheckTurnsRulesOff) {
  const std::string patch = WritePatch("Frame 1\r\nDuration = 0\r\nThing 1\r\nMass = 0\r\n");
  const struct {
    const char* ini;
    std::string summary;
    ExitStatus status;
  } kCases[] = {
      {"nocheck = zero-spawn missing-sprite\r\n", "1 error, 0 warnings.", ExitStatus::CheckErrors},
      {"nocheck = mass-zero,zero-spawn\r\n", "0 errors, 0 warnings; 1140 more also in heretic.exe.",
       ExitStatus::Success},
      {"nocheck = mass-zero\r\n", "0 errors, 1 warning; 1140 more also in heretic.exe.", ExitStatus::CheckWarnings},
      // A name of no rule is said, and leaves every rule on.
      {"nocheck = zero-spawns\r\n", "1 error, 1 warning; 1140 more also in heretic.exe.", ExitStatus::CheckErrors},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.ini);
    test::WriteFile("qav.ini", c.ini);
    test::Session s;
    EXPECT_EQ(s.Run({"-load", patch, "-check"}), ExitCode(c.status)) << s.console->output;
    EXPECT_EQ(Read(s.console->output).summary, c.summary);
    EXPECT_EQ(s.console->output.find("nocheck in qav.ini: no rule is named zero-spawns.") != std::string::npos,
              std::string(c.ini).find("spawns") != std::string::npos);
  }
}

// On the v1.3 demo the rules go by v1.3's counts: nothing but its frames
// without pictures, the game's own.
TEST_F(CheckOptionTest, TheV13DemoHasOnlyItsOwnMissingPictures) {
  test::WriteDemoGame(dir.Path(), 1);
  test::WriteFile("qavedits.exe", test::ReadFile("heretic.exe"));
  test::Session s;
  EXPECT_EQ(s.Run({"-check"}), 0) << s.console->output;
  const Report r = Read(s.console->output);
  EXPECT_EQ(r.own, std::vector<std::string>{});
  EXPECT_EQ(r.summary, "0 errors, 0 warnings; " + std::to_string(r.marked) + " more also in heretic.exe.");
  std::istringstream lines(s.console->output);
  for (std::string line; std::getline(lines, line);)
    if (line.ends_with(kMarked)) {
      EXPECT_TRUE(line.starts_with("warning missing-sprite: ")) << line;
    }
}

// A string set twice, the second time shorter (two patches, or one patch
// after an earlier session's), keeps the rest of the longer one behind its
// terminator: no string the game reads, and no fault. Bytes after a string
// that is still heretic.exe's were put there by no Text entry of its own:
// those are reported.
TEST_F(CheckOptionTest, TheRestOfALongerStringIsNoStringOfItsOwn) {
  const std::string longer = dir.File("longer.qav"), shorter = dir.File("shorter.qav");
  test::WriteFile(longer, "Patch File for QAV v1.0\r\n\r\nText 240 7\r\nabcdefg\r\n");
  test::WriteFile(shorter, "Patch File for QAV v1.0\r\n\r\nText 240 3\r\nxyz\r\n");
  test::Session s;
  EXPECT_EQ(s.Run({"-load", longer, "-load", shorter, "-check"}), 0) << s.console->output;
  EXPECT_EQ(Read(s.console->output).own, std::vector<std::string>{});
  const std::string exe = test::ReadFile("qavedits.exe");
  EXPECT_EQ(exe.substr(static_cast<size_t>(TableProfile{}.textOffset + 240), 8), std::string("xyz\0efg\0", 8));

  // "abcd" back as it was, and bytes behind it: "abcd\0fg\0".
  const std::string back = dir.File("back.qav");
  test::WriteFile(back, "Patch File for QAV v1.0\r\n\r\nText 240 6\r\nabcdfg\r\nText 240 4\r\nabcd\r\n");
  test::Session again;
  EXPECT_EQ(again.Run({"-reload", "-load", back, "-check"}), ExitCode(ExitStatus::CheckErrors)) << again.console->output;
  EXPECT_EQ(Read(again.console->output).own,
            std::vector<std::string>{"error text-overrun: Text 10, offset 245: a string starts where heretic.exe has none."});
}

// The README's table of checks and the manual page's CHECKS name every rule
// and no other.
TEST(CheckDocs, TheReadmeAndTheManualPageListEveryRule) {
  std::set<std::string> names;
  for (const CheckRuleInfo& r : kCheckRules) names.emplace(r.name);
  EXPECT_EQ(test::ReadmeTableNames("## Checks"), names);
  EXPECT_EQ(test::ManualTagNames("CHECKS"), names);
}

}  // namespace
}  // namespace qav
