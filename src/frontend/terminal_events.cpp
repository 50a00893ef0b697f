// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's input: everything it sent is read at once, parsed, and
// handed to the program; waiting blocks in poll.
#include "frontend/terminal_front_end.h"

#include <algorithm>
#include <chrono>
#include <csignal>

#include "host/host.h"

namespace qav {
namespace {

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

bool TerminalFrontEnd::ReadInput() {
  bool any = false;
  if (terminal_->Changed()) {
    TakeChange();
    any = true;
  }
  std::string bytes;
  if (terminal_->Read(&bytes)) any = true;
  std::vector<TerminalInput> parsed;
  const int64_t now = NowMs();
  parser_.Feed(bytes, now, &parsed);
  if (parser_.MsUntilExpiry(now) == 0) parser_.Expire(&parsed);
  TakeParsed(parsed);
  return any;
}

void TerminalFrontEnd::TakeParsed(std::vector<TerminalInput>& parsed) {
  for (TerminalInput& in : parsed) {
    // While the notice hides the screen, nothing typed or clicked may act
    // on what the user cannot see (an Esc would quit unseen). Ctrl+C, which
    // the notice offers, ends the program as SIGINT does: unwritten changes
    // go into the rescue patch.
    if (screen_hidden_) {
      if (in.kind == TerminalInput::Kind::Key && in.key == DosKey::Byte(3)) host::RequestTermination(SIGINT);
      continue;
    }
    switch (in.kind) {
      case TerminalInput::Kind::Key: pending_.push_back({Input::Kind::Key, in.key, {}, {}}); break;
      case TerminalInput::Kind::Paste: pending_.push_back({Input::Kind::Paste, {}, {}, std::move(in.paste)}); break;
      case TerminalInput::Kind::Mouse:
        for (const MousePost& p : mouse_.Feed(in.mouse)) pending_.push_back({Input::Kind::Mouse, {}, p, {}});
        break;
    }
  }
}

void TerminalFrontEnd::Deliver(EventSink& events) {
  // Everything that has come, in order: the keys waiting before the program
  // starts a wait are thrown away by it, as typed-ahead keys are under DOS.
  // The mouse driver hands its reports to the program one at a time; keys
  // after a mouse report wait for the next wait, so that the order holds.
  const bool keys = !pending_.empty() && pending_.front().kind != Input::Kind::Mouse;
  while (!pending_.empty() && (pending_.front().kind != Input::Kind::Mouse) == keys) {
    Input in = std::move(pending_.front());
    pending_.pop_front();
    if (in.kind == Input::Kind::Key) PushDosKey(events, in.key);
    else if (in.kind == Input::Kind::Paste) events.PastedText(in.paste);
    else if (in.mouse.wheel != 0) {
      events.Pointer(in.mouse.x, in.mouse.y, in.mouse.buttons);
      events.Wheel(in.mouse.wheel);
    } else {
      events.Pointer(in.mouse.x, in.mouse.y, in.mouse.buttons);
    }
  }
}

void TerminalFrontEnd::Wait(const DisplaySource& display, EventSink& events, int timeout_ms) {
  if (!terminal_) return;
  TakeBack();
  Present(display);
  host_clock_.Sync(events);
  if (pending_.empty() && !ReadInput()) {
    int wait_ms = host_clock_.WaitMs(timeout_ms);
    // An Esc waits no longer than the escape delay to learn whether it
    // stands alone.
    if (const int expiry = parser_.MsUntilExpiry(NowMs()); expiry >= 0) wait_ms = std::min(wait_ms, expiry + 1);
    // A termination signal or a change of the terminal's size ends the
    // wait at once.
    terminal_->Wait(wait_ms);
    if (host::CaughtTerminationSignal() != 0) return;
    ReadInput();
  }
  Deliver(events);
  host_clock_.Sync(events);
}

}  // namespace qav
