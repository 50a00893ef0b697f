// Bytes sent to the terminal past curses: mode switches that curses does
// not know (mouse motion reports, a resize request) and the text frames.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace qav {

// Bracketed paste, so that pasted text is told from typed keys; mouse
// reports while a button is held too, in the SGR form where the terminal
// has it.
constexpr const char* kPasteModeOn = "\033[?2004h";
constexpr const char* kMouseModesOn = "\033[?1002h\033[?1006h";
constexpr const char* kInputModesOff = "\033[?2004l\033[?1006l\033[?1002l";

inline void WriteTerminal(const char* sequence) {
  const size_t n = std::strlen(sequence);
  if (write(STDOUT_FILENO, sequence, n) < 0) {
    // Nothing to do: the terminal went away.
  }
}

// Sends `bytes` in as few writes as the terminal takes (one, unless it is
// interrupted or takes less at a time).
inline void SendToTerminal(const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data() + sent, bytes.size() - sent);
    if (n > 0) sent += static_cast<size_t>(n);
    else if (n < 0 && errno == EINTR) continue;
    else return;  // the terminal went away
  }
}

}  // namespace qav
