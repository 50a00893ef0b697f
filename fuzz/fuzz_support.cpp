// SPDX-License-Identifier: GPL-2.0-or-later
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "demo_game.h"

namespace qav::fuzz {

const std::string& WorkDirectory() {
  // Never destroyed: the exit handler below still needs it.
  static const std::string& directory = *new std::string([] {
    // On tmpfs where there is one: the targets write files on every run.
    std::error_code error_code;
    const std::filesystem::path base = std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm", error_code)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "qav-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::string error;
    if (!demo::WriteDemoGame(pattern, &error)) std::abort();
    std::filesystem::current_path(pattern);
    // Given back when the fuzzer ends its run (not after a crash, when what
    // the run left may be wanted); on tmpfs it would hold memory.
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::current_path(std::filesystem::temp_directory_path(ignored), ignored);
      std::filesystem::remove_all(WorkDirectory(), ignored);
    });
    return pattern;
  }());
  return directory;
}

void WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

namespace {
std::unique_ptr<HeadlessFrontEnd> Front(HeadlessFrontEnd** out) {
  auto f = std::make_unique<HeadlessFrontEnd>(false, true);
  *out = f.get();
  return f;
}
std::unique_ptr<BufferConsole> Console(BufferConsole** out) {
  auto c = std::make_unique<BufferConsole>();
  *out = c.get();
  return c;
}
}  // namespace

Rig::Rig() : front(nullptr), console(nullptr), machine(Front(&front), Console(&console)) {}

}  // namespace qav::fuzz
