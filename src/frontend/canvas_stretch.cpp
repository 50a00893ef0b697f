// SPDX-License-Identifier: GPL-2.0-or-later
// The canvas stretched to 4:3 on the CPU: the row map and the blend.
#include "frontend/canvas_stretch.h"

#include <algorithm>
#include <cstring>

namespace qav {
namespace {

constexpr int kWidth = 640, kHeight = 400;

// a and b blended, b weighing w of 256, each channel rounded to nearest:
// (a * (256 - w) + b * w + 128) / 256. Two channels a time, 16 bits apart,
// where the largest sum (255 * 256 + 128) still fits.
uint32_t Blend(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t v = 256 - w;
  const uint32_t rb = ((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w + 0x800080u) >> 8;
  const uint32_t ag = ((a >> 8) & 0xFF00FFu) * v + ((b >> 8) & 0xFF00FFu) * w + 0x800080u;
  return (rb & 0xFF00FFu) | (ag & 0xFF00FF00u);
}

// One canvas row widened by `scale`, each pixel repeated.
void Widen(const uint32_t* src, int scale, uint32_t* dst) {
  if (scale == 1) {
    std::memcpy(dst, src, sizeof(uint32_t) * kWidth);
    return;
  }
  for (int x = 0; x < kWidth; ++x)
    for (int k = 0; k < scale; ++k) *dst++ = src[x];
}

}  // namespace

std::vector<StretchRow> StretchRowMap(int scale) {
  // Shown row y of 480 * scale samples the scaled canvas (400 * scale rows)
  // at (y + 0.5) * 5 / 6 - 0.5, which is (10 * y - 1) / 12: a row index and
  // an odd number of twelfths towards the next row; the edges take their
  // own row.
  std::vector<StretchRow> rows(static_cast<size_t>(480 * scale));
  const int scaled_last = kHeight * scale - 1;
  for (int y = 0; y < 480 * scale; ++y) {
    const int twelfths = 10 * y - 1;
    const int at = twelfths < 0 ? -1 : twelfths / 12;
    const int frac = twelfths - at * 12;
    StretchRow& r = rows[static_cast<size_t>(y)];
    r.top = std::clamp(at, 0, scaled_last) / scale;
    r.bottom = std::clamp(at + 1, 0, scaled_last) / scale;
    // The weight rounded to 256ths: 21, 64, 107, 149, 192 or 235.
    r.weight = r.top == r.bottom ? 0 : static_cast<uint32_t>((frac * 256 + 6) / 12);
  }
  return rows;
}

RowSpan ShownRowsOf(const std::vector<StretchRow>& rows, int canvas_first, int canvas_last) {
  // The map only goes down the canvas, so the rows that touch a band of it
  // are one run.
  RowSpan span{0, 0};
  const int n = static_cast<int>(rows.size());
  int y = 0;
  while (y < n && rows[static_cast<size_t>(y)].bottom < canvas_first) ++y;
  span.first = y;
  while (y < n && rows[static_cast<size_t>(y)].top < canvas_last) ++y;
  span.last = std::max(span.first, y);
  return span;
}

void StretchCanvas(const uint32_t* canvas, int scale, const std::vector<StretchRow>& rows, int first, int last,
                   uint8_t* out, int pitch) {
  const size_t width = static_cast<size_t>(kWidth) * static_cast<size_t>(scale);
  // A canvas row is widened once for the shown rows that copy it; a blend
  // is made at canvas width and then widened. Nothing is read back from
  // `out`, which may be a texture's memory.
  std::vector<uint32_t> widened(width), blended(kWidth);
  int widened_row = -1;
  for (int y = first; y < last; ++y, out += pitch) {
    const StretchRow& r = rows[static_cast<size_t>(y)];
    auto* dst = reinterpret_cast<uint32_t*>(out);
    const uint32_t* a = canvas + static_cast<size_t>(r.top) * kWidth;
    if (r.weight == 0) {
      if (widened_row != r.top) Widen(a, scale, widened.data());
      widened_row = r.top;
      std::memcpy(dst, widened.data(), sizeof(uint32_t) * width);
      continue;
    }
    const uint32_t* b = canvas + static_cast<size_t>(r.bottom) * kWidth;
    for (int x = 0; x < kWidth; ++x)
      blended[static_cast<size_t>(x)] = a[x] == b[x] ? a[x] : Blend(a[x], b[x], r.weight);
    Widen(blended.data(), scale, dst);
  }
}

}  // namespace qav
