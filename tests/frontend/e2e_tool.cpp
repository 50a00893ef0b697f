// SPDX-License-Identifier: GPL-2.0-or-later
// Helpers for the end-to-end scripts, which are plain shell:
//   frontend_e2e_tool sound-played WAD LUMP RAWFILE
//     exit 0 when RAWFILE (unsigned 8-bit samples, as SDL's disk audio
//     driver writes them) holds the samples of sound lump LUMP of WAD as one
//     unbroken run; says where, or what was found instead.
//   frontend_e2e_tool long-sound WAD LUMP
//     makes sound lump LUMP of WAD 60,000 samples long (5.4 s at 11,025 Hz),
//     so that a script can act while it plays: the new lump goes at the end
//     of the file and the directory entry points there.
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

int LongSound(const char* wad_path, const char* lump_name) {
  std::vector<uint8_t> wad = ReadAll(wad_path);
  if (wad.size() < 12) return 2;
  const uint32_t count = qav::ReadU32(&wad[4]);
  const uint32_t dir = qav::ReadU32(&wad[8]);
  constexpr uint32_t kSamples = 60000;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = dir + static_cast<size_t>(i) * 16;
    if (at + 16 > wad.size()) break;
    char entry[9] = {};
    std::memcpy(entry, &wad[at + 8], 8);
    if (std::string(lump_name) != entry) continue;
    // Format 3, 11,025 Hz, the count, then a slow triangle wave.
    std::vector<uint8_t> lump(8 + kSamples);
    qav::WriteU16(&lump[0], 3);
    qav::WriteU16(&lump[2], 11025);
    qav::WriteU32(&lump[4], kSamples);
    for (uint32_t k = 0; k < kSamples; ++k) lump[8 + k] = static_cast<uint8_t>(64 + (k % 128 < 64 ? k % 64 : 63 - k % 64) * 2);
    qav::WriteU32(&wad[at], static_cast<uint32_t>(wad.size()));
    qav::WriteU32(&wad[at + 4], static_cast<uint32_t>(lump.size()));
    wad.insert(wad.end(), lump.begin(), lump.end());
    std::ofstream out(wad_path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(wad.data()), static_cast<std::streamsize>(wad.size()));
    return out ? 0 : 1;
  }
  std::fprintf(stderr, "no lump %s in %s\n", lump_name, wad_path);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "sound-played") == 0) return SoundPlayed(argv[2], argv[3], argv[4]);
  if (argc == 4 && std::strcmp(argv[1], "long-sound") == 0) return LongSound(argv[2], argv[3]);
  std::fprintf(stderr, "usage: %s sound-played WAD LUMP RAWFILE | long-sound WAD LUMP\n", argv[0]);
  return 2;
}
