// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up on executables of any size and content: it checks both files,
// reads the tables of the edit copy, and -save writes a patch of how they
// differ from heretic.exe's.
//
// The input describes an executable as changes to the demo's, which stays
// in memory: libFuzzer then works on a few bytes instead of 700 KB, and a
// run writes only what differs from the run before.
//   byte 0       bit 0: heretic.exe is the described executable, else the
//                demo's; bit 1: the same for the edit copy
//   bytes 1..3   its size, little-endian, 20 bits (0: the demo's size);
//                bytes past the demo's end are zero
//   then edits   3 bytes offset (little-endian, taken modulo the size),
//                1 byte count, that many bytes laid over the executable
//                from the offset on (cut at its end)
// The working directory is on tmpfs where there is one; of each file only
// the 4 KB pages that changed since the previous run are written.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "demo_game.h"
#include "fuzz_support.h"

using namespace qav;

namespace {

constexpr size_t kPage = 4096;

// An executable as the demo's bytes (zeros past the demo's end) with some
// pages changed: `pages` lists the pages that may differ, in order.
struct Executable {
  std::vector<uint8_t> bytes;
  std::vector<size_t> pages;
};

// Puts the demo's bytes (zeros past its end) into exe[from, to).
void FillFromDemo(const std::vector<uint8_t>& demo, std::vector<uint8_t>& exe, size_t from, size_t to) {
  const size_t from_demo = from < demo.size() ? std::min(to, demo.size()) : from;
  std::copy(demo.begin() + static_cast<std::ptrdiff_t>(from), demo.begin() + static_cast<std::ptrdiff_t>(from_demo),
            exe.begin() + static_cast<std::ptrdiff_t>(from));
  std::fill(exe.begin() + static_cast<std::ptrdiff_t>(from_demo), exe.begin() + static_cast<std::ptrdiff_t>(to), 0);
}

// Turns `exe` into the executable the input describes, touching only the
// pages the previous input changed, those this one changes and those a
// change of size adds.
void Describe(const std::vector<uint8_t>& demo, const uint8_t* data, size_t size, Executable& exe) {
  for (size_t page : exe.pages)
    if (page * kPage < exe.bytes.size())
      FillFromDemo(demo, exe.bytes, page * kPage, std::min(exe.bytes.size(), (page + 1) * kPage));
  exe.pages.clear();
  size_t exe_size = demo.size();
  if (size >= 4) {
    const size_t given = (data[1] | data[2] << 8 | data[3] << 16) & 0xFFFFF;
    if (given != 0) exe_size = given;
  }
  const size_t old_size = exe.bytes.size();
  exe.bytes.resize(exe_size);
  if (exe_size > old_size) FillFromDemo(demo, exe.bytes, old_size, exe_size);
  for (size_t at = 4; at + 4 <= size;) {
    const size_t offset = static_cast<size_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16) % exe_size;
    const size_t count = std::min({static_cast<size_t>(data[at + 3]), size - at - 4, exe_size - offset});
    at += 4;
    std::copy_n(data + at, count, exe.bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    for (size_t page = offset / kPage; count > 0 && page <= (offset + count - 1) / kPage; ++page) exe.pages.push_back(page);
    at += count;
  }
  std::sort(exe.pages.begin(), exe.pages.end());
  exe.pages.erase(std::unique(exe.pages.begin(), exe.pages.end()), exe.pages.end());
}

// A file kept open, holding a described executable; what it holds is
// remembered, so a run writes only the pages that changed.
class HeldFile {
 public:
  explicit HeldFile(const char* path) {
    fuzz::WorkDirectory();
    fd_ = ::open(path, O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd_ < 0) std::abort();
  }

  void Hold(const Executable& exe) {
    // Pages that can differ: those changed in what is held or in what is
    // to be held, and those between the two sizes.
    std::vector<size_t> pages = held_.pages;
    pages.insert(pages.end(), exe.pages.begin(), exe.pages.end());
    const size_t held_size = held_.bytes.size(), size = exe.bytes.size();
    for (size_t page = std::min(held_size, size) / kPage; page * kPage < size; ++page) pages.push_back(page);
    if (size != held_size && ::ftruncate(fd_, static_cast<off_t>(size)) != 0) std::abort();
    held_.bytes.resize(size, 0);  // as the file now holds it
    for (size_t page : pages) {
      const size_t at = page * kPage;
      if (at >= size) continue;
      const size_t n = std::min(kPage, size - at);
      if (std::memcmp(held_.bytes.data() + at, exe.bytes.data() + at, n) == 0) continue;
      if (::pwrite(fd_, exe.bytes.data() + at, n, static_cast<off_t>(at)) != static_cast<ssize_t>(n)) std::abort();
      std::memcpy(held_.bytes.data() + at, exe.bytes.data() + at, n);
    }
    held_.pages = exe.pages;
  }

 private:
  int fd_ = -1;
  Executable held_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::Rig rig;
  static const Executable demo{demo::BuildDemoExe(), {}};
  static HeldFile game("heretic.exe"), edit_copy("qavedits.exe");
  static Executable exe;
  Describe(demo.bytes, data, size, exe);
  const uint8_t flags = size > 0 ? data[0] : 0;
  game.Hold((flags & 1) != 0 ? exe : demo);
  edit_copy.Hold((flags & 2) != 0 ? exe : demo);

  rig.console->AddKeys("y");  // an unknown size is accepted
  Qav qav(rig.machine);
  try {
    RunQav(qav, {"-save", "out"});
  } catch (const ScriptEnded&) {
  }
  std::remove("out.qav");
  rig.console->output.clear();
  return 0;
}
