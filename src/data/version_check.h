// SPDX-License-Identifier: GPL-2.0-or-later
// Which game version heretic.exe is, and whether its tables lie where that
// version's profile says: recognised by the size (and, where two versions
// share a size, by the MD5), then checked on the file before anything is
// read into the editor. A version whose text section's end is not
// published has it measured here.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "data/game_context.h"

namespace qav {

// The run of text-section strings at the start of `bytes` (at most
// `limit` bytes): each string's characters, its terminator and the zeros
// that pad it to its slot (TextSlotSize); it ends before the first slot
// that is not such a string, or that would pass the limit.
struct TextMeasure {
  int size = 0;     // bytes: whole slots
  int strings = 0;  // slots
};
TextMeasure MeasureTextSection(std::span<const uint8_t> bytes, int limit);

struct VersionFinding {
  enum class Kind : uint8_t {
    Known,        // versionIndex is set and the file bears its profile out
    UnknownSize,  // no version has the file's size (nor does qav.ini name one)
    Unsupported,  // a version recognised by its MD5 that has no profile yet
    Failed,       // the profile does not fit the file: `text` says why
  };
  Kind kind = Kind::UnknownSize;
  std::string text;  // the unsupported version's name, or why the check failed
};

// Recognises the version of the untouched executable `exe` (unless qav.ini
// named it) and sets versionIndex; measures its text section where the
// profile asks for it (the profile then holds the size and string count)
// and checks the profile's records. The versions of
// game.unsupportedVersions are refused by name.
VersionFinding RecogniseVersion(GameContext& game, DosFile& exe);

// Why the code pointer records of `exe` are not as the profile expects
// them (each holds the profile's constant bytes); empty when they are, or
// when the profile expects nothing.
std::string CheckCodePointers(const GameContext& game, DosFile& exe);

// The MD5 of the whole file, in lower-case hex; empty if it cannot be read.
std::string FileMd5(DosFile& file);

}  // namespace qav
