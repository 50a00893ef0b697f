// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/console_output.h"

#include <algorithm>

namespace qav {

namespace {

// ANSI's colour order (red 1, green 2, blue 4) as the console's bits
// (blue 1, green 2, red 4).
uint16_t ConsoleColour(int ansi) {
  // Swaps bits 0 and 2 and keeps the green bit where it is: ANSI 3 (red and green) becomes 4 | 2 =
  // 6, ANSI 6 (green and blue) becomes 2 | 1 = 3.
  return static_cast<uint16_t>(((ansi & 1) != 0 ? 4 : 0) | (ansi & 2) | ((ansi & 4) != 0 ? 1 : 0));
}

}  // namespace

// The old contents are dropped, not reflowed, and all rows count as changed. The colours in force
// and a sequence held by Apply survive. With no rows, both ends of the changed span come out as
// -1, which means none.
void ConsoleOutput::Resize(int columns, int rows) {
  columns_ = std::max(columns, 0);
  rows_ = std::max(rows, 0);
  cells_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), ConsoleCell{});
  column_ = row_ = 0;
  wrap_pending_ = false;
  first_changed_ = rows_ > 0 ? 0 : -1;
  last_changed_ = rows_ - 1;
}

// Keeps one span, not a set: touching rows 2 and 20 reports 2 to 20, with the untouched rows
// between them.
void ConsoleOutput::Touch(int row) {
  if (first_changed_ < 0 || row < first_changed_) first_changed_ = row;
  if (row > last_changed_) last_changed_ = row;
}

// Clears the cells with indexes from `from` up to, but not including, `to`.
void ConsoleOutput::ClearCells(size_t from, size_t to) {
  to = std::min(to, cells_.size());
  // Also guards the divisions below: with no columns the grid is empty, so the function ends here.
  if (from >= to) return;
  // Cleared cells take the attributes in force, as an xterm's do.
  const ConsoleCell blank{u' ', attributes_};
  std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(from), cells_.begin() + static_cast<std::ptrdiff_t>(to), blank);
  Touch(static_cast<int>(from / static_cast<size_t>(columns_)));
  Touch(static_cast<int>((to - 1) / static_cast<size_t>(columns_)));
}

void ConsoleOutput::Put(char32_t c) {
  if (columns_ == 0 || rows_ == 0) return;
  // A character in the last column leaves the cursor there, and only the next one moves it. On 80
  // columns the 80th character therefore causes no empty line if CR LF follows it.
  if (wrap_pending_) {
    wrap_pending_ = false;
    column_ = 0;
    if (row_ < rows_ - 1) ++row_;
  }
  ConsoleCell& cell = cells_[static_cast<size_t>(row_) * static_cast<size_t>(columns_) + static_cast<size_t>(column_)];
  // Beyond the console's 16-bit characters: a replacement.
  cell.character = c < 0x10000 ? static_cast<char16_t>(c) : u'\uFFFD';
  // Bold is the bright foreground, as on eight-colour terminals.
  uint16_t a = static_cast<uint16_t>(attributes_ | (bold_ ? 0x08 : 0));
  // Swapped after bold is merged in, so a bold foreground becomes a bright background: 0x07 with
  // bold is 0x0F, reversed 0xF0.
  if (reverse_) a = static_cast<uint16_t>(((a & 0x0F) << 4) | ((a & 0xF0) >> 4));
  cell.attributes = a;
  Touch(row_);
  if (column_ < columns_ - 1) ++column_;
  else wrap_pending_ = true;
}

void ConsoleOutput::Control(char c) {
  switch (c) {
    case '\r':
      column_ = 0;
      wrap_pending_ = false;
      break;
    case '\n':
      // The column stays as it is; only CR returns it to 0. On the last row the cursor stays put,
      // as the grid does not scroll.
      if (row_ < rows_ - 1) ++row_;
      wrap_pending_ = false;
      break;
    case '\b':
      if (column_ > 0) --column_;
      wrap_pending_ = false;
      break;
    default: break;
  }
}

void ConsoleOutput::Sgr(std::string_view params) {
  std::vector<int> p;
  int value = 0;
  for (char c : params) {
    if (c == ';') {
      p.push_back(value);
      value = 0;
    } else if (c >= '0' && c <= '9') {
      // The cap keeps a long run of digits from overflowing the int, and lies above every code
      // tested below.
      value = std::min(value * 10 + (c - '0'), 1000);
    }
  }
  // The last number has no ';' after it. Empty parameters give a single 0, so CSI m resets just as
  // CSI 0 m does.
  p.push_back(value);
  for (size_t i = 0; i < p.size(); ++i) {
    const int n = p[i];
    if (n == 0) {
      attributes_ = 0x07;
      reverse_ = bold_ = false;
    } else if (n == 1) {
      bold_ = true;
    } else if (n == 22) {
      bold_ = false;
    } else if (n == 7) {
      reverse_ = true;
    } else if (n == 27) {
      reverse_ = false;
    } else if (n >= 30 && n <= 37) {
      // Replaces the whole foreground half, bright bit included: code 31 turns 0x1F into 0x14.
      attributes_ = static_cast<uint16_t>((attributes_ & 0xF0) | ConsoleColour(n - 30));
    } else if (n >= 90 && n <= 97) {
      attributes_ = static_cast<uint16_t>((attributes_ & 0xF0) | 0x08 | ConsoleColour(n - 90));
    } else if (n == 39) {
      attributes_ = static_cast<uint16_t>((attributes_ & 0xF0) | 0x07);
    } else if (n >= 40 && n <= 47) {
      attributes_ = static_cast<uint16_t>((attributes_ & 0x0F) | (ConsoleColour(n - 40) << 4));
    } else if (n >= 100 && n <= 107) {
      attributes_ = static_cast<uint16_t>((attributes_ & 0x0F) | 0x80 | (ConsoleColour(n - 100) << 4));
    } else if (n == 49) {
      attributes_ &= 0x0F;
    } else if ((n == 38 || n == 48) && i + 1 < p.size()) {
      // An indexed or direct colour this console does not take: skipped.
      i += p[i + 1] == 5 ? 2 : p[i + 1] == 2 ? 4 : 1;
    }
  }
}

