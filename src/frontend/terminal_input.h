// SPDX-License-Identifier: GPL-2.0-or-later
// What the terminal's keys and mouse reports become on the emulated PC.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/dos_key.h"

namespace qav {

// A mouse report in xterm's encodings (the X10 form ESC [ M b x y, or the
// SGR form ESC [ < b ; x ; y M/m); column and row count from 0.
struct TerminalMouseReport {
  enum class Action : uint8_t { Press, Release, Move, Wheel };
  Action action = Action::Move;
  // 0 left, 1 middle, 2 right; -1 for a release that names no button (the
  // X10 form) and for a move with no button held. For the wheel (buttons
  // 64 and 65 of the reports): -1 up, 1 down.
  int button = -1;
  int column = 0, row = 0;
  bool operator==(const TerminalMouseReport&) const = default;
};

// One thing the terminal's input bytes say: a key, text pasted while the
// terminal's bracketed paste was on (code page 437 bytes; a line end is
// Enter, other control characters are left out), or a mouse report.
struct TerminalInput {
  enum class Kind : uint8_t { Key, Paste, Mouse };
  Kind kind = Kind::Key;
  DosKey key;
  std::string paste;
  TerminalMouseReport mouse;

  static TerminalInput Key(DosKey k) { return {Kind::Key, k, {}, {}}; }
  static TerminalInput Paste(std::string text) { return {Kind::Paste, {}, std::move(text), {}}; }
  static TerminalInput Mouse(TerminalMouseReport m) { return {Kind::Mouse, {}, {}, m}; }
  bool operator==(const TerminalInput&) const = default;
};

// Turns the bytes a terminal sends into keys, pastes and mouse reports, as
// a PC keyboard would give the keys. Esc followed by another byte within
// the escape delay is Alt with that key: an Alt chord is the extended key
// DOS gives for it, never an Esc. Escape sequences are read to their end;
// those of no known key (replies to queries, keys with modifiers DOS does
// not report) give nothing. Only an Esc with nothing after it is Esc.
//
// Bytes that may be the start of something longer are held until more
// arrive or the delay runs out (Expire); no time is read here, the caller
// passes it in.
class TerminalInputParser {
 public:
  static constexpr int kEscapeDelayMs = 25;
  // How long a paste may pause before what has come of it is taken as all.
  static constexpr int kPasteDelayMs = 1000;
  // A paste is cut at this length: no prompt takes more.
  static constexpr size_t kMaxPasteBytes = 4096;

  void Feed(std::string_view bytes, int64_t now_ms, std::vector<TerminalInput>* out);
  // The held bytes are all there is: a lone Esc is Esc, a cut-off sequence
  // is dropped, an unfinished paste is delivered.
  void Expire(std::vector<TerminalInput>* out);
  // Milliseconds until Expire is due, or -1 when nothing is held.
  int MsUntilExpiry(int64_t now_ms) const;

 private:
  // Parses one item at the start of held_; returns the bytes it used, or 0
  // when more bytes are needed (never when `complete`).
  size_t ParseOne(std::string_view s, bool complete, std::vector<TerminalInput>* out);
  size_t ParsePaste(std::string_view s, bool complete, std::vector<TerminalInput>* out);
  void Drain(bool complete, std::vector<TerminalInput>* out);

  std::string held_;
  bool in_paste_ = false;
  std::string paste_;  // raw bytes of the paste so far
  int64_t last_byte_ms_ = 0;
};

// All of `bytes` parsed at once, as if nothing more followed them.
std::vector<TerminalInput> ParseTerminalInput(std::string_view bytes);

// A driver-coordinate mouse report.
struct MousePost {
  uint16_t x, y, buttons;
  int wheel = 0;  // steps the wheel turned there (negative up), else 0
  bool operator==(const MousePost&) const = default;
};

// Turns the terminal's mouse reports into the driver's. Drag reports are
// trusted for the place only: the buttons held are tracked here from the
// presses and releases. Cells become driver units of 8 x 8 (column * 8,
// row * 8).
// A terminal larger than the PC's screen reports cells the screen does not
// have: presses, clicks and moves there are ignored (a click below the
// status bar must not count as one on it), and a button held from the
// screen and let go outside it is let go where the pointer last was on it.
class TerminalMouse {
 public:
  std::vector<MousePost> Feed(const TerminalMouseReport& report);
  // The size of the PC's screen in cells (80 x 50 until told otherwise).
  void SetScreenSize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
  }
  uint16_t Buttons() const { return buttons_; }
  void Reset() { buttons_ = 0; }
  // Lets go of every held button where the pointer is (nothing if none is
  // held): for when the screen goes out of sight with a button down.
  std::vector<MousePost> ReleaseAll();

 private:
  uint16_t buttons_ = 0;
  uint16_t x_ = 0, y_ = 0;
  bool any_ = false;
  int columns_ = 80, rows_ = 50;
};

}  // namespace qav
