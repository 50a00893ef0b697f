// SPDX-License-Identifier: GPL-2.0-or-later
// The host's terminal under a full-screen front end: the terminal of
// standard input and output on Linux and the other Unixes, the console on
// Windows. The front end sends it the bytes of its screens and reads the
// bytes of its keys and mouse reports (on Windows, the bytes an xterm sends
// for the console's key and mouse records); this layer only puts the
// terminal in the modes that needs and puts it back, on every way the
// program may end.
// Like host.h, this header names no header of a particular host.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qav::host {

struct TerminalSize {
  int rows = 0;
  int columns = 0;
};

// The terminal taken over by a full-screen front end, while this object
// lives. In raw mode every key arrives as the bytes it sends (Ctrl+C,
// Ctrl+Z, Ctrl+S and Ctrl+\\ too: no key raises a signal, stops the output
// or is echoed) and the bytes sent go out unchanged.
//
// `enter` is sent when the terminal is taken, and again whenever it is
// taken back (after a child program or a stop); `leave` is sent before the
// terminal's own modes are put back: when the object is destroyed, when the
// terminal is lent to a child program, when the program is stopped from
// outside (SIGTSTP), when it crashes, and when it calls exit without
// destroying it. So the shell always gets its terminal as it left it.
//
// One terminal at a time: signals reach it through process-wide state.
class Terminal {
 public:
  // Whether the terminal can be taken: standard input and output both are
  // the terminal (on Windows, a console that takes control sequences);
  // false with the reason in *why when not.
  static bool Available(std::string* why);
  // Saves the terminal's modes and puts it in raw mode; nullptr with
  // *error when it is no terminal or is held already.
  static std::unique_ptr<Terminal> Take(std::string enter, std::string leave, std::string* error);
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  ~Terminal();

  // Sends all of `bytes` (as far as a terminal that went away takes them).
  void Write(std::string_view bytes);
  // Appends every byte the terminal has sent so far, without waiting;
  // whether any came.
  bool Read(std::string* bytes);
  // Until the terminal has something to read, a termination signal is
  // caught, the terminal changed (Changed) or `timeout_ms` have passed. A
  // terminal that hung up makes it wait the whole time, so that a program
  // left without one does not spin.
  void Wait(int timeout_ms);
  // The size in character cells; empty when the terminal does not say.
  std::optional<TerminalSize> Size() const;
  // Whether, since the last call, the terminal's size changed or the
  // program came back from a stop: what it shows must be drawn afresh.
  bool Changed();

  // A child program gets the terminal in its own modes (`leave` sent);
  // TakeBack makes it raw again and sends `enter`. Nothing is read in
  // between: what the child leaves unread waits for the next Read.
  void Lend();
  void TakeBack();

 private:
  Terminal() = default;
};

}  // namespace qav::host
