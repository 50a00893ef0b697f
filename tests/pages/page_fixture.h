// SPDX-License-Identifier: GPL-2.0-or-later
// A session with the editor screen up and zeroed tables, for driving the
// page painters and field editors directly.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "pages/pages.h"
#include "support/files.h"
#include "support/session.h"

namespace qav::test {

// The pages need the page framework's state, not the whole program's.
using Session = BasicSession<PageContext>;

class PageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.machine.SetVideoMode(VideoMode::Text80x50);
    qav.editorScreenUp = true;
    qav.tables = GameTables::Allocate(s.machine.heap, qav.Profile());
    ASSERT_TRUE(qav.tables.Complete());
    SetPageLastItems(qav);
  }

  void Paint(EditorKind page, int16_t level) {
    qav.currentPage = page;
    qav.redrawLevel = level;
    PagePainters[static_cast<size_t>(page)](qav);
  }

  // Runs the page's field editor on `field`, answering its prompt with
  // `typed` and Enter (no answer scripted when `typed` is empty).
  int16_t Edit(EditorKind page, int field, const std::string& typed) {
    qav.currentPage = page;
    qav.View(page).field = static_cast<int16_t>(field);
    if (!typed.empty()) s.front->Text(typed).Key(13);
    return FieldEditors[static_cast<size_t>(page)](qav);
  }

  // Scripts the next wait to note the message window's text line, and the
  // one after it to dismiss the window.
  std::shared_ptr<std::string> ExpectMessage() {
    auto seen = std::make_shared<std::string>();
    s.front->Call([seen](Machine& m) { *seen = m.vga.Text().RowText(25); }).Key(13);
    return seen;
  }

  // `count` characters of screen row `row` from `column` (both from 1).
  std::string At(int column, int row, int count) const {
    return s.Row(row).substr(static_cast<size_t>(column - 1), static_cast<size_t>(count));
  }

  // Writes zero-terminated strings into the text section in 4-byte slots
  // from offset 0; returns the offset of each.
  std::vector<int> PutStrings(const std::vector<std::string>& strings) {
    std::vector<int> offsets;
    int offset = 0;
    for (const std::string& text : strings) {
      offsets.push_back(offset);
      std::memcpy(qav.tables.Text() + offset, text.data(), text.size());
      qav.tables.Text()[offset + static_cast<int>(text.size())] = 0;
      offset += TextSlotSize(static_cast<int>(text.size()));
    }
    return offsets;
  }

  Session s;
  PageContext& qav = s.qav;
};

}  // namespace qav::test
