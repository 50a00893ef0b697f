// SPDX-License-Identifier: GPL-2.0-or-later
// The 640 x 400 canvas shown at 4:3 in one step on the CPU: scaled by a
// whole multiple, pixel for pixel, and its rows stretched by 1.2 with a
// blend where a shown row falls between two, into a picture of the
// window's size that the renderer then copies as it is.
#pragma once

#include <cstdint>
#include <vector>

namespace qav {

// Where one row of the stretched picture comes from: two canvas rows
// (the same row where it lies wholly inside one) and the weight of the
// lower one in 256ths.
struct StretchRow {
  int top = 0;
  int bottom = 0;
  uint32_t weight = 0;
};

// The 480 * scale rows of the canvas stretched to 4:3 at that whole scale.
// The blend is a linear filter's, sampling each shown row at its centre, in
// the 8-bit weights a renderer's filter uses; it is what the window showed
// when the renderer did this scaling itself.
std::vector<StretchRow> StretchRowMap(int scale);

// The shown rows [first, last) whose canvas rows include any of the canvas
// rows [canvas_first, canvas_last): what a change to those rows redraws.
struct RowSpan {
  int first = 0;
  int last = 0;
};
RowSpan ShownRowsOf(const std::vector<StretchRow>& rows, int canvas_first, int canvas_last);

// Writes the shown rows [first, last) of the canvas (640 x 400 ARGB, its
// rows 640 pixels apart) at `scale` into `out`: row `first` at `out`,
// each row `pitch` bytes after the one before, 640 * scale pixels wide.
void StretchCanvas(const uint32_t* canvas, int scale, const std::vector<StretchRow>& rows, int first, int last,
                   uint8_t* out, int pitch);

}  // namespace qav
