// Helpers for the end-to-end scripts, which are plain shell:
//   frontend_e2e_tool sound-played WAD LUMP RAWFILE
//     exit 0 when RAWFILE (unsigned 8-bit samples, as SDL's disk audio
//     driver writes them) holds the samples of sound lump LUMP of WAD as one
//     unbroken run; says where, or what was found instead.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/bytes.h"

namespace {

std::vector<uint8_t> ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool FindLump(const std::vector<uint8_t>& wad, const std::string& name, std::vector<uint8_t>* lump) {
  if (wad.size() < 12) return false;
  const uint32_t count = qav::ReadU32(&wad[4]);
  const uint32_t dir = qav::ReadU32(&wad[8]);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = dir + static_cast<size_t>(i) * 16;
    if (at + 16 > wad.size()) return false;
    char entry[9] = {};
    std::memcpy(entry, &wad[at + 8], 8);
    if (name != entry) continue;
    const uint32_t offset = qav::ReadU32(&wad[at]), size = qav::ReadU32(&wad[at + 4]);
    if (offset > wad.size() || size > wad.size() - offset) return false;
    lump->assign(wad.begin() + offset, wad.begin() + offset + size);
    return true;
  }
  return false;
}

int SoundPlayed(const char* wad_path, const char* lump_name, const char* raw_path) {
  std::vector<uint8_t> lump;
  if (!FindLump(ReadAll(wad_path), lump_name, &lump) || lump.size() < 8) {
    std::fprintf(stderr, "no sound lump %s in %s\n", lump_name, wad_path);
    return 2;
  }
  const size_t count = std::min<size_t>(qav::ReadU32(&lump[4]) & 0xFFFF, lump.size() - 8);
  const std::vector<uint8_t> samples(lump.begin() + 8, lump.begin() + 8 + static_cast<std::ptrdiff_t>(count));
  const std::vector<uint8_t> raw = ReadAll(raw_path);
  size_t best = 0, best_at = 0;
  for (size_t at = 0; at < raw.size(); ++at) {
    size_t n = 0;
    while (n < count && at + n < raw.size() && raw[at + n] == samples[n]) ++n;
    if (n > best) {
      best = n;
      best_at = at;
    }
    if (n == count) {
      std::printf("the %zu samples of %s were played from byte %zu of %s\n", count, lump_name, at, raw_path);
      return 0;
    }
  }
  std::fprintf(stderr, "%s (%zu bytes) does not hold the %zu samples of %s; the longest match is %zu samples at byte %zu\n",
               raw_path, raw.size(), count, lump_name, best, best_at);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "sound-played") == 0) return SoundPlayed(argv[2], argv[3], argv[4]);
  std::fprintf(stderr, "usage: %s sound-played WAD LUMP RAWFILE\n", argv[0]);
  return 2;
}
