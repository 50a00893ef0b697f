// SPDX-License-Identifier: GPL-2.0-or-later
// The control sequences a terminal front end sends, applied to a grid of
// console cells: for a Windows console, which is drawn through its cell
// API (every version of it, and wine's, which passes control sequences
// through unread). The subset of an xterm's that the terminal front end's
// built-in description uses: UTF-8 text, CR, LF and BS, the cursor placed
// (CSI row ; column H), the screen or the rest of a line cleared (CSI J,
// CSI 2J, CSI K), SGR 0, 1, 7, 22, 27, 30..37, 39, 40..47, 49, 90..97 and
// 100..107, the cursor shown and hidden (CSI ? 25 h/l) and the screen of
// full-screen programs (CSI ? 1049 h/l). Anything else is read to its end
// and dropped. Plain numbers here, so it is built and tested everywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qav {

struct ConsoleCell {
  char16_t character = u' ';
  // The console's attribute: the PC's, foreground in bits 0..3 (blue,
  // green, red, bright), background in bits 4..7.
  uint16_t attributes = 0x07;
  bool operator==(const ConsoleCell&) const = default;
};

class ConsoleOutput {
 public:
  // A blank screen of this size, the cursor home.
  void Resize(int columns, int rows);
  void Apply(std::string_view bytes);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  const std::vector<ConsoleCell>& Cells() const { return cells_; }
  const ConsoleCell& At(int column, int row) const {
    return cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)];
  }
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }
  bool CursorVisible() const { return cursor_visible_; }

  // The rows changed since the last call, first and last; empty when none.
  struct RowSpan {
    int first, last;
  };
  std::optional<RowSpan> TakeChangedRows();
  // The full-screen programs' screen asked for (true) or left (false)
  // since the last call.
  std::optional<bool> TakeScreenSwitch();

 private:
  void Put(char32_t c);
  void Control(char c);
  void Csi(std::string_view params, char final);
  void Sgr(std::string_view params);
  void Touch(int row);
  void ClearCells(size_t from, size_t to);

  int columns_ = 0, rows_ = 0;
  std::vector<ConsoleCell> cells_;
  int column_ = 0, row_ = 0;
  // The cursor stands past the last column: the next character goes to
  // the next line (an xterm's delayed wrap).
  bool wrap_pending_ = false;
  uint16_t attributes_ = 0x07;
  bool reverse_ = false, bold_ = false;
  bool cursor_visible_ = true;
  std::string held_;  // an escape sequence or UTF-8 character begun
  int first_changed_ = -1, last_changed_ = -1;
  std::optional<bool> screen_switch_;
};

}  // namespace qav
