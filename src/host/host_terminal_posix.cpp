// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal under a full-screen front end on Linux and the other POSIX
// systems: termios for the modes, poll for the waits, and signal handlers
// that hand the terminal back when the program is stopped or crashes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "host/host_terminal.h"

namespace qav::host {

namespace {

// What the signal handlers need of the terminal held. A handler reaches
// nothing but process-wide state, so this is one record, set up before the
// handlers are installed; while a terminal is held only the flags change.
struct Held {
  termios saved{};  // the terminal's own modes, as it was taken
  termios raw{};
  std::string enter, leave;
  int changePipe[2] = {-1, -1};  // readable when `changed` was set
  volatile sig_atomic_t state = 0;  // a State
  volatile sig_atomic_t changed = 0;
};
enum State : sig_atomic_t {
  kFree,     // no terminal is held
  kHolding,  // held, in raw mode
  kLent,     // held, lent to a child program in its own modes
  kStopped,  // held, given back while the program is stopped
};
Held held;

// The signals on which the terminal is handed back before the program
// stops or dies, and what they did before.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction previousFatal[sizeof kFatalSignals / sizeof kFatalSignals[0]];
struct sigaction previousStop, previousContinue, previousResize;

// Writes all of `bytes`; gives up on a terminal that takes no more.
// Async-signal-safe.
void WriteAll(const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = write(STDOUT_FILENO, bytes, size);
    if (n > 0) {
      bytes += n;
      size -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

void MarkChanged() {
  held.changed = 1;
  const char byte = 1;
  // The pipe is non-blocking; once it is full, it is readable anyway.
  if (held.changePipe[1] >= 0 && write(held.changePipe[1], &byte, 1) < 0) {
  }
}

// The terminal back in its own modes, from wherever the program is: a
// signal may have cut a control sequence of a frame short, and CAN ends it
// before `leave` is sent. Async-signal-safe.
void GiveBackAtOnce(State then) {
  if (held.state != kHolding) return;
  held.state = then;
  const char cancel = '\x18';
  WriteAll(&cancel, 1);
  WriteAll(held.leave.data(), held.leave.size());
  tcsetattr(STDIN_FILENO, TCSADRAIN, &held.saved);
}

// Raw mode and `enter` again, and everything to be drawn afresh.
// Async-signal-safe.
void TakeAtOnce() {
  held.state = kHolding;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &held.raw);
  WriteAll(held.enter.data(), held.enter.size());
  MarkChanged();
}

void OnResize(int /*signal*/) {
  const int saved_errno = errno;
  MarkChanged();
  errno = saved_errno;
}

// SIGTSTP from outside (the keys send none in raw mode): the shell gets its
// terminal back, then the program stops as it would have by default.
void OnStop(int /*signal*/) {
  const int saved_errno = errno;
  GiveBackAtOnce(kStopped);
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);
  // Continued: OnContinue has taken the terminal again (its handler runs
  // before raise returns). Where the program did not stop at all (its
  // process group is orphaned, so the stop signal was discarded) it takes
  // the terminal back here.
  sigaction(SIGTSTP, &ours, nullptr);
  if (held.state == kStopped) TakeAtOnce();
  errno = saved_errno;
}

// Continued after a stop (ours, or SIGSTOP, which cannot be caught): the
// shell may have put its own modes in place meanwhile; raw mode comes back
// and everything is drawn afresh.
void OnContinue(int /*signal*/) {
  const int saved_errno = errno;
  if (held.state == kStopped || held.state == kHolding) TakeAtOnce();
  errno = saved_errno;
}

// A crash: the terminal goes back, then the signal does what it did before
// (a fault happens again under that action; a signal that was sent is sent
// again).
void OnFatalSignal(int signal, siginfo_t* info, void* /*context*/) {
  GiveBackAtOnce(kFree);
  for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i)
    if (kFatalSignals[i] == signal) sigaction(signal, &previousFatal[i], nullptr);
  if (info == nullptr || info->si_code <= 0) raise(signal);
}

void GiveBackAtExit() { GiveBackAtOnce(kFree); }

void Install(int signal, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Writes and reads elsewhere in the program carry on through these.
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, previous);
}

}  // namespace

bool Terminal::Available(std::string* why) {
  if (isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0) return true;
  *why = "the terminal screen needs a terminal on standard input and output";
  return false;
}

