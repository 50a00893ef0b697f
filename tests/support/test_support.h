// Fixtures shared by the test suites: a temporary directory to work in, the
// demo game written into it, and an in-process session of the whole program
// on a headless machine.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/qav.h"
#include "testing/headless_front_end.h"
#include "platform/machine.h"

namespace qav::test {

// Creates a fresh directory under the system temp dir, makes it the current
// directory, and on destruction goes back and removes it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::string previous_;
};

void WriteFile(const std::string& path, const std::string& bytes);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

// Writes the demo heretic.exe and heretic.wad into `directory`.
void WriteDemoGame(const std::string& directory);

// A machine with a headless front end and a buffer console, and the
// program's state on it. `front` and `console` stay owned by the machine.
struct Session {
  explicit Session(uint32_t heap_bytes = FarHeap::kDefaultCapacity, std::string console_keys = {},
                   bool has_pointer = true, bool has_audio = true);
  HeadlessFrontEnd* front;
  BufferConsole* console;
  Machine machine;
  Qav qav;

  // Runs the program entry with these argument words; returns the exit code.
  int Run(const std::vector<std::string>& args);
  std::string Row(int row) const { return machine.vga.Text().RowText(row); }
  uint8_t Attr(int column, int row) const { return machine.vga.Text().AttrAt(column, row); }
};

}  // namespace qav::test
