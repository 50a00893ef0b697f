// SPDX-License-Identifier: GPL-2.0-or-later
// A session with a small WAD of the test's own making open as the game data
// file, and tables in which the test names sprites, frames and sounds.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "demo_game.h"
#include "platform/dos.h"
#include "support/files.h"
#include "support/session.h"

namespace qav::test {

// The previews need the user interface's state, not the whole program's.
using Session = BasicSession<UiContext>;

struct MediaRig {
  explicit MediaRig(uint32_t heap_bytes = FarHeap::kDefaultCapacity, bool has_audio = true)
      : session(heap_bytes, {}, true, has_audio) {
    qav().tables = GameTables::Allocate(session.machine.heap, qav().Profile());
    EXPECT_TRUE(qav().tables.Complete());
  }

  UiContext& qav() { return session.qav; }
  Machine& machine() { return session.machine; }

  void OpenWad(const demo::WadBuilder& wad) {
    WriteFile(dir.File("test.wad"), wad.Build());
    qav().files.wadFile = DosFile::Open(dir.File("test.wad"), "rb");
    qav().files.wads.Reset();
    ASSERT_TRUE(qav().files.wadFile);
  }

  // Sprite `sprite` gets a four-letter name in the text section.
  void NameSprite(int sprite, const std::string& name) {
    const int offset = 8 * sprite;
    std::memcpy(qav().tables.Text() + offset, name.c_str(), name.size() + 1);
    qav().tables.SetSprite(sprite, offset);
  }
  // Frame `frame` shows letter 'A' + letter of `sprite`, then goes on to `next`.
  void SetFrame(int frame, int sprite, int letter, int next) {
    FrameRecord r = qav().tables.Frame(frame);
    r.SetField(frame_field::SpriteNumber, sprite);
    r.SetField(frame_field::SpriteSubnumber, letter);
    r.SetField(frame_field::NextFrame, next);
  }
  void NameSound(int number, const std::string& name) {
    uint8_t* bytes = qav().tables.Sound(number - 1).Name();
    std::memset(bytes, 0, SoundRecord::kNameLength);
    std::memcpy(bytes, name.data(), std::min<size_t>(name.size(), SoundRecord::kNameLength));
  }

  uint8_t Pixel(int x, int y) const { return session.machine.vga.PixelAt(x, y); }
  int PixelsSet() const {
    const uint8_t* fb = session.machine.vga.FrameBuffer();
    int n = 0;
    for (int i = 0; i < Vga::kWidth * Vga::kHeight; ++i) n += fb[i] != 0;
    return n;
  }

  TempDir dir;  // outlives the session's open file
  Session session;
};

// A picture of one-pixel posts: column i has colour colours[i] at top delta 0
// (a colour of 0 leaves the column empty).
inline std::vector<uint8_t> StripePicture(int16_t left, int16_t top, const std::vector<uint8_t>& colours) {
  std::vector<std::vector<demo::PicturePost>> columns;
  for (uint8_t c : colours) {
    columns.emplace_back();
    if (c != 0) columns.back().push_back({0, {c}});
  }
  return demo::BuildPicture(static_cast<int16_t>(colours.size()), 1, left, top, columns);
}

}  // namespace qav::test
