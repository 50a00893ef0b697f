// SPDX-License-Identifier: GPL-2.0-or-later
// A small driver for the terminal timings of scripts/bench: the program runs
// on a pseudo-terminal of our own, every byte it writes goes into a
// terminal emulator (libvterm) that holds the 80 x 50 screen, and a press is
// timed from writing its key to the last byte that the program wrote in
// answer, once the screen shows the press's text. Nothing else sits between
// the program and the clock.
//
//   pty_driver screen [options] -- COMMAND [ARGS...]
//     Runs COMMAND on the pseudo-terminal and prints:
//       startup_ms         from starting the program to the last byte of
//                          its first screen (the one showing every --ready
//                          text)
//       press_ms           --count presses of --press, the next sent once
//                          the one before has been answered: the sum of
//                          each one's time from its key to the last byte of
//                          its answer. With --step-target FORMAT, press i
//                          (from 0) is answered when the screen holds
//                          FORMAT with its %d replaced by --step-from + i *
//                          --step-by; without it, when the screen changed.
//                          After the last press every --target text must
//                          show. The answer's end is the last byte before
//                          the program has written nothing for --quiet-ms
//                          (default 5), so a redraw in several writes is
//                          timed to its end (less echoes each byte of a
//                          function key's sequence before it moves)
//       hold_cpu_percent   CPU time of the program while --hold is sent at
//                          --rate presses a second for --seconds
//       peak_rss_kb        the program's peak resident set at the end
//     Options: --dir DIR, --env NAME=VALUE, --term TERM, --ready TEXT (all
//     must show), --prepare KEY and --prepared TEXT (sent and awaited once
//     the first screen is up), --press KEY, --count N, --target TEXT,
//     --step-target FORMAT, --step-from N, --step-by N, --hold KEY,
//     --rate HZ, --seconds S, --quit KEY, --quiet-ms MS. Keys: PgDn, PgUp,
//     Up, Down, Enter, Escape, Space, or one character.
//
//   pty_driver peak-rss [--dir DIR] -- COMMAND [ARGS...]
//     Runs COMMAND with standard input from /dev/null and prints its peak
//     resident set in kB (peak_rss_kb), from wait4's resource usage.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "process_cpu.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRows = 50, kColumns = 80;

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "pty_driver: %s\n", message.c_str());
  std::exit(1);
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A key as the bytes an xterm-like terminal sends for it.
std::string KeyBytes(const std::string& key) {
  if (key == "PgDn") return "\033[6~";
  if (key == "PgUp") return "\033[5~";
  if (key == "Up") return "\033[A";
  if (key == "Down") return "\033[B";
  if (key == "Enter") return "\r";
  if (key == "Escape") return "\033";
  if (key == "Space") return " ";
  if (key.size() == 1) return key;
  Fail("unknown key " + key);
}

// The program on the pseudo-terminal and the screen its output makes.
class Pty {
 public:
  Pty(const std::vector<std::string>& command, const std::string& dir, const std::vector<std::string>& env,
      const std::string& term) {
    winsize size{};
    size.ws_row = kRows;
    size.ws_col = kColumns;
    started_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) Fail("forkpty failed");
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      setenv("TERM", term.c_str(), 1);
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> argv;
      for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    vt_ = vterm_new(kRows, kColumns);
    vterm_set_utf8(vt_, 1);
    // What the terminal answers (a cursor position report, say) goes back.
    vterm_output_set_callback(
        vt_, [](const char* s, size_t len, void* user) { static_cast<Pty*>(user)->Send(std::string(s, len)); },
        this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Pty() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    vterm_free(vt_);
  }

  pid_t Pid() const { return pid_; }
  Clock::time_point Started() const { return started_; }
  Clock::time_point LastByte() const { return last_byte_; }

