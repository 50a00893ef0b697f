// SPDX-License-Identifier: GPL-2.0-or-later
// Patches inside WADs from the command line: -wad writes the patch -save
// writes as a PWAD's HEHACKED lump, -load NAME.wad applies it; IWADs,
// files that are no WAD and damaged WADs are refused, and nothing is
// written then.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/qav.h"
#include "data/test_game.h"
#include "data/wad_directory.h"
#include "platform/bytes.h"
#include "wad_writer.h"

namespace qav {
namespace {

using demo::WadBuilder;

std::vector<uint8_t> Data(const std::string& s) { return {s.begin(), s.end()}; }

// A mod's PWAD: a map with its lumps, sprites between markers.
std::string MapWad() {
  std::vector<uint8_t> things;
  for (int i = 0; i < 50; ++i) things.push_back(static_cast<uint8_t>(i * 37));
  const std::vector<uint8_t> wad = WadBuilder()
                                       .Add("E1M1", {})
                                       .Add("THINGS", things)
                                       .Add("LINEDEFS", Data("linedefs of the map"))
                                       .Add("S_START", {})
                                       .Add("IMPXA1", Data("a sprite"))
                                       .Add("S_END", {})
                                       .Build("PWAD");
  return test::AsString(wad);
}

struct Lump {
  std::string name, bytes;
  bool operator==(const Lump&) const = default;
};

// The lumps of a WAD file in directory order, or nothing when it is refused.
std::vector<Lump> Lumps(const std::string& path) {
  const std::string wad = test::ReadFile(path);
  MemoryWadSource source(wad);
  WadDirectory d;
  EXPECT_EQ(ReadWadDirectory(source, d), "") << path;
  EXPECT_EQ(d.kind, WadKind::Pwad);
  std::vector<Lump> lumps;
  for (const WadLump& l : d.lumps)
    lumps.push_back({std::string(l.Name()), wad.substr(static_cast<size_t>(l.filepos), static_cast<size_t>(l.size))});
  return lumps;
}

class WadPatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteGameFiles("");
    // The edit copy differs from the game in one field: the patch is short.
    std::string edit = test::ReadFile("heretic.exe");
    const size_t hit_points = static_cast<size_t>(TableProfile{}.thingOffset) + 8;
    WriteS32(reinterpret_cast<uint8_t*>(edit.data()) + hit_points, 4242);
    test::WriteFile("qavedits.exe", edit);
    test::Session s;
    EXPECT_EQ(s.Run({"-save", "ref"}), 0);
    patch = test::ReadFile("ref.qav");
    ASSERT_NE(patch.find("Hit points = 4242"), std::string::npos);
  }
  std::string Run(const std::vector<std::string>& args, int status) {
    test::Session s;
    EXPECT_EQ(s.Run(args), status) << s.console->output;
    return s.console->output;
  }
  test::TempDir dir;
  std::string patch;  // what -save writes
};

TEST_F(WadPatchTest, IntoANewPwadAndIntoOneWithMaps) {
  // A new file: a PWAD of that one lump; a name without an extension gets .wad.
  std::string out = Run({"-wad", "fresh"}, 0);
  EXPECT_NE(out.find("Patch written into fresh.wad as its HEHACKED lump."), std::string::npos) << out;
  EXPECT_EQ(Lumps("fresh.wad"), (std::vector<Lump>{{"HEHACKED", patch}}));

  // An existing PWAD keeps every other lump byte for byte, in order; the
  // patch lump is added at its end, and replaced in place the next time.
  test::WriteFile("mymod.wad", MapWad());
  std::vector<Lump> expected = Lumps("mymod.wad");
  out = Run({"-wad", "mymod.wad"}, 0);
  EXPECT_EQ(out.find("File exists!"), std::string::npos) << "no question: replacing the lump is the point";
  expected.push_back({"HEHACKED", patch});
  EXPECT_EQ(Lumps("mymod.wad"), expected);
  // The editor's s (SavePatch) with a .wad name does the same.
  std::string edit = test::ReadFile("qavedits.exe");
  WriteS32(reinterpret_cast<uint8_t*>(edit.data()) + static_cast<size_t>(TableProfile{}.thingOffset) + 8, 99);
  test::WriteFile("qavedits.exe", edit);
  Run({"-save", "changed"}, 0);
  Run({"-save", "MyMod.WAD"}, 0);
  expected.back().bytes = test::ReadFile("changed.qav");
  EXPECT_EQ(Lumps("mymod.wad").size(), expected.size()) << "the lump was replaced, not added";
  EXPECT_EQ(Lumps("mymod.wad"), expected);
}

