// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/popup_memory.h"

#include <algorithm>
#include <exception>

#include "data/game_files.h"

namespace qav {

// Gives popups their memory and puts the screen beneath them back: the covered cells are copied
// out on construction and rewritten on destruction.
HeapBuffer PopupBuffer(UiContext& ui, uint32_t size, const char* where) {
  HeapBuffer buffer(ui.machine.heap, size);
  if (!buffer) OutOfMemoryExit(ui, where);
  return buffer;
}

namespace {

// Two bytes a cell, both edges counted: (27, 9) to (55, 42) takes 29 * 34 * 2 = 1972.
uint32_t CellBytes(int left, int top, int right, int bottom) {
  return static_cast<uint32_t>((right - left + 1) * (bottom - top + 1) * 2);
}

}  // namespace

// Members initialise in declaration order, so the edges are clipped before cells_ is sized from
// them.
SavedScreenArea::SavedScreenArea(UiContext& ui, int left, int top, int right, int bottom, const char* where)
    : ui_(ui),
      left_(std::max(left, 1)),
      top_(std::max(top, 1)),
      right_(std::min(right, TextScreen::kColumns)),
      bottom_(std::min(bottom, TextScreen::kMaxRows)),
      cells_(PopupBuffer(ui, CellBytes(left_, top_, right_, bottom_), where)),
      exceptionsInFlight_(std::uncaught_exceptions()) {
  ui.machine.vga.Text().SaveRect(left_, top_, right_, bottom_, cells_.Get());
}

SavedScreenArea::~SavedScreenArea() {
  // Comparing counts still restores a popup opened and closed while an earlier exception is
  // unwinding.
  if (std::uncaught_exceptions() > exceptionsInFlight_) return;
  ui_.machine.vga.Text().RestoreRect(left_, top_, right_, bottom_, cells_.Get());
}

}  // namespace qav
