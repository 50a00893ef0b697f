// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows console's key and mouse records as the bytes an xterm sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/console_input.h"

namespace qav {
namespace {

using namespace console_key;

// A modifier number is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl, so Home with Alt and Ctrl
// carries 1 + 2 + 4 = 7. Without modifiers the number is left out: F4 alone would not take the
// `1;2` that Shift gives it. Alt with a typed character puts an ESC before it instead.
TEST(ConsoleInputBytes, KeysAsAnXtermSendsThem) {
  const struct {
    const char* what;
    // `unit` is the UTF-16 code unit the record carries, 0 where it has none. It decides the text
    // when present ('A' with unit 'a' gives "a"); with 0 the virtual key has to be enough.
    uint16_t virtual_key, unit;
    uint32_t control_keys;
    std::string want;
  } cases[] = {
      {"a letter", 'A', 'a', 0, "a"},
      {"a capital", 'A', 'A', kShift, "A"},
      {"left Alt with a letter", 'X', 'x', kLeftAlt, "\033x"},
      {"right Alt alone is Alt too", 'X', 'x', kRightAlt, "\033x"},
      {"AltGr (right Alt and left Ctrl) types its character", 'Q', '@', kRightAlt | kLeftCtrl, "@"},
      {"Ctrl with a letter: the control byte Windows gives", 'C', 3, kLeftCtrl, "\x03"},
      {"Enter", 0x0D, '\r', 0, "\r"},
      {"Esc", 0x1B, 0x1B, 0, "\033"},
      {"Tab", 0x09, '\t', 0, "\t"},
      {"Shift+Tab", 0x09, '\t', kShift, "\033[Z"},
      {"a character beyond ASCII in UTF-8", 0xDE, 0xE9, 0, "\xc3\xa9"},
      {"PgDn", 0x22, 0, 0, "\033[6~"},
      {"PgUp with Ctrl", 0x21, 0, kRightCtrl, "\033[5;5~"},
      {"Up", 0x26, 0, 0, "\033[A"},
      {"Left with Shift", 0x25, 0, kShift, "\033[1;2D"},
      {"Home with Alt and Ctrl", 0x24, 0, kLeftAlt | kLeftCtrl, "\033[1;7H"},
      {"End", 0x23, 0, 0, "\033[F"},
      {"Insert", 0x2D, 0, 0, "\033[2~"},
      {"Delete with Shift", 0x2E, 0, kShift, "\033[3;2~"},
      {"F1", 0x70, 0, 0, "\033OP"},
      {"F4 with Shift", 0x73, 0, kShift, "\033[1;2S"},
      {"F5", 0x74, 0, 0, "\033[15~"},
      {"F6 (F5 + 2, the VT220's gap)", 0x75, 0, 0, "\033[17~"},
      {"F10 with Alt", 0x79, 0, kLeftAlt, "\033[21;3~"},
      {"F11", 0x7A, 0, 0, "\033[23~"},
      {"F12", 0x7B, 0, 0, "\033[24~"},
      // As wine reports them: the key without its control character.
      {"Esc without its character", 0x1B, 0, 0, "\033"},
      {"Enter without its character", 0x0D, 0, 0, "\r"},
      {"Backspace without its character", 0x08, 0, 0, "\b"},
      {"Shift+Tab without its character", 0x09, 0, kShift, "\033[Z"},
      {"Alt+Esc without its character", 0x1B, 0, kLeftAlt, "\033\033"},
      {"Shift alone sends nothing", 0x10, 0, kShift, ""},
      {"Ctrl alone sends nothing", 0x11, 0, kLeftCtrl, ""},
  };
  for (const auto& c : cases) {
    // A new object for each row, because it remembers things between calls (half a character,
    // buttons, part of a notch); no row can then depend on the one before.
    ConsoleInputBytes input;
    EXPECT_EQ(input.Key(c.virtual_key, c.unit, c.control_keys, 1), c.want) << c.what;
  }
}

TEST(ConsoleInputBytes, RepeatsAndCharactersInTwoHalves) {
  ConsoleInputBytes input;
  EXPECT_EQ(input.Key(0x22, 0, 0, 3), "\033[6~\033[6~\033[6~");
  EXPECT_EQ(input.Key('B', 'b', 0, 0), "b") << "a repeat count of 0 is one key";
  // U+1F600 comes as two records, the high surrogate first.
  EXPECT_EQ(input.Key(0, 0xD83D, 0, 1), "");
  // The halves join as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, sent as four UTF-8 bytes only now
  // that both are there.
  EXPECT_EQ(input.Key(0, 0xDE00, 0, 1), "\xf0\x9f\x98\x80");
  // The pair above used up the stored high half, so the same low unit has nothing to join.
  EXPECT_EQ(input.Key(0, 0xDE00, 0, 1), "") << "a low half without its high half is dropped";
}

// Reports count cells from 1, so column 4, row 2 is sent as 5;3. `M` ends a press or a move, `m` a
// release; a move adds 32 to the button, or gives 35 (32 + 3) with none held.
TEST(ConsoleInputBytes, MouseAsSgrReports) {
  // One object for all steps: each report is the difference from the buttons and cell the steps
  // before left, so rows cannot be reordered or dropped alone.
  ConsoleInputBytes input;
  const struct {
    // The record's bits are 1 left, 2 right, 4 middle, while the reports number left 0, middle 1,
    // right 2. Going from 2 to 4 is thus a press of 1 and a release of 2.
    uint32_t buttons, flags;
    int column, row;
    std::string want;
  } steps[] = {
      {0, 1, 4, 2, "\033[<35;5;3M"},             // a move with nothing held
      {0, 1, 4, 2, ""},                          // the same cell again
      {1, 0, 4, 2, "\033[<0;5;3M"},              // left down
      {1, 1, 6, 2, "\033[<32;7;3M"},             // dragged with it
      {3, 0, 6, 2, "\033[<2;7;3M"},              // right down too
      {2, 0, 6, 2, "\033[<0;7;3m"},              // left up
      {2, 4, 6, 2, ""},                          // the wheel turned by nothing
      {4, 0, 7, 2, "\033[<1;8;3M\033[<2;8;3m"},  // middle down, right up in one record
      {0, 0, -3, 0, "\033[<1;1;1m"},             // released outside the window: at its edge
  };
  int i = 0;
  for (const auto& s : steps) {
    EXPECT_EQ(input.Mouse(s.buttons, s.flags, s.column, s.row), s.want) << "step " << i;
    ++i;
  }
}

// A wheel record's button state: the amount turned in the high word, the
// buttons held in the low one.
uint32_t Wheeled(int amount, uint32_t held = 0) {
  // -120 becomes 0xFF88 in 16 bits and 0xFF880000 in the state; 120 with left held gives
  // 0x00780001. The shift is done unsigned and before the `|`, so `held` stays in the low word.
  return static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(amount))) << 16 | held;
}

