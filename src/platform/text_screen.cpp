// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/text_screen.h"

#include <cstring>

#include "platform/format.h"

namespace qav {

void TextScreen::SetRows(int rows) {
  // Anything but 25 selects 50, so rows_ stays within the kMaxRows rows that cells_ has room for.
  rows_ = rows == 25 ? 25 : 50;
  for (size_t i = 0; i < cells_.size(); i += 2) {
    cells_[i] = ' ';
    cells_[i + 1] = 0x07;
  }
  cursor_x_ = 1;
  cursor_y_ = 1;
  attr_ = 0x07;
}

void TextScreen::PutCell(int column, int row, uint8_t ch, uint8_t attr) {
  // Nothing is clipped here: column must be 1..80 and row 1..50. Cell (80, 1) gives index 158, the
  // last cell of the first row.
  const size_t i = Index(column, row);
  cells_[i] = ch;
  cells_[i + 1] = attr;
}

void TextScreen::GotoXY(int column, int row) {
  if (column < 1 || column > kColumns || row < 1 || row > rows_) return;  // as conio ignores it
  cursor_x_ = column;
  cursor_y_ = row;
}

void TextScreen::ScrollUp() {
  const size_t row_bytes = kColumns * 2;
  // Source and destination overlap, hence memmove. With 25 rows it moves 24 * 160 = 3840 bytes and
  // leaves the memory below row 25 alone.
  std::memmove(cells_.data(), cells_.data() + row_bytes, row_bytes * static_cast<size_t>(rows_ - 1));
  uint8_t* last = cells_.data() + row_bytes * static_cast<size_t>(rows_ - 1);
  for (size_t i = 0; i < row_bytes; i += 2) {
    last[i] = ' ';
    last[i + 1] = attr_;
  }
}

void TextScreen::PutChar(char c) {
  switch (c) {
    case '\n':
      cursor_x_ = 1;
      // On the last row the text moves up instead of the cursor, so cursor_y_ does not pass rows_.
      if (cursor_y_ == rows_) ScrollUp();
      else ++cursor_y_;
      return;
    case '\r':
      cursor_x_ = 1;
      return;
    case '\b':
      if (cursor_x_ > 1) --cursor_x_;
      return;
    default:
      break;
  }
  const size_t i = Index(cursor_x_, cursor_y_);
  cells_[i] = static_cast<uint8_t>(c);
  cells_[i + 1] = attr_;
  // The wrap happens right after column 80 is written, not before the next character, so the
  // cursor is again a valid cell for Index. A line feed after a full row therefore moves down a
  // second time and leaves a blank row.
  if (++cursor_x_ > kColumns) {
    cursor_x_ = 1;
    if (cursor_y_ == rows_) ScrollUp();
    else ++cursor_y_;
  }
}

void TextScreen::PutString(std::string_view text) {
  for (char c : text) PutChar(c);
}

void TextScreen::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  VPrintf(format, args);
  va_end(args);
}

void TextScreen::VPrintf(const char* format, va_list args) { PutString(VFormat(format, args)); }

void TextScreen::ClearToEndOfLine() {
  for (int column = cursor_x_; column <= kColumns; ++column) {
    const size_t i = Index(column, cursor_y_);
    cells_[i] = ' ';
    cells_[i + 1] = attr_;
  }
}

void TextScreen::SaveRect(int left, int top, int right, int bottom, uint8_t* buffer) const {
  for (int row = top; row <= bottom; ++row) {
    const size_t n = static_cast<size_t>(right - left + 1) * 2;
    std::memcpy(buffer, cells_.data() + Index(left, row), n);
    buffer += n;
  }
}

// The buffer must hold rows of the same width as this rectangle, packed as SaveRect writes them;
// the position on the screen may differ.
void TextScreen::RestoreRect(int left, int top, int right, int bottom, const uint8_t* buffer) {
  for (int row = top; row <= bottom; ++row) {
    const size_t n = static_cast<size_t>(right - left + 1) * 2;
    std::memcpy(cells_.data() + Index(left, row), buffer, n);
    buffer += n;
  }
}

std::string TextScreen::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= kColumns; ++column) text.push_back(static_cast<char>(CharAt(column, row)));
  return text;
}

}  // namespace qav
