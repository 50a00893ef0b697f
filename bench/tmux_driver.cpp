// SPDX-License-Identifier: GPL-2.0-or-later
// A small driver for the whole-program timings of scripts/bench.
//
//   tmux_driver screen [options] -- COMMAND [ARGS...]
//     Runs COMMAND in an 80 x 50 tmux pane on a private server, as a person
//     at a terminal would, and prints per round:
//       startup_ms         from starting the program to its first screen
//       press_ms           from the first of --count presses of --press,
//                          each sent once the screen shows the one before
//                          (keys that arrive together count as typed ahead,
//                          which the editor throws away), to the screen
//                          showing every --target text. With --step-target
//                          FORMAT, press i (from 0) is shown when the screen
//                          holds FORMAT with its %d replaced by --step-from
//                          + i * --step-by: the text the press draws last,
//                          so that a program that redraws in several writes
//                          is timed to the end of its redraw, not to the
//                          first change (less echoes each byte of a
//                          function key's sequence before it moves)
//       hold_cpu_percent   CPU time of the program while --hold is sent at
//                          --rate presses a second for --seconds
//       peak_rss_kb        the program's peak resident set at the end
//     It talks to tmux through a control-mode client, so a look at the
//     screen costs one round trip rather than a new tmux process.
//     Options: --dir DIR, --env NAME=VALUE, --term TERM, --ready TEXT (all
//     must show), --prepare KEY and --prepared TEXT (sent and awaited once
//     the first screen is up), --press KEY, --count N, --target TEXT,
//     --step-target FORMAT, --step-from N, --step-by N, --hold KEY,
//     --rate HZ, --seconds S, --quit KEY, --rounds N.
//
//   tmux_driver peak-rss [--dir DIR] -- COMMAND [ARGS...]
//     Runs COMMAND with standard input from /dev/null and prints its peak
//     resident set in kB (peak_rss_kb), from wait4's resource usage.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "tmux_driver: %s\n", message.c_str());
  std::exit(1);
}

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Single-quoted for /bin/sh.
std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

