// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/name_lookup.h"

#include <utility>

namespace qav {

namespace {

// Up to four characters of the text section at `offset`, stopping at a zero
// byte and at the end of the section.
std::string SectionName(const GameContext& game, int32_t offset) {
  const int size = game.Profile().textSectionSize;
  std::string name;
  for (int32_t p = offset; p < size && name.size() < 4; ++p) {
    const uint8_t c = game.tables.Text()[p];
    if (c == 0) break;
    name.push_back(static_cast<char>(c));
  }
  return name;
}

bool OffsetInSection(const GameContext& game, int32_t offset) {
  return offset >= 0 && offset <= game.Profile().textSectionSize;
}

LookedUpName Found(std::string name) { return {NameKind::Found, std::move(name)}; }
LookedUpName NoName() { return {NameKind::None, "none"}; }
LookedUpName BadNumber() { return {NameKind::Error, "ERROR"}; }

}  // namespace

LookedUpName FrameName(const GameContext& game, int16_t frame_number) {
  const TableProfile& p = game.Profile();
  if (frame_number == 0) return NoName();
  if (frame_number < 0 || frame_number >= p.frameCount) return BadNumber();
  const ConstFrameRecord frame = game.tables.Frame(frame_number);
  // The sprite number is taken as its low 16 bits, as a signed word.
  const auto sprite = static_cast<int16_t>(frame.Field(frame_field::SpriteNumber));
  if (sprite < 0 || sprite >= p.spriteCount) return BadNumber();
  const int32_t offset = game.tables.Sprite(sprite);
  if (!OffsetInSection(game, offset)) return BadNumber();
  std::string name = SectionName(game, offset);
  // The letter is 'A' plus the low byte of the subnumber, modulo 256; the
  // bright bit above it does not change the letter. A letter that wraps to
  // a zero byte ends the name there.
  const auto letter =
      static_cast<uint8_t>(65 + (frame.Field(frame_field::SpriteSubnumber) & 0xFF));
  if (letter != 0) name.push_back(static_cast<char>(letter));
  return Found(std::move(name));
}

LookedUpName SoundName(const GameContext& game, int16_t sound_number) {
  if (sound_number == 0) return NoName();
  if (sound_number < 0 || sound_number > game.Profile().soundCount) return BadNumber();
  return Found(std::string(SoundIn(game.tables, game.Profile(), sound_number - 1).NameText()));
}

LookedUpName SpriteName(const GameContext& game, int16_t sprite_number) {
  if (sprite_number < 0 || sprite_number >= game.Profile().spriteCount) return BadNumber();
  const int32_t offset = game.tables.Sprite(sprite_number);
  if (!OffsetInSection(game, offset)) return BadNumber();
  return Found(SectionName(game, offset));
}

int16_t TextStringIndex(const GameContext& game, int16_t offset) {
  const TableProfile& p = game.Profile();
  int position = 0;
  int16_t index = 0;
  while (position < offset && index < p.textStringCount - 1) {
    position += TextSlotSize(TextStringLength(game.tables.Text(), p.textSectionSize, position));
    ++index;
  }
  return index;
}

int TextStringOffset(const GameContext& game, int index) {
  const TableProfile& p = game.Profile();
  int position = 0;
  for (int i = 0; i < index; ++i)
    position += TextSlotSize(TextStringLength(game.tables.Text(), p.textSectionSize, position));
  return position;
}

int TextStringHolding(const GameContext& game, int offset) {
  const TableProfile& p = game.Profile();
  int start = 0;
  for (int i = 0; i < p.textStringCount - 1; ++i) {
    start += TextSlotSize(TextStringLength(game.tables.Text(), p.textSectionSize, start));
    if (offset < start) return i;
  }
  return p.textStringCount - 1;
}

}  // namespace qav