  void Send(const std::string& bytes) {
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) Fail("cannot write a key");
  }

  // Reads what has come within `ms` milliseconds; false when nothing did.
  bool Read(int ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    char chunk[65536];
    const ssize_t n = read(master_, chunk, sizeof chunk);
    if (n <= 0) {
      eof_ = true;
      return false;
    }
    last_byte_ = Clock::now();
    vterm_input_write(vt_, chunk, static_cast<size_t>(n));
    return true;
  }
  bool Eof() const { return eof_; }

  std::string Screen() const {
    std::string text;
    char row[kColumns * 4 + 1];
    for (int r = 0; r < kRows; ++r) {
      const VTermRect rect{r, r + 1, 0, kColumns};
      const size_t n = vterm_screen_get_text(screen_, row, sizeof row - 1, rect);
      text.append(row, n);
      text += '\n';
    }
    return text;
  }

  // Until `done` holds of the screen, then until the program has been quiet
  // for `quiet_ms`; fails after 10 s.
  template <typename Done>
  void Await(Done done, int quiet_ms, const char* what) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!done(Screen())) {
      if (Clock::now() > deadline || eof_) {
        std::fprintf(stderr, "--- screen ---\n%s", Screen().c_str());
        Fail(std::string("the screen never showed ") + what);
      }
      Read(100);
    }
    while (Read(quiet_ms)) {
    }
  }

  bool WaitEnd(int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < deadline) {
      Read(5);
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return ended_ = true;
    }
    return false;
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false, eof_ = false;
  Clock::time_point started_, last_byte_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
};

struct Options {
  std::string dir = ".";
  std::string term = "xterm-256color";
  std::vector<std::string> env, ready, prepare, prepared, targets, quit;
  std::string press, hold, step_target;
  int count = 0, step_from = 0, step_by = 1, quiet_ms = 5;
  double rate_hz = 30, seconds = 0;
  std::vector<std::string> command;
};

bool ShowsAll(const std::string& screen, const std::vector<std::string>& texts) {
  for (const std::string& t : texts)
    if (screen.find(t) == std::string::npos) return false;
  return true;
}

double CpuNanoseconds(pid_t pid) {
  const std::optional<double> ns = bench::CpuNanoseconds(pid);
  if (!ns) Fail("process " + std::to_string(pid) + " is gone");
  return *ns;
}

long PeakRssKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// `format` with its one %d (%5d, %05d: padded to a width with spaces or
// zeros) replaced by `n`; empty when it has no such one.
std::string StepText(const std::string& format, int n) {
  const size_t d = format.find('%');
  if (d == std::string::npos || format.find('%', d + 1) != std::string::npos) return {};
  const size_t end = format.find_first_not_of("0123456789", d + 1);
  if (end == std::string::npos || format[end] != 'd') return {};
  const std::string width = format.substr(d + 1, end - d - 1);
  std::string number = std::to_string(n);
  const size_t w = width.empty() ? 0 : std::stoul(width);
  if (number.size() < w) number.insert(0, w - number.size(), !width.empty() && width[0] == '0' ? '0' : ' ');
  return format.substr(0, d) + number + format.substr(end + 1);
}

