// SPDX-License-Identifier: GPL-2.0-or-later
// The least that replacing the edit copy safely takes, for scripts/bench to
// set beside a -load: in the game directory DIR, a new file made with
// exclusive creation beside DIR/qavedits.exe holds a copy of it, goes to
// the disk, takes its name by a rename and the directory goes to the disk
// too; the old file is locked first and the new one before the rename, as
// QAV does. No tables are read or laid over it. The copy is read into a
// buffer and written out (a program's safe copy), or with --kernel-copy
// made by the kernel (copy_file_range, which QAV uses where it can).
//   safe_write [--kernel-copy] DIR
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const bool kernel_copy = argc == 3 && std::string(argv[1]) == "--kernel-copy";
  if (argc != 2 && !kernel_copy) {
    std::fprintf(stderr, "usage: safe_write [--kernel-copy] DIR\n");
    return 2;
  }
  const std::string directory = argv[argc - 1];
  const std::string path = directory + "/qavedits.exe";
  const std::string temporary = path + "." + std::to_string(getpid()) + ".tmp";
  const int old_file = open(path.c_str(), O_RDWR | O_CLOEXEC);
  struct stat st {};
  if (old_file < 0 || fstat(old_file, &st) != 0 || flock(old_file, LOCK_EX | LOCK_NB) != 0) return 1;
  const int new_file = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
  if (new_file < 0) return 1;
  bool ok = true;
  std::vector<char> buffer(kernel_copy ? 0 : static_cast<size_t>(st.st_size));
  for (off_t left = st.st_size; ok && left > 0;) {
    ssize_t n = 0;
    if (kernel_copy) {
      n = copy_file_range(old_file, nullptr, new_file, nullptr, static_cast<size_t>(left), 0);
    } else {
      const ssize_t got = read(old_file, buffer.data(), static_cast<size_t>(left));
      n = got > 0 && write(new_file, buffer.data(), static_cast<size_t>(got)) == got ? got : -1;
    }
    ok = n > 0;
    left -= n;
  }
  ok = ok && flock(new_file, LOCK_EX | LOCK_NB) == 0 && fsync(new_file) == 0 &&
       rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    unlink(temporary.c_str());
    return 1;
  }
  const int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ok = dir >= 0 && fsync(dir) == 0;
  if (dir >= 0) close(dir);
  close(old_file);
  close(new_file);
  return ok ? 0 : 1;
}
