// SPDX-License-Identifier: GPL-2.0-or-later
// Standard error silenced for a while, so that the complaints of the
// libraries under SDL (ALSA, Wayland, the video drivers it probes) do not
// land in the middle of a terminal: failing to find an audio device or a
// display is an ordinary outcome here, which the program reports itself.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace qav {

class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
#ifdef _WIN32
    const int null_fd = open("NUL", O_WRONLY);
#else
    const int null_fd = open("/dev/null", O_WRONLY);
#endif
    if (saved_ >= 0 && null_fd >= 0) dup2(null_fd, STDERR_FILENO);
    if (null_fd >= 0) close(null_fd);
  }
  ~QuietStderr() {
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace qav
