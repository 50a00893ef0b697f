// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/host_console.h"

#include "host/host.h"

namespace qav {

void StdioConsole::Write(std::string_view text) {
  if (!output_failed_) {
    if (out_.Write(text)) return;
    output_failed_ = true;
  }
  // Resends the whole text, even any part standard output took before failing.
  err_.Write(text);
}

void StdioConsole::Error(std::string_view text) {
  // Pending output goes first, so it precedes the complaint on a shared terminal.
  std::fflush(stdout);
  err_.Write(text);
}

int StdioConsole::ReadKey() { return host::ReadConsoleKey(); }

}  // namespace qav
