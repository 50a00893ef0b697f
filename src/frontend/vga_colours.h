// SPDX-License-Identifier: GPL-2.0-or-later
// The colours a VGA shows: the 16 text attribute colours and the DAC's
// 6-bit components, and their nearest equivalents on terminals that have
// fewer colours.
#pragma once

#include <cstdint>

namespace qav {

// 0xRRGGBB of text colour 0..15 (1 blue, 2 green, 4 red, 6 brown, 8..15 the
// bright ones).
uint32_t TextColourRgb(int index);

// A DAC component 0..63 as 0..255 (63 becomes 255, 0 stays 0).
uint8_t Dac6To8(uint8_t component);
uint32_t DacRgb(const uint8_t* rgb6);

// The ANSI/curses colour number 0..7 for a VGA colour's base (index & 7):
// the two orders differ (VGA 1 is blue where ANSI 1 is red).
int VgaToAnsiColour(int vga_index);

// The xterm 256-colour palette entry (16..255, the colour cube and the grey
// ramp, whose values do not depend on the terminal's theme) nearest to rgb.
int NearestXterm256(uint32_t rgb);
// The text colour 0..15 nearest to rgb.
int NearestTextColour(uint32_t rgb);

// A colour's brightness as the eye weighs its parts (3 red, 6 green, 1
// blue; 0 to 2550), for choosing between two colours on a monochrome
// terminal.
inline int Luminance(uint32_t rgb) {
  return static_cast<int>(((rgb >> 16) & 0xFF) * 3 + ((rgb >> 8) & 0xFF) * 6 + (rgb & 0xFF));
}

}  // namespace qav
