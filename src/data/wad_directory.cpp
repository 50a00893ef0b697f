// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/wad_directory.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "data/ascii_case.h"
#include "platform/bytes.h"

namespace qav {

namespace {

// The bytes of a lump are copied through a buffer of this size, so a large
// lump (a map's) never has to be in memory whole.
constexpr size_t kCopyBlockBytes = 64 * 1024;

bool IsSpriteStart(std::string_view name) { return name == "S_START" || name == "SS_START"; }
bool IsSpriteEnd(std::string_view name) { return name == "S_END" || name == "SS_END"; }

template <typename... Args>
std::string Format(const char* format, Args... args) {
  char text[200];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

}  // namespace

size_t FileWadSource::ReadAt(int64_t offset, void* out, size_t bytes) {
  if (offset < 0 || offset > INT32_MAX) return 0;
  return file_.ReadAt(static_cast<long>(offset), out, bytes);
}

size_t MemoryWadSource::ReadAt(int64_t offset, void* out, size_t bytes) {
  if (offset < 0 || static_cast<uint64_t>(offset) >= bytes_.size()) return 0;
  const size_t n = std::min(bytes, bytes_.size() - static_cast<size_t>(offset));
  std::memcpy(out, bytes_.data() + offset, n);
  return n;
}

std::optional<size_t> WadDirectory::Find(std::string_view prefix, LumpSpace space) const {
  if (prefix.size() > kLumpNameBytes) return std::nullopt;
  auto matches = [&](size_t i) { return lumps[i].Name().substr(0, prefix.size()) == prefix; };
  if (space == LumpSpace::Sprites && !spriteRanges.empty()) {
    // The ranges are in directory order, so the first match is the first in
    // the directory too.
    for (const auto& [first, end] : spriteRanges)
      for (size_t i = first; i < end; ++i)
        if (matches(i)) return i;
    return std::nullopt;
  }
  for (size_t i = 0; i < lumps.size(); ++i)
    if (matches(i)) return i;
  return std::nullopt;
}

std::optional<size_t> WadDirectory::FindLast(std::string_view name) const {
  for (size_t i = lumps.size(); i-- > 0;)
    if (EqualsNoCase(lumps[i].Name(), name)) return i;
  return std::nullopt;
}

std::string ReadWadDirectory(WadSource& source, WadDirectory& directory) {
  directory = WadDirectory{};
  const int64_t file_size = source.Size();
  if (file_size < 0) return kWadUnreadable;
  uint8_t header[kWadHeaderBytes];
  if (file_size < static_cast<int64_t>(kWadHeaderBytes)) return "is not a WAD file.";
  if (source.ReadAt(0, header, sizeof header) != sizeof header) return kWadUnreadable;
  WadDirectory read;
  if (std::memcmp(header, "IWAD", 4) == 0) {
    read.kind = WadKind::Iwad;
  } else if (std::memcmp(header, "PWAD", 4) == 0) {
    read.kind = WadKind::Pwad;
  } else {
    return "is not a WAD file.";
  }
  const int32_t count = ReadS32(header + 4);
  const int32_t at = ReadS32(header + 8);
  if (count < 0) return "is damaged: its lump count is negative.";
  // Counted in 64 bits: a count near the 32-bit limit times 16 does not wrap.
  const int64_t directory_bytes = static_cast<int64_t>(count) * static_cast<int64_t>(kWadEntryBytes);
  if (at < static_cast<int32_t>(kWadHeaderBytes) || at > file_size || directory_bytes > file_size - at)
    return "is damaged: its directory lies outside the file.";

  std::vector<uint8_t> raw(static_cast<size_t>(directory_bytes));
  if (!raw.empty() && source.ReadAt(at, raw.data(), raw.size()) != raw.size()) return kWadUnreadable;
  read.lumps.resize(static_cast<size_t>(count));
  constexpr size_t kNoRange = SIZE_MAX;
  size_t sprites_from = kNoRange;  // where the open sprite range starts
  for (size_t i = 0; i < read.lumps.size(); ++i) {
    const uint8_t* entry = raw.data() + kWadEntryBytes * i;
    WadLump& lump = read.lumps[i];
    lump.filepos = ReadS32(entry);
    lump.size = ReadS32(entry + 4);
    std::memcpy(lump.name.data(), entry + 8, kLumpNameBytes);
    lump.name[kLumpNameBytes] = '\0';
    // A lump of no bytes (a marker) is never read: where it points does not
    // matter, and tools leave anything there.
    const bool inside = lump.size == 0 || (lump.size > 0 && lump.filepos >= 0 && lump.filepos <= file_size &&
                                           lump.size <= file_size - lump.filepos);
    if (!inside) {
      std::string shown(lump.Name());
      for (char& c : shown)
        if (c < 0x20 || c > 0x7E) c = '?';  // a damaged name is no text
      return Format("is damaged: lump %zu (%s) lies outside the file.", i + 1, shown.c_str());
    }
    const std::string_view name = lump.Name();
    if (IsSpriteStart(name)) {
      if (sprites_from == kNoRange) sprites_from = i + 1;
    } else if (IsSpriteEnd(name) && sprites_from != kNoRange) {
      read.spriteRanges.emplace_back(sprites_from, i);
      sprites_from = kNoRange;
    }
  }
  // A range that is never closed runs to the end of the directory.
  if (sprites_from != kNoRange) read.spriteRanges.emplace_back(sprites_from, read.lumps.size());
  directory = std::move(read);
  return {};
}

std::string WritePwadWithLump(WadSource& source, const WadDirectory& directory, std::string_view name,
                              std::string_view content, const WadWrite& write) {
  if (name.size() > kLumpNameBytes) return "the lump name is too long.";
  std::vector<WadLump> lumps = directory.lumps;
  const std::optional<size_t> replaced = directory.FindLast(name);
  size_t target = replaced.value_or(lumps.size());
  if (!replaced) lumps.emplace_back();
  // A lump replaced takes the name as given, in its case: a loader that
  // compares names exactly finds it too.
  lumps[target].name = {};
  std::memcpy(lumps[target].name.data(), name.data(), name.size());
  // The new layout: the header, every lump's bytes one after another in
  // directory order, then the directory.
  int64_t position = kWadHeaderBytes;
  for (size_t i = 0; i < lumps.size(); ++i) {
    const int64_t size = i == target ? static_cast<int64_t>(content.size()) : lumps[i].size;
    if (position + size > INT32_MAX) return "the new WAD would be larger than a WAD can be.";
    lumps[i].filepos = static_cast<int32_t>(position);
    lumps[i].size = static_cast<int32_t>(size);
    position += size;
  }
  const int64_t directory_at = position;
  if (directory_at + static_cast<int64_t>(lumps.size() * kWadEntryBytes) > INT32_MAX)
    return "the new WAD would be larger than a WAD can be.";

  uint8_t header[kWadHeaderBytes];
  std::memcpy(header, "PWAD", 4);
  WriteS32(header + 4, static_cast<int32_t>(lumps.size()));
  WriteS32(header + 8, static_cast<int32_t>(directory_at));
  if (!write(header, sizeof header)) return kWadNotWritten;

  std::vector<uint8_t> block;
  for (size_t i = 0; i < lumps.size(); ++i) {
    if (i == target) {
      if (!content.empty() && !write(content.data(), content.size())) return kWadNotWritten;
      continue;
    }
    const WadLump& old = directory.lumps[i];
    block.resize(std::min<size_t>(kCopyBlockBytes, static_cast<size_t>(old.size)));
    for (int64_t done = 0; done < old.size;) {
      const size_t n = static_cast<size_t>(std::min<int64_t>(old.size - done, static_cast<int64_t>(block.size())));
      if (source.ReadAt(old.filepos + done, block.data(), n) != n) return "a lump of the old WAD could not be read.";
      if (!write(block.data(), n)) return kWadNotWritten;
      done += static_cast<int64_t>(n);
    }
  }

  std::vector<uint8_t> entries(lumps.size() * kWadEntryBytes, 0);
  for (size_t i = 0; i < lumps.size(); ++i) {
    uint8_t* entry = entries.data() + kWadEntryBytes * i;
    WriteS32(entry, lumps[i].filepos);
    WriteS32(entry + 4, lumps[i].size);
    // The name's 8 bytes as they were read, up to its end: zero bytes after.
    std::memcpy(entry + 8, lumps[i].name.data(), lumps[i].Name().size());
  }
  if (!entries.empty() && !write(entries.data(), entries.size())) return kWadNotWritten;
  return {};
}

}  // namespace qav
