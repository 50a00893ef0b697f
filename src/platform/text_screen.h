// SPDX-License-Identifier: GPL-2.0-or-later
// The VGA colour text screen: cell memory laid out like segment B800h
// (character byte, then attribute byte, row-major, 160 bytes a row) and the
// console writer that prints at the cursor in the current attribute.
#pragma once

#include <array>
#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

namespace qav {

enum class CursorShape : uint8_t { Hidden, Underline };

class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kMaxRows = 50;

  // Selects a text mode of 50 or 25 rows: every cell becomes a blank in
  // attribute 0x07, the cursor goes to (1, 1), the attribute to 0x07.
  void SetRows(int rows);
  int Rows() const { return rows_; }

  // Direct cell memory, as the program writes it through a far pointer.
  uint8_t* Memory() { return cells_.data(); }
  const uint8_t* Memory() const { return cells_.data(); }
  // Column and row counted from 1.
  uint8_t CharAt(int column, int row) const { return cells_[Index(column, row)]; }
  uint8_t AttrAt(int column, int row) const { return cells_[Index(column, row) + 1]; }
  void PutCell(int column, int row, uint8_t ch, uint8_t attr);
  void SetAttrAt(int column, int row, uint8_t attr) { cells_[Index(column, row) + 1] = attr; }

  // Console writer.
  void GotoXY(int column, int row);
  int WhereX() const { return cursor_x_; }
  int WhereY() const { return cursor_y_; }
  void SetAttribute(uint8_t attr) { attr_ = attr; }
  uint8_t Attribute() const { return attr_; }
  void SetCursorShape(CursorShape shape) { shape_ = shape; }
  CursorShape Shape() const { return shape_; }
  // Writes one character at the cursor. '\n' goes to column 1 of the next
  // row, '\r' to column 1, '\b' one column back; every other byte, a bell
  // (7) too, is stored in the cell as the character it codes. Output wraps
  // at column 80; writing the bottom-right cell, or a line feed on the last
  // row, scrolls the screen up one row.
  void PutChar(char c);
  void PutString(std::string_view text);
  // printf-style output at the cursor.
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void VPrintf(const char* format, va_list args);
  // The rest of the cursor's row becomes blanks in the current attribute.
  void ClearToEndOfLine();

  // Copies the cells of the inclusive rectangle into `buffer`, two bytes a
  // cell, row by row: (right - left + 1) * (bottom - top + 1) * 2 bytes.
  void SaveRect(int left, int top, int right, int bottom, uint8_t* buffer) const;
  void RestoreRect(int left, int top, int right, int bottom, const uint8_t* buffer);

  // A row as text (characters only), for tests and for dumping the screen.
  std::string RowText(int row) const;

 private:
  static size_t Index(int column, int row) {
    return (static_cast<size_t>(row - 1) * kColumns + static_cast<size_t>(column - 1)) * 2;
  }
  void ScrollUp();

  std::array<uint8_t, kColumns * kMaxRows * 2> cells_{};
  int rows_ = 25;
  int cursor_x_ = 1;
  int cursor_y_ = 1;
  uint8_t attr_ = 0x07;
  CursorShape shape_ = CursorShape::Underline;
};

}  // namespace qav
