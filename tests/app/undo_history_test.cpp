// SPDX-License-Identifier: GPL-2.0-or-later
// The undo history on its own: what a step holds, and how many are kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/undo_history.h"
#include "support/test_support.h"

namespace qav::test {
namespace {

struct HistoryRig {
  HistoryRig() { EXPECT_TRUE(tables.Complete()); }

  std::vector<std::string> Image() {
    std::vector<std::string> image;
    const auto blocks = tables.Blocks();
    const auto sizes = GameTables::BlockSizes(profile);
    for (size_t b = 0; b < blocks.size(); ++b)
      image.emplace_back(reinterpret_cast<const char*>(blocks[b]), sizes[b]);
    return image;
  }

  Session s;
  TableProfile profile;
  GameTables tables = GameTables::Allocate(s.machine.heap, profile);
  UndoHistory history;
};

// Changes of every size in every block, each recorded as one step: undoing
// them all gives back the first tables byte for byte, redoing them all the
// last, and every state between comes back on the way.
TEST(UndoHistory, UndoAndRedoGiveBackEveryStateExactly) {
  HistoryRig rig;
  std::mt19937 random(7);
  const auto blocks = rig.tables.Blocks();
  const auto sizes = GameTables::BlockSizes(rig.profile);
  for (size_t b = 0; b < blocks.size(); ++b)
    for (uint32_t i = 0; i < sizes[b]; ++i) (blocks[b])[i] = static_cast<uint8_t>(random());
  rig.history.Start(rig.tables, rig.profile, false);

  std::vector<std::vector<std::string>> states = {rig.Image()};
  for (int step = 0; step < 60; ++step) {
    // One to three runs: single bytes, bytes a little apart, long stretches.
    const int runs = 1 + static_cast<int>(random() % 3);
    for (int r = 0; r < runs; ++r) {
      const size_t b = random() % blocks.size();
      const uint32_t longest = step % 4 == 0 ? sizes[b] : std::min<uint32_t>(sizes[b], 40);
      const uint32_t length = 1 + static_cast<uint32_t>(random() % longest);
      const uint32_t at = static_cast<uint32_t>(random() % (sizes[b] - length + 1));
      for (uint32_t i = 0; i < length; i += 1 + static_cast<uint32_t>(random() % 20))
        (blocks[b])[at + i] = static_cast<uint8_t>((blocks[b])[at + i] + 1);
    }
    ASSERT_TRUE(rig.history.Record(rig.tables, {}));
    states.push_back(rig.Image());
  }
  EXPECT_FALSE(rig.history.Record(rig.tables, {})) << "nothing changed since the last step";

  for (size_t k = states.size() - 1; k > 0; --k) {
    ASSERT_NE(rig.history.Undo(rig.tables), nullptr);
    ASSERT_TRUE(rig.Image() == states[k - 1]) << "after undoing step " << k;
  }
  EXPECT_EQ(rig.history.Undo(rig.tables), nullptr);
  for (size_t k = 1; k < states.size(); ++k) {
    ASSERT_NE(rig.history.Redo(rig.tables), nullptr);
    ASSERT_TRUE(rig.Image() == states[k]) << "after redoing step " << k;
  }
  EXPECT_EQ(rig.history.Redo(rig.tables), nullptr);
  // What was undone and redone is the history's own copy too: no step.
  EXPECT_FALSE(rig.history.Record(rig.tables, {}));
}

// A new change after undos drops the undone steps, however many: Redo then
// has nothing to do again, and the undos before the new change still work.
TEST(UndoHistory, ANewChangeAfterUndosDropsTheUndoneSteps) {
  for (int undone : {1, 2, 3}) {
    SCOPED_TRACE(undone);
    HistoryRig rig;
    rig.history.Start(rig.tables, rig.profile, false);
    std::vector<std::vector<std::string>> states = {rig.Image()};
    for (uint8_t step = 1; step <= 4; ++step) {
      rig.tables.Text()[step] = step;
      ASSERT_TRUE(rig.history.Record(rig.tables, {}));
      states.push_back(rig.Image());
    }
    for (int i = 0; i < undone; ++i) ASSERT_NE(rig.history.Undo(rig.tables), nullptr);
    rig.tables.Text()[100] = 0x55;
    ASSERT_TRUE(rig.history.Record(rig.tables, {}));
    const std::vector<std::string> latest = rig.Image();
    EXPECT_EQ(rig.history.RedoSteps(), 0u);
    EXPECT_EQ(rig.history.Redo(rig.tables), nullptr);
    EXPECT_TRUE(rig.Image() == latest) << "Redo changed the tables";
    // Back through the new change to the state it was made in, and on.
    ASSERT_NE(rig.history.Undo(rig.tables), nullptr);
    EXPECT_TRUE(rig.Image() == states[static_cast<size_t>(4 - undone)]);
    EXPECT_EQ(rig.history.UndoSteps(), static_cast<size_t>(4 - undone));
  }
}

// A field edit holds its own bytes, not a copy of its table: thousands of
// them fit in little memory, and all of them can be undone.
TEST(UndoHistory, SmallStepsCostLittleAndThousandsAreKept) {
  HistoryRig rig;
  rig.history.Start(rig.tables, rig.profile, false);
  constexpr int kEdits = 3000;
  for (int i = 1; i <= kEdits; ++i) {
    rig.tables.Thing(i % 160).SetField(thing_field::HitPoints, i);
    ASSERT_TRUE(rig.history.Record(rig.tables, {EditorKind::Thing, static_cast<int16_t>(i % 160), 2}));
  }
  EXPECT_EQ(rig.history.UndoSteps(), static_cast<size_t>(kEdits));
  EXPECT_LT(rig.history.BytesHeld(), static_cast<size_t>(kEdits) * 48);
  int undone = 0;
  while (const UndoStep* step = rig.history.Undo(rig.tables)) {
    ASSERT_EQ(step->runs.size(), 1u);
    EXPECT_EQ(step->place.item, (kEdits - undone) % 160);
    ++undone;
  }
  EXPECT_EQ(undone, kEdits);
  for (int i = 0; i < 160; ++i) EXPECT_EQ(rig.tables.Thing(i).Field(thing_field::HitPoints), 0);
}

// Steps that change whole tables (a patch load, z) are kept down to the
// byte budget, never below the fewest steps kept; the oldest go first.
TEST(UndoHistory, LargeStepsAreDroppedOldestFirstBeyondTheFewestKept) {
  const uint32_t frames_bytes = GameTables::BlockSizes(TableProfile{})[2];
  struct Case {
    const char* what;
    uint32_t bytes_changed;  // a step holds them twice
  };
  const Case kCases[] = {
      {"the whole frame table: the fewest steps outgrow the budget", frames_bytes},
      {"half of it: as many steps as the budget holds", frames_bytes / 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    HistoryRig rig;
    rig.history.Start(rig.tables, rig.profile, false);
    const size_t fit = UndoHistory::kByteBudget / (2 * c.bytes_changed);
    const size_t steps = std::max(fit, UndoHistory::kFewestSteps) + 200;
    for (size_t i = 1; i <= steps; ++i) {
      std::memset(rig.tables.Bytes(TableBlock::Frames), static_cast<int>(i), c.bytes_changed);
      ASSERT_TRUE(rig.history.Record(rig.tables, {}));
    }
    const size_t kept = rig.history.UndoSteps();
    EXPECT_GE(kept, UndoHistory::kFewestSteps);
    EXPECT_LT(kept, steps);
    if (fit > UndoHistory::kFewestSteps) {
      EXPECT_LE(rig.history.BytesHeld(), UndoHistory::kByteBudget);
      EXPECT_GE(kept, fit - 1);
    } else {
      EXPECT_EQ(kept, UndoHistory::kFewestSteps);
    }
    // The steps kept are the newest: undoing them all leaves the frames as
    // the newest step dropped made them.
    while (rig.history.Undo(rig.tables) != nullptr) {
    }
    EXPECT_EQ(rig.tables.Bytes(TableBlock::Frames)[0], static_cast<uint8_t>(steps - kept));
    EXPECT_EQ(rig.tables.Bytes(TableBlock::Frames)[c.bytes_changed - 1], static_cast<uint8_t>(steps - kept));
  }
}

}  // namespace
}  // namespace qav::test
