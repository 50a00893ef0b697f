// SPDX-License-Identifier: GPL-2.0-or-later
// A text screen as the bytes a terminal needs to show it: only the cells
// that differ from what it shows already, each run of them after one cursor
// move, each colour change as one prepared control string. The terminal
// front end sends such a frame in one write.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "frontend/display_snapshot.h"

namespace qav {

// The terminal's control strings, worked out once when it opens.
struct TextControls {
  std::string reset;  // all attributes off
  std::string clear;  // the whole screen blank, the cursor home
  std::string showCursor, hideCursor;
  // The cursor to (row, column), both from 0.
  std::function<std::string(int row, int column)> moveTo;
  // A terminal colour number (as the colour mode numbers them) as the
  // foreground, or as the background.
  std::function<std::string(int colour)> setForeground, setBackground;
  // The strings that set each of the 16 text colours as the foreground and
  // as the background, and the two styles a colour may need (a bright
  // foreground shown bold on eight-colour terminals, reverse video on
  // monochrome ones); a change of style starts from `reset`.
  std::array<std::string, 16> foreground, background;
  std::string bold, reverse;
  enum Style : uint8_t { kBold = 1, kReverse = 2 };
  std::array<uint8_t, 256> style{};  // for each attribute byte

  // Appends what changes the terminal's attributes from `from` (-1: not
  // known) to `to`: only the colour that differs where the style stays.
  void AppendAttributeChange(int from, uint8_t to, std::string* out) const;
  // Each code page 437 byte as UTF-8, and whether it takes exactly one
  // column (after any other, the next cell is placed by a cursor move).
  std::array<std::string, 256> glyphs;
  std::array<bool, 256> oneColumn{};
  // Writing the terminal's bottom-right cell scrolls the screen (automatic
  // margins without the eat-newline glitch): that cell is left out.
  bool lastCellScrolls = false;

  // The glyph table from code page 437, every glyph one column.
  void SetGlyphs();
};

// Appends to *out what turns a terminal of `terminal_rows` x
// `terminal_columns` that shows `shown` into one that shows `shot` (a text
// mode). `shown` is nullptr when what the terminal shows is not known: the
// frame then clears it and draws every cell. *cursor_visible is whether the
// terminal shows its cursor, kept up to date.
void AppendTextFrame(const TextControls& controls, const DisplaySnapshot* shown, const DisplaySnapshot& shot,
                     int terminal_rows, int terminal_columns, bool* cursor_visible, std::string* out);

// Mode 13h as the terminal shows it: the whole terminal, each cell one
// character (the upper half block, so that a cell shows two pixels) in a
// foreground and a background colour number (-1: none, the terminal's own).
struct PictureCell {
  char32_t glyph = U' ';
  int foreground = -1, background = -1;
  bool operator==(const PictureCell&) const = default;
};
struct Picture {
  int rows = 0, columns = 0;
  std::vector<PictureCell> cells;  // row by row
  bool operator==(const Picture&) const = default;
};

// Appends to *out what turns a terminal that shows `shown` (nullptr: not
// known) into one that shows `picture`, with the cursor hidden.
void AppendPictureFrame(const TextControls& controls, const Picture* shown, const Picture& picture,
                        bool* cursor_visible, std::string* out);

}  // namespace qav
