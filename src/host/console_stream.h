// SPDX-License-Identifier: GPL-2.0-or-later
// Text for standard output or standard error as the host shows it. The
// program's text is UTF-8. A Windows console shows it right only when it is
// handed UTF-16 (WriteConsoleW): bytes written to it are read in a code
// page, which garbles every character beyond ASCII. Redirected to a file or
// a pipe, and on every other system, the bytes go out as they are.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace qav {

class ConsoleStream {
 public:
  explicit ConsoleStream(std::FILE* stream) : stream_(stream) {}
  // The whole text, flushed; false when the stream did not take it.
  bool Write(std::string_view text);

 private:
  std::FILE* stream_;
  // The start of a UTF-8 character that the last text ended in, held for
  // the rest of it (a console takes whole characters only).
  std::string held_;
};

// The length of `text` without a UTF-8 character begun at its end and not
// finished there.
size_t WholeUtf8Length(std::string_view text);

}  // namespace qav
