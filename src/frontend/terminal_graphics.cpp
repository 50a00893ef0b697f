// Mode 13h on the terminal: the 320 x 200 picture scaled into half-block
// characters, two pixels a cell.
#include "frontend/terminal_front_end.h"

#include <algorithm>
#include <array>

#include <curses.h>

#include "frontend/vga_colours.h"

namespace qav {

void TerminalFrontEnd::DrawGraphics(const DisplaySnapshot& shot) {
  int h = 0, w = 0;
  getmaxyx(stdscr, h, w);
  BeforeCursesDraws();
  erase();
  if (h < 1 || w < 1) return;
  // Each cell shows two pixels, one above the other (U+2580, the upper half
  // block, in the top pixel's colour over the bottom pixel's), so half a
  // cell is about square; the picture keeps its 320:200 shape.
  const double scale = std::min(static_cast<double>(w) / 320.0, 2.0 * h / 200.0);
  const int out_w = std::max(1, static_cast<int>(320 * scale));
  const int out_half_rows = std::max(2, static_cast<int>(200 * scale) / 2 * 2);
  const int out_rows = out_half_rows / 2;
  const int left = (w - out_w) / 2, top = (h - out_rows) / 2;
  std::array<uint32_t, 256> palette{};
  for (size_t i = 0; i < 256; ++i) palette[i] = DacRgb(&shot.dac[i * 3]);
  if (next_pair_ > COLOR_PAIRS - 4 * out_w * out_rows) {
    pairs_.clear();
    next_pair_ = 1;
  }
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
  for (int row = 0; row < out_rows; ++row) {
    for (int col = 0; col < out_w; ++col) {
      const uint32_t upper = sample(col, row * 2), lower = sample(col, row * 2 + 1);
      wchar_t text[2] = {L'\u2580', 0};
      attr_t attrs = A_NORMAL;
      int pair = 0;
      if (colours_ == TerminalColours::None) {
        text[0] = Luminance(upper) > 1280 ? L'\u2588' : L' ';
      } else {
        pair = Pair(RgbColour(upper), RgbColour(lower));
      }
      cchar_t cell;
      setcchar(&cell, text, attrs, 0, &pair);
      mvwadd_wch(stdscr, top + row, left + col, &cell);
    }
  }
}

}  // namespace qav
