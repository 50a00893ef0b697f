// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/vga.h"

#include <algorithm>

namespace qav {

namespace {
// The first 16 DAC registers after a mode set: the EGA colours that the text
// attributes use, in 6-bit components.
constexpr uint8_t kDefaultColours[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
}  // namespace

void Vga::SetMode(VideoMode mode) {
  mode_ = mode;
  mode_set_ = true;
  dac_.fill(0);
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) dac_[static_cast<size_t>(i * 3 + c)] = kDefaultColours[i][c];
  switch (mode) {
    case VideoMode::Text80x25:
      text_.SetRows(25);
      break;
    case VideoMode::Text80x50:
      text_.SetRows(50);
      break;
    case VideoMode::Graphics320x200:
      std::fill_n(frame_, kWidth * kHeight, uint8_t{0});
      break;
  }
}

void Vga::SetDacBlock(int first, int count, const uint8_t* rgb) {
  for (int i = 0; i < count && first + i < 256; ++i)
    for (int c = 0; c < 3; ++c)
      dac_[static_cast<size_t>((first + i) * 3 + c)] = static_cast<uint8_t>(rgb[i * 3 + c] & 0x3F);
}

}  // namespace qav
