/*
 * Serves the program's console text and key reads from the process's standard streams, flushing
 * after each write so that text and errors keep their order.
 */
#include "platform/host_console.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace qav {

void StdioConsole::Write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void StdioConsole::Error(std::string_view text) {
  std::fflush(stdout);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

int StdioConsole::ReadKey() {
  std::fflush(stdout);
  if (!isatty(STDIN_FILENO)) {
    unsigned char c;
    return read(STDIN_FILENO, &c, 1) == 1 ? c : -1;
  }
  termios saved{};
  tcgetattr(STDIN_FILENO, &saved);
  termios raw = saved;
  // Without ICANON, read returns after one key instead of a whole line; without ECHO, the key
  // stays hidden.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  unsigned char c;
  const ssize_t n = read(STDIN_FILENO, &c, 1);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return n == 1 ? c : -1;
}

}  // namespace qav
