// SPDX-License-Identifier: GPL-2.0-or-later
// Undo and redo of table changes. The history keeps a copy of the tables
// as they were after the last step; after every command what differs from
// that copy is one step, held as the changed byte runs with their bytes
// before and after. So a step costs what it changed, a field edit a few
// bytes and a patch load the runs it touched, and any command that changes
// the tables is undone the same way.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "data/tables.h"
#include "pages/page_declaration.h"

namespace qav {

// Where the user was when a step was made: the page, its current item and
// field.
struct ChangePlace {
  EditorKind page = EditorKind::Thing;
  int16_t item = 0;
  int16_t field = 1;
};

// Changed bytes of one table block (GameTables::Blocks() order).
struct ChangedRun {
  uint8_t block;
  uint32_t offset;
  uint32_t length;
};

struct UndoStep {
  ChangePlace place;
  std::vector<ChangedRun> runs;  // in block, then offset order
  // The runs' bytes one after the other: as they were, and as they became.
  std::vector<uint8_t> before, after;

  size_t BytesHeld() const { return before.capacity() + after.capacity() + runs.capacity() * sizeof(ChangedRun); }
};

class UndoHistory {
 public:
  // Kept at the least, whatever they hold; beyond that, older steps go once
  // the history holds more than kByteBudget bytes or kMostSteps steps.
  static constexpr size_t kFewestSteps = 1000;
  static constexpr size_t kMostSteps = 100000;
  static constexpr size_t kByteBudget = 64u << 20;

  // Starts an empty history on the tables as they are; `pending` tells
  // whether they differ from the edit copy.
  void Start(GameTables& tables, const TableProfile& profile, bool pending);
  bool Started() const { return !copy_.empty(); }

  // What changed since the last step, as one step made at `place`; the
  // steps that were undone are dropped. False when nothing changed.
  bool Record(GameTables& tables, const ChangePlace& place);
  // The tables are what the edit copy holds (written or read).
  void MarkSaved() { saved_ = static_cast<int64_t>(dropped_ + position_); }
  // Whether the tables are what the edit copy held when last marked.
  bool AtSaved() const { return saved_ == static_cast<int64_t>(dropped_ + position_); }

  // Puts the last step's bytes back as they were (Undo) or does the next
  // undone step again (Redo); returns it, or null when there is none.
  const UndoStep* Undo(GameTables& tables);
  const UndoStep* Redo(GameTables& tables);

  size_t UndoSteps() const { return position_; }
  size_t RedoSteps() const { return steps_.size() - position_; }
  // Bytes the steps hold (the copy of the tables aside).
  size_t BytesHeld() const { return bytes_; }

 private:
  void Apply(GameTables& tables, const UndoStep& step, bool forward);
  void DropOldest();

  std::array<std::vector<uint8_t>, GameTables::kBlockCount> copy_;
  std::deque<UndoStep> steps_;
  size_t position_ = 0;  // steps_[0..position_) are done, the rest undone
  size_t dropped_ = 0;   // steps dropped from the front
  size_t bytes_ = 0;
  int64_t saved_ = -1;   // the step count at which the tables were the edit copy's
};

}  // namespace qav
