// SPDX-License-Identifier: GPL-2.0-or-later
// The far-heap blocks the popups hold while they are open: a plain block
// (name lists, string copies) and a saved screen rectangle. A failed
// allocation ends the program through OutOfMemoryExit, naming the popup.
#pragma once

#include <cstdint>

#include "platform/heap_buffer.h"
#include "ui/ui_context.h"

namespace qav {

// A far-heap block for a popup (a name list, a string copy); when it
// cannot be had the program ends through OutOfMemoryExit, naming the popup.
HeapBuffer PopupBuffer(UiContext& ui, uint32_t size, const char* where);

// The screen cells a popup covers (shadow included), saved on construction
// and put back on destruction. The rectangle is clipped to the screen. When
// the popup is left by an exception (the program is ending, e.g. through
// OutOfMemoryExit, which has switched to mode 3 and printed its report) the
// cells are not put back: they would cover that report.
class SavedScreenArea {
 public:
  SavedScreenArea(UiContext& ui, int left, int top, int right, int bottom, const char* where);
  ~SavedScreenArea();
  SavedScreenArea(const SavedScreenArea&) = delete;
  SavedScreenArea& operator=(const SavedScreenArea&) = delete;

 private:
  UiContext& ui_;
  int left_, top_, right_, bottom_;
  HeapBuffer cells_;
  int exceptionsInFlight_;
};

}  // namespace qav
