// SPDX-License-Identifier: GPL-2.0-or-later
// A small driver for the window timings of scripts/bench, on an X server
// (Xvfb): it starts the program, finds its window by title, types into it
// through the XTEST extension and learns from the DAMAGE extension when
// the window has been drawn on. A press is timed from its key to the last
// drawing in answer to it: the last damage before the window has had none
// for --quiet-ms (default 30).
//
//   window_driver [options] -- COMMAND [ARGS...]
//     Prints:
//       window_size        WIDTHxHEIGHT of the window found
//       press_ms           --count presses of --press, each timed alone, the
//                          next sent once the one before has been drawn;
//                          with --back KEY, that key is sent (not timed)
//                          after each press, and awaited likewise
//       hold_cpu_percent   CPU time of the program, all its threads, while
//                          --hold is sent at --rate presses a second for
//                          --seconds
//     one line per press for press_ms, one for the rest.
//     Options: --title TEXT (the window's), --env NAME=VALUE, --dir DIR,
//     --prepare KEY (sent and awaited once the window is drawn), --press
//     KEY, --back KEY, --count N, --hold KEY, --rate HZ, --seconds S,
//     --quit KEY, --quiet-ms MS. Keys are X keysym names (Next, space,
//     Escape, F3, q).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "process_cpu.h"

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "window_driver: %s\n", message.c_str());
  std::exit(1);
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Options {
  std::string title, dir = ".";
  std::vector<std::string> env, prepare, quit;
  std::string press, back, hold;
  int count = 0, quiet_ms = 30;
  double rate_hz = 30, seconds = 0;
  std::vector<std::string> command;
};

double CpuNanoseconds(pid_t pid) {
  const std::optional<double> ns = bench::CpuNanoseconds(pid);
  if (!ns) Fail("process " + std::to_string(pid) + " is gone");
  return *ns;
}

Window FindWindow(Display* dpy, Window w, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(dpy, w, &name) != 0 && name != nullptr) {
    const bool match = title == name;
    XFree(name);
    if (match) return w;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(dpy, w, &root, &parent, &children, &n) != 0) {
    for (unsigned i = 0; i < n && found == 0; ++i) found = FindWindow(dpy, children[i], title);
    if (children != nullptr) XFree(children);
  }
  return found;
}

class Driver {
 public:
  explicit Driver(const Options& o) : o_(o) {
    dpy_ = XOpenDisplay(nullptr);
    if (dpy_ == nullptr) Fail("cannot open the X display");
    // Windows come and go while the tree is searched (SDL makes some of its
    // own); asking about one that has gone is no failure.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    int error_base = 0, major = 0, minor = 0;
    if (!XDamageQueryExtension(dpy_, &damage_event_, &error_base)) Fail("the X server has no DAMAGE extension");
    if (!XTestQueryExtension(dpy_, &error_base, &error_base, &major, &minor)) Fail("the X server has no XTEST");
    // The pointer off the window, so that it draws no mouse pointer of its own.
    XTestFakeMotionEvent(dpy_, -1, 0, 0, CurrentTime);
    XFlush(dpy_);
    pid_ = fork();
    if (pid_ < 0) Fail("fork failed");
    if (pid_ == 0) {
      if (chdir(o.dir.c_str()) != 0) _exit(126);
      // What the program prints would mix with the figures, and SDL's
      // complaints about a window gone at the end say nothing here.
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      for (const std::string& e : o.env) putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> argv;
      for (const std::string& a : o.command) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    // The window shown, once it is: SDL may make its window again when its
    // renderer needs another kind (OpenGL), so the first one found can go.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    XWindowAttributes a{};
    for (;;) {
      window_ = FindWindow(dpy_, DefaultRootWindow(dpy_), o.title);
      if (window_ != 0 && XGetWindowAttributes(dpy_, window_, &a) != 0 && a.map_state == IsViewable) break;
      if (Clock::now() > deadline || waitpid(pid_, nullptr, WNOHANG) == pid_) Fail("no window titled " + o.title);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XDamageCreate(dpy_, window_, XDamageReportRawRectangles);
    std::printf("window_size %dx%d\n", a.width, a.height);
    // Until it has drawn its first picture and gone quiet.
    XSetInputFocus(dpy_, window_, RevertToParent, CurrentTime);
    Settle(500);
  }
  ~Driver() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    XCloseDisplay(dpy_);
  }

  pid_t Pid() const { return pid_; }

  void Key(const std::string& name) {
    const KeySym sym = XStringToKeysym(name.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy_, sym);
    if (code == 0) Fail("no key " + name);
    XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
    XFlush(dpy_);
  }

  // Damage events within `ms`; the time of the last one, if any came.
  bool Drain(int ms, Clock::time_point* last) {
    bool any = false;
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      while (XPending(dpy_) > 0) {
        XEvent e;
        XNextEvent(dpy_, &e);
        if (e.type == damage_event_ + XDamageNotify) {
          any = true;
          *last = Clock::now();
        }
      }
      const auto left = until - Clock::now();
      if (left <= Clock::duration::zero()) return any;
      // Xlib may hold events it has read already, which poll does not see;
      // so a look each millisecond.
      pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
      poll(&p, 1, 1);
    }
  }

