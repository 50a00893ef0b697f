// SPDX-License-Identifier: GPL-2.0-or-later
// A session with the 80 x 50 editor screen up and the mouse layer started,
// for driving the popups with scripted input and reading the screen.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/session.h"
#include "ui/input.h"
#include "ui/ui_context.h"

namespace qav::test {

// The popups need the user interface's state, not the whole program's.
using Session = BasicSession<UiContext>;

struct UiRig : Session {
  explicit UiRig(uint32_t heap_bytes = FarHeap::kDefaultCapacity) : Session(heap_bytes) {
    machine.SetVideoMode(VideoMode::Text80x50);
    qav.editorScreenUp = true;
    MouseStart(qav);
    // A page-like pattern under the popups: distinct characters and
    // attributes per cell, so a restore that misses a cell shows.
    for (int row = 1; row <= 50; ++row)
      for (int column = 1; column <= 80; ++column)
        machine.vga.Text().PutCell(column, row, static_cast<uint8_t>('A' + (column + row) % 26),
                                   static_cast<uint8_t>(0x10 + (column * 7 + row) % 0x60));
  }

  std::vector<uint8_t> Cells() const {
    const uint8_t* m = machine.vga.Text().Memory();
    return std::vector<uint8_t>(m, m + 80 * 50 * 2);
  }
  uint8_t Char(int column, int row) const { return machine.vga.Text().CharAt(column, row); }
  // Characters of row `row` from `first` to `last` (inclusive).
  std::string Span(int row, int first, int last) const {
    return Row(row).substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
  }
  // Runs `check` while the popup waits, at this point of the script.
  void During(std::function<void()> check) {
    front->Call([check = std::move(check)](Machine&) { check(); });
  }

  // Lays the strings into the text section from its start, each in its
  // 4-byte slot; the rest of the section stays zero (empty strings).
  void SetTextStrings(const std::vector<std::string>& strings) {
    if (qav.tables.Text() == nullptr) qav.tables = GameTables::Allocate(machine.heap, qav.Profile());
    int offset = 0;
    for (const std::string& s : strings) {
      std::memcpy(qav.tables.Text() + offset, s.data(), s.size());
      offset += TextSlotSize(static_cast<int>(s.size()));
    }
  }
};

}  // namespace qav::test
