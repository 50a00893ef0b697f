// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing on the 80 x 50 text screen (boxes with shadows, printing at a
// position, cell colours, the screen frame) and the mode 13h services the
// frame viewer uses. Columns 1..80 and rows 1..50 unless said otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "ui/ui_context.h"

namespace qav {

enum class BoxStyle : int16_t { Double = 0, Single = 1, Solid = 2, DoubleHorizontal = 3, DoubleVertical = 4 };

void DrawBox(UiContext& ui, int16_t style, uint8_t attribute, int left, int top, int right, int bottom);
void ClearBoxInterior(UiContext& ui, uint8_t attribute, int left, int top, int right, int bottom);
void PrintAt(UiContext& ui, int column, int row, const char* text);
// Formats into an 80-character buffer (at most 79 characters; a longer
// result is cut) and prints it at (column, row).
void PrintfAt(UiContext& ui, int column, int row, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Column counted from 1, row counted from 0.
void SetCellColor(UiContext& ui, uint8_t attribute, int column, int row0);
void FillScreenBody(UiContext& ui, uint8_t attribute, uint8_t character);

// A label of the menu bar (row 1) or the status bar (row 50): its text and
// the column it starts in, and the columns a click on it takes, all counted
// from 1. The click cells are not always the text's own: the title's reach
// far to its right, and the last menu label's one cell past its end.
struct BarLabel {
  const char* text;
  uint8_t column;
  uint8_t clickFirst, clickLast;
};
// The menu bar's labels are the pages' (pages/page_table.h), on its 80
// cells; the status bar's on its first 79.
constexpr int kMenuBarCells = 80;
// The labels lie on the bar's `cells`, each click range in order.
constexpr bool FitsBar(std::span<const BarLabel> labels, int cells) {
  for (const BarLabel& label : labels) {
    const int last = label.column + static_cast<int>(std::char_traits<char>::length(label.text)) - 1;
    if (label.column < 1 || last > cells || label.clickFirst > label.clickLast || label.clickLast > 80) return false;
  }
  return true;
}
// Help, the program title (it opens the About box) and quit.
enum StatusBarLabel { kHelpLabel = 0, kTitleLabel = 1, kQuitLabel = 2 };
extern const std::array<BarLabel, 3> kStatusBarLabels;
// The index of the label whose click cells hold mouse column x (counted
// from 0, as the mouse layer delivers it), or -1.
int BarLabelAt(std::span<const BarLabel> labels, int x);

// The background, the menu bar with `menu_labels` on row 1 and the status
// bar on row 50.
void DrawScreenFrame(UiContext& ui, std::span<const BarLabel> menu_labels);

// Text console helpers.
void SelectEditorTextMode(UiContext& ui);  // 80 x 50 colour text
void SelectTextMode3(UiContext& ui);       // 80 x 25
void SetTextAttribute(UiContext& ui, uint8_t attribute);
void HideCursor(UiContext& ui);
void ShowCursor(UiContext& ui);

// Mode 13h.
void SetGraphicsMode(UiContext& ui);
void SetTextMode(UiContext& ui);  // mode 3
void SetPalette(UiContext& ui, const uint8_t* palette768);
void ClearGraphicsScreen(UiContext& ui);
void PutPixel(UiContext& ui, uint16_t x, uint16_t y, uint8_t colour);

}  // namespace qav
