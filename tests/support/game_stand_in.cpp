// SPDX-License-Identifier: GPL-2.0-or-later
// Stands in for the game (or for the program QAV_GAME_RUNNER names) in the
// tests of r: records its arguments, one "<word>" a line, and its current
// directory in the folder QAV_TEST_GAME_RECORDS names, and takes the edit
// copy there away when that folder holds a file remove_edit_copy. A
// program rather than a script, so that the arguments arrive as the host
// passes them to a program (on Windows, quoted into one command line).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  const char* records = std::getenv("QAV_TEST_GAME_RECORDS");
  if (records == nullptr) return 2;
  const std::filesystem::path dir(records);
  std::ofstream(dir / "cwd.txt", std::ios::binary) << std::filesystem::current_path().string() << "\n";
  std::ofstream args(dir / "args.txt", std::ios::binary);
  for (int i = 1; i < argc; ++i) args << "<" << argv[i] << ">\n";
  std::error_code ignored;
  // Renamed rather than deleted: Windows deletes a file only when its last
  // handle closes, and QAV's lock holds one while the game runs.
  if (std::filesystem::exists(dir / "remove_edit_copy", ignored))
    std::filesystem::rename(dir / "qavedits.exe", dir / "qavedits.gone", ignored);
  return 0;
}
