// SPDX-License-Identifier: GPL-2.0-or-later
// Mode 13h on the terminal: the 320 x 200 picture scaled into half-block
// characters, two pixels a cell, sent as one frame of the cells that
// changed.
#include "frontend/terminal_front_end.h"

#include <algorithm>
#include <array>

#include "frontend/vga_colours.h"

namespace qav {

void TerminalFrontEnd::DrawGraphics(const DisplaySnapshot& shot) {
  const int h = rows_, w = columns_;
  Picture picture;
  picture.rows = std::max(0, h);
  picture.columns = std::max(0, w);
  // Around the picture the screen is black, as the monitor's border was.
  PictureCell border;
  if (colours_ != TerminalColours::None) {
    border.foreground = RgbColour(TextColourRgb(7));
    border.background = RgbColour(TextColourRgb(0));
  }
  picture.cells.assign(static_cast<size_t>(picture.rows) * static_cast<size_t>(picture.columns), border);
  if (h >= 1 && w >= 1) {
    // Each cell shows two pixels, one above the other (U+2580, the upper
    // half block, in the top pixel's colour over the bottom pixel's), so
    // half a cell is about square; the picture keeps its 320:200 shape.
    const double scale = std::min(static_cast<double>(w) / 320.0, 2.0 * h / 200.0);
    const int out_w = std::max(1, static_cast<int>(320 * scale));
    const int out_half_rows = std::max(2, static_cast<int>(200 * scale) / 2 * 2);
    const int out_rows = out_half_rows / 2;
    const int left = (w - out_w) / 2, top = (h - out_rows) / 2;
    std::array<uint32_t, 256> palette{};
    for (size_t i = 0; i < 256; ++i) palette[i] = DacRgb(&shot.dac[i * 3]);
    // Averages the source pixels that fall into one output pixel.
    auto sample = [&](int ox, int oy) -> uint32_t {
      const int x0 = ox * 320 / out_w, x1 = std::max(x0 + 1, (ox + 1) * 320 / out_w);
      const int y0 = oy * 200 / out_half_rows, y1 = std::max(y0 + 1, (oy + 1) * 200 / out_half_rows);
      uint32_t r = 0, g = 0, b = 0, n = 0;
      for (int y = y0; y < y1 && y < 200; ++y)
        for (int x = x0; x < x1 && x < 320; ++x) {
          const uint32_t c = palette[shot.frame[static_cast<size_t>(y) * 320 + static_cast<size_t>(x)]];
          r += (c >> 16) & 0xFF;
          g += (c >> 8) & 0xFF;
          b += c & 0xFF;
          ++n;
        }
      if (n == 0) return 0;
      return ((r / n) << 16) | ((g / n) << 8) | (b / n);
    };
    for (int row = 0; row < out_rows && top + row < h; ++row) {
      for (int col = 0; col < out_w && left + col < w; ++col) {
        const uint32_t upper = sample(col, row * 2), lower = sample(col, row * 2 + 1);
        PictureCell& cell = picture.cells[static_cast<size_t>(top + row) * static_cast<size_t>(w) +
                                          static_cast<size_t>(left + col)];
        if (colours_ == TerminalColours::None) {
          cell.glyph = Luminance(upper) > 1280 ? U'\u2588' : U' ';
        } else {
          cell.glyph = U'\u2580';
          cell.foreground = RgbColour(upper);
          cell.background = RgbColour(lower);
        }
      }
    }
  }
  const bool same_picture = shown_ && shown_->mode == VideoMode::Graphics320x200 && picture_shown_;
  frame_.clear();
  AppendPictureFrame(text_controls_, same_picture ? &*picture_shown_ : nullptr, picture, &cursor_visible_, &frame_);
  terminal_->Write(frame_);
  picture_shown_ = std::move(picture);
}

}  // namespace qav
