// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontend/vga_colours.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <cstddef>

namespace qav {
namespace {

constexpr std::array<uint32_t, 16> kTextColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// ANSI order is black, red, green, yellow, blue, magenta, cyan, white.
constexpr std::array<int, 8> kVgaToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

int Red(uint32_t rgb) { return static_cast<int>((rgb >> 16) & 0xFF); }
int Green(uint32_t rgb) { return static_cast<int>((rgb >> 8) & 0xFF); }
int Blue(uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }

int Distance(uint32_t a, uint32_t b) {
  const int dr = Red(a) - Red(b), dg = Green(a) - Green(b), db = Blue(a) - Blue(b);
  // Weighted so that errors in green, to which the eye is most sensitive,
  // count most.
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

uint32_t Xterm256Rgb(int index) {
  if (index >= 232) {
    const auto v = static_cast<uint32_t>(8 + (index - 232) * 10);
    return (v << 16) | (v << 8) | v;
  }
  const int c = index - 16;
  const auto r = static_cast<uint32_t>(kCubeLevels[static_cast<size_t>(c / 36)]);
  const auto g = static_cast<uint32_t>(kCubeLevels[static_cast<size_t>((c / 6) % 6)]);
  const auto b = static_cast<uint32_t>(kCubeLevels[static_cast<size_t>(c % 6)]);
  return (r << 16) | (g << 8) | b;
}

}  // namespace

uint32_t TextColourRgb(int index) { return kTextColours[static_cast<size_t>(index & 15)]; }

uint8_t Dac6To8(uint8_t component) {
  const auto c = static_cast<unsigned>(component & 63);
  return static_cast<uint8_t>((c << 2) | (c >> 4));
}

uint32_t DacRgb(const uint8_t* rgb6) {
  return (static_cast<uint32_t>(Dac6To8(rgb6[0])) << 16) |
         (static_cast<uint32_t>(Dac6To8(rgb6[1])) << 8) | Dac6To8(rgb6[2]);
}

int VgaToAnsiColour(int vga_index) { return kVgaToAnsi[static_cast<size_t>(vga_index & 7)]; }

int NearestXterm256(uint32_t rgb) {
  // The distance adds up one term per channel, so the nearest colour of the
  // cube has the nearest level in each channel (the lower one on a tie, as
  // the lower palette entry wins); then the nearest grey of the ramp may be
  // nearer still.
  auto nearest_level = [](int v) {
    size_t best = 0;
    for (size_t i = 1; i < kCubeLevels.size(); ++i)
      if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
    return static_cast<int>(best);
  };
  const int cube = 16 + 36 * nearest_level(Red(rgb)) + 6 * nearest_level(Green(rgb)) + nearest_level(Blue(rgb));
  int best = cube, best_distance = Distance(rgb, Xterm256Rgb(cube));
  for (int i = 232; i <= 255; ++i) {
    const int d = Distance(rgb, Xterm256Rgb(i));
    if (d < best_distance) {
      best_distance = d;
      best = i;
    }
  }
  return best;
}

int NearestTextColour(uint32_t rgb) {
  int best = 0, best_distance = INT_MAX;
  for (int i = 0; i < 16; ++i) {
    const int d = Distance(rgb, kTextColours[static_cast<size_t>(i)]);
    if (d < best_distance) {
      best_distance = d;
      best = i;
    }
  }
  return best;
}

}  // namespace qav
