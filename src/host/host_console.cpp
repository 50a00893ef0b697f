// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/host_console.h"

#include <cstdio>

#include "host/host.h"

namespace qav {

void StdioConsole::Write(std::string_view text) {
  if (!output_failed_) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return;
    output_failed_ = true;
  }
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void StdioConsole::Error(std::string_view text) {
  std::fflush(stdout);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

int StdioConsole::ReadKey() { return host::ReadConsoleKey(); }

}  // namespace qav