std::unique_ptr<Terminal> Terminal::Take(std::string enter, std::string leave, std::string* error) {
  if (held.state != kFree) {
    *error = "the terminal is in use already";
    return nullptr;
  }
  termios saved{};
  if (!Available(error)) return nullptr;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) {
    *error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return nullptr;
  }
  if (pipe(held.changePipe) != 0) {
    *error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return nullptr;
  }
  for (int fd : held.changePipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  held.saved = saved;
  termios raw = saved;
  // As the bytes come: no line editing, echo, signal keys, flow control or
  // translation of carriage returns; input keeps all eight bits.
  raw.c_iflag &= static_cast<tcflag_t>(~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON));
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL | ICANON | ISIG | IEXTEN));
  // Output as sent: the frames place every character themselves.
  raw.c_oflag &= static_cast<tcflag_t>(~OPOST);
  // A read never waits: input is read after poll says it is there.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  held.raw = raw;
  held.enter = std::move(enter);
  held.leave = std::move(leave);
  held.changed = 0;

  static bool exit_hook = false;
  if (!exit_hook) exit_hook = std::atexit(GiveBackAtExit) == 0;
  Install(SIGWINCH, OnResize, &previousResize);
  Install(SIGTSTP, OnStop, &previousStop);
  Install(SIGCONT, OnContinue, &previousContinue);
  for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i) {
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO;
    sigaction(kFatalSignals[i], &action, &previousFatal[i]);
  }

  tcsetattr(STDIN_FILENO, TCSADRAIN, &held.raw);
  held.state = kHolding;
  WriteAll(held.enter.data(), held.enter.size());
  return std::unique_ptr<Terminal>(new Terminal());
}

Terminal::~Terminal() {
  if (held.state == kHolding) {
    WriteAll(held.leave.data(), held.leave.size());
    tcsetattr(STDIN_FILENO, TCSADRAIN, &held.saved);
  }
  held.state = kFree;
  sigaction(SIGWINCH, &previousResize, nullptr);
  sigaction(SIGTSTP, &previousStop, nullptr);
  sigaction(SIGCONT, &previousContinue, nullptr);
  for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i)
    sigaction(kFatalSignals[i], &previousFatal[i], nullptr);
  for (int& fd : held.changePipe) {
    close(fd);
    fd = -1;
  }
}

void Terminal::Write(std::string_view bytes) { WriteAll(bytes.data(), bytes.size()); }

bool Terminal::Read(std::string* bytes) {
  bool any = false;
  for (;;) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (poll(&fd, 1, 0) <= 0 || (fd.revents & POLLIN) == 0) return any;
    char chunk[4096];
    const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return any;  // nothing after all, or the end of the terminal
    bytes->append(chunk, static_cast<size_t>(n));
    any = true;
  }
}

void Terminal::Wait(int timeout_ms) {
  pollfd fds[3] = {{TerminationWakeDescriptor(), POLLIN, 0},
                   {held.changePipe[0], POLLIN, 0},
                   {STDIN_FILENO, POLLIN, 0}};
  const int n = poll(fds, 3, timeout_ms);
  const bool gone = (n < 0 && errno != EINTR) || (n > 0 && (fds[2].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0);
  // A terminal that hung up answers every poll at once: the wait lasts its
  // time on the other two.
  if (gone && (fds[0].revents | fds[1].revents) == 0) poll(fds, 2, timeout_ms);
}

std::optional<TerminalSize> Terminal::Size() const {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return std::nullopt;
  return TerminalSize{size.ws_row, size.ws_col};
}

bool Terminal::Changed() {
  char drain[64];
  while (held.changePipe[0] >= 0 && read(held.changePipe[0], drain, sizeof drain) > 0) {
  }
  const bool changed = held.changed != 0;
  held.changed = 0;
  return changed;
}

void Terminal::Lend() {
  if (held.state != kHolding) return;
  held.state = kLent;
  WriteAll(held.leave.data(), held.leave.size());
  tcsetattr(STDIN_FILENO, TCSADRAIN, &held.saved);
}

void Terminal::TakeBack() {
  if (held.state != kLent) return;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &held.raw);
  held.state = kHolding;
  WriteAll(held.enter.data(), held.enter.size());
}

}  // namespace qav::host
