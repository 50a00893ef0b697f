// SPDX-License-Identifier: GPL-2.0-or-later
#include "wad_writer.h"

#include <algorithm>
#include <cassert>

#include "platform/bytes.h"

namespace qav::demo {

// Lumps keep the order of the calls, and a repeated name is stored again rather than replaced;
// returning the builder lets calls be chained.
WadBuilder& WadBuilder::Add(const std::string& name, std::vector<uint8_t> data) {
  lumps_.emplace_back(name, std::move(data));
  return *this;
}

std::vector<uint8_t> WadBuilder::Build(const char* kind) const {
  constexpr size_t kHeader = 12, kEntry = 16;
  size_t data_size = 0;
  for (const auto& l : lumps_) data_size += l.second.size();
  // The zero fill matters: names shorter than 8 characters rely on it for their padding.
  std::vector<uint8_t> out(kHeader + data_size + kEntry * lumps_.size(), 0);
  std::copy_n(kind, 4, out.begin());
  WriteS32(out.data() + 4, static_cast<int32_t>(lumps_.size()));
  // The directory follows the data: lumps of 3 and 5 bytes put it at 12 + 8 = 20, in a file of 52
  // bytes.
  WriteS32(out.data() + 8, static_cast<int32_t>(kHeader + data_size));
  size_t at = kHeader;
  uint8_t* entry = out.data() + kHeader + data_size;
  for (const auto& [name, data] : lumps_) {
    std::copy(data.begin(), data.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    WriteS32(entry, static_cast<int32_t>(at));
    WriteS32(entry + 4, static_cast<int32_t>(data.size()));
    // Names are padded with zeros; one of 8 characters has no terminator.
    std::copy_n(name.begin(), std::min<size_t>(name.size(), 8), entry + 8);
    // An empty lump doesn't move this, so it shares its offset with the next lump.
    at += data.size();
    entry += kEntry;
  }
  return out;
}

std::vector<uint8_t> BuildPicture(int16_t width, int16_t height, int16_t left_offset, int16_t top_offset,
                                  const std::vector<std::vector<PicturePost>>& columns) {
  // A negative width gives no columns, though the header still stores it as passed.
  const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
  std::vector<uint8_t> out(8 + 4 * w);
  WriteS16(out.data(), width);
  WriteS16(out.data() + 2, height);
  WriteS16(out.data() + 4, left_offset);
  WriteS16(out.data() + 6, top_offset);
  for (size_t x = 0; x < w; ++x) {
    // Offsets count from the lump's start. With width 2 and an empty first column they are 16 and
    // 17. The pointer is fetched anew for each column because the appends below can reallocate the
    // buffer.
    WriteU32(out.data() + 8 + 4 * x, static_cast<uint32_t>(out.size()));
    // Columns missing from the list become fully transparent, holding just the end marker.
    if (x < columns.size()) {
      for (const PicturePost& post : columns[x]) {
        assert(post.pixels.size() <= 255);
        out.push_back(post.topDelta);
        out.push_back(static_cast<uint8_t>(post.pixels.size()));
        out.push_back(0);  // unused byte before the pixels
        out.insert(out.end(), post.pixels.begin(), post.pixels.end());
        out.push_back(0);  // unused byte after them
      }
    }
    // It stands where a post's topDelta would, so topDelta must stay below 255.
    out.push_back(0xFF);  // end of column
  }
  return out;
}

std::vector<uint8_t> BuildSoundLump(uint16_t rate_hz, const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> out(8);
  WriteU16(out.data(), 3);
  WriteU16(out.data() + 2, rate_hz);
  WriteU32(out.data() + 4, static_cast<uint32_t>(samples.size()));
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

}  // namespace qav::demo
