// SPDX-License-Identifier: GPL-2.0-or-later
// The editor's key commands, declared once in one table (key_commands.cpp):
// the key, its name, its Help line, what it does and where it applies. The
// keyboard dispatch, the Help screen's key list and the tests that hold the
// README's and the manual page's key lists all read that table, so a new
// key is one line there.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ui/popups.h"

namespace qav {

struct Qav;

// A key as the keyboard delivers it: a character byte (letters in lower
// case; they match either case), or an extended key's scan code.
struct KeyCode {
  uint8_t code = 0;
  bool extended = false;
  constexpr bool operator==(const KeyCode&) const = default;
};
constexpr KeyCode CharKey(char c) { return {static_cast<uint8_t>(c), false}; }
constexpr KeyCode ScanKey(uint8_t scan_code) { return {scan_code, true}; }

// Where a command's key acts: on the editor pages (the main loop's
// dispatch), or in the frame viewer, which reads its own keys and is listed
// here for Help and the documentation.
enum class CommandPlace : uint8_t { Pages, Viewer };

struct Command {
  KeyCode key;
  // The key's name in Help, the README and the manual page ("Ctrl+Z", "F2").
  const char* name;
  // The Help screen's line; null for a key Help does not list (F1 itself,
  // the cursor keys, which its text names as a whole).
  const char* help;
  // The command; its result is the main loop pass's (1 quits). Null for a
  // key of the frame viewer.
  int16_t (*run)(Qav& qav);
  // The cursor bar comes off before the command runs (a popup or another
  // page opens, or the bar moves).
  bool clearsBar;
  CommandPlace place = CommandPlace::Pages;
};

std::span<const Command> Commands();
// The command of a key on the pages, or null (the key does nothing).
const Command* FindCommand(KeyCode key);
// The Help screen's key list, in the table's order.
std::vector<HelpLine> HelpLines();
// F1, and a click on the status bar's help label.
void ShowHelp(Qav& qav);

}  // namespace qav
