// Turning frame, sound and sprite numbers into the names the pages show,
// and text-section offsets into string indexes. Pure functions of the tables.
#pragma once

#include <cstdint>
#include <string>

#include "data/game_context.h"

namespace qav {

// "none" for 0, "ERROR" for a number outside the frame table or a frame
// whose sprite points nowhere, else the sprite's name and frame letter.
std::string FrameName(const GameContext& game, int16_t frame_number);
// "none" for 0, "ERROR" outside 1..soundCount, else the record's name.
std::string SoundName(const GameContext& game, int16_t sound_number);
// "ERROR" outside the sprite table or for an offset outside the text
// section, else up to 4 characters of text at the sprite's offset.
std::string SpriteName(const GameContext& game, int16_t sprite_number);
// Index of the string that starts at `offset`, or of the first one after it.
int16_t TextStringIndex(const GameContext& game, int16_t offset);
// Byte offset in the text section of string `index` (walking the slots).
int TextStringOffset(const GameContext& game, int index);

}  // namespace qav
