// SPDX-License-Identifier: GPL-2.0-or-later
// The host's console: where the program's plain line output goes before it
// selects a video mode (start-up messages, batch runs), and where its
// one-key questions are answered.
#pragma once

#include <cstdio>
#include <string_view>

#include "host/console_stream.h"

namespace qav {

// The host's console for the time before the program selects a video mode:
// standard output, standard error, and one key read without echo.
class HostConsole {
 public:
  virtual ~HostConsole() = default;
  virtual void Write(std::string_view text) = 0;
  // A complaint about the host itself (no screen to show the editor on),
  // apart from the program's output: standard error.
  virtual void Error(std::string_view text) = 0;
  // One key without echo; -1 at the end of input.
  virtual int ReadKey() = 0;
};

// Standard output and the controlling terminal (raw mode for the key read;
// one byte of standard input when it is not a terminal). Once standard
// output cannot take the text (closed, on a full disk, a pipe whose reader
// has gone), it and all that follows goes to standard error: a batch run
// carries on, and what it says (a failure above all) is not lost unseen.
// On a Windows console the text is shown as Unicode (ConsoleStream).
class StdioConsole : public HostConsole {
 public:
  void Write(std::string_view text) override;
  void Error(std::string_view text) override;
  int ReadKey() override;

 private:
  bool output_failed_ = false;
  ConsoleStream out_{stdout}, err_{stderr};
};

}  // namespace qav
