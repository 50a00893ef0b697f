// SPDX-License-Identifier: GPL-2.0-or-later
// The canvas stretched to 4:3 on the CPU: which canvas rows each shown row
// takes, the blend (the values the window showed when the renderer's
// linear filter did the stretching), and what a change redraws.
#include "frontend/canvas_stretch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace qav {
namespace {

constexpr int kW = 640, kH = 400;

// A canvas whose row k is all `colour(k)`.
template <typename F>
std::vector<uint32_t> RowCanvas(F colour) {
  std::vector<uint32_t> c(static_cast<size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) c[static_cast<size_t>(y * kW + x)] = colour(y);
  return c;
}

// The whole stretched picture, rows packed.
std::vector<uint32_t> Stretch(const std::vector<uint32_t>& canvas, int scale) {
  const std::vector<StretchRow> rows = StretchRowMap(scale);
  std::vector<uint32_t> out(static_cast<size_t>(kW * scale * 480 * scale));
  StretchCanvas(canvas.data(), scale, rows, 0, 480 * scale, reinterpret_cast<uint8_t*>(out.data()),
                kW * scale * 4);
  return out;
}

TEST(CanvasStretch, ShownRowsTakeTheirCanvasRowsAndTheFiltersWeights) {
  struct Case {
    int scale, y, top, bottom;
    uint32_t weight;
  };
  // Six shown rows for every five canvas rows at scale 1; at scale 2 the
  // canvas rows are doubled first, so a shown row blends only where two
  // canvas rows meet; the edges take their own row.
  for (const Case& c : {Case{1, 0, 0, 0, 0}, Case{1, 1, 0, 1, 192}, Case{1, 2, 1, 2, 149}, Case{1, 3, 2, 3, 107},
                        Case{1, 4, 3, 4, 64}, Case{1, 5, 4, 5, 21}, Case{1, 6, 4, 5, 235}, Case{1, 7, 5, 6, 192},
                        Case{1, 479, 399, 399, 0}, Case{2, 0, 0, 0, 0}, Case{2, 1, 0, 0, 0}, Case{2, 2, 0, 1, 149},
                        Case{2, 3, 1, 1, 0}, Case{2, 959, 399, 399, 0}, Case{3, 3, 0, 1, 107},
                        Case{3, 1439, 399, 399, 0}}) {
    const std::vector<StretchRow> rows = StretchRowMap(c.scale);
    ASSERT_EQ(rows.size(), static_cast<size_t>(480 * c.scale));
    const StretchRow& r = rows[static_cast<size_t>(c.y)];
    EXPECT_EQ(r.top, c.top) << "scale " << c.scale << " row " << c.y;
    EXPECT_EQ(r.bottom, c.bottom) << "scale " << c.scale << " row " << c.y;
    EXPECT_EQ(r.weight, c.weight) << "scale " << c.scale << " row " << c.y;
  }
  // Every canvas row is shown, in order, at every scale.
  for (int scale = 1; scale <= 4; ++scale) {
    std::set<int> seen;
    int last_top = 0;
    for (const StretchRow& r : StretchRowMap(scale)) {
      EXPECT_GE(r.top, last_top);
      EXPECT_LE(r.bottom - r.top, 1);
      last_top = r.top;
      seen.insert(r.top);
      seen.insert(r.bottom);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kH)) << "scale " << scale;
  }
}

TEST(CanvasStretch, BlendsEachChannelAsTheRendererDid) {
  // Values read from the window's screenshots when the renderer stretched
  // the rows itself: VGA's 0x00, 0x55, 0xAA and 0xFF blended at 1/12, 3/4
  // and 11/12, each channel on its own, rounded to nearest.
  const uint32_t a = 0xFF00AAFFu, b = 0xFFFF0000u;  // canvas rows 0..4 a, 5.. b
  const std::vector<uint32_t> out = Stretch(RowCanvas([&](int y) { return y < 5 ? a : b; }), 1);
  EXPECT_EQ(out[static_cast<size_t>(5) * kW], 0xFF159CEAu);   // b at 21/256: R 21, G 156, B 234
  EXPECT_EQ(out[static_cast<size_t>(6) * kW], 0xFFEA0E15u);   // b at 235/256: 234, 14, 21
  const uint32_t c = 0xFFFF0000u, d = 0xFF00AAFFu;  // rows 0 c, 1.. d: shown row 1 is 3/4 d
  const std::vector<uint32_t> out2 = Stretch(RowCanvas([&](int y) { return y == 0 ? c : d; }), 1);
  EXPECT_EQ(out2[kW], 0xFF4080BFu);  // R 255 -> 0: 64, G 0 -> 170: 128, B 0 -> 255: 191
  EXPECT_EQ(out2[0], c);
}

TEST(CanvasStretch, PixelsAreRepeatedAcrossAndAUniformCanvasStaysUniform) {
  for (int scale = 1; scale <= 3; ++scale) {
    const std::vector<uint32_t> flat = Stretch(RowCanvas([](int) { return 0xFF123456u; }), scale);
    for (uint32_t p : flat) ASSERT_EQ(p, 0xFF123456u) << "scale " << scale;
  }
  std::vector<uint32_t> canvas = RowCanvas([](int) { return 0xFF000000u; });
  canvas[7] = 0xFFFFFFFFu;  // row 0, column 7
  const int scale = 3, width = kW * scale;
  const std::vector<uint32_t> out = Stretch(canvas, scale);
  for (int x = 0; x < width; ++x)
    EXPECT_EQ(out[static_cast<size_t>(x)], x >= 21 && x < 24 ? 0xFFFFFFFFu : 0xFF000000u) << "x " << x;
}

TEST(CanvasStretch, AChangedBandRedrawsTheRowsThatShowIt) {
  const int scale = 2;
  const std::vector<StretchRow> rows = StretchRowMap(scale);
  struct Band {
    int first, last;
  };
  for (const Band& band : {Band{0, 1}, Band{0, 400}, Band{8, 16}, Band{199, 200}, Band{399, 400}, Band{40, 40}}) {
    const RowSpan span = ShownRowsOf(rows, band.first, band.last);
    for (int y = 0; y < 480 * scale; ++y) {
      const StretchRow& r = rows[static_cast<size_t>(y)];
      const bool shows = r.bottom >= band.first && r.top < band.last;
      EXPECT_EQ(y >= span.first && y < span.last, shows) << "band " << band.first << ".." << band.last << " row " << y;
    }
  }
  // Drawing only that span, at an offset and a wider pitch, writes those
  // rows as the whole picture has them and nothing beyond each row.
  std::vector<uint32_t> canvas = RowCanvas([](int y) { return 0xFF000000u | static_cast<uint32_t>(y * 0x010203); });
  const std::vector<uint32_t> whole = Stretch(canvas, scale);
  const RowSpan span = ShownRowsOf(rows, 100, 110);
  const int width = kW * scale, pitch_px = width + 8;
  std::vector<uint32_t> part(static_cast<size_t>(pitch_px * (span.last - span.first)), 0xDEADBEEFu);
  StretchCanvas(canvas.data(), scale, rows, span.first, span.last, reinterpret_cast<uint8_t*>(part.data()),
                pitch_px * 4);
  for (int y = span.first; y < span.last; ++y) {
    const uint32_t* got = &part[static_cast<size_t>(y - span.first) * pitch_px];
    EXPECT_EQ(std::memcmp(got, &whole[static_cast<size_t>(y) * width], sizeof(uint32_t) * width), 0) << "row " << y;
    EXPECT_EQ(got[width], 0xDEADBEEFu);
  }
}

}  // namespace
}  // namespace qav
