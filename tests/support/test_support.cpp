#include "support/test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "demo_game.h"

namespace qav::test {

TempDir::TempDir() {
  previous_ = std::filesystem::current_path().string();
  std::string pattern = (std::filesystem::temp_directory_path() / "qav-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
  std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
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
  return s.str();
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

void WriteDemoGame(const std::string& directory) {
  std::string error;
  ASSERT_TRUE(demo::WriteDemoGame(directory, &error)) << error;
}

namespace {
std::unique_ptr<HeadlessFrontEnd> MakeFront(bool pointer, bool audio, HeadlessFrontEnd** out) {
  auto f = std::make_unique<HeadlessFrontEnd>(pointer, audio);
  *out = f.get();
  return f;
}
std::unique_ptr<BufferConsole> MakeConsole(std::string keys, BufferConsole** out) {
  auto c = std::make_unique<BufferConsole>(std::move(keys));
  *out = c.get();
  return c;
}
}  // namespace

Session::Session(uint32_t heap_bytes, std::string console_keys, bool has_pointer, bool has_audio)
    : front(nullptr),
      console(nullptr),
      machine(MakeFront(has_pointer, has_audio, &front), MakeConsole(std::move(console_keys), &console),
              heap_bytes),
      qav(machine) {
  front->Bind(machine);
}

int Session::Run(const std::vector<std::string>& args) { return RunQav(qav, args); }

}  // namespace qav::test
