// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/undo_history.h"

#include <cstring>

namespace qav {

namespace {

// Changed bytes closer than this are one run: a run costs more than the
// few unchanged bytes it then holds twice.
constexpr uint32_t kJoinGap = 16;
// Equal stretches are skipped this many bytes at a time.
constexpr uint32_t kSkipChunk = 64;

}  // namespace

void UndoHistory::Start(GameTables& tables, const TableProfile& profile, bool pending) {
  const auto blocks = tables.Blocks();
  const auto sizes = GameTables::BlockSizes(profile);
  for (size_t b = 0; b < copy_.size(); ++b) {
    const uint8_t* block = blocks[b];
    copy_[b].assign(block, block + (block != nullptr ? sizes[b] : 0));
  }
  steps_.clear();
  position_ = dropped_ = bytes_ = 0;
  saved_ = pending ? -1 : 0;
}

bool UndoHistory::Record(GameTables& tables, const ChangePlace& place) {
  const auto blocks = tables.Blocks();
  UndoStep step;
  step.place = place;
  for (size_t b = 0; b < copy_.size(); ++b) {
    uint8_t* const now = blocks[b];
    std::vector<uint8_t>& was = copy_[b];
    const auto size = static_cast<uint32_t>(was.size());
    if (now == nullptr || size == 0 || std::memcmp(now, was.data(), size) == 0) continue;
    for (uint32_t i = 0; i < size;) {
      if (i + kSkipChunk <= size && std::memcmp(now + i, was.data() + i, kSkipChunk) == 0) {
        i += kSkipChunk;
        continue;
      }
      if (now[i] == was[i]) {
        ++i;
        continue;
      }
      // A run from the first changed byte to the last one that follows
      // within kJoinGap of another.
      uint32_t end = i + 1;
      for (uint32_t j = end; j < size && j - end < kJoinGap; ++j)
        if (now[j] != was[j]) end = j + 1;
      step.runs.push_back({static_cast<uint8_t>(b), i, end - i});
      step.before.insert(step.before.end(), was.begin() + i, was.begin() + end);
      step.after.insert(step.after.end(), now + i, now + end);
      std::memcpy(was.data() + i, now + i, end - i);
      i = end;
    }
  }
  if (step.runs.empty()) return false;

  // A change after an undo: the undone steps can no longer be redone, and a
  // saved state among them is gone.
  while (steps_.size() > position_) {
    bytes_ -= steps_.back().BytesHeld();
    steps_.pop_back();
  }
  if (saved_ > static_cast<int64_t>(dropped_ + position_)) saved_ = -1;

  step.before.shrink_to_fit();
  step.after.shrink_to_fit();
  step.runs.shrink_to_fit();
  bytes_ += step.BytesHeld();
  steps_.push_back(std::move(step));
  position_ = steps_.size();
  while (steps_.size() > kMostSteps || (steps_.size() > kFewestSteps && bytes_ > kByteBudget)) DropOldest();
  return true;
}

void UndoHistory::DropOldest() {
  bytes_ -= steps_.front().BytesHeld();
  steps_.pop_front();
  ++dropped_;
  --position_;
}

void UndoHistory::Apply(GameTables& tables, const UndoStep& step, bool forward) {
  const auto blocks = tables.Blocks();
  const uint8_t* bytes = forward ? step.after.data() : step.before.data();
  for (const ChangedRun& run : step.runs) {
    std::memcpy(blocks[run.block] + run.offset, bytes, run.length);
    std::memcpy(copy_[run.block].data() + run.offset, bytes, run.length);
    bytes += run.length;
  }
}

const UndoStep* UndoHistory::Undo(GameTables& tables) {
  if (position_ == 0) return nullptr;
  const UndoStep& step = steps_[--position_];
  Apply(tables, step, false);
  return &step;
}

const UndoStep* UndoHistory::Redo(GameTables& tables) {
  if (position_ == steps_.size()) return nullptr;
  const UndoStep& step = steps_[position_++];
  Apply(tables, step, true);
  return &step;
}

}  // namespace qav
