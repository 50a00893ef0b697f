// A temporary directory to work in, and whole files written and read, for
// the test suites of every layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

}  // namespace qav::test
