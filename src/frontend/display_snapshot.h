// SPDX-License-Identifier: GPL-2.0-or-later
// What the display shows at one moment: the video mode, the text cells with
// the cursor and the mouse pointer, or the graphics frame with the palette.
// A front end keeps the snapshot it presented last and redraws only when a
// new one differs, so an idle editor costs no drawing.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/front_end.h"

namespace qav {

struct DisplaySnapshot {
  VideoMode mode = VideoMode::Text80x25;
  int rows = 25;
  std::vector<uint8_t> cells;  // text modes: rows * 160 bytes
  bool cursorShown = false;
  int cursorColumn = 1, cursorRow = 1;  // from 1
  bool pointerShown = false;
  int pointerColumn = 0, pointerRow = 0;  // from 0
  std::vector<uint8_t> frame;  // mode 13h: 64,000 pixels
  std::array<uint8_t, 768> dac{};

  // `with_pointer`: draw the mouse driver's text pointer (the cell under it
  // with its colours inverted), as the DOS driver does in text modes.
  static DisplaySnapshot Take(const DisplaySource& display, bool with_pointer) {
    DisplaySnapshot s;
    const Vga& vga = display.Video();
    s.mode = vga.Mode();
    if (s.mode == VideoMode::Graphics320x200) {
      s.rows = 0;
      s.frame.assign(vga.FrameBuffer(), vga.FrameBuffer() + Vga::kWidth * Vga::kHeight);
      for (int i = 0; i < 256; ++i) std::memcpy(&s.dac[static_cast<size_t>(i) * 3], vga.Dac(i), 3);
      return s;
    }
    const TextScreen& text = vga.Text();
    s.rows = text.Rows();
    s.cells.assign(text.Memory(), text.Memory() + s.rows * TextScreen::kColumns * 2);
    s.cursorShown = text.Shape() == CursorShape::Underline && text.WhereX() >= 1 &&
                    text.WhereX() <= TextScreen::kColumns && text.WhereY() >= 1 && text.WhereY() <= s.rows;
    if (s.cursorShown) {
      s.cursorColumn = text.WhereX();
      s.cursorRow = text.WhereY();
    }
    const PointerState pointer = display.Pointer();
    if (with_pointer && pointer.visible) {
      s.pointerShown = true;
      s.pointerColumn = std::min(pointer.x / 8, TextScreen::kColumns - 1);
      s.pointerRow = std::min(pointer.y / 8, s.rows - 1);
    }
    return s;
  }

  uint8_t Char(int column, int row) const { return cells[Index(column, row)]; }
  // The attribute as shown, with the pointer's inversion applied (the
  // driver's default masks: keep the character, attribute (a & 0x77) ^ 0x77).
  uint8_t Attr(int column, int row) const {
    const uint8_t a = cells[Index(column, row) + 1];
    if (pointerShown && column - 1 == pointerColumn && row - 1 == pointerRow)
      return static_cast<uint8_t>((a & 0x77) ^ 0x77);
    return a;
  }

  bool operator==(const DisplaySnapshot&) const = default;

 private:
  static size_t Index(int column, int row) {
    return (static_cast<size_t>(row - 1) * TextScreen::kColumns + static_cast<size_t>(column - 1)) * 2;
  }
};

}  // namespace qav
