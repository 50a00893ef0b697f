// SPDX-License-Identifier: GPL-2.0-or-later
// The previews with a mod's WADs: a PWAD made here replaces one sprite lump
// and one sound of the demo game's heretic.wad. Named after -file in
// qav.ini's params, or given to QAV with -file, its picture is the one the
// frame viewer shows and its samples the ones the sound preview plays;
// without it, heretic.wad's own again. A PWAD that cannot be read is said
// once and left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/name_lookup.h"
#include "data/wad_directory.h"
#include "editor_fixture.h"
#include "platform/keyboard.h"
#include "wad_writer.h"

namespace qav {
namespace {

using demo::WadBuilder;
using test::EditorRun;

constexpr int kFrame = 1;
constexpr int kSound = 50;
constexpr uint8_t kModColour = 201;

std::vector<uint8_t> ModSamples() {
  std::vector<uint8_t> s(700);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint8_t>(7 + i * 29);
  return s;
}

// The mod: in its own sprite markers, the picture the viewer shows first
// for frame 1 (one pixel of colour 201 at the screen's centre); and sound
// 50's lump.
std::string BuildMod(Qav& q, const std::string& iwad_path) {
  const std::string iwad = test::ReadFile(iwad_path);
  MemoryWadSource source(iwad);
  WadDirectory d;
  EXPECT_EQ(ReadWadDirectory(source, d), "");
  const std::string prefix = FrameName(q, kFrame).text;
  std::string picture;
  for (const char rotation : {'0', '1', '5'})
    if (const auto i = d.Find(prefix + rotation, LumpSpace::Sprites)) {
      picture = std::string(d.lumps[*i].Name());
      break;
    }
  EXPECT_FALSE(picture.empty()) << prefix;
  std::string sound = SoundName(q, kSound).text;
  if (!sound.empty() && sound[0] == '-') sound.erase(0, 1);
  for (char& c : sound) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::vector<uint8_t> wad = WadBuilder()
                                       .Add("E1M1", {})
                                       .Add("THINGS", {1, 2, 3, 4, 5})
                                       .Add(sound, demo::BuildSoundLump(11025, ModSamples()))
                                       .Add("SS_START", {})
                                       .Add(picture, demo::BuildPicture(1, 1, 0, 0, {{{0, {kModColour}}}}))
                                       .Add("SS_END", {})
                                       .Build("PWAD");
  return std::string(wad.begin(), wad.end());
}

int PixelsSet(const Machine& m) {
  int n = 0;
  for (int y = 0; y < Vga::kHeight; ++y)
    for (int x = 0; x < Vga::kWidth; ++x) n += const_cast<Machine&>(m).vga.PixelAt(x, y) != 0;
  return n;
}

// Frame 1 in the viewer, then sound 50: whether the mod's picture and
// samples are the ones shown and played. `told`: the message the first
// preview gives about a WAD that cannot be read.
void ViewAndPlay(EditorRun& r, bool mod, const char* told = nullptr) {
  r.Ext(scan::F3);
  r.Check([](Qav& q) { q.View(EditorKind::Frame).current = kFrame; });
  r.Key(' ');
  if (told != nullptr) r.ExpectMessage(told, 0x4F);
  r.Check([mod](Qav& q) {
    ASSERT_EQ(q.machine.vga.Mode(), VideoMode::Graphics320x200);
    if (mod) {
      EXPECT_EQ(q.machine.vga.PixelAt(160, 100), kModColour);
      EXPECT_EQ(PixelsSet(q.machine), 1) << "the mod's picture alone";
    } else {
      EXPECT_GT(PixelsSet(q.machine), 1) << "heretic.wad's own picture";
    }
  });
  r.Key(key::Esc);
  r.Ext(scan::F5);
  r.Check([&r](Qav& q) {
    q.View(EditorKind::Sound).current = kSound - 1;
    r.s.front->audio.samples.clear();
  });
  r.Key(' ');
  r.Check([&r, mod](Qav&) {
    const std::vector<uint8_t>& played = r.s.front->audio.samples;
    if (mod) {
      EXPECT_EQ(played, ModSamples());
    } else {
      EXPECT_FALSE(played.empty());
      EXPECT_NE(played, ModSamples());
    }
  });
}

TEST(PwadPreview, AModNamedInParamsOrWithFileIsLookedIn) {
  struct Case {
    const char* what;
    const char* ini;
    std::vector<std::string> args;
    const char* path;  // where the mod is written, from the test's directory
    const char* told;  // the message about a WAD named that is not there
  };
  const Case cases[] = {
      {"params, from the game's directory", "params = -file mods/mod.wad -warp 1 1\r\n", {}, "mods/mod.wad", nullptr},
      {"params, from pathname", "pathname = game\r\nparams = -warp 1 1 -FILE other.wad mod.wad\r\n", {},
       "game/mod.wad", "other.wad is not there."},
      {"-file", "", {"-file", "nothing.wad", "mod.wad"}, "mod.wad", "nothing.wad is not there."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRun r;
    r.s.machine.dos.UnsetEnv("BLASTER");
    test::WriteFile(r.dir.File("qav.ini"), c.ini);
    std::filesystem::create_directories(std::filesystem::path(r.dir.File(c.path)).parent_path());
    // The WADs are read when a preview first needs them.
    r.Check([&r, &c](Qav& q) { test::WriteFile(r.dir.File(c.path), BuildMod(q, r.dir.File("heretic.wad"))); });
    ViewAndPlay(r, true, c.told);
    ViewAndPlay(r, true);  // said once
    r.Key(key::Esc);
    EXPECT_EQ(r.s.Run(c.args), 0);
    EXPECT_EQ(r.Script().StepsLeft(), 0u);
  }
}

TEST(PwadPreview, WithoutTheModHereticWadsOwnAgain) {
  EditorRun r;
  r.s.machine.dos.UnsetEnv("BLASTER");
  test::WriteFile(r.dir.File("qav.ini"), "params = -file mod.wad\r\n");
  // First without the mod: it is said to be missing, once.
  ViewAndPlay(r, false, "mod.wad is not there.");
  ViewAndPlay(r, false);
  // The mod as it comes after the game ran (the game files were opened
  // anew): its lumps win.
  r.Check([&r](Qav& q) {
    test::WriteFile(r.dir.File("mod.wad"), BuildMod(q, r.dir.File("heretic.wad")));
    q.files.wads.Reset();
  });
  ViewAndPlay(r, true);
  // A damaged mod is named and left out: heretic.wad's own lumps again.
  r.Check([&r](Qav& q) {
    test::WriteFile(r.dir.File("mod.wad"), std::string("PWAD\x7f\0\0\0\x0c\0\0\0", 12));
    q.files.wads.Reset();
  });
  ViewAndPlay(r, false, "mod.wad is damaged: its directory lies");  // the rest on the next row
  r.Key(key::Esc);
  r.Run();
}

}  // namespace
}  // namespace qav
