// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/screen.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace qav {

namespace {

// Frame characters of the five box styles (code page 437).
struct BoxChars {
  uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};
// Indexed by the value of BoxStyle, so the rows must stay in that enum's order.
constexpr BoxChars kBoxStyles[5] = {
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},  // Double
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},  // Single
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},  // Solid
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3},  // DoubleHorizontal
    {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA},  // DoubleVertical
};

constexpr int kColumns = TextScreen::kColumns;
constexpr int kRows = TextScreen::kMaxRows;

// The limits are constants and do not follow the current video mode.
bool OnScreen(int column, int row) { return column >= 1 && column <= kColumns && row >= 1 && row <= kRows; }

// Direct stores into text memory. Cells off the screen are dropped so that a
// caller's bad rectangle can never write outside the cell array.
void Store(TextScreen& text, int column, int row, uint8_t ch, uint8_t attr) {
  if (OnScreen(column, row)) text.PutCell(column, row, ch, attr);
}

void Shade(TextScreen& text, int column, int row) {
  if (!OnScreen(column, row)) return;
  // Only the three low colour bits survive: 0x71 becomes 0x01, and shading the same cell again
  // changes nothing.
  text.SetAttrAt(column, row, static_cast<uint8_t>(text.AttrAt(column, row) & 0x07));
}

// The status bar's first 79 cells; the 80th is stored directly (see
// DrawScreenFrame).
constexpr int kStatusBarCells = kColumns - 1;

// A bar's line: blanks with each label's text at its column.
std::string BarLine(std::span<const BarLabel> labels, int cells) {
  std::string line(static_cast<size_t>(cells), ' ');
  // Column 10 is string position 9. As many characters are replaced as are put in, so the line
  // keeps its length as long as the label fits; a label running past the end would lengthen it.
  for (const BarLabel& label : labels) line.replace(label.column - 1u, std::strlen(label.text), label.text);
  return line;
}

// The high digit of an attribute is the background and the low one the text colour: 0x2E is yellow
// on green.
constexpr uint8_t kBarAttr = 0x2E;
constexpr uint8_t kBackgroundAttr = 0x71;
constexpr uint8_t kLightShade = 0xB0;

}  // namespace

// The order must match the StatusBarLabel enum, since BarLabelAt returns a position in this array.
// "F1 Help" fills columns 10 to 16 but takes clicks from 8 to 17.
constexpr std::array<BarLabel, 3> kStatusBarLabels = {{
    {"F1 Help", 10, 8, 17},
    {"QAV v1.0", 30, 32, 50},
    {"Esc Quit", 64, 63, 72},
}};
// BarLine does not check its labels, so a label that runs off the bar stops the build here.
static_assert(FitsBar(kStatusBarLabels, kStatusBarCells));

// Both ends of a click range count, and the first match wins if ranges overlap. Mouse column 7 is
// screen column 8, the first that answers for Help.
int BarLabelAt(std::span<const BarLabel> labels, int x) {
  const int column = x + 1;
  for (size_t i = 0; i < labels.size(); ++i)
    if (column >= labels[i].clickFirst && column <= labels[i].clickLast) return static_cast<int>(i);
  return -1;
}

// Draws the frame, then the shadow, then blanks the inside, so a box's text has to be printed
// after this call. The shadow lies outside the given rectangle, one column to the right and one
// row below; a caller that saves the screen must include both.
void DrawBox(UiContext& ui, int16_t style, uint8_t attribute, int left, int top, int right, int bottom) {
  // A style outside 0 to 4 falls back to the double frame instead of reading past the table.
  const BoxChars& c = kBoxStyles[(style < 0 || style > 4) ? 0 : style];
  TextScreen& text = ui.machine.vga.Text();

  Store(text, left, top, c.topLeft, attribute);
  Store(text, right, top, c.topRight, attribute);
  Store(text, left, bottom, c.bottomLeft, attribute);
  Store(text, right, bottom, c.bottomRight, attribute);
  for (int column = left + 1; column < right; ++column) {
    Store(text, column, top, c.horizontal, attribute);
    Store(text, column, bottom, c.horizontal, attribute);
  }
  for (int row = top + 1; row < bottom; ++row) {
    Store(text, left, row, c.vertical, attribute);
    Store(text, right, row, c.vertical, attribute);
  }

  // The shadow keeps the characters under it and drops their background and
  // intensity, so the pattern below stays visible, dimmed.
  if (right < kColumns)
    for (int row = top + 1; row <= bottom; ++row) Shade(text, right + 1, row);
  if (bottom < kRows) {
    // Starting at left + 1 sets the shadow off by one cell, as the right-hand strip does by
    // starting at top + 1.
    for (int column = left + 1; column <= right; ++column) Shade(text, column, bottom + 1);
    // The corner cell belongs to neither strip, and exists only when there is room both to the
    // right and below.
    if (right < kColumns) Shade(text, right + 1, bottom + 1);
  }

  ClearBoxInterior(ui, attribute, left, top, right, bottom);
}

