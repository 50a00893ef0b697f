// Bytes sent to the terminal around curses: mode switches that curses does
// not know (mouse motion reports, a resize request).
#pragma once

#include <unistd.h>

#include <cstring>

namespace qav {

inline void WriteTerminal(const char* sequence) {
  const size_t n = std::strlen(sequence);
  if (write(STDOUT_FILENO, sequence, n) < 0) {
    // Nothing to do: the terminal went away.
  }
}

}  // namespace qav