// A notch is 120 and smaller turns add up: 40 + 40 + 40 sends one report, and 180 leaves 60 for
// the next. A turn the other way starts from zero: after 100, -100 and -20 make a full notch down,
// where a kept 100 would have cancelled it.
TEST(ConsoleInputBytes, WheelAsReports64And65) {
  constexpr uint32_t kMoved = 1, kWheeled = 4, kHWheeled = 8;
  // Shared by all steps, since the part notch, the held buttons and the last reported cell carry
  // over from row to row.
  ConsoleInputBytes input;
  const struct {
    const char* what;
    uint32_t buttons, flags;
    int column, row;
    std::string want;
  } steps[] = {
      {"a move", 0, kMoved, 4, 2, "\033[<35;5;3M"},
      {"a notch away from the user: up", Wheeled(120), kWheeled, 4, 2, "\033[<64;5;3M"},
      {"a notch towards the user: down", Wheeled(-120), kWheeled, 4, 2, "\033[<65;5;3M"},
      {"two notches in one record", Wheeled(-240), kWheeled, 4, 2, "\033[<65;5;3M\033[<65;5;3M"},
      {"left down", 1, 0, 4, 2, "\033[<0;5;3M"},
      {"a turn with left held is only the turn", Wheeled(120, 1), kWheeled, 4, 2, "\033[<64;5;3M"},
      {"left still held after it", 1, kMoved, 4, 2, ""},
      {"left up", 0, 0, 4, 2, "\033[<0;5;3m"},
      {"a third of a notch", Wheeled(40), kWheeled, 4, 2, ""},
      {"two thirds", Wheeled(40), kWheeled, 4, 2, ""},
      {"a whole notch, added up", Wheeled(40), kWheeled, 4, 2, "\033[<64;5;3M"},
      {"most of a notch up", Wheeled(100), kWheeled, 4, 2, ""},
      {"most of a notch down drops it", Wheeled(-100), kWheeled, 4, 2, ""},
      {"the rest of the notch down", Wheeled(-20), kWheeled, 4, 2, "\033[<65;5;3M"},
      {"a notch and a half, its half kept", Wheeled(180), kWheeled, 4, 2, "\033[<64;5;3M"},
      {"the other half", Wheeled(60), kWheeled, 4, 2, "\033[<64;5;3M"},
      {"sideways: nothing", Wheeled(120), kHWheeled, 4, 2, ""},
      {"sideways at another cell: not even a move", Wheeled(-120), kHWheeled, 6, 2, ""},
      {"a notch at another cell is reported there", Wheeled(120), kWheeled, 9, 7, "\033[<64;10;8M"},
      {"so the move back to the cell before is reported", 0, kMoved, 4, 2, "\033[<35;5;3M"},
      {"a notch outside the window: at its edge", Wheeled(-120), kWheeled, -2, 3, "\033[<65;1;4M"},
  };
  for (const auto& s : steps) EXPECT_EQ(input.Mouse(s.buttons, s.flags, s.column, s.row), s.want) << s.what;
}

}  // namespace
}  // namespace qav
