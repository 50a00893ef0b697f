// SPDX-License-Identifier: GPL-2.0-or-later
// qav-mkdemo [--version 1.0|1.3] DIR: writes the demo game directory.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "data/tables.h"
#include "demo_game.h"

namespace {

constexpr char kUsage[] =
    "usage: qav-mkdemo [--version 1.0|1.3] DIRECTORY\n"
    "Writes the demo game, an invented heretic.exe and heretic.wad, into DIRECTORY\n"
    "(made if it is missing), shaped as Heretic v1.0's (the default) or v1.3's.\n"
    "A directory that already holds either file is left alone, so a real game is\n"
    "never overwritten.\n";

// The name of a game file already in `dir`, spelt as it is there; QAV finds
// its files without regard to case, so HERETIC.EXE counts as well. Empty when
// there is none (or no such directory yet).
std::string GameFileIn(const std::filesystem::path& dir) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::string folded = name;
    for (char& c : folded)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (folded == "heretic.exe" || folded == "heretic.wad") return name;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) {
    for (const char* help : {"-h", "--help", "-help", "-?", "/?"})
      if (std::strcmp(argv[1], help) == 0) {
        std::fputs(kUsage, stdout);
        return 0;
      }
  }
  // --version picks the profile by its number, as the version line says it.
  int version_index = 0;
  int at = 1;
  if (argc == 4 && std::strcmp(argv[1], "--version") == 0) {
    version_index = -1;
    for (int i = 0; i < qav::kProfileCount; ++i)
      if (qav::kVersionProfiles[static_cast<size_t>(i)].number == argv[2]) version_index = i;
    at = 3;
  }
  if (argc != at + 1 || version_index < 0 || argv[at][0] == '-' || argv[at][0] == '\0') {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string dir = argv[at];
  if (const std::string there = GameFileIn(dir); !there.empty()) {
    std::fprintf(stderr, "qav-mkdemo: %s already holds %s; nothing written.\n", dir.c_str(), there.c_str());
    return 1;
  }
  std::string error;
  if (!qav::demo::WriteDemoGame(dir, &error, version_index)) {
    std::fprintf(stderr, "qav-mkdemo: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
