// SPDX-License-Identifier: GPL-2.0-or-later
// What the bad-input tests share besides the editor session: patch text
// with DOS line ends, the body of a saved patch, and a stand-in for a disk
// that refuses writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/editor_fixture.h"
#include "support/file_size_limit.h"
#include "support/test_support.h"

namespace qav::test {

// "\n" becomes CR LF, as in the files the program reads and writes.
inline std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The blocks of a saved patch after its fixed header, CRs removed.
inline std::string PatchBody(const std::string& file) {
  static const std::string kHeaderEnd = "Patch format = 1\r\n\r\n";
  const size_t at = file.find(kHeaderEnd);
  if (at == std::string::npos) return "(no patch header) " + file;
  std::string body;
  for (char c : file.substr(at + kHeaderEnd.size()))
    if (c != '\r') body += c;
  return body;
}

// Makes writes beyond `limit` bytes of any file fail while it is set (the
// process's file size limit, see host::LimitFileSize).
//
// This stands in for a read-only edit copy and for a full disk. The tests
// run as root, for whom the permission bits do not stop a write, and a
// small tmpfs needs mount privileges a build machine may not grant; the
// limit needs neither, affects only this process, and gives the program the
// same thing a full disk does: a write that comes back short with an error.
class WriteLimit {
 public:
  void Set(uint64_t limit) {
    limit_.reset();
    limit_.emplace(limit);
    ASSERT_TRUE(limit_->Applied());
  }
  void Lift() { limit_.reset(); }

 private:
  std::optional<FileSizeLimit> limit_;
};

}  // namespace qav::test
