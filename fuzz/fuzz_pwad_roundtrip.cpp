// SPDX-License-Identifier: GPL-2.0-or-later
// A WAD from anyone through the WAD directory reader and the PWAD writer:
// a WAD that the reader takes is written anew with its patch lump replaced
// (by the input's first bytes), and the new file must read back with that
// lump in place of the old one (or added at the end) and every other lump
// the same, by name and byte for byte, in order. Anything else aborts.
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/wad_directory.h"

using namespace qav;

namespace {

std::string_view LumpBytes(std::string_view wad, const WadLump& lump) {
  return wad.substr(static_cast<size_t>(lump.filepos), static_cast<size_t>(lump.size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  MemoryWadSource source(input);
  WadDirectory before;
  if (!ReadWadDirectory(source, before).empty()) {
    if (!before.lumps.empty()) std::abort();  // a refused WAD leaves no lumps
    return 0;
  }
  const std::string_view content = input.substr(0, input.size() % 97);
  std::string out;
  const std::string why = WritePwadWithLump(source, before, "HEHACKED", content, [&out](const void* b, size_t n) {
    out.append(static_cast<const char*>(b), n);
    return true;
  });
  if (!why.empty()) std::abort();

  MemoryWadSource written(out);
  WadDirectory after;
  if (!ReadWadDirectory(written, after).empty() || after.kind != WadKind::Pwad) std::abort();
  const std::optional<size_t> old = before.FindLast("HEHACKED");
  const size_t patch_at = old.value_or(before.lumps.size());
  if (after.lumps.size() != before.lumps.size() + (old ? 0 : 1)) std::abort();
  for (size_t i = 0; i < after.lumps.size(); ++i) {
    if (i == patch_at) {
      if (after.lumps[i].Name() != "HEHACKED" || LumpBytes(out, after.lumps[i]) != content) std::abort();
      continue;
    }
    const WadLump& was = before.lumps[i];
    if (after.lumps[i].Name() != was.Name()) std::abort();
    // A marker's bytes are none, wherever it pointed.
    const std::string_view was_bytes = was.size == 0 ? std::string_view() : LumpBytes(input, was);
    if (LumpBytes(out, after.lumps[i]) != was_bytes) std::abort();
  }
  if (after.FindLast("HEHACKED") != patch_at) std::abort();
  return 0;
}