void ConsoleOutput::Csi(std::string_view params, char final) {
  if (!params.empty() && params[0] == '?') {
    if (final != 'h' && final != 'l') return;
    const bool on = final == 'h';
    // The whole parameter text is compared, so a sequence that joins several private modes matches
    // neither.
    if (params == "?25") cursor_visible_ = on;
    else if (params == "?1049") screen_switch_ = on;
    return;
  }
  std::vector<int> p;
  int value = 0;
  bool any = false;
  for (char c : params) {
    if (c == ';') {
      p.push_back(any ? value : 0);
      value = 0;
      any = false;
    } else if (c >= '0' && c <= '9') {
      value = std::min(value * 10 + (c - '0'), 100000);
      any = true;
    } else {
      return;  // no such sequence in this subset
    }
  }
  p.push_back(any ? value : 0);
  const size_t at = static_cast<size_t>(row_) * static_cast<size_t>(columns_) + static_cast<size_t>(column_);
  switch (final) {
    case 'H':
    case 'f':
      // Positions count from 1, and a missing or zero one means 1: CSI 5;10H gives row 4, column
      // 9. The inner max keeps clamp's upper bound from falling below 0 on an empty grid.
      row_ = std::clamp((p[0] > 0 ? p[0] : 1) - 1, 0, std::max(rows_ - 1, 0));
      column_ = std::clamp((p.size() > 1 && p[1] > 0 ? p[1] : 1) - 1, 0, std::max(columns_ - 1, 0));
      wrap_pending_ = false;
      break;
    case 'J':
      if (p[0] == 2) ClearCells(0, cells_.size());
      else if (p[0] == 0) ClearCells(at, cells_.size());
      break;
    case 'K':
      // Ends one past the row's last cell: at row 2, column 10 of 80 columns, cells 170 to 239 are
      // cleared.
      if (p[0] == 0) ClearCells(at, static_cast<size_t>(row_ + 1) * static_cast<size_t>(columns_));
      break;
    case 'm': Sgr(params); break;
    default: break;
  }
}

void ConsoleOutput::Apply(std::string_view bytes) {
  // Input may be cut anywhere. An unfinished sequence or character is held from its first byte and
  // read again from there with the next bytes, so "\033[3" followed by "1m" works as one.
  std::string text = held_;
  text.append(bytes);
  held_.clear();
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0x1B) {
      if (i + 1 >= text.size()) {
        held_ = text.substr(i);
        return;
      }
      if (text[i + 1] == ']') {
        // An operating system command (a title, say): to BEL or ESC \.
        size_t end = i + 2;
        while (end < text.size() && text[end] != '\a' && text[end] != '\x1B') ++end;
        // An ESC at the very end may be the first half of ESC \, so the command is held until the
        // next byte arrives.
        if (end >= text.size() || (text[end] == '\x1B' && end + 1 >= text.size())) {
          held_ = text.substr(i);
          return;
        }
        i = end + (text[end] == '\a' ? 1 : 2);
        continue;
      }
      if (text[i + 1] != '[') {
        i += 2;  // ESC and one byte: nothing this subset knows
        continue;
      }
      size_t end = i + 2;
      while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E)) ++end;
      if (end >= text.size()) {
        held_ = text.substr(i);
        return;
      }
      Csi(std::string_view(text).substr(i + 2, end - i - 2), text[end]);
      i = end + 1;
    } else if (c == 0x18 || c == 0x1A) {
      ++i;  // CAN and SUB: nothing begun to end here
    } else if (c < 0x20 || c == 0x7F) {
      Control(static_cast<char>(c));
      ++i;
    } else if (c < 0x80) {
      Put(c);
      ++i;
    } else {
      // The lead byte tells the length. A byte that can't lead a character gets length 1 and is
      // shown as U+FFFD.
      const size_t n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
      if (i + n > text.size()) {
        held_ = text.substr(i);
        return;
      }
      // The mask keeps the lead byte's payload, and each further byte adds six bits: E2 94 80
      // gives 2, then 0x94, then 0x2500.
      char32_t u = n == 1 ? 0xFFFD : c & (0x7F >> n);
      for (size_t k = 1; k < n; ++k) u = (u << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      Put(u);
      i += n;
    }
  }
}

std::optional<ConsoleOutput::RowSpan> ConsoleOutput::TakeChangedRows() {
  if (first_changed_ < 0) return std::nullopt;
  const RowSpan r{first_changed_, last_changed_};
  // Both ends must be reset, since Touch compares a new row with each of them.
  first_changed_ = last_changed_ = -1;
  return r;
}

std::optional<bool> ConsoleOutput::TakeScreenSwitch() {
  // Holds only the latest request: a switch on and then off between two calls is reported as off
  // alone.
  std::optional<bool> s = screen_switch_;
  screen_switch_.reset();
  return s;
}

}  // namespace qav