void ClearBoxInterior(UiContext& ui, uint8_t attribute, int left, int top, int right, int bottom) {
  TextScreen& text = ui.machine.vga.Text();
  // The edges are excluded, so the frame stays; a box less than three cells wide or high has no
  // interior and nothing is written.
  for (int row = top + 1; row < bottom; ++row)
    for (int column = left + 1; column < right; ++column) Store(text, column, row, ' ', attribute);
}

// Goes through the console writer, so the text takes the colour last set with SetTextAttribute,
// unlike the box routines, which are given theirs.
void PrintAt(UiContext& ui, int column, int row, const char* text) {
  TextScreen& screen = ui.machine.vga.Text();
  screen.GotoXY(column, row);
  screen.PutString(text);
}

void PrintfAt(UiContext& ui, int column, int row, const char* format, ...) {
  // One screen line: a longer result is cut at 79 characters.
  char line[80];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // A negative count means formatting failed and the buffer cannot be relied on, so an empty
  // string is printed. A count of 80 or more only means the text was cut.
  if (n < 0) line[0] = '\0';
  PrintAt(ui, column, row, line);
}

void SetCellColor(UiContext& ui, uint8_t attribute, int column, int row0) {
  TextScreen& text = ui.machine.vga.Text();
  if (!OnScreen(column, row0 + 1)) return;
  text.SetAttrAt(column, row0 + 1, attribute);
}

void FillScreenBody(UiContext& ui, uint8_t attribute, uint8_t character) {
  uint8_t* memory = ui.machine.vga.Text().Memory();
  // Offsets are in bytes, two to a cell: the loop runs from 160, the start of row 2, up to but not
  // including 7840, the start of row 50. Both bar rows are left alone.
  for (size_t i = kColumns * 2; i < static_cast<size_t>(kColumns * 2 * (kRows - 1)); i += 2) {
    memory[i] = character;
    memory[i + 1] = attribute;
  }
}

void DrawScreenFrame(UiContext& ui, std::span<const BarLabel> menu_labels) {
  FillScreenBody(ui, kBackgroundAttr, kLightShade);
  // This attribute stays set after the function returns, so later printing in another colour must
  // set its own.
  SetTextAttribute(ui, kBarAttr);
  PrintAt(ui, 1, 1, BarLine(menu_labels, kMenuBarCells).c_str());
  PrintAt(ui, 1, kRows, BarLine(kStatusBarLabels, kStatusBarCells).c_str());
  // Written straight into memory: through the console writer the
  // bottom-right cell would scroll the screen.
  ui.machine.vga.Text().PutCell(kColumns, kRows, ' ', kBarAttr);
}

void SelectEditorTextMode(UiContext& ui) { ui.machine.SetVideoMode(VideoMode::Text80x50); }
void SelectTextMode3(UiContext& ui) { ui.machine.SetVideoMode(VideoMode::Text80x25); }
void SetTextAttribute(UiContext& ui, uint8_t attribute) { ui.machine.vga.Text().SetAttribute(attribute); }
void HideCursor(UiContext& ui) { ui.machine.vga.Text().SetCursorShape(CursorShape::Hidden); }
void ShowCursor(UiContext& ui) { ui.machine.vga.Text().SetCursorShape(CursorShape::Underline); }

void SetGraphicsMode(UiContext& ui) { ui.machine.SetVideoMode(VideoMode::Graphics320x200); }
void SetTextMode(UiContext& ui) { ui.machine.SetVideoMode(VideoMode::Text80x25); }

// The 768 bytes are 256 entries of three colour components, loaded from entry 0 on.
void SetPalette(UiContext& ui, const uint8_t* palette768) { ui.machine.vga.SetDacBlock(0, 256, palette768); }

void ClearGraphicsScreen(UiContext& ui) {
  // One byte a pixel; the screen takes whatever colour palette entry 0 holds.
  std::memset(ui.machine.vga.FrameBuffer(), 0, static_cast<size_t>(Vga::kWidth * Vga::kHeight));
}

void PutPixel(UiContext& ui, uint16_t x, uint16_t y, uint8_t colour) {
  // The coordinates are unsigned, so a negative value passed in turns into a large one (-1 becomes
  // 65535) and is dropped by the same test.
  if (x >= Vga::kWidth || y >= Vga::kHeight) return;
  // Rows follow each other without gaps: on a 320-pixel row, (10, 2) is byte 2 * 320 + 10 = 650.
  ui.machine.vga.FrameBuffer()[static_cast<size_t>(y) * Vga::kWidth + x] = colour;
}

}  // namespace qav
