// SPDX-License-Identifier: GPL-2.0-or-later
// A temporary directory to work in, and whole files written and read, for
// the test suites of every layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"

namespace qav::test {

// Whether the tests run on Windows, for what that host does differently
// (symbolic links need privileges to make).
#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// Creates a fresh directory under the system temp dir, makes it the current
// directory, and on destruction goes back and removes it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  // `name` in the directory, joined with the host's separator.
  std::string File(const std::string& name) const { return path_ + host::kSeparator + name; }

 private:
  std::string path_;
  std::string previous_;
};

void WriteFile(const std::string& path, const std::string& bytes);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

// The process's environment, for what reads it directly (SDL, the front
// ends' choices, child programs).
void SetEnv(const std::string& name, const std::string& value);
void UnsetEnv(const std::string& name);

// The program of the tests that stands in for the game: it records its
// arguments and its directory (see game_stand_in.cpp).
std::string GameStandIn();

}  // namespace qav::test