int RunScreen(const Options& o) {
  Pty pty(o.command, o.dir, o.env, o.term);
  pty.Await([&](const std::string& s) { return ShowsAll(s, o.ready); }, o.quiet_ms, "the first screen");
  std::printf("startup_ms %.3f\n", Milliseconds(pty.LastByte() - pty.Started()));
  if (!o.prepare.empty()) {
    for (const std::string& key : o.prepare) pty.Send(KeyBytes(key));
    pty.Await([&](const std::string& s) { return ShowsAll(s, o.prepared); }, o.quiet_ms, "the prepared screen");
  }
  if (!o.press.empty() && o.count > 0) {
    double total_ms = 0;
    for (int i = 0; i < o.count; ++i) {
      const std::string before = pty.Screen();
      const std::string shown = o.step_target.empty() ? std::string() : StepText(o.step_target, o.step_from + i * o.step_by);
      const auto sent = Clock::now();
      pty.Send(KeyBytes(o.press));
      pty.Await(
          [&](const std::string& s) { return shown.empty() ? s != before : s.find(shown) != std::string::npos; },
          o.quiet_ms, "the screen of a press");
      total_ms += Milliseconds(pty.LastByte() - sent);
    }
    if (!ShowsAll(pty.Screen(), o.targets)) {
      std::fprintf(stderr, "--- screen ---\n%s", pty.Screen().c_str());
      Fail("the screen after the presses does not show every --target");
    }
    std::printf("press_ms %.3f\n", total_ms);
  }
  if (!o.hold.empty() && o.seconds > 0) {
    const int presses = static_cast<int>(o.rate_hz * o.seconds);
    const auto period = std::chrono::duration<double>(1.0 / o.rate_hz);
    const double cpu_before = CpuNanoseconds(pty.Pid());
    const auto held = Clock::now();
    for (int i = 0; i <= presses; ++i) {
      const auto when = held + std::chrono::duration_cast<Clock::duration>(period * i);
      while (Clock::now() < when)
        pty.Read(std::max(1, static_cast<int>(Milliseconds(when - Clock::now()))));
      if (i < presses) pty.Send(KeyBytes(o.hold));
    }
    const double cpu = CpuNanoseconds(pty.Pid()) - cpu_before;
    std::printf("hold_cpu_percent %.3f\n", 100.0 * cpu / (Milliseconds(Clock::now() - held) * 1e6));
  }
  std::printf("peak_rss_kb %ld\n", PeakRssKb(pty.Pid()));
  std::fflush(stdout);
  for (const std::string& key : o.quit) pty.Send(KeyBytes(key));
  if (!o.quit.empty() && !pty.WaitEnd(3000)) {
    std::fprintf(stderr, "--- screen ---\n%s", pty.Screen().c_str());
    Fail("the program did not end on its quit keys");
  }
  return 0;
}

int RunPeakRss(const Options& o) {
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(o.dir.c_str()) != 0) _exit(127);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    std::vector<char*> argv;
    for (const std::string& a : o.command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) Fail("wait4 failed");
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) Fail("cannot run " + o.command[0]);
  std::printf("peak_rss_kb %ld\n", usage.ru_maxrss);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Fail("usage: pty_driver screen|peak-rss [options] -- COMMAND [ARGS...]");
  const std::string mode = argv[1];
  Options o;
  int i = 2;
  auto value = [&](const char* name) -> std::string {
    if (i + 1 >= argc) Fail(std::string(name) + " needs a value");
    return argv[++i];
  };
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--") {
      for (++i; i < argc; ++i) o.command.push_back(argv[i]);
      break;
    }
    if (a == "--dir") o.dir = value("--dir");
    else if (a == "--term") o.term = value("--term");
    else if (a == "--env") o.env.push_back(value("--env"));
    else if (a == "--ready") o.ready.push_back(value("--ready"));
    else if (a == "--prepare") o.prepare.push_back(value("--prepare"));
    else if (a == "--prepared") o.prepared.push_back(value("--prepared"));
    else if (a == "--press") o.press = value("--press");
    else if (a == "--count") o.count = std::atoi(value("--count").c_str());
    else if (a == "--target") o.targets.push_back(value("--target"));
    else if (a == "--step-target") o.step_target = value("--step-target");
    else if (a == "--step-from") o.step_from = std::atoi(value("--step-from").c_str());
    else if (a == "--step-by") o.step_by = std::atoi(value("--step-by").c_str());
    else if (a == "--hold") o.hold = value("--hold");
    else if (a == "--rate") o.rate_hz = std::atof(value("--rate").c_str());
    else if (a == "--seconds") o.seconds = std::atof(value("--seconds").c_str());
    else if (a == "--quit") o.quit.push_back(value("--quit"));
    else if (a == "--quiet-ms") o.quiet_ms = std::atoi(value("--quiet-ms").c_str());
    else Fail("unknown option " + a);
  }
  if (o.command.empty()) Fail("no command after --");
  if (!o.step_target.empty() && StepText(o.step_target, 0).empty())
    Fail("--step-target needs one %d (with a width if wanted) and no other %");
  signal(SIGPIPE, SIG_IGN);
  if (mode == "screen") return RunScreen(o);
  if (mode == "peak-rss") return RunPeakRss(o);
  Fail("unknown mode " + mode);
}
