// SPDX-License-Identifier: GPL-2.0-or-later
// The WAD directory reader and the PWAD writer, on WADs made in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/bench.h"
#include "data/wad_directory.h"
#include "data/wad_set.h"
#include "platform/bytes.h"
#include "support/test_support.h"
#include "wad_writer.h"

namespace qav {
namespace {

using demo::WadBuilder;

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
std::vector<uint8_t> Data(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::string Read(const std::string& wad, WadDirectory& directory) {
  MemoryWadSource source(wad);
  return ReadWadDirectory(source, directory);
}

// The bytes of lump `i` as the directory places them.
std::string LumpBytes(const std::string& wad, const WadDirectory& d, size_t i) {
  return wad.substr(static_cast<size_t>(d.lumps[i].filepos), static_cast<size_t>(d.lumps[i].size));
}

// A mod's PWAD: a map, sprites in both marker forms, a sound, one sprite
// name outside the markers.
std::string ModWad() {
  return Bytes(WadBuilder()
                   .Add("E1M1", {})
                   .Add("THINGS", Data("things of the map"))
                   .Add("IMPXC1", Data("outside"))
                   .Add("S_START", {})
                   .Add("IMPXA1", Data("a1"))
                   .Add("S_END", {})
                   .Add("DSIMPSIT", Data("sound"))
                   .Add("SS_START", {})
                   .Add("IMPXB1", Data("b1"))
                   .Add("SS_END", {})
                   .Build("PWAD"));
}

TEST(WadDirectory, LumpsAndSpriteRanges) {
  const std::string wad = ModWad();
  WadDirectory d;
  ASSERT_EQ(Read(wad, d), "");
  EXPECT_EQ(d.kind, WadKind::Pwad);
  ASSERT_EQ(d.lumps.size(), 10u);
  EXPECT_EQ(d.lumps[6].Name(), "DSIMPSIT");  // eight characters, no terminator in the file
  EXPECT_EQ(LumpBytes(wad, d, 1), "things of the map");
  ASSERT_EQ(d.spriteRanges.size(), 2u);
  EXPECT_EQ(d.spriteRanges[0], std::make_pair(size_t{4}, size_t{5}));
  EXPECT_EQ(d.spriteRanges[1], std::make_pair(size_t{8}, size_t{9}));

  struct Case {
    const char* prefix;
    LumpSpace space;
    std::optional<size_t> found;
  };
  const Case cases[] = {
      {"IMPXA", LumpSpace::Sprites, 4}, {"IMPXB1", LumpSpace::Sprites, 8},
      {"IMPXC1", LumpSpace::Sprites, std::nullopt},  // not between markers
      {"IMPXC1", LumpSpace::Any, 2},   {"IMPX", LumpSpace::Any, 2},
      {"impxa1", LumpSpace::Any, std::nullopt},  // names are upper case
      {"DSIMPSIT", LumpSpace::Any, 6}, {"DSIMPSITX", LumpSpace::Any, std::nullopt},
      {"", LumpSpace::Any, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    EXPECT_EQ(d.Find(c.prefix, c.space), c.found);
  }

  // Without markers every lump may be a sprite; an unclosed range runs to
  // the end of the directory.
  ASSERT_EQ(Read(Bytes(WadBuilder().Add("PLAYPAL", Data("p")).Add("IMPXA1", Data("x")).Build()), d), "");
  EXPECT_EQ(d.kind, WadKind::Iwad);
  EXPECT_EQ(d.Find("IMPXA1", LumpSpace::Sprites), 1u);
  ASSERT_EQ(Read(Bytes(WadBuilder().Add("A", Data("a")).Add("SS_START", {}).Add("B", Data("b")).Build("PWAD")), d),
            "");
  EXPECT_EQ(d.Find("A", LumpSpace::Sprites), std::nullopt);
  EXPECT_EQ(d.Find("B", LumpSpace::Sprites), 2u);
}

// Each damage of one field of the header or the directory, and its text.
TEST(WadDirectory, DamagedFilesAreRefused) {
  const std::string good = ModWad();
  const size_t directory = static_cast<size_t>(ReadS32(reinterpret_cast<const uint8_t*>(good.data()) + 8));
  auto with = [&good](size_t at, int32_t value) {
    std::string w = good;
    WriteS32(reinterpret_cast<uint8_t*>(w.data()) + at, value);
    return w;
  };
  const size_t things = directory + 16;  // the second entry: THINGS, 17 bytes
  struct Case {
    const char* what;
    std::string wad;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", "", "is not a WAD file."},
      {"a header cut short", good.substr(0, 11), "is not a WAD file."},
      {"no WAD", "PWAX" + good.substr(4), "is not a WAD file."},
      {"a patch file", "Patch File for QAV v1.0\r\n", "is not a WAD file."},
      {"negative count", with(4, -1), "is damaged: its lump count is negative."},
      {"one lump more than the directory holds", with(4, 11), "is damaged: its directory lies outside the file."},
      {"a count whose bytes wrap 32 bits", with(4, 0x10000001), "is damaged: its directory lies outside the file."},
      {"directory in the header", with(8, 11), "is damaged: its directory lies outside the file."},
      {"directory past the end", with(8, static_cast<int32_t>(good.size())),
       "is damaged: its directory lies outside the file."},
      {"negative directory", with(8, -16), "is damaged: its directory lies outside the file."},
      {"the last entry cut short", good.substr(0, good.size() - 1),
       "is damaged: its directory lies outside the file."},
      {"a lump past the end", with(things + 4, static_cast<int32_t>(good.size())),
       "is damaged: lump 2 (THINGS) lies outside the file."},
      {"a negative lump size", with(things + 4, -1), "is damaged: lump 2 (THINGS) lies outside the file."},
      {"a negative lump offset", with(things, -1), "is damaged: lump 2 (THINGS) lies outside the file."},
      {"a lump offset near the 32-bit limit", with(things, 0x7FFFFFFF),
       "is damaged: lump 2 (THINGS) lies outside the file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WadDirectory d;
    EXPECT_EQ(Read(c.wad, d), c.reason);
    EXPECT_TRUE(d.lumps.empty());
  }
  // A marker's offset is never used, whatever a tool left there; a WAD of
  // no lumps is a WAD.
  WadDirectory d;
  EXPECT_EQ(Read(with(directory, -5), d), "");
  EXPECT_EQ(Read(std::string("PWAD\0\0\0\0\x0c\0\0\0", 12), d), "");
}

std::string WriteWithLump(const std::string& wad, const std::string& content, std::string* written_out) {
  WadDirectory d;
  EXPECT_EQ(Read(wad, d), "");
  MemoryWadSource source(wad);
  written_out->clear();
  return WritePwadWithLump(source, d, "HEHACKED", content, [written_out](const void* bytes, size_t size) {
    written_out->append(static_cast<const char*>(bytes), size);
    return true;
  });
}

// The new file holds every other lump byte for byte, in order, and the
// patch lump in place of the old one, or added at the end.
TEST(WritePwadWithLump, ReplacesOrAddsThePatchLumpAndKeepsTheRest) {
  const std::string mod = ModWad();
  WadDirectory before;
  ASSERT_EQ(Read(mod, before), "");
  for (const bool had_one : {false, true}) {
    SCOPED_TRACE(had_one ? "replaced" : "added");
    std::string wad = mod;
    if (had_one) {
      WadBuilder b;
      for (size_t i = 0; i < before.lumps.size(); ++i) {
        if (i == 3) b.Add("HEHACKED", Data("old patch, longer than the new one"));
        const std::string bytes = LumpBytes(mod, before, i);
        b.Add(std::string(before.lumps[i].Name()), Data(bytes));
      }
      wad = Bytes(b.Build("PWAD"));
    }
    std::string out;
    ASSERT_EQ(WriteWithLump(wad, "Patch File for QAV v1.0\r\n", &out), "");
    WadDirectory after;
    ASSERT_EQ(Read(out, after), "");
    EXPECT_EQ(after.kind, WadKind::Pwad);
    ASSERT_EQ(after.lumps.size(), before.lumps.size() + 1);
    const size_t patch_at = had_one ? 3 : before.lumps.size();
    EXPECT_EQ(after.lumps[patch_at].Name(), "HEHACKED");
    EXPECT_EQ(LumpBytes(out, after, patch_at), "Patch File for QAV v1.0\r\n");
    for (size_t i = 0, j = 0; i < after.lumps.size(); ++i) {
      if (i == patch_at) continue;
      EXPECT_EQ(after.lumps[i].Name(), before.lumps[j].Name()) << i;
      EXPECT_EQ(LumpBytes(out, after, i), LumpBytes(mod, before, j)) << i;
      ++j;
    }
    EXPECT_EQ(after.spriteRanges.size(), 2u);
  }
  // Into nothing: a PWAD of the one lump.
  std::string out;
  WadDirectory none;
  MemoryWadSource empty("");
  ASSERT_EQ(WritePwadWithLump(empty, none, "HEHACKED", "x",
                              [&out](const void* b, size_t n) {
                                out.append(static_cast<const char*>(b), n);
                                return true;
                              }),
            "");
  EXPECT_EQ(out, std::string("PWAD\1\0\0\0\x0d\0\0\0x\x0c\0\0\0\1\0\0\0HEHACKED", 29));
}

TEST(WritePwadWithLump, AFailedWriteIsSaid) {
  const std::string wad = ModWad();
  WadDirectory d;
  ASSERT_EQ(Read(wad, d), "");
  MemoryWadSource source(wad);
  // Every write in turn fails.
  for (int fail_at = 0;; ++fail_at) {
    int calls = 0;
    const std::string why =
        WritePwadWithLump(source, d, "HEHACKED", "p", [&calls, fail_at](const void*, size_t) { return calls++ != fail_at; });
    if (calls <= fail_at) {
      EXPECT_EQ(why, "");
      EXPECT_GT(fail_at, 3);
      break;
    }
    EXPECT_EQ(why, "could not be written.") << fail_at;
  }
}

// The game's WADs as one set: the last WAD that has a lump wins; sprites
// come from between a WAD's markers; a WAD that cannot be read is told once
// and left out.
TEST(WadSet, TheLastWadWinsAndBadOnesAreToldOnce) {
  test::TempDir dir;  // the current directory while the test runs
  std::filesystem::create_directory("game");
  test::WriteFile("game/heretic.wad", WadBuilder()
                                          .Add("PLAYPAL", Data("iwad palette"))
                                          .Add("DSFOO", Data("iwad foo"))
                                          .Add("S_START", {})
                                          .Add("IMPXA1", Data("iwad imp"))
                                          .Add("IMPXB1", Data("iwad imp b"))
                                          .Add("S_END", {})
                                          .Build());
  // A map mod that replaces one sprite and one sound; its own IMPXB1 lies
  // outside its markers, so it is no sprite.
  test::WriteFile("game/mod.wad", WadBuilder()
                                      .Add("DSFOO", Data("mod foo"))
                                      .Add("IMPXB1", Data("no sprite"))
                                      .Add("SS_START", {})
                                      .Add("IMPXA1", Data("mod imp"))
                                      .Add("SS_END", {})
                                      .Build("PWAD"));
  test::WriteFile("late.wad", WadBuilder().Add("DSFOO", Data("late foo")).Build("PWAD"));
  test::WriteFile("game/bad.wad", std::string("PWAD\x05\0\0\0\x0c\0\0\0", 12));

  test::Bench b;
  b.game.settings.wadname = "game/heretic.wad";
  b.game.settings.editname = "game/qavedits.exe";
  b.game.startDirectory = dir.Path();
  b.game.files.wadFile = DosFile::Open("game/heretic.wad", "rb");
  ASSERT_TRUE(b.game.files.wadFile);
  // As the game is run: params names them from its directory.
  b.game.settings.params = "-file mod.wad bad.wad missing.wad -warp 1 1";
  EXPECT_EQ(PwadPaths(b.game), (std::vector<std::string>{dir.File("game") + host::kSeparator + "mod.wad",
                                                         dir.File("game") + host::kSeparator + "bad.wad",
                                                         dir.File("game") + host::kSeparator + "missing.wad"}));
  b.game.settings.pathname = "game";
  b.game.fileArguments = {"late.wad"};
  EXPECT_EQ(PwadPaths(b.game), (std::vector<std::string>{std::string("game") + host::kSeparator + "mod.wad",
                                                         std::string("game") + host::kSeparator + "bad.wad",
                                                         std::string("game") + host::kSeparator + "missing.wad",
                                                         "late.wad"}));

  WadSet& set = b.game.files.wads;
  std::vector<WadProblem> problems;
  set.Open(b.game, &problems);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].Text(), std::string("game") + host::kSeparator + "bad.wad is damaged: its directory lies outside the file.");
  EXPECT_EQ(problems[1].Text(), std::string("game") + host::kSeparator + "missing.wad is not there.");
  ASSERT_EQ(set.Wads().size(), 3u);

  auto bytes = [&set](const std::optional<LumpRef>& ref) {
    if (!ref) return std::string("(none)");
    std::string out(static_cast<size_t>(ref->lump.size), '\0');
    out.resize(set.Read(*ref, 0, reinterpret_cast<uint8_t*>(out.data()), out.size()));
    return out;
  };
  EXPECT_EQ(bytes(set.Find("PLAYPAL")), "iwad palette");
  EXPECT_EQ(bytes(set.Find("DSFOO")), "late foo");
  EXPECT_EQ(bytes(set.Find("IMPXA1", LumpSpace::Sprites)), "mod imp");
  EXPECT_EQ(bytes(set.Find("IMPXB1", LumpSpace::Sprites)), "iwad imp b");
  EXPECT_EQ(bytes(set.Find("IMPXB1")), "no sprite");
  EXPECT_EQ(bytes(set.Find("NOSUCH")), "(none)");

  // Read again (after the game ran): the bad ones are not told twice.
  set.Reset();
  problems.clear();
  set.Open(b.game, &problems);
  EXPECT_TRUE(problems.empty());
  // With the mods gone, heretic.wad's own lumps again.
  std::filesystem::remove("game/mod.wad");
  std::filesystem::remove("late.wad");
  set.Reset();
  set.Open(b.game, &problems);
  EXPECT_EQ(problems.size(), 2u);  // the two are new problems
  EXPECT_EQ(bytes(set.Find("DSFOO")), "iwad foo");
  EXPECT_EQ(bytes(set.Find("IMPXA1", LumpSpace::Sprites)), "iwad imp");
}

}  // namespace
}  // namespace qav
