// SPDX-License-Identifier: GPL-2.0-or-later
// What the page units share besides the public page tables: the 16.16
// fixed-point rules of the thing fields and the display of looked-up names.
#pragma once

#include <cstdint>
#include <string>

#include "pages/page_framework.h"

namespace qav {

// Speed is 16.16 fixed point for a projectile, except for thing 1 (index 0),
// whose speed is always a plain number.
inline bool ThingSpeedScaled(const GameContext& game, int thing_index) {
  return thing_index != 0 &&
         (game.tables.Thing(thing_index).Field(thing_field::Bits1) & kProjectilesBit) != 0;
}

// Whether record field k of the thing is shown and typed in whole units.
inline bool ThingFieldScaled(const GameContext& game, int thing_index, int k) {
  return k == thing_field::Width || k == thing_field::Height ||
         (k == thing_field::Speed && ThingSpeedScaled(game, thing_index));
}

// A thing's name from the program's list, which the Thing and Thing List
// pages show and f finds it by.
inline std::string ThingSearchName(const PageContext& pages, int thing_index) {
  const auto names = pages.Profile().thingNames;
  return static_cast<size_t>(thing_index) < names.size() ? std::string(names[static_cast<size_t>(thing_index)])
                                                         : std::string();
}

// Whole units of a 16.16 value: an arithmetic shift, rounding toward minus
// infinity.
inline int32_t FixedToWhole(int32_t stored) { return stored >> 16; }
// The typed whole value shifted into 16.16; bits shifted past bit 31 are lost.
inline int32_t WholeToFixed(int32_t typed) {
  return static_cast<int32_t>(static_cast<uint32_t>(typed) << 16);
}

// Table text (the text section, a patched sound record) may hold control
// bytes the console would act on: a line feed or backspace moves the cursor
// off the field and writes over the frame or the next row. The pages show
// backspace, tab, line feed, form feed and carriage return as ~; any other
// byte (a bell too) is a character of the screen's font.
std::string MaskControlBytes(std::string text);

// Prints a looked-up frame, sound or sprite name in its colour, control
// bytes masked, then goes back to the page colour.
void PrintLookedUpName(PageContext& pages, int column, int row, const char* format, const LookedUpName& name);

}  // namespace qav
