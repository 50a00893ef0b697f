// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontend/terminal_frame.h"

#include "frontend/cp437.h"

namespace qav {

void TextControls::SetGlyphs() {
  for (size_t b = 0; b < 256; ++b) {
    const char32_t c = Cp437ToUnicode(static_cast<uint8_t>(b));
    glyphs[b].clear();
    AppendUtf8(glyphs[b], c);
    // Every glyph of the code page is a narrow character or one of East
    // Asian ambiguous width, which terminals show one column wide.
    oneColumn[b] = true;
  }
}

void TextControls::AppendAttributeChange(int from, uint8_t to, std::string* out) const {
  const size_t fg = to & 15u, bg = to >> 4;
  if (from < 0 || style[static_cast<size_t>(from)] != style[to]) {
    *out += reset;
    if ((style[to] & kBold) != 0) *out += bold;
    if ((style[to] & kReverse) != 0) *out += reverse;
    *out += foreground[fg];
    *out += background[bg];
    return;
  }
  if ((static_cast<size_t>(from) & 15u) != fg) *out += foreground[fg];
  if ((static_cast<size_t>(from) >> 4) != bg) *out += background[bg];
}

void AppendTextFrame(const TextControls& controls, const DisplaySnapshot* shown, const DisplaySnapshot& shot,
                     int terminal_rows, int terminal_columns, bool* cursor_visible, std::string* out) {
  const bool afresh = shown == nullptr || shown->mode != shot.mode || shown->rows != shot.rows;
  if (afresh) {
    *out += controls.reset;
    *out += controls.clear;
  }
  // Where the terminal's cursor stands (-1: not known) and its attribute.
  int at_row = afresh ? 0 : -1, at_column = 0;
  int attribute = -1;
  const size_t row_bytes = static_cast<size_t>(TextScreen::kColumns) * 2;
  for (int row = 0; row < shot.rows; ++row) {
    const uint8_t* cells = &shot.cells[static_cast<size_t>(row) * row_bytes];
    if (!afresh) {
      const uint8_t* before = &shown->cells[static_cast<size_t>(row) * row_bytes];
      bool same = true;
      for (size_t i = 0; i < row_bytes && same; ++i) same = cells[i] == before[i];
      if (same) continue;
    }
    for (int column = 0; column < TextScreen::kColumns; ++column) {
      const size_t i = static_cast<size_t>(column) * 2;
      if (!afresh && cells[i] == shown->cells[static_cast<size_t>(row) * row_bytes + i] &&
          cells[i + 1] == shown->cells[static_cast<size_t>(row) * row_bytes + i + 1])
        continue;
      if (controls.lastCellScrolls && row == terminal_rows - 1 && column == terminal_columns - 1) continue;
      if (at_row != row || at_column != column) *out += controls.moveTo(row, column);
      const uint8_t a = shot.Attr(column + 1, row + 1);
      if (a != attribute) {
        controls.AppendAttributeChange(attribute, a, out);
        attribute = a;
      }
      const uint8_t ch = cells[i];
      *out += controls.glyphs[ch];
      at_row = controls.oneColumn[ch] ? row : -1;
      at_column = column + 1;
    }
  }
  // Attributes off again, for whatever is written after the frame (the
  // notice of a terminal too small, the shell's prompt).
  if (attribute >= 0) *out += controls.reset;
  if (shot.cursorShown) {
    *out += controls.moveTo(shot.cursorRow - 1, shot.cursorColumn - 1);
    if (afresh || !*cursor_visible) *out += controls.showCursor;
    *cursor_visible = true;
  } else if (afresh || *cursor_visible) {
    *out += controls.hideCursor;
    *cursor_visible = false;
  }
}

void AppendPictureFrame(const TextControls& controls, const Picture* shown, const Picture& picture,
                        bool* cursor_visible, std::string* out) {
  const bool afresh = shown == nullptr || shown->rows != picture.rows || shown->columns != picture.columns;
  if (afresh || *cursor_visible) *out += controls.hideCursor;
  *cursor_visible = false;
  if (afresh) {
    *out += controls.reset;
    *out += controls.clear;
  }
  int at_row = afresh ? 0 : -1, at_column = 0;
  // The colours the terminal draws with now; -2: not known.
  int foreground = afresh ? -1 : -2, background = afresh ? -1 : -2;
  bool coloured = false;  // colours were set, to be reset at the end
  std::string glyph;
  for (int row = 0; row < picture.rows; ++row) {
    for (int column = 0; column < picture.columns; ++column) {
      const size_t i = static_cast<size_t>(row) * static_cast<size_t>(picture.columns) + static_cast<size_t>(column);
      const PictureCell& cell = picture.cells[i];
      // After a clear, a blank in the terminal's own colours is there already.
      if (afresh ? cell == PictureCell{} : cell == shown->cells[i]) continue;
      if (controls.lastCellScrolls && row == picture.rows - 1 && column == picture.columns - 1) continue;
      if (at_row != row || at_column != column) *out += controls.moveTo(row, column);
      if ((cell.foreground < 0 && foreground != -1) || (cell.background < 0 && background != -1)) {
        // Back to the terminal's own colours: only a reset does that.
        *out += controls.reset;
        foreground = background = -1;
      }
      if (cell.foreground != foreground) *out += controls.setForeground(cell.foreground);
      if (cell.background != background) *out += controls.setBackground(cell.background);
      coloured = coloured || cell.foreground >= 0 || cell.background >= 0;
      foreground = cell.foreground;
      background = cell.background;
      glyph.clear();
      AppendUtf8(glyph, cell.glyph);
      *out += glyph;
      at_row = row;
      at_column = column + 1;
    }
  }
  if (coloured) *out += controls.reset;
}

}  // namespace qav
