// SPDX-License-Identifier: GPL-2.0-or-later
// The qav.ini keys, declared once: each key's name, how its value is read,
// its default and accepted range, where it lands, its About box label and a
// line of help. The qav.ini reader, the defaults, the About box and the
// tests that hold the README's and the manual page's key lists read this
// table; a new key is one line in settings.cpp. The table offsets' keys are
// the table catalogue's (tables.h), one a table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qav {

struct GameContext;

// Settings: the configuration values and file paths. Text fields were
// 80-byte buffers in the original design; paths and the game's parameters
// are now as long as the host takes. The values start as the settings
// table's defaults (GameContext sets them).
struct Settings {
  std::string pathname;
  std::string editname;
  std::string normalname;
  std::string wadname;
  std::string params;
  std::string patchdir;
  // The check rules turned off, by name.
  std::string nocheck;
  int32_t size = 0;
  uint16_t sbaddress = 0;
  int16_t sbirq = 0;
  int16_t sbdma = 0;
  // 1: the pages draw the values that differ from the untouched
  // executable in kMarkAttr.
  int16_t marks = 0;
};

// How a key's value is read: text is the rest of the line (trailing blanks
// kept); numbers are decimal ("%d", "%ld") or
// hexadecimal ("%x"); a switch is on or off (also yes/no, 1/0), letter
// case aside, and is held as 1 or 0. A value that does not read, or lies
// outside the key's range, leaves the setting as it was.
enum class SettingKind : uint8_t { Text, Decimal, Hex, OnOff };

struct SettingSpec {
  const char* key;
  SettingKind kind;
  int64_t defaultValue;  // text settings start empty
  int64_t low, high;
  // Where the value lands: a text field of Settings, or a number read and
  // stored through these.
  std::string Settings::* text;
  int64_t (*get)(const GameContext& game);
  void (*set)(GameContext& game, int64_t value);
  // The About box's label for it, or null; the box lists them in the
  // table's order.
  const char* aboutLabel;
  const char* help;
  // The value as the About box shows it, where it is not the number itself
  // (the version's name); null: the value as read.
  std::string (*shown)(const GameContext& game) = nullptr;
};

std::span<const SettingSpec> SettingTable();
// The key's entry; the key must be in the table.
const SettingSpec& Setting(std::string_view key);
// Every setting at its default.
void SetDefaultSettings(GameContext& game);

// The game's parameters as its argument words: blanks and tabs separate
// them (runs of them make no empty word), and a CR or LF ends them. The
// game is run with these words, and the previews read its -file PWADs from
// them, so the two always agree.
std::vector<std::string> ParameterWords(std::string_view params);
// The value as the About box shows it: a text as it is, a hexadecimal
// number in capitals without a prefix ("220"), a decimal one as "%d".
std::string SettingShown(const GameContext& game, const SettingSpec& setting);

}  // namespace qav
