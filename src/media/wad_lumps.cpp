// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <cstring>

#include "media/media.h"
#include "platform/bytes.h"

namespace qav {

namespace {
constexpr size_t kDirectoryEntryBytes = 16;
constexpr size_t kNameBytes = 8;
}  // namespace

int16_t FindLump(UiContext& ui, const std::string& name, LumpEntry& entry) {
  DosFile* wad = ui.files.wadFile.get();
  if (wad == nullptr) return 0;
  uint8_t header[8];
  if (!wad->Seek(4) || wad->Read(header, sizeof header) != sizeof header) return 0;
  const int32_t count = ReadS32(header);
  const int32_t directory = ReadS32(header + 4);
  if (directory < 0 || !wad->Seek(directory)) return 0;
  // A name longer than a directory name can never be its prefix.
  if (name.size() > kNameBytes) return 0;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t raw[kDirectoryEntryBytes];
    if (wad->Read(raw, sizeof raw) != sizeof raw) return 0;
    if (std::memcmp(raw + 8, name.data(), name.size()) != 0) continue;
    entry.filepos = ReadS32(raw);
    entry.size = ReadS32(raw + 4);
    std::memcpy(entry.name.data(), raw + 8, kNameBytes);
    entry.name[kNameBytes] = '\0';
    return 1;
  }
  return 0;
}

size_t ReadLump(UiContext& ui, const LumpEntry& entry, size_t offset, uint8_t* out, size_t bytes) {
  DosFile* wad = ui.files.wadFile.get();
  const size_t size = entry.size > 0 ? static_cast<size_t>(entry.size) : 0;
  if (wad == nullptr || entry.filepos < 0 || offset >= size) return 0;
  if (!wad->Seek(static_cast<long>(entry.filepos) + static_cast<long>(offset))) return 0;
  return wad->Read(out, std::min(bytes, size - offset));
}

}  // namespace qav