// A tmux server of our own with one 80 x 50 session, and a control-mode
// client attached to it through pipes.
class Tmux {
 public:
  Tmux(const std::string& work, const std::string& term) : socket_("qav-bench-" + std::to_string(getpid())) {
    const std::string conf = work + "/tmux.conf";
    std::ofstream(conf) << "set -g status off\n"
                           "set -g remain-on-exit on\n"
                           "set -g default-shell /bin/sh\n"
                           "set -g default-terminal " << term << "\n"
                           "set -sg escape-time 10\n";
    const std::string start = "tmux -L " + socket_ + " -f " + ShellQuote(conf) +
                              " new-session -d -s bench -x 80 -y 50 'read x'";
    if (std::system(start.c_str()) != 0) Fail("cannot start tmux");
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) Fail("pipe failed");
    client_ = fork();
    if (client_ == 0) {
      dup2(to_child[0], 0);
      dup2(from_child[1], 1);
      close(to_child[1]);
      close(from_child[0]);
      execlp("tmux", "tmux", "-L", socket_.c_str(), "-C", "attach", "-t", "bench", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    to_ = to_child[1];
    from_ = from_child[0];
    // The attach itself answers with a block of its own; skip to ours.
    Write("display-message -p qav-bench-sync");
    for (;;) {
      const std::vector<std::string> lines = ReadBlock();
      if (!lines.empty() && lines[0] == "qav-bench-sync") break;
    }
    Command("refresh-client -f no-output");
  }

  ~Tmux() {
    close(to_);
    close(from_);
    if (client_ > 0) waitpid(client_, nullptr, 0);
    const std::string stop = "tmux -L " + socket_ + " kill-server 2>/dev/null";
    if (std::system(stop.c_str()) != 0) {
    }
  }

  std::vector<std::string> Command(const std::string& command) {
    Write(command);
    return ReadBlock();
  }

  std::string Screen() {
    std::string text;
    for (const std::string& line : Command("capture-pane -p -t bench")) text += line + "\n";
    return text;
  }

  std::string Format(const std::string& format) {
    const std::vector<std::string> lines = Command("display-message -p -t bench '" + format + "'");
    return lines.empty() ? std::string() : lines[0];
  }

 private:
  void Write(const std::string& command) {
    const std::string line = command + "\n";
    if (write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) Fail("tmux client is gone");
  }

  std::string ReadLine() {
    for (;;) {
      const size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      pollfd p{from_, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) Fail("tmux did not answer");
      char chunk[65536];
      const ssize_t n = read(from_, chunk, sizeof chunk);
      if (n <= 0) Fail("tmux client ended");
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  // The output of our next command: the lines between %begin and %end.
  // Notifications outside a block are skipped, and so are the blocks of
  // commands that tmux ran on its own (their flags are 0, ours 1).
  std::vector<std::string> ReadBlock() {
    for (;;) {
      std::string line;
      do line = ReadLine();
      while (line.rfind("%begin ", 0) != 0);
      const bool ours = line.size() >= 2 && line.compare(line.size() - 2, 2, " 1") == 0;
      std::vector<std::string> lines;
      for (;;) {
        line = ReadLine();
        if (line.rfind("%end ", 0) == 0) break;
        if (line.rfind("%error ", 0) == 0) {
          if (ours) Fail("tmux refused a command: " + (lines.empty() ? line : lines[0]));
          break;
        }
        lines.push_back(line);
      }
      if (ours) return lines;
    }
  }

  std::string socket_;
  pid_t client_ = -1;
  int to_ = -1, from_ = -1;
  std::string buffer_;
};

struct Options {
  std::string dir = ".";
  std::string term = "screen-256color";
  std::vector<std::string> env, ready, prepare, prepared, targets, quit;
  std::string press, hold, step_target;
  int count = 0, rounds = 1, step_from = 0, step_by = 1;
  double rate_hz = 30, seconds = 0;
  std::vector<std::string> command;
};

bool ShowsAll(const std::string& screen, const std::vector<std::string>& texts) {
  for (const std::string& t : texts)
    if (screen.find(t) == std::string::npos) return false;
  return true;
}

// Looks at the screen until it shows every text; fails after 10 s.
void WaitFor(Tmux& tmux, const std::vector<std::string>& texts, const char* what) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  for (;;) {
    const std::string screen = tmux.Screen();
    if (ShowsAll(screen, texts)) return;
    if (Clock::now() > deadline) {
      std::fprintf(stderr, "--- screen ---\n%s", screen.c_str());
      Fail(std::string("the screen never showed ") + what);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// Until the screen is no longer `before`.
void WaitChanged(Tmux& tmux, const std::string& before, const char* what) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (tmux.Screen() == before) {
    if (Clock::now() > deadline) Fail(std::string("the screen did not change after ") + what);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void WaitBlank(Tmux& tmux) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (tmux.Screen().find_first_not_of(" \n") != std::string::npos) {
    if (Clock::now() > deadline) Fail("the pane was never cleared");
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// CPU time of a process in nanoseconds: its run time from schedstat, or
// user plus system clock ticks where the kernel has no schedstat.
double CpuNanoseconds(const std::string& pid) {
  std::ifstream sched("/proc/" + pid + "/schedstat");
  double ns = 0;
  if (sched >> ns) return ns;
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  if (text.rfind(')') == std::string::npos) Fail("process " + pid + " is gone");
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; fields >> field; ++i)
    if (i == 14 || i == 15) ticks += std::atof(field.c_str());
  return ticks * 1e9 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long PeakRssKb(const std::string& pid) {
  std::ifstream status("/proc/" + pid + "/status");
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
  char work_template[] = "/tmp/qav-tmux-driver-XXXXXX";
  if (mkdtemp(work_template) == nullptr) Fail("mkdtemp failed");
  const std::string work = work_template;
  // The pane clears itself and waits for Enter, so the start is timed from
  // a known blank screen without the shell's own start-up in it.
  {
    std::ofstream script(work + "/run.sh");
    script << "cd " << ShellQuote(o.dir) << " || exit 1\n";
    for (const std::string& e : o.env) {
      const size_t eq = e.find('=');
      script << "export " << e.substr(0, eq) << "=" << ShellQuote(e.substr(eq + 1)) << "\n";
    }
    script << "printf '\\033[H\\033[2J'\nread x\nexec";
    for (const std::string& a : o.command) script << " " << ShellQuote(a);
    script << "\n";
  }
  int status = 0;
  {
    Tmux tmux(work, o.term);
    for (int round = 0; round < o.rounds; ++round) {
      tmux.Command("respawn-pane -k -t bench 'exec /bin/sh " + work + "/run.sh'");
      WaitBlank(tmux);
      const auto start = Clock::now();
      tmux.Command("send-keys -t bench Enter");
      WaitFor(tmux, o.ready, "the first screen");
      std::printf("startup_ms %.3f\n", MillisecondsSince(start));
      const std::string pid = tmux.Format("#{pane_pid}");
      if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
        Fail("tmux named no process for the pane: \"" + pid + "\"");
      if (!o.prepare.empty()) {
        for (const std::string& key : o.prepare) tmux.Command("send-keys -t bench " + key);
        WaitFor(tmux, o.prepared, "the prepared screen");
      }
      if (!o.press.empty() && o.count > 0) {
        const auto pressed = Clock::now();
        for (int i = 0; i < o.count; ++i) {
          if (o.step_target.empty()) {
            const std::string before = tmux.Screen();
            tmux.Command("send-keys -t bench " + o.press);
            WaitChanged(tmux, before, "a press");
          } else {
            const std::string shown = StepText(o.step_target, o.step_from + i * o.step_by);
            tmux.Command("send-keys -t bench " + o.press);
            WaitFor(tmux, {shown}, "the screen of a press");
          }
        }
        WaitFor(tmux, o.targets, "the target screen");
        std::printf("press_ms %.3f\n", MillisecondsSince(pressed));
      }
      if (!o.hold.empty() && o.seconds > 0) {
        const int presses = static_cast<int>(o.rate_hz * o.seconds);
        const auto period = std::chrono::duration<double>(1.0 / o.rate_hz);
        const double cpu_before = CpuNanoseconds(pid);
        const auto held = Clock::now();
        for (int i = 0; i < presses; ++i) {
          std::this_thread::sleep_until(held + std::chrono::duration_cast<Clock::duration>(period * i));
          tmux.Command("send-keys -t bench " + o.hold);
        }
        std::this_thread::sleep_until(held + std::chrono::duration_cast<Clock::duration>(period * presses));
        const double cpu = CpuNanoseconds(pid) - cpu_before;
        std::printf("hold_cpu_percent %.3f\n", 100.0 * cpu / (MillisecondsSince(held) * 1e6));
      }
      std::printf("peak_rss_kb %ld\n", PeakRssKb(pid));
      std::fflush(stdout);
      for (const std::string& key : o.quit) tmux.Command("send-keys -t bench " + key);
      const auto deadline = Clock::now() + std::chrono::seconds(3);
      while (!o.quit.empty() && tmux.Format("#{pane_dead}") != "1") {
        if (Clock::now() > deadline) {
          std::fprintf(stderr, "--- screen ---\n%s", tmux.Screen().c_str());
          std::fprintf(stderr, "tmux_driver: the program did not end on its quit keys\n");
          status = 1;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      if (status != 0) break;
    }
  }
  unlink((work + "/run.sh").c_str());
  unlink((work + "/tmux.conf").c_str());
  rmdir(work.c_str());
  return status;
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
  if (argc < 2) Fail("usage: tmux_driver screen|peak-rss [options] -- COMMAND [ARGS...]");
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
    else if (a == "--rounds") o.rounds = std::atoi(value("--rounds").c_str());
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
