// SPDX-License-Identifier: GPL-2.0-or-later
// Small game directories for the data and start-up tests, made inside the
// test: a game executable whose bytes all follow a pattern (so a table read
// from a wrong offset, or a byte too many or too few, shows) and a WAD that
// only has to exist.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/tables.h"
#include "support/test_support.h"

namespace qav::test {

// Byte i of a pattern executable. Neighbouring bytes differ and the pattern
// does not repeat every 256 bytes.
inline uint8_t PatternByte(size_t i, uint8_t seed = 0) {
  return static_cast<uint8_t>(i * 7 + i / 253 + seed);
}

inline std::vector<uint8_t> PatternExe(size_t size_bytes, uint8_t seed = 0) {
  std::vector<uint8_t> bytes(size_bytes);
  for (size_t i = 0; i < size_bytes; ++i) bytes[i] = PatternByte(i, seed);
  return bytes;
}

inline std::string AsString(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// heretic.wad and heretic.exe in `directory` ("" for the current one).
inline void WriteGameFiles(const std::string& directory, size_t exe_size = kHereticV10ExeSize,
                           uint8_t seed = 0) {
  const std::string prefix = directory.empty() ? "" : directory + "/";
  WriteFile(prefix + "heretic.wad", std::string("IWAD\0\0\0\0\x0c\0\0\0", 12));
  WriteFile(prefix + "heretic.exe", PatternExe(exe_size, seed));
}

// The byte ranges of the tables inside an executable of the profile, in
// file order: {offset, length}. The clipboard thing is not among them.
inline std::vector<std::pair<size_t, size_t>> TableRanges(const TableProfile& p) {
  auto range = [](int32_t offset, int count, int size) {
    return std::pair<size_t, size_t>(static_cast<size_t>(offset), static_cast<size_t>(count * size));
  };
  return {range(p.codePointerOffset, p.codePointerCount, p.codePointerSize),
          range(p.textOffset, p.textSectionSize, 1),
          range(p.spriteOffset, p.spriteCount, p.spriteSize),
          range(p.frameOffset, p.frameCount, p.frameSize),
          range(p.thingOffset, p.thingCount - 1, p.thingSize),
          range(p.ammoOffset, 2 * p.ammoCount, p.ammoSize),
          range(p.weaponOffset, p.weaponCount, p.weaponSize),
          range(p.soundOffset, p.soundCount, p.soundSize)};
}

}  // namespace qav::test
