// SPDX-License-Identifier: GPL-2.0-or-later
// The qav.ini settings table.
#include "data/settings.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <limits>
#include <type_traits>

#include "data/game_context.h"

namespace qav {

namespace {

// The field a setting lands in, in Settings or in the program's state.
template <typename T>
T& FieldOf(GameContext& game, T Settings::*field) {
  return game.settings.*field;
}
// The class in the member pointer's type picks the overload, so Number takes fields of Settings
// and fields of GameContext through the same call.
template <typename T>
T& FieldOf(GameContext& game, T GameContext::*field) {
  return game.*field;
}
// The const pair serves the getters, which see the game only as const.
template <typename T>
const T& FieldOf(const GameContext& game, T Settings::*field) {
  return game.settings.*field;
}
template <typename T>
const T& FieldOf(const GameContext& game, T GameContext::*field) {
  return game.*field;
}

// A number setting stored in `Field`; its range is the field's own unless
// given.
template <auto Field>
constexpr SettingSpec Number(const char* key, SettingKind kind, int64_t default_value, const char* about_label,
                   const char* help, int64_t low = 0, int64_t high = -1) {
  using T = std::remove_cvref_t<decltype(FieldOf(std::declval<GameContext&>(), Field))>;
  // The default arguments 0 and -1 form an empty range, which stands for "not given". An int16_t
  // field such as sbdma then accepts -32768 to 32767, which lets its default of -1 through, while
  // marks passes 0 and 1 and keeps them.
  if (low > high) {
    low = std::numeric_limits<T>::min();
    high = std::numeric_limits<T>::max();
  }
  // The values follow the member order of SettingSpec. Field is a template argument, so the
  // lambdas capture nothing and convert to plain function pointers. The setter narrows to T
  // without looking at the range: a caller must hold the value against low and high first.
  return {key,
          kind,
          default_value,
          low,
          high,
          nullptr,
          [](const GameContext& game) -> int64_t { return FieldOf(game, Field); },
          [](GameContext& game, int64_t value) { FieldOf(game, Field) = static_cast<T>(value); },
          about_label,
          help};
}

constexpr SettingSpec Text(const char* key, std::string Settings::*field, const char* about_label, const char* help) {
  // A text entry has neither getter nor setter, so code walking the table must look at the kind
  // before calling either; its range of 0 to 0 means nothing.
  return {key, SettingKind::Text, 0, 0, 0, field, nullptr, nullptr, about_label, help};
}

std::string VersionName(const GameContext& game) {
  // A negative index turns into a huge unsigned number, so the one comparison below rejects it
  // along with an index past the last profile; both give an empty name.
  const auto version = static_cast<size_t>(game.versionIndex);
  return std::string(version < game.profiles.size() ? game.profiles[version].name : "");
}

constexpr SettingSpec Version() {
  // Only a version with a profile is taken; named in qav.ini, it is not
  // taken from the executable's size (its checks still apply).
  SettingSpec s = Number<&GameContext::versionIndex>("version", SettingKind::Decimal, 0, "Version:",
                                                    "game version (0 Heretic v1.0, 1 Heretic v1.3)", 0,
                                                    kProfileCount - 1);
  // Replaces the setter made by Number, which would store the index alone; the getter stays as it
  // was.
  s.set = [](GameContext& game, int64_t value) {
    game.versionIndex = static_cast<int16_t>(value);
    game.versionConfigured = true;
  };
  s.shown = VersionName;
  return s;
}

// The About box shows its labelled settings in this order.
constexpr SettingSpec kSettings[] = {
    Version(),
    Text("editname", &Settings::editname, "EXE name:", "path of the edit copy"),
    Text("wadname", &Settings::wadname, "WAD name:", "path of the WAD"),
    Text("patchdir", &Settings::patchdir, "Patch directory:", "directory for patch files"),
    Number<&Settings::sbaddress>("sbaddress", SettingKind::Hex, 0x220, "SB Address:", "Sound Blaster base port"),
    Number<&Settings::sbirq>("sbirq", SettingKind::Decimal, 7, "SB IRQ:", "Sound Blaster interrupt line"),
    Number<&Settings::sbdma>("sbdma", SettingKind::Decimal, -1, "SB DMA channel:",
                             "Sound Blaster 8-bit DMA channel (-1: from BLASTER)"),
    Text("pathname", &Settings::pathname, nullptr, "game directory to change into before running the game"),
    Text("normalname", &Settings::normalname, nullptr, "path of the game executable"),
    Text("params", &Settings::params, nullptr, "parameters passed to the game; the previews use its -file PWADs"),
    Number<&Settings::size>("size", SettingKind::Decimal, 0, nullptr, "a further executable size accepted"),
    Text("nocheck", &Settings::nocheck, nullptr, "check rules to leave out, by name (k, -check)"),
    Number<&Settings::marks>("marks", SettingKind::OnOff, 0, nullptr,
                             "on: the values that differ from the untouched executable drawn in yellow", 0, 1),
};

}  // namespace

std::span<const SettingSpec> SettingTable() { return kSettings; }

const SettingSpec& Setting(std::string_view key) {
  // The key is compared by its characters, letter case included.
  for (const SettingSpec& s : kSettings)
    if (key == s.key) return s;
  // With assertions compiled out, an unknown key yields the first entry, the version.
  assert(false && "no such setting");
  return kSettings[0];
}

std::vector<std::string> ParameterWords(std::string_view params) {
  // Without a line end the search gives npos, and substr then keeps the whole text.
  const std::string_view text = params.substr(0, params.find_first_of("\r\n"));
  std::vector<std::string> words;
  size_t at = 0;
  while ((at = text.find_first_not_of(" \t", at)) != std::string_view::npos) {
    // The last word has no blank after it; min turns that npos into the text's length. For "-warp
    // 1" the words end at 5 and 7, and the next search from 7 finds nothing and ends the loop.
    const size_t end = std::min(text.find_first_of(" \t", at), text.size());
    words.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

void SetDefaultSettings(GameContext& game) {
  // The version's setter raises versionConfigured during this loop, so the flag can only be
  // cleared after it.
  for (const SettingSpec& s : kSettings) {
    if (s.kind == SettingKind::Text) (game.settings.*s.text).clear();
    else s.set(game, s.defaultValue);
  }
  // A default is no choice of version: the executable still tells it.
  game.versionConfigured = false;
}

std::string SettingShown(const GameContext& game, const SettingSpec& setting) {
  // This test comes first because the version is also a Decimal setting and would otherwise show
  // as its index.
  if (setting.shown != nullptr) return setting.shown(game);
  // Text has to be dealt with before the lines below, which call the getter.
  if (setting.kind == SettingKind::Text) return game.settings.*setting.text;
  if (setting.kind == SettingKind::OnOff) return setting.get(game) != 0 ? "on" : "off";
  // Room for the longest 64-bit decimal: 20 characters with the sign, and the terminator.
  char buffer[24];
  const int64_t value = setting.get(game);
  // An sbaddress of 544 comes out as "220".
  if (setting.kind == SettingKind::Hex) std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(value));
  else std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
  return buffer;
}

}  // namespace qav
