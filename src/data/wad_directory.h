// SPDX-License-Identifier: GPL-2.0-or-later
// The directory of a WAD file (the game's heretic.wad, an IWAD, or a mod's
// PWAD), read and checked against the file before anything in it is
// trusted; and a PWAD written anew with one lump replaced. The previews,
// the patch lump of a PWAD and the checks all read WADs through here.
//
// The format, little-endian: a 12-byte header ("IWAD" or "PWAD", the number
// of lumps, the file offset of the directory), the lumps' bytes anywhere in
// the file, and the directory: one 16-byte entry a lump (its file offset,
// its size, its name in 8 bytes padded with zero bytes).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos.h"

namespace qav {

constexpr size_t kWadHeaderBytes = 12;
constexpr size_t kWadEntryBytes = 16;
constexpr size_t kLumpNameBytes = 8;

// One directory entry; the name ends at its first zero byte (what follows
// it in the 8 bytes is not part of it) and is terminated here.
struct WadLump {
  int32_t filepos = 0;
  int32_t size = 0;
  std::array<char, kLumpNameBytes + 1> name{};
  std::string_view Name() const { return name.data(); }
};

enum class WadKind { Iwad, Pwad };

// Where a lump is looked for: anywhere in the directory, or among the
// sprites. In a WAD with sprite markers (S_START ... S_END, or SS_START ...
// SS_END, the form mods use to add sprites) the sprites are the lumps
// between them; in one without, every lump may be a sprite.
enum class LumpSpace { Any, Sprites };

struct WadDirectory {
  WadKind kind = WadKind::Iwad;
  std::vector<WadLump> lumps;
  // [first, end) index ranges of the lumps between sprite markers.
  std::vector<std::pair<size_t, size_t>> spriteRanges;

  // The first lump, in directory order, whose name begins with `prefix`
  // (case-sensitive, as the game's names are upper case); a prefix longer
  // than a lump name finds nothing.
  std::optional<size_t> Find(std::string_view prefix, LumpSpace space = LumpSpace::Any) const;
  // The last lump named `name`, letters in either case (the source ports
  // compare lump names so): the one the game takes.
  std::optional<size_t> FindLast(std::string_view name) const;
};

// Where the directory is read from: a file, or bytes in memory (the tests
// and the fuzz targets).
class WadSource {
 public:
  virtual ~WadSource() = default;
  // The size in bytes; -1 when it cannot be had.
  virtual int64_t Size() = 0;
  // Reads up to `bytes` at `offset`; the count read (short at the end or on
  // an error).
  virtual size_t ReadAt(int64_t offset, void* out, size_t bytes) = 0;
};

class FileWadSource : public WadSource {
 public:
  explicit FileWadSource(DosFile& file) : file_(file) {}
  int64_t Size() override { return file_.Size(); }
  size_t ReadAt(int64_t offset, void* out, size_t bytes) override;

 private:
  DosFile& file_;
};

class MemoryWadSource : public WadSource {
 public:
  explicit MemoryWadSource(std::string_view bytes) : bytes_(bytes) {}
  int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }
  size_t ReadAt(int64_t offset, void* out, size_t bytes) override;

 private:
  std::string_view bytes_;
};

// Reads and checks the header and the directory: "IWAD" or "PWAD", a lump
// count that is not negative, a directory wholly inside the file, every
// lump with data wholly inside the file. Empty when the WAD can be used
// (`directory` then holds it); otherwise why not, as a sentence to follow
// the file's name ("is not a WAD file.", "is damaged: ..."), and
// `directory` is left empty.
std::string ReadWadDirectory(WadSource& source, WadDirectory& directory);
// The reason when the file could not be read (its stream's Failure() says
// why), and when the new WAD could not be written.
constexpr const char* kWadUnreadable = "cannot be read.";
constexpr const char* kWadNotWritten = "could not be written.";

// Writes a PWAD: the lumps of `directory` (read from `source`), in order and
// byte for byte, except that the last lump named `name` gets `content` in
// place of its bytes; a directory without one gets it as a new last lump.
// `write` is given the new file's bytes from its start, in order; it says
// whether they were written. Empty when all went; otherwise why not.
using WadWrite = std::function<bool(const void* bytes, size_t size)>;
std::string WritePwadWithLump(WadSource& source, const WadDirectory& directory, std::string_view name,
                              std::string_view content, const WadWrite& write);

}  // namespace qav
