#include "patch/line_input.h"

#include <cstring>

namespace qav {

bool LineInput::Fill(size_t count) {
  if (pos_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  if (count > buffer_.size()) count = buffer_.size();
  while (!file_ended_ && end_ < count) {
    const size_t got = file_.Read(buffer_.data() + end_, buffer_.size() - end_);
    if (got == 0) file_ended_ = true;
    end_ += got;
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
    Skip(ahead.size());
  }
}

}  // namespace qav