  // Until the window has had no drawing for `quiet_ms`; *last is the time
  // of the last drawing, when there was one.
  void Settle(int quiet_ms, Clock::time_point* last) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Drain(quiet_ms, last))
      if (Clock::now() > deadline) Fail("the window never stopped drawing");
  }
  void Settle(int quiet_ms) {
    Clock::time_point last;
    Settle(quiet_ms, &last);
  }

  // Sends a key and waits for the drawing it causes to end; its time.
  double Timed(const std::string& key) {
    const auto sent = Clock::now();
    Key(key);
    Clock::time_point last = sent;
    const auto deadline = sent + std::chrono::seconds(10);
    while (!Drain(1, &last))
      if (Clock::now() > deadline) Fail("nothing was drawn after " + key);
    Settle(o_.quiet_ms, &last);
    return Milliseconds(last - sent);
  }

  bool WaitEnd(int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < deadline) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

 private:
  const Options& o_;
  Display* dpy_ = nullptr;
  int damage_event_ = 0;
  pid_t pid_ = -1;
  Window window_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  int i = 1;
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
    if (a == "--title") o.title = value("--title");
    else if (a == "--dir") o.dir = value("--dir");
    else if (a == "--env") o.env.push_back(value("--env"));
    else if (a == "--prepare") o.prepare.push_back(value("--prepare"));
    else if (a == "--press") o.press = value("--press");
    else if (a == "--back") o.back = value("--back");
    else if (a == "--count") o.count = std::atoi(value("--count").c_str());
    else if (a == "--hold") o.hold = value("--hold");
    else if (a == "--rate") o.rate_hz = std::atof(value("--rate").c_str());
    else if (a == "--seconds") o.seconds = std::atof(value("--seconds").c_str());
    else if (a == "--quit") o.quit.push_back(value("--quit"));
    else if (a == "--quiet-ms") o.quiet_ms = std::atoi(value("--quiet-ms").c_str());
    else Fail("unknown option " + a);
  }
  if (o.command.empty() || o.title.empty()) Fail("usage: window_driver --title TEXT [options] -- COMMAND [ARGS...]");
  signal(SIGPIPE, SIG_IGN);
  Driver d(o);
  for (const std::string& key : o.prepare) {
    d.Key(key);
    d.Settle(200);
  }
  for (int n = 0; n < o.count; ++n) {
    std::printf("press_ms %.3f\n", d.Timed(o.press));
    if (!o.back.empty()) d.Timed(o.back);
  }
  if (!o.hold.empty() && o.seconds > 0) {
    const int presses = static_cast<int>(o.rate_hz * o.seconds);
    const auto period = std::chrono::duration<double>(1.0 / o.rate_hz);
    const double cpu_before = CpuNanoseconds(d.Pid());
    const auto held = Clock::now();
    Clock::time_point last;
    for (int k = 0; k <= presses; ++k) {
      const auto when = held + std::chrono::duration_cast<Clock::duration>(period * k);
      while (Clock::now() < when) d.Drain(std::max(1, static_cast<int>(Milliseconds(when - Clock::now()))), &last);
      if (k < presses) d.Key(o.hold);
    }
    const double cpu = CpuNanoseconds(d.Pid()) - cpu_before;
    std::printf("hold_cpu_percent %.3f\n", 100.0 * cpu / (Milliseconds(Clock::now() - held) * 1e6));
  }
  std::fflush(stdout);
  for (const std::string& key : o.quit) {
    d.Key(key);
    d.Settle(100);
  }
  if (!o.quit.empty() && !d.WaitEnd(3000)) Fail("the program did not end on its quit keys");
  return 0;
}
