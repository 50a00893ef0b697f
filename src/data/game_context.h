// SPDX-License-Identifier: GPL-2.0-or-later
// Program-wide state of the game data model. The program's whole state is
// one object (Qav, in app/) built up by layers: GameContext here, then
// UiContext (ui/), PageContext (pages/), Qav (app/). Each subsystem's
// operations take the narrowest layer they need, by reference.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/tables.h"
#include "platform/dos.h"
#include "platform/machine.h"

namespace qav {

// Settings: the configuration values and file paths. Text fields are 80-byte
// buffers in the original design: they hold at most 79 characters.
struct Settings {
  static constexpr size_t kTextFieldSize = 80;
  std::string pathname;
  std::string editname;
  std::string normalname;
  std::string wadname;
  std::string params;
  std::string patchdir;
  int32_t size = 0;
  uint16_t sbaddress = 0x220;
  int16_t sbirq = 7;
  int16_t sbdma = -1;
};

// The three open game files.
struct GameFiles {
  std::unique_ptr<DosFile> wadFile;  // "rb"
  std::unique_ptr<DosFile> gameExe;  // "rb"
  std::unique_ptr<DosFile> editExe;  // "r+b"
  // The edit copy's lock, held from GetFiles to the end, also while the
  // game runs with the files closed.
  std::optional<FileLock> editLock;
  void CloseAll() {
    editExe.reset();
    wadFile.reset();
    gameExe.reset();
    editLock.reset();
  }
};

struct GameContext {
  explicit GameContext(Machine& m) : machine(m) {}
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;
  virtual ~GameContext() = default;

  Machine& machine;
  Settings settings;
  // Entry 0 of the version table, with the offsets qav.ini may have set.
  TableProfile profiles[kProfileCount]{};
  int16_t versionIndex = 0;
  TableProfile& Profile() { return profiles[versionIndex]; }
  const TableProfile& Profile() const { return profiles[versionIndex]; }
  GameTables tables;
  GameFiles files;
  std::string startDirectory;     // at most 65 characters
  std::string directoryArgument;  // empty, or ending in a path separator
  int16_t changesPending = 0;
};

}  // namespace qav
