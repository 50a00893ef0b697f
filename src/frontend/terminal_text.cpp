// SPDX-License-Identifier: GPL-2.0-or-later
// The text modes on the terminal: each changed cell as its code page 437
// character in its colours, sent as one frame; and the notice shown when
// the terminal is too small.
#include "frontend/terminal_front_end.h"

#include <cstdio>

namespace qav {

void TerminalFrontEnd::DrawTooSmall(int need_rows) {
  char line1[96], line2[96];
  std::snprintf(line1, sizeof line1, "QAV needs a terminal of 80 columns and %d rows;", need_rows);
  std::snprintf(line2, sizeof line2, "this one has %d columns and %d rows.", columns_, rows_);
  const std::string lines[] = {line1, line2, "Please make the window larger (or its font smaller).",
                               "Ctrl+C quits (unwritten changes go into a rescue patch)."};
  const TextControls& c = text_controls_;
  frame_ = c.hideCursor + c.reset + c.clear;
  cursor_visible_ = false;
  for (int i = 0; i < 4 && i < rows_; ++i) {
    frame_ += c.moveTo(i, 0);
    frame_.append(lines[i], 0, static_cast<size_t>(columns_ > 0 ? columns_ : 0));
  }
  terminal_->Write(frame_);
}

void TerminalFrontEnd::DrawText(const DisplaySnapshot& shot) {
  frame_.clear();
  AppendTextFrame(text_controls_, shown_ ? &*shown_ : nullptr, shot, rows_, columns_, &cursor_visible_, &frame_);
  terminal_->Write(frame_);
}

}  // namespace qav
