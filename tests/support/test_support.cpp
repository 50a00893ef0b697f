// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "demo_game.h"

namespace qav::test {

// ASSERT_TRUE returns from this function only, so after a failed write the calling test runs on
// unless it checks for the failure itself.
void WriteDemoGame(const std::string& directory, int version_index) {
  std::string error;
  ASSERT_TRUE(demo::WriteDemoGame(directory, &error, version_index)) << error;
}

int Session::Run(const std::vector<std::string>& args) { return RunQav(qav, args); }

}  // namespace qav::test
