// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontend/screen_dump.h"

#include "frontend/cp437.h"

namespace qav {

// Each row is scanned once for its last visible column, then converted from CP437 up to there, so
// gaps inside the text keep their width.
std::string ScreenTextForConsole(const TextScreen& screen) {
  std::string out;
  for (int row = 1; row <= screen.Rows(); ++row) {
    int last = 0;
    for (int col = 1; col <= TextScreen::kColumns; ++col) {
      const char32_t c = Cp437ToUnicode(screen.CharAt(col, row));
      if (c != U' ' && c != U'\u00A0') last = col;
    }
    // Columns count from 1, so 0 means that no visible character was found.
    if (last == 0) continue;
    for (int col = 1; col <= last; ++col) AppendUtf8(out, Cp437ToUnicode(screen.CharAt(col, row)));
    out += '\n';
  }
  return out;
}

}  // namespace qav
