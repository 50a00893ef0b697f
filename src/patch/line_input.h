// SPDX-License-Identifier: GPL-2.0-or-later
// A file read through one buffer in whole blocks, for the line routines:
// the patch reader and the qav.ini reader take their bytes and lines from
// the buffer, and the file is read again only when the buffer runs out.
// A character at a time through the C library cost more than everything
// else that reading a patch does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <memory>
#include <string_view>

#include "platform/dos.h"

namespace qav {

class LineInput {
 public:
  // The file is read in small blocks at first: a patch is mostly read
  // whole in a few of them, and a buffer costs its pages as it is first
  // filled. A long file is read in large blocks once it has gone on past
  // kSmallReads of them, in fewer reads.
  static constexpr size_t kFirstBlockSize = 16 * 1024;
  static constexpr size_t kBlockSize = 256 * 1024;
  static constexpr int kSmallReads = 16;

  // Reads the file from where it stands, to its end or for `limit` bytes
  // (a patch lump inside a WAD).
  explicit LineInput(DosFile& file, size_t limit = SIZE_MAX)
      : file_(file), buffer_(new char[kFirstBlockSize]), left_(limit) {}
  LineInput(const LineInput&) = delete;
  LineInput& operator=(const LineInput&) = delete;

  // The next byte without taking it; EOF at the end of the file, and after
  // a failed read (the file's Failure() tells the two apart).
  int Peek() {
    if (pos_ == end_ && !Fill(1)) return EOF;
    return static_cast<unsigned char>(buffer_[pos_]);
  }
  // Takes the next byte; EOF at the end of the file.
  int Get() {
    const int c = Peek();
    if (c != EOF) ++pos_;
    return c;
  }
  // The bytes from the current position on, at least `count` of them (at
  // most kFirstBlockSize) unless the file ends first. Valid until the next
  // call.
  std::string_view Ahead(size_t count) {
    if (end_ - pos_ < count) Fill(count);
    return {buffer_.get() + pos_, end_ - pos_};
  }
  // Takes `count` bytes of those Ahead showed.
  void Skip(size_t count) { pos_ += count; }
  // Takes bytes up to the next line feed, which is left in place.
  void SkipToLineFeed();
  // Whether a read of the file failed: what the buffer holds then ends
  // where the read did, not where the file does.
  bool Failed() const { return !file_.Failure().Ok(); }

  // Room for a line that is not in the buffer as one piece (one cut short,
  // or given a line end it lacks); valid until the next line is read.
  std::string held;

 private:
  // Moves the unread bytes to the front and reads until `count` are there
  // or the file ends; false when nothing is left to read.
  bool Fill(size_t count);

  DosFile& file_;
  std::unique_ptr<char[]> buffer_;
  size_t capacity_ = kFirstBlockSize;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool file_ended_ = false;
  size_t left_;  // bytes of the file still to be read
  int reads_ = 0;
};

}  // namespace qav
