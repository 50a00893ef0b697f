// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated VGA drawn pixel-exact onto the 640 x 400 canvas: text cells
// from the console fonts in the attribute colours, mode 13h through the
// DAC palette, each pixel doubled.
#include "frontend/sdl_front_end.h"

#include <algorithm>
#include <array>

#include "frontend/sdl_input.h"
#include "frontend/vga_colours.h"

namespace qav {
namespace {

uint32_t Argb(uint32_t rgb) { return 0xFF000000u | rgb; }

}  // namespace

void SdlFrontEnd::RenderCanvas(const DisplaySnapshot& shot, const ScreenFonts& fonts,
                               std::vector<uint32_t>* pixels) {
  pixels->resize(static_cast<size_t>(kCanvasWidth) * kCanvasHeight);
  uint32_t* out = pixels->data();
  if (shot.mode == VideoMode::Graphics320x200) {
    std::array<uint32_t, 256> palette{};
    for (size_t i = 0; i < 256; ++i) palette[i] = Argb(DacRgb(&shot.dac[i * 3]));
    for (int y = 0; y < kCanvasHeight; ++y) {
      const uint8_t* src = &shot.frame[static_cast<size_t>(y / 2) * Vga::kWidth];
      uint32_t* row = out + static_cast<size_t>(y) * kCanvasWidth;
      for (int x = 0; x < kCanvasWidth; ++x) row[x] = palette[src[x / 2]];
    }
    return;
  }
  const int cell_h = kCanvasHeight / shot.rows;
  const BitmapFont& font = cell_h >= 16 ? fonts.font8x16 : fonts.font8x8;
  const int glyph_h = std::min(cell_h, font.height);
  for (int row = 1; row <= shot.rows; ++row) {
    for (int col = 1; col <= TextScreen::kColumns; ++col) {
      const uint8_t ch = shot.Char(col, row);
      const uint8_t attr = shot.Attr(col, row);
      // Bit 7 is a bright background (blinking is off), as the editor's
      // colours expect.
      const uint32_t fg = Argb(TextColourRgb(attr & 0x0F));
      const uint32_t bg = Argb(TextColourRgb(attr >> 4));
      const uint8_t* glyph = font.Glyph(ch);
      const bool cursor = shot.cursorShown && col == shot.cursorColumn && row == shot.cursorRow;
      for (int y = 0; y < cell_h; ++y) {
        uint8_t bits = y < glyph_h ? glyph[y] : 0;
        if (cursor && y >= cell_h - 2) bits = 0xFF;  // the underline cursor: the cell's two bottom lines
        uint32_t* dst = out + static_cast<size_t>((row - 1) * cell_h + y) * kCanvasWidth +
                        static_cast<size_t>(col - 1) * 8;
        for (int x = 0; x < 8; ++x) dst[x] = (bits & (0x80 >> x)) ? fg : bg;
      }
    }
  }
}

}  // namespace qav
