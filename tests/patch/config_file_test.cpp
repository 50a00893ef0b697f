// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "patch/config_file.h"
#include "support/test_support.h"
#include "support/user_docs.h"

namespace qav::test {
namespace {

struct Ini {
  explicit Ini(const std::string& content, bool write = true) {
    if (write) WriteFile(dir.File("qav.ini"), content);
    ReadIni(session.qav);
  }
  TempDir dir;
  Session session;
  Settings& settings = session.qav.settings;
  TableProfile& profile = session.qav.profiles[0];
  std::string& output = session.console->output;
};

TEST(ReadIni, MissingFileKeepsDefaults) {
  Ini ini("", false);
  EXPECT_EQ(ini.output, "qav.ini not found.\n");
  EXPECT_EQ(ini.settings.sbaddress, 0x220);
  EXPECT_EQ(ini.settings.sbirq, 7);
  EXPECT_EQ(ini.settings.sbdma, -1);
  EXPECT_EQ(ini.settings.size, 0);
  EXPECT_EQ(ini.profile.thingOffset, 606956);
}

TEST(ReadIni, EmptyOrCommentsOnlyChangeNothing) {
  for (const char* content : {"", "# a comment\n\n   \t\n  # another\n"}) {
    Ini ini(content);
    EXPECT_EQ(ini.output, "");
    EXPECT_EQ(ini.settings.sbirq, 7);
    EXPECT_TRUE(ini.settings.patchdir.empty());
  }
}

TEST(ReadIni, AllKeys) {
  Ini ini(
      "PathName = c:\\heretic\r\n"
      "editname=c:\\heretic\\qavedits.exe\r\n"
      "NORMALNAME = heretic.exe\r\n"
      "wadname = heretic.wad\r\n"
      "params = -file a.wad  -warp 1 1\r\n"
      "patchdir = c:\\patches  \r\n"
      "size = 720000\r\n"
      "SBIRQ = 5\r\n"
      "sbaddress = 240\r\n"
      "sbdma = 1\r\n"
      "thingoff = 1\r\nsoundoff = 2\r\nframeoff = 3\r\nspriteoff = 4\r\n"
      "ammooff = 5\r\nweaponoff = 6\r\ntextoff = 7\r\ncodepoff = -8\r\n"
      "version = 0\r\n"
      "sbdma = 3\r\n");  // the last one wins
  EXPECT_EQ(ini.output, "");
  const Settings& s = ini.settings;
  EXPECT_EQ(s.pathname, "c:\\heretic");
  EXPECT_EQ(s.editname, "c:\\heretic\\qavedits.exe");
  EXPECT_EQ(s.normalname, "heretic.exe");
  EXPECT_EQ(s.wadname, "heretic.wad");
  EXPECT_EQ(s.params, "-file a.wad  -warp 1 1");
  EXPECT_EQ(s.patchdir, "c:\\patches  ");  // trailing blanks kept
  EXPECT_EQ(s.size, 720000);
  EXPECT_EQ(s.sbirq, 5);
  EXPECT_EQ(s.sbaddress, 0x240);
  EXPECT_EQ(s.sbdma, 3);
  const TableProfile& p = ini.profile;
  EXPECT_EQ(p.thingOffset, 1);
  EXPECT_EQ(p.soundOffset, 2);
  EXPECT_EQ(p.frameOffset, 3);
  EXPECT_EQ(p.spriteOffset, 4);
  EXPECT_EQ(p.ammoOffset, 5);
  EXPECT_EQ(p.weaponOffset, 6);
  EXPECT_EQ(p.textOffset, 7);
  EXPECT_EQ(p.codePointerOffset, -8);
  // Counts and sizes are not settings.
  EXPECT_EQ(p.thingCount, 160);
  EXPECT_EQ(p.textSectionSize, 14770);
}

// marks is a switch: on, yes or 1 turn it on, off, no or 0 off, letter
// case aside; any other word leaves it as it was (off by default).
TEST(ReadIni, MarksIsASwitch) {
  const struct {
    const char* lines;
    int16_t marks;
  } cases[] = {
      {"", 0},
      {"marks = on\n", 1},
      {"MARKS = Yes  \n", 1},
      {"marks=1\n", 1},
      {"marks = on\nmarks = OFF\n", 0},
      {"marks = on\nmarks = no\n", 0},
      {"marks = on\nmarks = 0\n", 0},
      {"marks = on\nmarks = maybe\n", 1},
      {"marks = onward\n", 0},
  };
  for (const auto& c : cases) {
    Ini ini(std::string("# marks\n") + c.lines);
    EXPECT_EQ(ini.settings.marks, c.marks) << c.lines;
    EXPECT_EQ(ini.output, "") << c.lines;
  }
}

TEST(ReadIni, NumbersThatDoNotReadLeaveTheSetting) {
  Ini ini("sbirq = x\nsbaddress = 0x2a0\nsize = 12abc\nthingoff = -\nsbdma = 99999\n");
  EXPECT_EQ(ini.output, "");
  EXPECT_EQ(ini.settings.sbirq, 7);
  EXPECT_EQ(ini.settings.sbaddress, 0x2a0);
  EXPECT_EQ(ini.settings.size, 12);
  EXPECT_EQ(ini.profile.thingOffset, 606956);
  EXPECT_EQ(ini.settings.sbdma, -1) << "99999 does not fit 16 bits";
}

// A number too wide for its setting never wraps into some other value. An
// offset is held at the nearest 32-bit value, outside every executable, so
// start-up refuses it by its key rather than read from a wrapped place.
TEST(ReadIni, NumbersBeyondTheirWidthDoNotWrap) {
  Ini ini("size = 4295684535\nsbirq = 65541\nthingoff = 4295574252\nframeoff = -99999999999999999999999\n");
  EXPECT_EQ(ini.output, "");
  EXPECT_EQ(ini.settings.size, 0);
  EXPECT_EQ(ini.settings.sbirq, 7);
  EXPECT_EQ(ini.profile.thingOffset, INT32_MAX);
  EXPECT_EQ(ini.profile.frameOffset, INT32_MIN);
}

// A version key names a profile (0 Heretic v1.0, 1 Heretic v1.3); any
// other value changes nothing, and leaves the version to the executable.
TEST(ReadIni, VersionNamesAProfileOrNothing) {
  struct Case {
    const char* line;
    int16_t index;
    bool configured;
  };
  for (const Case c : {Case{"version = 1\n", 1, true}, Case{"version = 0\n", 0, true}, Case{"version = 2\n", 5, false},
                       Case{"version = -1\n", 5, false}, Case{"version = x\n", 5, false}}) {
    TempDir dir;
    WriteFile(dir.File("qav.ini"), c.line);
    Session session;
    session.qav.versionIndex = 5;  // a marker: ReadIni itself never looks a profile up
    ReadIni(session.qav);
    EXPECT_EQ(session.qav.versionIndex, c.index) << c.line;
    EXPECT_EQ(session.qav.versionConfigured, c.configured) << c.line;
  }
}

// An offset key moves the table in every version's profile: it says where
// the table lies in the user's executable, whichever version that is.
TEST(ReadIni, OffsetsApplyToEveryVersion) {
  TempDir dir;
  WriteFile(dir.File("qav.ini"), "thingoff = 1234\n");
  Session session;
  ReadIni(session.qav);
  for (const TableProfile& p : session.qav.profiles) EXPECT_EQ(p.thingOffset, 1234) << p.name;
  EXPECT_EQ(session.qav.profiles[1].soundOffset, 639734);
}

// The first line that is no valid assignment of a known key stops the read
// with its message(s), which carry no line end of their own.
TEST(ReadIni, StopsAtTheFirstUnmatchedLine) {
  struct Case {
    std::string content, output;
  };
  const Case cases[] = {
      {"sbirq = 4\nwadname = a.wad\nsbirq\nsbdma = 5\n",
       "Line 3: Invalid single-word line detected.Line 3: Cannot match variable \"sbirq\n\" in qav.ini!"},
      {"foo = 1\nsbdma = 5\n", "Line 1: Cannot match variable \"foo\" in qav.ini!"},
      {"# c\n\nsb irq 5\nsbdma = 5\n",
       "Line 3: Invalid single-word line detected.Line 3: Cannot match variable \"sb\" in qav.ini!"},
      {"sbdma =  \r\nsbirq = 4\n",
       "Line 1: No value after equal sign.Line 1: Cannot match variable \"sbdma =  \n\" in qav.ini!"},
      {"sbirq = 4\n= 5\n",
       "Line 2: No value before equal sign.Line 2: Cannot match variable \"= 5\n\" in qav.ini!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    Ini ini(c.content);
    EXPECT_EQ(ini.output, c.output);
    EXPECT_EQ(ini.settings.sbdma, -1);  // nothing after the stop is read
  }
  Ini kept("sbirq = 4\nwadname = a.wad\nsbirq\n");
  EXPECT_EQ(kept.settings.sbirq, 4);
  EXPECT_EQ(kept.settings.wadname, "a.wad");
}

TEST(ReadIni, LongLinesAreCutAndALastLineWithoutAnEndCounts) {
  // A path far longer than DOS's 79 characters is read whole.
  const std::string deep = "/games/" + std::string(300, 'd') + "/heretic.wad";
  Ini paths("wadname = " + deep + "\n");
  EXPECT_EQ(paths.output, "");
  EXPECT_EQ(paths.settings.wadname, deep);
  // The 4,096-byte line buffer keeps 4,095 characters of a line; the rest
  // of it is not read as a line of its own.
  Ini ini("params = " + std::string(5000, 'p') + "sbirq = 9\nsbdma = 4\nsbirq = 2");
  EXPECT_EQ(ini.output, "");
  EXPECT_EQ(ini.settings.params, std::string(4095 - 9, 'p'));
  EXPECT_EQ(ini.settings.sbdma, 4);
  EXPECT_EQ(ini.settings.sbirq, 2);  // the last line, without a line end, is read too
  Ini text_last("patchdir = my patches");
  EXPECT_EQ(text_last.settings.patchdir, "my patches");
}

// A hexadecimal port wider than 16 bits is no port: it leaves the setting,
// as a decimal number beyond its width does.
TEST(ReadIni, AHexPortBeyond16BitsDoesNotWrap) {
  Ini ini("sbaddress = 10240\n");
  EXPECT_EQ(ini.output, "");
  EXPECT_EQ(ini.settings.sbaddress, 0x220);
}

// The keys of the settings table and the table catalogue's offset keys:
// every one the documentation names, and no other.
std::set<std::string> IniKeys() {
  std::set<std::string> keys;
  for (const SettingSpec& s : SettingTable()) keys.insert(s.key);
  for (const TableSpec& t : kTableCatalogue) keys.insert(std::string(t.offsetKey));
  return keys;
}

TEST(ReadIni, TheReadmeAndTheManualPageListEveryKeyAndNoOther) {
  EXPECT_EQ(ReadmeTableNames("## qav.ini"), IniKeys());
  EXPECT_EQ(ManualTagNames("CONFIGURATION"), IniKeys());
}

}  // namespace
}  // namespace qav::test
