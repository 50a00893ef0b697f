// SPDX-License-Identifier: GPL-2.0-or-later
// Media preview: the WAD lump lookup, the frame viewer and the sound
// preview.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/wad_directory.h"
#include "ui/ui_context.h"

namespace qav {

// A WAD directory entry (16 bytes) and a terminator for its name, and which
// of the game's WADs holds it (0 is heretic.wad, then the PWADs).
struct LumpEntry {
  size_t wad = 0;
  int32_t filepos = 0;
  int32_t size = 0;
  std::array<char, 9> name{};
};

// 1 when a lump whose name begins with `name` was found, in the last of the
// game's WADs that has one (among the sprites, for `space` Sprites).
int16_t FindLump(UiContext& ui, const std::string& name, LumpEntry& entry, LumpSpace space = LumpSpace::Any);
// Reads up to `bytes` of the lump, from `offset` bytes into it, into `out`,
// never past the lump's end; returns how many bytes were read (fewer where
// the file ends first, none without a WAD file or at a negative position).
// A WAD that gives fewer bytes than the lump holds there has failed (it was
// cut short or could not be read): `status`, when given, then says why.
size_t ReadLump(UiContext& ui, const LumpEntry& entry, size_t offset, uint8_t* out, size_t bytes,
                Status* status = nullptr);
// The message for such a failure: the WAD's name, "cannot be read.", and
// the host system's reason on a line of its own.
std::string LumpReadFailure(const UiContext& ui, const LumpEntry& entry, const Status& status);
// 0 after drawing, -1 when its buffers could not be had or the lump could
// not be read (`status`, when given, then says why).
int16_t DrawPicture(UiContext& ui, const LumpEntry& entry, bool mirrored, Status* status = nullptr);
// 0 after the viewer was shown (the screen is in 80 x 50 text mode, blank),
// -1 when nothing was shown.
int16_t Showframe(UiContext& ui, int32_t frame_number);

// 0 once the sound's lump was found, -1 when the number names no sound or
// the lump is missing.
int16_t PlaySoundNumber(UiContext& ui, int32_t sound_number);
int16_t PlaySoundLump(UiContext& ui, const LumpEntry& entry);

}  // namespace qav
