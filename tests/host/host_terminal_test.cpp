// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal held by a full-screen front end: raw mode while held, and
// the shell's own modes back on every way out (destruction, lending, a stop
// from outside, a crash, exit). Each case runs in a child process on a
// pseudo terminal of its own, and the test looks at that terminal from
// outside: its modes through the slave side, what was sent through the
// master side.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "host/host_terminal.h"

namespace qav::host {
namespace {

constexpr const char* kEnter = "<enter>";
constexpr const char* kLeave = "<leave>";

void Report(int fd, const std::string& step) {
  const std::string line = step + "\n";
  if (write(fd, line.data(), line.size()) < 0) _exit(2);
}

// A process whose standard input and output are a new pseudo terminal, in
// the terminal's foreground process group as a shell would start it (not
// the session's leader, whose group is orphaned and so cannot be stopped),
// with a pipe on which it says how far it got. Its parent in the session
// passes its end on: the exit status, or 128 + the signal that ended it.
class TerminalChild {
 public:
  explicit TerminalChild(const std::function<void(int report)>& body) {
    int slave = -1;
    winsize size{24, 80, 0, 0};
    EXPECT_EQ(openpty(&master_, &slave, nullptr, nullptr, &size), 0);
    // The shell's modes as a test knows them: a cooked terminal.
    termios cooked{};
    tcgetattr(slave, &cooked);
    cooked.c_lflag |= ICANON | ECHO | ISIG;
    cooked.c_oflag |= OPOST | ONLCR;
    tcsetattr(slave, TCSANOW, &cooked);
    int report[2];
    EXPECT_EQ(pipe(report), 0);
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      ioctl(slave, TIOCSCTTY, 0);
      close(master_);
      close(report[0]);
      const pid_t program = fork();
      if (program == 0) {
        signal(SIGTTOU, SIG_IGN);
        setpgid(0, 0);
        tcsetpgrp(slave, getpid());
        signal(SIGTTOU, SIG_DFL);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        Report(report[1], std::to_string(getpid()));
        body(report[1]);
        _exit(0);
      }
      int status = 0;
      while (waitpid(program, &status, 0) == program && !WIFEXITED(status) && !WIFSIGNALED(status)) {
      }
      _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    slave_ = slave;
    close(report[1]);
    report_ = report[0];
    program_ = std::atoi(NextReport().c_str());
  }
  ~TerminalChild() {
    if (pid_ > 0 && !ended_) {
      if (program_ > 0) kill(program_, SIGKILL);
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(slave_);
    close(report_);
  }

  // Waits for the child's next report (a step name) and returns it.
  std::string NextReport() {
    std::string line;
    char c = 0;
    while (Readable(report_) && read(report_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  // What the child sent to the terminal since the last call, once `until`
  // has come (or two seconds have passed).
  std::string Sent(const std::string& until) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (sent_.find(until) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      if (!Readable(master_, 50)) continue;
      char chunk[256];
      const ssize_t n = read(master_, chunk, sizeof chunk);
      if (n <= 0) break;
      sent_.append(chunk, static_cast<size_t>(n));
    }
    std::string out;
    out.swap(sent_);
    return out;
  }
  void Type(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  termios Modes() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }
  // The process that holds the terminal.
  pid_t Program() const { return program_; }
  // Whether it is stopped, within two seconds.
  bool Stopped() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream stat("/proc/" + std::to_string(program_) + "/stat");
      std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
      const size_t end = text.rfind(')');
      if (end != std::string::npos && end + 2 < text.size() && text[end + 2] == 'T') return true;
      usleep(1000);
    }
    return false;
  }
  int Master() const { return master_; }
  // The child's end: its wait status.
  int Ended() {
    int status = 0;
    waitpid(pid_, &status, 0);
    ended_ = true;
    return status;
  }

 private:
  static bool Readable(int fd, int timeout_ms = 2000) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeout_ms) > 0;
  }
  pid_t pid_ = -1, program_ = -1;
  int master_ = -1, slave_ = -1, report_ = -1;
  bool ended_ = false;
  std::string sent_;
};

// Waits in the child until the parent types a byte (raw mode: no Enter).
char AwaitKey(Terminal& terminal) {
  std::string bytes;
  while (bytes.empty()) {
    terminal.Wait(1000);
    terminal.Read(&bytes);
  }
  return bytes[0];
}

[[gnu::noinline]] void Fault(volatile int* p) { *p = 1; }

bool Raw(const termios& t) {
  return (t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0 && (t.c_iflag & (IXON | ICRNL)) == 0 &&
         (t.c_oflag & OPOST) == 0;
}
bool Cooked(const termios& t) {
  return (t.c_lflag & (ICANON | ECHO | ISIG)) == (ICANON | ECHO | ISIG) && (t.c_oflag & OPOST) != 0;
}

std::unique_ptr<Terminal> TakeOrDie(int report) {
  std::string error;
  std::unique_ptr<Terminal> terminal = Terminal::Take(kEnter, kLeave, &error);
  if (!terminal) {
    Report(report, "refused: " + error);
    _exit(1);
  }
  return terminal;
}

TEST(HostTerminal, RawWhileHeldAndCookedAfter) {
  TerminalChild child([](int report) {
    std::unique_ptr<Terminal> terminal = TakeOrDie(report);
    std::string again;
    if (Terminal::Take("", "", &again) != nullptr) Report(report, "taken twice");
    // Output goes out as it is: no carriage return is put before "\n".
    terminal->Write("a\nb");
    Report(report, "held");
    std::string bytes;
    while (bytes.size() < 3) {
      terminal->Wait(1000);
      terminal->Read(&bytes);
    }
    Report(report, "read " + std::to_string(static_cast<unsigned char>(bytes[0])) + " " +
                       std::to_string(static_cast<unsigned char>(bytes[1])) + " " +
                       std::to_string(static_cast<unsigned char>(bytes[2])));
    terminal.reset();
    Report(report, "given back");
  });
  EXPECT_EQ(child.NextReport(), "held");
  EXPECT_EQ(child.Sent("a\nb"), std::string(kEnter) + "a\nb");
  EXPECT_TRUE(Raw(child.Modes()));
  // Ctrl+C, Ctrl+S and Enter are bytes: no signal, no flow control, no
  // translation.
  child.Type("\x03\x13\r");
  EXPECT_EQ(child.NextReport(), "read 3 19 13");
  EXPECT_EQ(child.NextReport(), "given back");
  EXPECT_EQ(child.Sent(kLeave), kLeave);
  EXPECT_TRUE(Cooked(child.Modes()));
  EXPECT_EQ(child.Ended(), 0);
}

TEST(HostTerminal, LentToAChildProgramInItsOwnModes) {
  TerminalChild child([](int report) {
    std::unique_ptr<Terminal> terminal = TakeOrDie(report);
    terminal->Lend();
    Report(report, "lent");
    // The terminal is cooked: a line comes whole, with Enter.
    char line[8] = {};
    if (read(STDIN_FILENO, line, sizeof line) != 2 || line[1] != '\n') _exit(3);
    const char c = line[0];
    terminal->TakeBack();
    Report(report, std::string("taken back after ") + c);
    AwaitKey(*terminal);
  });
  EXPECT_EQ(child.NextReport(), "lent");
  EXPECT_EQ(child.Sent(kLeave), std::string(kEnter) + kLeave);
  EXPECT_TRUE(Cooked(child.Modes()));
  child.Type("x\n");
  EXPECT_EQ(child.NextReport(), "taken back after x");
  EXPECT_TRUE(child.Sent(kEnter).find(kEnter) != std::string::npos);
  EXPECT_TRUE(Raw(child.Modes()));
  child.Type("q");
  EXPECT_EQ(child.Ended(), 0);
}

TEST(HostTerminal, AStopFromOutsideGivesTheTerminalBackUntilContinued) {
  TerminalChild child([](int report) {
    std::unique_ptr<Terminal> terminal = TakeOrDie(report);
    Report(report, "held");
    AwaitKey(*terminal);
    Report(report, terminal->Changed() ? "changed" : "unchanged");
    Report(report, terminal->Changed() ? "changed again" : "told once");
    AwaitKey(*terminal);
  });
  EXPECT_EQ(child.NextReport(), "held");
  child.Sent(kEnter);
  kill(child.Program(), SIGTSTP);
  ASSERT_TRUE(child.Stopped());
  EXPECT_EQ(child.Sent(kLeave), std::string("\x18") + kLeave);
  EXPECT_TRUE(Cooked(child.Modes()));
  kill(child.Program(), SIGCONT);
  EXPECT_EQ(child.Sent(kEnter), kEnter);
  EXPECT_TRUE(Raw(child.Modes()));
  child.Type("k");
  EXPECT_EQ(child.NextReport(), "changed");
  EXPECT_EQ(child.NextReport(), "told once");
  child.Type("q");
  EXPECT_EQ(child.Ended(), 0);
}

TEST(HostTerminal, ANewSizeIsTold) {
  TerminalChild child([](int report) {
    std::unique_ptr<Terminal> terminal = TakeOrDie(report);
    const std::optional<TerminalSize> before = terminal->Size();
    Report(report, before ? std::to_string(before->columns) + "x" + std::to_string(before->rows) : "none");
    // The wait ends on the new size, not on a key or its time.
    while (!terminal->Changed()) terminal->Wait(10000);
    const std::optional<TerminalSize> after = terminal->Size();
    Report(report, after ? std::to_string(after->columns) + "x" + std::to_string(after->rows) : "none");
  });
  EXPECT_EQ(child.NextReport(), "80x24");
  winsize size{50, 90, 0, 0};
  ioctl(child.Master(), TIOCSWINSZ, &size);
  EXPECT_EQ(child.NextReport(), "90x50");
  EXPECT_EQ(child.Ended(), 0);
}

TEST(HostTerminal, GivenBackWhenTheProgramCrashesOrExits) {
  const struct {
    const char* what;
    void (*end)();
    bool signalled;
  } cases[] = {
      {"abort", [] { std::abort(); }, true},
      {"a fault", [] { Fault(nullptr); }, true},
      {"exit without giving it back", [] { std::exit(7); }, false},
  };
  for (const auto& c : cases) {
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps the fault signals' handler to itself (it
    // ignores the program's), so there the terminal stays as the fault
    // left it.
    if (c.end == cases[1].end) continue;
#endif
    TerminalChild child([&c](int report) {
      std::unique_ptr<Terminal> terminal = TakeOrDie(report);
      // Mid-frame: a control sequence begun and not ended.
      terminal->Write("\033[38;5;");
      Report(report, "held");
      AwaitKey(*terminal);
      c.end();
    });
    EXPECT_EQ(child.NextReport(), "held") << c.what;
    child.Sent("\033[38;5;");
    child.Type("x");
    const std::string sent = child.Sent(kLeave);
    EXPECT_NE(sent.find(kLeave), std::string::npos) << c.what << ": sent " << sent;
    const int status = child.Ended();
    EXPECT_TRUE(Cooked(child.Modes())) << c.what;
    if (c.signalled) {
      // The signal still ends the program as it would have (or as a
      // sanitizer that caught it before ends it).
      EXPECT_NE(WEXITSTATUS(status), 0) << c.what;
      EXPECT_EQ(sent.rfind('\x18', sent.find(kLeave)), sent.find(kLeave) - 1) << c.what << ": no CAN before leave";
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 7) << c.what;
    }
  }
}

}  // namespace
}  // namespace qav::host
