// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/files.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace qav::test {

TempDir::TempDir() {
  previous_ = std::filesystem::current_path().string();
  // A name no one has: create_directory says whether it made the directory
  // or found it there.
  std::random_device random;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  // A name already taken and a failed creation both leave path_ empty and draw another name; the
  // 100 limit keeps an unwritable temp folder from looping for good.
  for (int attempt = 0; path_.empty(); ++attempt) {
    if (attempt == 100) std::abort();
    char name[32];
    std::snprintf(name, sizeof name, "qav-test-%08x", static_cast<unsigned>(random()));
    std::error_code error;
    if (std::filesystem::create_directory(base / name, error)) path_ = (base / name).string();
  }
  std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Leaves the directory first, since Windows does not remove a process's current directory.
  std::filesystem::current_path(previous_, ignored);
  // Restores the owner's rights in case a test took them away, which would block the removal.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  // A file that cannot be opened reads as an empty string.
  return s.str();
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

void SetEnv(const std::string& name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name.c_str(), value.c_str());
#else
  setenv(name.c_str(), value.c_str(), 1);
#endif
}

void UnsetEnv(const std::string& name) {
#ifdef _WIN32
  _putenv_s(name.c_str(), "");  // an empty value removes the variable
#else
  unsetenv(name.c_str());
#endif
}

std::string GameStandIn() {
#ifdef _WIN32
  // Built beside every test program, in the build's one folder of programs
  // (whose path the build machine knows under another name than wine).
  wchar_t path[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  const std::filesystem::path directory = std::filesystem::path(std::wstring(path, n)).parent_path();
  return (directory / QAV_GAME_STAND_IN).string();
#else
  return std::string(QAV_GAME_STAND_IN_DIR) + "/" + QAV_GAME_STAND_IN;
#endif
}

}  // namespace qav::test
