// qav.ini: assignments "key = value" that set the Settings, the table
// offsets of the version profile and the version index.
#include <cstdio>

#include "patch/config_file.h"
#include "patch/patch_file.h"
#include "patch/patch_internal.h"

namespace qav {

namespace {

// The line buffer holds 78 characters, the line feed and a terminating zero.
constexpr size_t kIniLineSize = 80;

// Stores the value of `key` if it is one of the known keys; false otherwise.
bool StoreSetting(GameContext& game, const std::string& key, const std::string& value) {
  Settings& s = game.settings;
  // Text values run up to the line feed; trailing blanks belong to them.
  std::string* const text_fields[] = {&s.pathname, &s.editname, &s.normalname,
                                      &s.wadname,  &s.params,   &s.patchdir};
  static const char* const kTextKeys[] = {"pathname", "editname", "normalname", "wadname", "params", "patchdir"};
  for (size_t i = 0; i < std::size(kTextKeys); ++i) {
    if (!EqualsNoCase(key, kTextKeys[i])) continue;
    std::string text = value.substr(0, value.find('\n'));
    if (text.size() >= Settings::kTextFieldSize) text.resize(Settings::kTextFieldSize - 1);
    *text_fields[i] = text;
    return true;
  }

  // The table offsets of game version 1.0, one key a table.
  for (const TableSpec& table : kTableCatalogue) {
    if (!EqualsNoCase(key, table.offsetKey)) continue;
    if (const auto v = ScanDecimal(value)) game.profiles[0].*table.offset = *v;
    return true;
  }

  // A value that can't be read leaves its setting as it was.
  if (EqualsNoCase(key, "version")) {
    // Only game version 1.0 (index 0) has a profile.
    if (const auto v = ScanDecimal(value); v && static_cast<int16_t>(*v) == 0) game.versionIndex = 0;
  } else if (EqualsNoCase(key, "size")) {
    if (const auto v = ScanDecimal(value)) s.size = *v;
  } else if (EqualsNoCase(key, "sbaddress")) {
    if (const auto v = ScanHex(value)) s.sbaddress = static_cast<uint16_t>(*v);
  } else if (EqualsNoCase(key, "sbirq")) {
    if (const auto v = ScanDecimal(value)) s.sbirq = static_cast<int16_t>(*v);
  } else if (EqualsNoCase(key, "sbdma")) {
    if (const auto v = ScanDecimal(value)) s.sbdma = static_cast<int16_t>(*v);
  } else {
    return false;
  }
  return true;
}

}  // namespace

void ReadIni(GameContext& game) {
  Machine& m = game.machine;
  auto file = DosFile::Open("qav.ini", "r");
  if (file == nullptr) {
    m.Print("qav.ini not found.\n");
    return;
  }
  std::string line, name, value;
  int16_t line_number = 0;
  while (ReadLine(line, kIniLineSize, line_number, *file) == 1) {
    const SplitResult split = SplitLine(line, name, value);
    if (split == SplitResult::Assignment && StoreSetting(game, name, value)) continue;
    // The messages carry no line end of their own: a split message and the
    // closing one stand on one line.
    switch (split) {
      case SplitResult::TwoWords:
      case SplitResult::SingleWord: m.Printf("Line %d: Invalid single-word line detected.", line_number); break;
      case SplitResult::NoName: m.Printf("Line %d: No value before equal sign.", line_number); break;
      case SplitResult::NoValue: m.Printf("Line %d: No value after equal sign.", line_number); break;
      case SplitResult::Assignment: break;
    }
    // A name was split off an assignment or a two-word line; after a split
    // error the whole line is shown.
    const bool named = split == SplitResult::Assignment || split == SplitResult::TwoWords;
    const std::string& shown = named ? name : line;
    m.Printf("Line %d: Cannot match variable \"%s\" in qav.ini!", line_number, shown.c_str());
    break;
  }
  file->Close();
}

}  // namespace qav
