// SPDX-License-Identifier: GPL-2.0-or-later
// The WADs the game is run with, as one set of lumps: heretic.wad, then each
// PWAD named after -file in qav.ini's params (taken from the directory the
// game runs in), then each PWAD given to QAV itself with -file. A lump is
// looked up in the last WAD that has it, as the game does; sprites are
// looked up between a WAD's sprite markers where it has them. The frame
// viewer, the sound preview and the checks read lumps through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/wad_directory.h"
#include "platform/dos.h"

namespace qav {

struct GameContext;

// A lump found in the set: which WAD (0 is heretic.wad) and its entry.
struct LumpRef {
  size_t wad = 0;
  WadLump lump;
};

// A WAD left out of the set, and why ("is damaged: ...").
struct WadProblem {
  std::string path;
  std::string reason;
  // The text to show: the path and the reason.
  std::string Text() const { return path + " " + reason; }
};

class WadSet {
 public:
  struct Wad {
    std::string path;
    // The PWADs' own streams; heretic.wad's is the game files' wadFile.
    std::unique_ptr<DosFile> owned;
    DosFile* file = nullptr;
    WadDirectory directory;
  };

  // Forgets the set; the next Open reads it again (the game files were
  // opened anew, or the WADs named changed).
  void Reset() {
    opened_ = false;
    iwad_stream_ = nullptr;
    wads_.clear();
  }
  // Reads heretic.wad's and each PWAD's directory unless they are read
  // already (from the game files' wadFile as it is now). The WADs that
  // could not be read are left out; those not said before in this run, for
  // that reason, are added to `problems` (each is told once).
  void Open(GameContext& game, std::vector<WadProblem>* problems);

  // The lump whose name begins with `prefix` in the last WAD that has one.
  std::optional<LumpRef> Find(std::string_view prefix, LumpSpace space = LumpSpace::Any) const;
  // Up to `bytes` of the lump from `offset` bytes into it, never past its
  // end; the count read. Fewer than the lump holds there is a failure of
  // the WAD (its directory was checked against the file: the file was cut
  // short or could not be read), never the lump's end; `status`, when
  // given, then says why (Ok when every byte came).
  size_t Read(const LumpRef& ref, size_t offset, uint8_t* out, size_t bytes, Status* status = nullptr) const;
  const std::vector<Wad>& Wads() const { return wads_; }

 private:
  bool opened_ = false;
  const DosFile* iwad_stream_ = nullptr;  // the wadFile the set was read with
  std::vector<Wad> wads_;
  std::set<std::string> told_;
};

// The PWADs the game is run with: the words after -file in `params` up to
// the next word that begins with "-", each taken from the game's directory
// unless it is rooted; then QAV's own -file names, as they were given.
std::vector<std::string> PwadPaths(const GameContext& game);

// The directory the game runs in: `pathname`, or without one the directory
// that holds the game files (the edit copy's), taken from the start
// directory when relative; empty only when neither is known.
std::string GameDirectory(const GameContext& game);

// `path` from `directory` unless it is rooted (a separator or a drive first).
std::string PathFrom(const std::string& directory, const std::string& path);

}  // namespace qav
