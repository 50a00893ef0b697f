// SPDX-License-Identifier: GPL-2.0-or-later
// A small WAD writer: a directory of named lumps, and the two lump formats
// the editor reads (pictures in posts, and 8-bit sounds). The demo game and
// the tests' fixtures build their WADs with it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qav::demo {

class WadBuilder {
 public:
  WadBuilder& Add(const std::string& name, std::vector<uint8_t> data);
  // "IWAD" (or `kind`, "PWAD" for a mod's), count, directory at the end.
  std::vector<uint8_t> Build(const char* kind = "IWAD") const;

 private:
  std::vector<std::pair<std::string, std::vector<uint8_t>>> lumps_;
};

// A picture lump: columns[x] is a list of posts {top delta, pixels}.
struct PicturePost {
  uint8_t topDelta;
  std::vector<uint8_t> pixels;
};
std::vector<uint8_t> BuildPicture(int16_t width, int16_t height, int16_t left_offset,
                                  int16_t top_offset,
                                  const std::vector<std::vector<PicturePost>>& columns);
// A sound lump: format 3, rate, sample count, samples.
std::vector<uint8_t> BuildSoundLump(uint16_t rate_hz, const std::vector<uint8_t>& samples);

}  // namespace qav::demo
