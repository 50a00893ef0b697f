// SPDX-License-Identifier: GPL-2.0-or-later
#include "patch/line_input.h"

#include <algorithm>
#include <cstring>

namespace qav {

bool LineInput::Fill(size_t count) {
  if (pos_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  if (count > capacity_) count = capacity_;
  if (!file_ended_ && end_ < count && reads_ >= kSmallReads && capacity_ < kBlockSize) {
    std::unique_ptr<char[]> larger(new char[kBlockSize]);
    std::memcpy(larger.get(), buffer_.get(), end_);
    buffer_ = std::move(larger);
    capacity_ = kBlockSize;
  }
  while (!file_ended_ && end_ < count) {
    const size_t want = std::min(capacity_ - end_, left_);
    if (want == 0) {
      file_ended_ = true;
      break;
    }
    const size_t got = file_.Read(buffer_.get() + end_, want);
    left_ -= got;
    // Only a read that brings nothing is the end of the file (a text
    // stream gives fewer bytes for the CRs it takes out). A failed read
    // ends the input too, but it is no end of the file: the file keeps
    // the failure, and the reader's caller looks at it (DosFile::Failure).
    if (got == 0 || !file_.Failure().Ok()) file_ended_ = true;
    end_ += got;
    ++reads_;
  }
  return end_ > pos_;
}

void LineInput::SkipToLineFeed() {
  for (;;) {
    const std::string_view ahead = Ahead(1);
    if (ahead.empty()) return;
    const void* feed = std::memchr(ahead.data(), '\n', ahead.size());
    if (feed != nullptr) {
      Skip(static_cast<size_t>(static_cast<const char*>(feed) - ahead.data()));
      return;
    }
    // No line feed in these bytes: taking them all empties the buffer, so the next Ahead(1)
    // refills it.
    Skip(ahead.size());
  }
}

}  // namespace qav