TEST_F(WadPatchTest, LoadFromAWadEqualsLoadingThePatch) {
  Run({"-wad", "mod"}, 0);
  test::WriteFile("qavedits.exe", test::ReadFile("heretic.exe"));
  Run({"-load", "ref"}, 0);
  const std::string from_patch = test::ReadFile("qavedits.exe");
  test::WriteFile("qavedits.exe", test::ReadFile("heretic.exe"));
  const std::string out = Run({"-load", "mod.wad"}, 0);
  EXPECT_NE(out.find("Patch file mod.wad read."), std::string::npos) << out;
  EXPECT_TRUE(test::ReadFile("qavedits.exe") == from_patch);
  // The source ports find the lump whatever the case of its name, and so
  // does QAV; -wad then replaces it in place, named as every loader finds it.
  test::WriteFile("qavedits.exe", test::ReadFile("heretic.exe"));
  test::WriteFile("lower.wad", test::AsString(WadBuilder().Add("hehacked", Data(patch)).Build("PWAD")));
  EXPECT_NE(Run({"-load", "lower.wad"}, 0).find("Patch file lower.wad read."), std::string::npos);
  EXPECT_TRUE(test::ReadFile("qavedits.exe") == from_patch);
  Run({"-wad", "lower.wad"}, 0);
  EXPECT_EQ(Lumps("lower.wad"), (std::vector<Lump>{{"HEHACKED", patch}}));

  // The lines are numbered as in the lump's text; a bad line keeps the
  // edit copy as it was.
  test::WriteFile("bad.wad", test::AsString(WadBuilder()
                                                .Add("THINGS", Data("x"))
                                                .Add("HEHACKED", Data("Patch File for Other Tool v1.1\nThing 1\n"
                                                                      "Speed = fast\n"))
                                                .Build("PWAD")));
  const std::string before = test::ReadFile("qavedits.exe");
  EXPECT_NE(Run({"-load", "bad.wad"}, ExitCode(ExitStatus::PatchErrors)).find("Line 3: Unreadable value in a Thing field."),
            std::string::npos);
  test::WriteFile("none.wad", test::AsString(WadBuilder().Add("THINGS", Data("x")).Build("PWAD")));
  EXPECT_NE(Run({"-load", "none.wad"}, ExitCode(ExitStatus::PatchErrors)).find("none.wad has no HEHACKED lump"),
            std::string::npos);
  EXPECT_TRUE(test::ReadFile("qavedits.exe") == before);
}

