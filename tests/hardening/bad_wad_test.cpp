// SPDX-License-Identifier: GPL-2.0-or-later
// A damaged game data file, met through the editor: Space on the Frame page
// opens the frame viewer, Space on the Sound page plays a sound. Each damage
// must give the viewer's or the preview's message, or a viewer that shows
// nothing and closes on Esc; the editor goes on afterwards, with its heap as
// it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "demo_game.h"
#include "hardening_fixture.h"
#include "pages/page_framework.h"
#include "platform/bytes.h"
#include "platform/keyboard.h"

namespace qav::test {
namespace {

constexpr size_t kEntryBytes = 16;
constexpr const char* kNoPalette = "Could not find the default palette!";
constexpr const char* kNoSound = "Could not find sound in the HERETIC.WAD file!";

struct BadWad {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> damage;
  // What the first preview says about the file before its own message;
  // nullptr for a file that is read.
  const char* damage_message;
};

size_t DirectoryAt(const std::vector<uint8_t>& wad) { return static_cast<size_t>(ReadS32(wad.data() + 8)); }

// Applies `change` to every directory entry.
void ForEachEntry(std::vector<uint8_t>& wad, const std::function<void(uint8_t*)>& change) {
  const int32_t count = ReadS32(wad.data() + 4);
  for (int32_t i = 0; i < count; ++i) change(wad.data() + DirectoryAt(wad) + kEntryBytes * static_cast<size_t>(i));
}

// The directory is checked against the file before anything in it is used:
// a damaged game data file is said once, by the first preview, and then
// holds no lumps, so each preview gives its own message.
TEST(BadWadFile, PreviewsReportOrEndCleanly) {
  constexpr const char* kDirectoryOutside = "is damaged: its directory lies outside the file.";
  constexpr const char* kPaletteOutside = "is damaged: lump 1 (PLAYPAL) lies outside the file.";
  const BadWad cases[] = {
      // The file as made: frame 1 and sound 50 are there to be found.
      {"undamaged", [](auto&) {}, nullptr},
      {"negative directory offset", [](auto& w) { WriteS32(w.data() + 8, -16); }, kDirectoryOutside},
      {"directory offset inside the header", [](auto& w) { WriteS32(w.data() + 8, 4); }, kDirectoryOutside},
      {"directory offset beyond the file",
       [](auto& w) { WriteS32(w.data() + 8, static_cast<int32_t>(w.size() + 4096)); }, kDirectoryOutside},
      {"lump count that runs past the end",
       [](auto& w) { WriteS32(w.data() + 4, ReadS32(w.data() + 4) + 1); }, kDirectoryOutside},
      {"lump count near the 32-bit limit", [](auto& w) { WriteS32(w.data() + 4, 0x7FFFFFFF); }, kDirectoryOutside},
      {"negative lump count", [](auto& w) { WriteS32(w.data() + 4, -1); }, "is damaged: its lump count is negative."},
      {"header cut short", [](auto& w) { w.resize(10); }, "is not a WAD file."},
      {"no WAD", [](auto& w) { std::copy_n("JUNK", 4, w.begin()); }, "is not a WAD file."},
      {"directory cut inside an entry", [](auto& w) { w.resize(DirectoryAt(w) + 3 * kEntryBytes + 5); },
       kDirectoryOutside},
      {"lumps beyond the end of the file",
       [](auto& w) {
         const int32_t beyond = static_cast<int32_t>(w.size() + 100);
         ForEachEntry(w, [beyond](uint8_t* e) { WriteS32(e, beyond); });
       },
       kPaletteOutside},
      {"lumps that start inside and end beyond",
       [](auto& w) { ForEachEntry(w, [&w](uint8_t* e) { WriteS32(e + 4, static_cast<int32_t>(w.size())); }); },
       kPaletteOutside},
      {"negative lump sizes", [](auto& w) { ForEachEntry(w, [](uint8_t* e) { WriteS32(e + 4, -1); }); },
       kPaletteOutside},
      {"lump sizes no heap can hold",
       [](auto& w) { ForEachEntry(w, [](uint8_t* e) { WriteS32(e + 4, 0x7FFFFFF0); }); }, kPaletteOutside},
  };
  for (const BadWad& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRun run;
    std::vector<uint8_t> wad = demo::BuildDemoWad();
    c.damage(wad);
    WriteFile(run.dir.File("heretic.wad"), wad);

    uint32_t free_before = 0;
    run.Check([&free_before](Qav& q) { free_before = q.machine.heap.CoreLeft(); });
    // Frame 1 has a picture in an undamaged file.
    run.Script().Extended(scan::F3);
    run.Check([](Qav& q) { q.View(EditorKind::Frame).current = 1; });
    run.Script().Key(' ');
    if (c.damage_message == nullptr) {
      run.Check([](Qav& q) { EXPECT_EQ(q.machine.vga.Mode(), VideoMode::Graphics320x200); });
      run.Script().Key(key::Esc);
    } else {
      run.ExpectMessage(c.damage_message, 0x4F);
      run.ExpectMessage(kNoPalette, 0x4F);
    }
    run.Check([&run, &free_before](Qav& q) {
      EXPECT_EQ(q.machine.vga.Mode(), VideoMode::Text80x50);
      EXPECT_TRUE(run.Shows("Frame")) << "the page is back";
      EXPECT_EQ(q.machine.heap.CoreLeft(), free_before);
    });

    run.Script().Extended(scan::F5);
    run.Check([](Qav& q) { q.View(EditorKind::Sound).current = 49; });  // sound 50
    run.Script().Key(' ');
    // The damage was said once; the sound preview has only its own message.
    if (c.damage_message != nullptr) run.ExpectMessage(kNoSound, 0x4F);
    run.Check([&free_before](Qav& q) {
      EXPECT_EQ(q.machine.vga.Mode(), VideoMode::Text80x50);
      EXPECT_EQ(q.machine.heap.CoreLeft(), free_before);
      EXPECT_EQ(q.changesPending, 0);
    });
    run.Script().Key(key::Esc);
    run.Run();
  }
}

}  // namespace
}  // namespace qav::test
