// SPDX-License-Identifier: GPL-2.0-or-later
// qav.ini: assignments "key = value" that set what the settings table
// (data/settings.h) declares, and the table offsets of the version profile.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>

#include "patch/config_file.h"
#include "patch/patch_file.h"
#include "patch/patch_internal.h"

namespace qav {

namespace {

// The line buffer keeps 4,095 characters of a line (its line feed among
// them, when it is that short) and a terminating zero: room for a path as
// long as the host takes, where DOS's lines held 79.
constexpr size_t kIniLineSize = 4096;

// Line numbers are counted in 64 bits and printed as such.
long long Long(int64_t n) { return static_cast<long long>(n); }

// A switch's word: on, yes or 1 is 1; off, no or 0 is 0 (letter case
// aside, blanks after it ignored); anything else none.
std::optional<int64_t> ScanSwitch(std::string_view value) {
  const size_t end = value.find_first_of(" \t\r\n");
  const std::string_view word = value.substr(0, end);
  for (const char* on : {"on", "yes", "1"})
    if (EqualsNoCase(word, on)) return 1;
  for (const char* off : {"off", "no", "0"})
    if (EqualsNoCase(word, off)) return 0;
  return std::nullopt;
}

// Stores the value of `key` if it is one of the known keys; false otherwise.
bool StoreSetting(GameContext& game, std::string_view key, std::string_view value) {
  for (const SettingSpec& setting : SettingTable()) {
    if (!EqualsNoCase(key, setting.key)) continue;
    if (setting.kind == SettingKind::Text) {
      // Text values run up to the line feed; trailing blanks belong to them.
      game.settings.*setting.text = std::string(value.substr(0, value.find('\n')));
      return true;
    }
    // A value that can't be read, or does not fit its setting, leaves the
    // setting as it was.
    std::optional<int64_t> v = ScanDecimal(value);
    if (setting.kind == SettingKind::OnOff) v = ScanSwitch(value);
    if (setting.kind == SettingKind::Hex) {
      const std::optional<uint32_t> hex = ScanHex(value);
      v = hex ? std::optional<int64_t>(*hex) : std::nullopt;
    }
    if (v && FitsIn(*v, setting.low, setting.high)) setting.set(game, *v);
    return true;
  }

  // The table offsets, one key a table, for whichever version the
  // executable turns out to be: they say where the tables lie in the
  // user's file. An offset
  // beyond 32 bits is held at the nearest 32-bit value, which lies outside
  // any executable: start-up then refuses it by its key instead of reading
  // the tables from wherever a wrapped value pointed.
  for (const TableSpec& table : kTableCatalogue) {
    if (!EqualsNoCase(key, table.offsetKey)) continue;
    if (const auto v = ScanDecimal(value))
      for (TableProfile& profile : game.profiles)
        profile.*table.offset = static_cast<int32_t>(std::clamp<int64_t>(*v, INT32_MIN, INT32_MAX));
    return true;
  }

  return false;
}

}  // namespace

bool ReadIni(GameContext& game) {
  Machine& m = game.machine;
  Status status;
  auto file = DosFile::Open("qav.ini", "r", &status);
  if (file == nullptr && status.code == OpenError::NotFound) {
    m.Print("qav.ini not found.\n");
    return true;
  }
  if (file == nullptr) {
    m.Print(ConsoleLine(FailureText("Error reading qav.ini.", status)) + "\n");
    return false;
  }
  LineInput input(*file);
  std::string_view line, name, value;
  int64_t line_number = 0;
  while (ReadLine(line, kIniLineSize, line_number, input) == 1) {
    const SplitResult split = SplitLine(line, name, value);
    if (split == SplitResult::Assignment && StoreSetting(game, name, value)) continue;
    // The messages carry no line end of their own: a split message and the
    // closing one stand on one line.
    switch (split) {
      case SplitResult::TwoWords:
      case SplitResult::SingleWord: m.Printf("Line %lld: Invalid single-word line detected.", Long(line_number)); break;
      case SplitResult::NoName: m.Printf("Line %lld: No value before equal sign.", Long(line_number)); break;
      case SplitResult::NoValue: m.Printf("Line %lld: No value after equal sign.", Long(line_number)); break;
      case SplitResult::Assignment: break;
    }
    // A name was split off an assignment or a two-word line; after a split
    // error the whole line is shown.
    const bool named = split == SplitResult::Assignment || split == SplitResult::TwoWords;
    const std::string_view shown = named ? name : line;
    m.Printf("Line %lld: Cannot match variable \"%.*s\" in qav.ini!", Long(line_number), static_cast<int>(shown.size()),
             shown.data());
    break;
  }
  // Settings read up to a failed read would be taken for the user's: the
  // run ends instead.
  if (!file->Failure().Ok()) {
    m.Print(ConsoleLine(FailureText("Error reading qav.ini.", file->Failure())) + "\n");
    return false;
  }
  file->Close();
  return true;
}

}  // namespace qav
