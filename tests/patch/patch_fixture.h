// SPDX-License-Identifier: GPL-2.0-or-later
// A patch-test world: the demo game in a temporary directory, a headless
// session on it, the untouched executable open as gameExe and the tables
// read from it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/patch_reports.h"
#include "data/game_files.h"
#include "data/version_check.h"
#include "patch/patch_file.h"
#include "support/test_support.h"

namespace qav::test {

struct PatchWorld {
  // `version_index`: the demo game of that version profile (1: v1.3),
  // recognised as start-up recognises it.
  explicit PatchWorld(uint32_t heap_bytes = FarHeap::kDefaultCapacity, int version_index = 0) : session(heap_bytes) {
    WriteDemoGame(dir.Path(), version_index);
    ui.startDirectory = dir.Path();
    ui.files.gameExe = DosFile::Open(dir.File("heretic.exe"), "rb");
    EXPECT_NE(ui.files.gameExe, nullptr);
    if (version_index != 0) {
      EXPECT_EQ(RecogniseVersion(ui, *ui.files.gameExe).kind, VersionFinding::Kind::Known);
      EXPECT_EQ(ui.versionIndex, version_index);
    }
    ui.tables = GameTables::Allocate(session.machine.heap, ui.Profile());
    EXPECT_TRUE(ui.tables.Complete());
    ReadTables(ui, *ui.files.gameExe);
  }

  // The nine blocks as byte strings, the clipboard thing left out.
  std::vector<std::string> Snapshot() {
    std::vector<std::string> blocks;
    const auto sizes = GameTables::BlockSizes(ui.Profile());
    const auto pointers = ui.tables.Blocks();
    for (size_t i = 0; i < pointers.size(); ++i) {
      size_t size = sizes[i];
      if (i == 0) size -= ThingRecord::kSize;
      blocks.emplace_back(reinterpret_cast<const char*>(pointers[i]), size);
    }
    return blocks;
  }

  void Reload() { ReadTables(ui, *ui.files.gameExe); }

  // Writes a patch file: `body` follows the signature line; every "\n"
  // becomes CR LF unless `raw`.
  void WritePatch(const std::string& name, const std::string& body, bool raw = false) {
    std::string text = "Patch File for QAV v1.0\n" + body;
    if (!raw) {
      std::string crlf;
      for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
      }
      text = crlf;
    }
    WriteFile(dir.File(name), text);
  }

  // The first string of the text section at or after `from` whose length
  // is at least `min_length` (and at most `max_length`); returns its offset.
  int FindString(int min_length, int from = 0, int max_length = 1 << 15) {
    const int size = ui.Profile().textSectionSize;
    for (int o = from; o < size - 4;) {
      const int length = TextStringLength(ui.tables.Text(), size, o);
      if (length >= min_length && length <= max_length) return o;
      o += TextSlotSize(length);
    }
    ADD_FAILURE() << "no string of length " << min_length;
    return 0;
  }
  std::string TextAt(int offset) {
    const int size = ui.Profile().textSectionSize;
    return std::string(reinterpret_cast<const char*>(ui.tables.Text()) + offset,
                       static_cast<size_t>(TextStringLength(ui.tables.Text(), size, offset)));
  }
  // Replaces the string at `offset` (which must keep its slot).
  void SetText(int offset, const std::string& text) {
    std::memcpy(ui.tables.Text() + offset, text.c_str(), text.size() + 1);
  }

  // The patch reader's reports, shown as the program shows them: console
  // lines in batch mode, the message window once the editor screen is up.
  PatchReport Reports() { return MessageWindowReports(ui); }

  std::string& Output() { return session.console->output; }

  TempDir dir;
  Session session;
  UiContext& ui = session.qav;
};

}  // namespace qav::test
