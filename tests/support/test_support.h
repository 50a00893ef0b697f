// SPDX-License-Identifier: GPL-2.0-or-later
// Fixtures of the suites that run the whole program: a temporary directory
// to work in, the demo game written into it, and an in-process session of
// the whole program on a headless machine.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/qav.h"
#include "support/files.h"
#include "support/session.h"

namespace qav::test {

// Writes the demo heretic.exe and heretic.wad into `directory`, shaped as
// the game version of profile `version_index` (0 v1.0, 1 v1.3).
void WriteDemoGame(const std::string& directory, int version_index = 0);

// The whole program's session: Run calls program entry.
struct Session : BasicSession<Qav> {
  using BasicSession::BasicSession;
  // Runs the program entry with these argument words; returns the exit code.
  int Run(const std::vector<std::string>& args);
};

}  // namespace qav::test
