// SPDX-License-Identifier: GPL-2.0-or-later
// Program-wide state of the game data model. The program's whole state is
// one object (Qav, in app/) built up by layers: GameContext here, then
// UiContext (ui/), PageContext (pages/), Qav (app/). Each subsystem's
// operations take the narrowest layer they need, by reference.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/settings.h"
#include "data/tables.h"
#include "data/wad_set.h"
#include "platform/dos.h"
#include "platform/machine.h"

namespace qav {

// The three open game files.
struct GameFiles {
  std::unique_ptr<DosFile> wadFile;  // "rb"
  std::unique_ptr<DosFile> gameExe;  // "rb"
  std::unique_ptr<DosFile> editExe;  // "r+b"
  // The edit copy's lock, held from GetFiles to the end, also while the
  // game runs with the files closed.
  std::optional<FileLock> editLock;
  // heretic.wad and the PWADs as one set of lumps, read at their first use;
  // it reads heretic.wad through wadFile, so it is forgotten with it.
  WadSet wads;
  void CloseWad() {
    wads.Reset();
    wadFile.reset();
  }
  void CloseAll() {
    wads.Reset();
    editExe.reset();
    wadFile.reset();
    gameExe.reset();
    editLock.reset();
  }
};

struct GameContext {
  explicit GameContext(Machine& m) : machine(m) { SetDefaultSettings(*this); }
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;
  virtual ~GameContext() = default;

  Machine& machine;
  Settings settings;
  // The version table, with the offsets qav.ini may have set and, for a
  // version whose text section is measured, the measured size.
  std::array<TableProfile, kProfileCount> profiles = kVersionProfiles;
  int16_t versionIndex = 0;
  // qav.ini named the version: it is not taken from heretic.exe's size.
  bool versionConfigured = false;
  // The versions refused by name (recognised by their MD5).
  std::span<const UnsupportedVersion> unsupportedVersions = kUnsupportedVersions;
  // Why the Pointer page and patches' Pointer blocks are refused (the code
  // pointer records do not hold the version's constant bytes); empty when
  // they are offered.
  std::string pointersRefused;
  TableProfile& Profile() { return profiles[static_cast<size_t>(versionIndex)]; }
  const TableProfile& Profile() const { return profiles[static_cast<size_t>(versionIndex)]; }
  GameTables tables;
  GameFiles files;
  std::string startDirectory;     // at most 65 characters
  std::string directoryArgument;  // empty, or ending in a path separator
  // The PWADs given on the command line with -file, as they were written.
  std::vector<std::string> fileArguments;
  int16_t changesPending = 0;
};

}  // namespace qav
