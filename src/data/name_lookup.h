// SPDX-License-Identifier: GPL-2.0-or-later
// Turning frame, sound and sprite numbers into the names the pages show,
// and text-section offsets into string indexes. Pure functions of the tables.
#pragma once

#include <cstdint>
#include <string>

#include "data/game_context.h"

namespace qav {

// What a lookup found: a name in the tables, the empty reference (number 0,
// shown as "none") or a number that points nowhere (shown as "ERROR"). The
// kind, not the text, tells them apart: a sound may be named "none".
enum class NameKind : uint8_t { Found, None, Error };
struct LookedUpName {
  NameKind kind;
  std::string text;  // as the pages show it
  bool operator==(const LookedUpName&) const = default;
};

// None for 0, Error for a number outside the frame table or a frame whose
// sprite points nowhere, else the sprite's name and frame letter.
LookedUpName FrameName(const GameContext& game, int16_t frame_number);
// None for 0, Error outside 1..soundCount, else the record's name.
LookedUpName SoundName(const GameContext& game, int16_t sound_number);
// Error outside the sprite table or for an offset outside the text
// section, else up to 4 characters of text at the sprite's offset.
LookedUpName SpriteName(const GameContext& game, int16_t sprite_number);
// Index of the string that starts at `offset`, or of the first one after it.
int16_t TextStringIndex(const GameContext& game, int16_t offset);
// Byte offset in the text section of string `index` (walking the slots).
int TextStringOffset(const GameContext& game, int index);
// Index of the string whose slot holds byte `offset` of the section (the
// last string for an offset past the slots).
int TextStringHolding(const GameContext& game, int offset);

}  // namespace qav
