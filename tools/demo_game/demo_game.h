// A synthetic game directory for trying the editor without the real game and
// for the tests' fixtures: a heretic.exe of exactly 717,239 bytes with every
// table at its default offset, and a small heretic.wad. The content is our
// own invention, not game data, but consistent: things refer to existing
// frames and sounds, frames to sprites, sprites to four-letter names inside
// the text section, and sounds to lumps the WAD holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qav::demo {

std::vector<uint8_t> BuildDemoExe();
std::vector<uint8_t> BuildDemoWad();
// Writes heretic.exe and heretic.wad into `directory` (created if missing).
// Returns false with a reason in *error.
bool WriteDemoGame(const std::string& directory, std::string* error);

// Building blocks for test fixtures.
class WadBuilder {
 public:
  WadBuilder& Add(const std::string& name, std::vector<uint8_t> data);
  std::vector<uint8_t> Build() const;  // "IWAD", count, directory at the end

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
// A PLAYPAL lump of one palette (768 bytes) from a generator.
std::vector<uint8_t> BuildPalette();

}  // namespace qav::demo