// What cannot take a patch is refused with its reason and left as it was.
TEST_F(WadPatchTest, IwadsAndDamagedWadsAreRefused) {
  const std::string good = MapWad();
  auto with = [&good](size_t at, int32_t value) {
    std::string w = good;
    WriteS32(reinterpret_cast<uint8_t*>(w.data()) + at, value);
    return w;
  };
  const size_t directory = static_cast<size_t>(ReadS32(reinterpret_cast<const uint8_t*>(good.data()) + 8));
  struct Case {
    const char* what;
    std::string bytes;
    const char* said;
  };
  const Case cases[] = {
      {"an IWAD", test::AsString(WadBuilder().Add("PLAYPAL", Data("p")).Build()),
       "x.wad is an IWAD, a game's own data: a patch goes into a PWAD!"},
      {"no WAD", "Patch File for QAV v1.0\r\n", "x.wad is not a WAD file."},
      {"a truncated directory", good.substr(0, good.size() - 20), "x.wad is damaged: its directory lies outside the file."},
      {"a directory that lies about a lump", with(directory + 16 + 4, 100000),
       "x.wad is damaged: lump 2 (THINGS) lies outside the file."},
      {"a count that lies", with(4, 1000), "x.wad is damaged: its directory lies outside the file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::WriteFile("x.wad", c.bytes);
    EXPECT_NE(Run({"-wad", "x.wad"}, ExitCode(ExitStatus::WriteFailed)).find(c.said), std::string::npos);
    EXPECT_TRUE(test::ReadFile("x.wad") == c.bytes) << "the file changed";
    if (std::string(c.what) != "an IWAD") {
      EXPECT_NE(Run({"-load", "x.wad"}, ExitCode(ExitStatus::PatchErrors)).find(c.said), std::string::npos);
    }
  }
  // The game's own WAD above all.
  const std::string iwad = test::ReadFile("heretic.wad");
  EXPECT_NE(Run({"-wad", "heretic.wad"}, ExitCode(ExitStatus::WriteFailed)).find("would replace a game file!"),
            std::string::npos);

  EXPECT_TRUE(test::ReadFile("heretic.wad") == iwad);
  for (const auto& entry : std::filesystem::directory_iterator("."))
    EXPECT_FALSE(entry.path().string().ends_with(".tmp")) << entry.path() << " was left";
}

// Debian's deutex, a WAD tool of its own, lists what -wad wrote: the map's
// lumps and the patch lump with its size.
TEST_F(WadPatchTest, DeutexListsTheLumps) {
#ifdef _WIN32
  GTEST_SKIP() << "deutex is Debian's";
#else
  const char* deutex = "/usr/games/deutex";
  if (!std::filesystem::exists(deutex)) GTEST_SKIP() << "deutex is not installed (scripts/setup installs it)";
  test::WriteFile("mymod.wad", MapWad());
  Run({"-wad", "mymod"}, 0);
  // deutex wants an IWAD with texture lumps in its directory: a stub.
  std::filesystem::create_directory("iwad");
  test::WriteFile("iwad/heretic.wad", test::AsString(WadBuilder()
                                                         .Add("PLAYPAL", std::vector<uint8_t>(768 * 14))
                                                         .Add("PNAMES", std::vector<uint8_t>(4))
                                                         .Add("TEXTURE1", std::vector<uint8_t>(4))
                                                         .Build()));
  std::filesystem::copy_file("mymod.wad", "iwad/mymod.wad");
  const std::string command = std::string("cd iwad && ") + deutex + " -heretic . -wadir mymod.wad 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string listing;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) listing += buffer;
  EXPECT_EQ(pclose(pipe), 0) << listing;
  // "NAME   SIZE\tTYPE": every lump, in order, with its size.
  const std::pair<const char*, size_t> lumps[] = {{"E1M1", 0},    {"THINGS", 50}, {"LINEDEFS", 19}, {"S_START", 0},
                                                  {"IMPXA1", 8},  {"S_END", 0},   {"HEHACKED", patch.size()}};
  size_t from = 0;
  for (const auto& [name, size] : lumps) {
    const size_t at = listing.find(std::string("\n") + name + " ", from);
    ASSERT_NE(at, std::string::npos) << name << " not listed in order:\n" << listing;
    const std::string line = listing.substr(at + 1, listing.find('\t', at) - at - 1);
    EXPECT_EQ(std::stoul(line.substr(std::string(name).size())), size) << line;
    from = at + 1;
  }
  EXPECT_LT(listing.find("\nS_END "), listing.find("\nHEHACKED ")) << "added at the end";
#endif
}

}  // namespace
}  // namespace qav
