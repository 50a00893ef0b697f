// The terminal's input: everything it sent is read at once and handed to
// the program one key or mouse event a wait; waiting blocks in poll.
#include "frontend/terminal_front_end.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include <curses.h>

#include "platform/host.h"

namespace qav {

bool TerminalFrontEnd::ReadInput() {
  bool any = false;
  for (;;) {
    wint_t ch = 0;
    const int r = wget_wch(stdscr, &ch);
    if (r == ERR) break;
    any = true;
    const int code = static_cast<int>(ch);
    if (r == KEY_CODE_YES && code == KEY_RESIZE) {
      shown_.reset();
      too_small_shown_ = false;
      clearok(curscr, TRUE);
      continue;
    }
    if (r == KEY_CODE_YES && code == KEY_MOUSE) {
      MEVENT event{};
      // While the notice hides the screen, nothing typed or clicked may act
      // on what the user cannot see (an Esc would quit unseen).
      if (getmouse(&event) == OK && !screen_hidden_)
        for (const MousePost& p : mouse_.Feed(event.bstate, event.x, event.y))
          pending_.push_back({Input::Kind::Mouse, {}, p});
      continue;
    }
    if (screen_hidden_) continue;
    const DosKey k = MapCursesKey(code, r == KEY_CODE_YES);
    if (k.kind != DosKey::Kind::None) pending_.push_back({Input::Kind::Key, k, {}});
  }
  return any;
}

void TerminalFrontEnd::Deliver(EventSink& events) {
  // One input a wait: the program reads the keyboard and the mouse state
  // between waits and throws away keys typed before it starts waiting, so a
  // burst read at once (a paste, keys typed during a repaint, a quick double
  // click) must reach it piece by piece.
  if (pending_.empty()) return;
  const Input in = pending_.front();
  pending_.pop_front();
  if (in.kind == Input::Kind::Key) PushDosKey(events, in.key);
  else events.Pointer(in.mouse.x, in.mouse.y, in.mouse.buttons);
}

void TerminalFrontEnd::Wait(const DisplaySource& display, EventSink& events, int timeout_ms) {
  if (!open_) return;
  TakeBack();
  Present(display);
  host_clock_.Sync(events);
  if (pending_.empty() && !ReadInput()) {
    // A termination signal wakes the wait at once (its descriptor is -1,
    // and so left out, when no signals are caught).
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {host::TerminationWakeDescriptor(), POLLIN, 0}};
    const int wait_ms = host_clock_.WaitMs(timeout_ms);
    const int n = poll(fds, 2, wait_ms);
    if (host::CaughtTerminationSignal() != 0) return;
    const bool got = ReadInput();
    const bool gone = (n < 0 && errno != EINTR) || (n > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0);
    // A terminal that hung up answers every poll at once and sends nothing;
    // the wait still lasts its time so the program does not spin.
    if (!got && gone) usleep(static_cast<useconds_t>(wait_ms) * 1000);
  }
  Deliver(events);
  host_clock_.Sync(events);
}

}  // namespace qav
