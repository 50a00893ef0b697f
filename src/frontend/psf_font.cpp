// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontend/psf_font.h"

#include <zlib.h>

#include "frontend/cp437.h"
#include "frontend/loadable_module.h"
#include "platform/bytes.h"
#ifdef _WIN32
#include "host/wide_text.h"
#endif

namespace qav {
namespace {

// Turns console font files into the two bitmap fonts of the text modes. A file is read whole into
// memory, decompressed if need be, then parsed by its header, and its height is checked against
// the one wanted. LoadScreenFonts runs that path for each file, patches three glyphs and derives
// one size from the other if one is missing. Failures travel up as text: the inner steps set a
// reason, LoadFont appends it to a list, and the list is shown only when neither size loads.
constexpr uint8_t kPsf1Magic0 = 0x36, kPsf1Magic1 = 0x04;
constexpr uint8_t kPsf1Mode512 = 0x01, kPsf1ModeHasTab = 0x02, kPsf1ModeSeq = 0x04;
constexpr uint32_t kPsf2Magic = 0x864AB572;
constexpr uint32_t kPsf2HasUnicodeTable = 0x01;

// Does no bounds check: four bytes must exist at the offset. ParsePsf tests for 32 bytes before
// its first call.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) { return ReadU32(&b[at]); }

// PSF1 table: per glyph, UCS-2 little-endian values; 0xFFFE starts a
// sequence of combining characters (kept out: one glyph, one character),
// 0xFFFF ends the glyph's entry.
void ReadPsf1Table(const std::vector<uint8_t>& b, size_t at, PsfFont* font) {
  font->unicode.assign(static_cast<size_t>(font->glyphCount), {});
  size_t glyph = 0;
  bool in_sequence = false;
  // Both bytes of a value must be present. A table that ends early leaves the remaining glyphs
  // with empty lists instead of failing the font.
  while (at + 1 < b.size() && glyph < font->unicode.size()) {
    const char32_t v = ReadU16(&b[at]);
    at += 2;
    if (v == 0xFFFF) {
      ++glyph;
      in_sequence = false;
    } else if (v == 0xFFFE) {
      in_sequence = true;
    } else if (!in_sequence) {
      font->unicode[glyph].push_back(v);
    }
  }
}

// PSF2 table: per glyph, UTF-8 characters; 0xFE starts a sequence, 0xFF
// ends the entry (neither byte occurs in UTF-8).
void ReadPsf2Table(const std::vector<uint8_t>& b, size_t at, PsfFont* font) {
  font->unicode.assign(static_cast<size_t>(font->glyphCount), {});
  size_t glyph = 0;
  bool in_sequence = false;
  while (at < b.size() && glyph < font->unicode.size()) {
    if (b[at] == 0xFF) {
      ++glyph;
      in_sequence = false;
      ++at;
      continue;
    }
    if (b[at] == 0xFE) {
      in_sequence = true;
      ++at;
      continue;
    }
    // Takes everything up to the next marker as one run, so the decoder never sees 0xFE or 0xFF.
    // For example, 41 FE 42 43 FF gives the glyph only U+0041, since the run after FE belongs to a
    // sequence.
    size_t end = at;
    while (end < b.size() && b[end] != 0xFE && b[end] != 0xFF) ++end;
    if (!in_sequence) {
      const std::string_view run(reinterpret_cast<const char*>(&b[at]), end - at);
      for (char32_t v : DecodeUtf8(run)) font->unicode[glyph].push_back(v);
    }
    at = end;
  }
}

}  // namespace

std::optional<PsfFont> ParsePsf(const std::vector<uint8_t>& b, std::string* error) {
  PsfFont font;
  size_t glyphs_at = 0;
  size_t bytes_per_glyph = 0;
  bool has_table = false;
  bool psf2 = false;
  if (b.size() >= 4 && b[0] == kPsf1Magic0 && b[1] == kPsf1Magic1) {
    const uint8_t mode = b[2];
    font.glyphCount = (mode & kPsf1Mode512) ? 512 : 256;
    font.font.height = b[3];
    bytes_per_glyph = b[3];
    glyphs_at = 4;
    has_table = (mode & (kPsf1ModeHasTab | kPsf1ModeSeq)) != 0;
  } else if (b.size() >= 32 && Le32(b, 0) == kPsf2Magic) {
    psf2 = true;
    const uint32_t header_size = Le32(b, 8);
    const uint32_t flags = Le32(b, 12);
    const uint32_t count = Le32(b, 16);
    const uint32_t glyph_size = Le32(b, 20);
    const uint32_t height = Le32(b, 24);
    const uint32_t width = Le32(b, 28);
    if (width != 8) {
      *error = "the font is " + std::to_string(width) + " pixels wide, not 8";
      return std::nullopt;
    }
    // A row of 8 pixels is one byte, so the glyph size must equal the height. The limits also keep
    // the glyph data to 65536 * 32 bytes, 2 MiB, so the later products cannot overflow.
    if (height == 0 || height > 32 || glyph_size != height || count > 65536 || header_size < 32) {
      *error = "the font's header is not valid";
      return std::nullopt;
    }
    font.glyphCount = static_cast<int>(count);
    font.font.height = static_cast<int>(height);
    bytes_per_glyph = glyph_size;
    // The glyphs start where the header says it ends, so a header longer than 32 bytes is skipped
    // whole.
    glyphs_at = header_size;
    has_table = (flags & kPsf2HasUnicodeTable) != 0;
  } else {
    *error = "not a PSF font";
    return std::nullopt;
  }
  // Only PSF1 can get here with height 0, as the PSF2 branch has already refused it.
  if (font.font.height == 0) {
    *error = "the font's glyphs have no rows";
    return std::nullopt;
  }
  if (font.glyphCount < 256) {
    *error = "the font has fewer than 256 glyphs";
    return std::nullopt;
  }
  const size_t glyph_bytes = static_cast<size_t>(font.glyphCount) * bytes_per_glyph;
  // The offset is compared first, because the unsigned subtraction would wrap if it lay past the
  // end.
  if (glyphs_at > b.size() || b.size() - glyphs_at < glyph_bytes) {
    *error = "the font file is cut short";
    return std::nullopt;
  }
  // Keeps 256 glyphs, though the table follows all of them. With 512 glyphs of 16 rows in PSF1,
  // bytes 4 to 4099 are copied and the table starts at 4 + 8192 = 8196.
  font.font.rows.assign(b.begin() + static_cast<std::ptrdiff_t>(glyphs_at),
                        b.begin() + static_cast<std::ptrdiff_t>(glyphs_at + 256 * bytes_per_glyph));
  if (has_table) {
    if (psf2) ReadPsf2Table(b, glyphs_at + glyph_bytes, &font);
    else ReadPsf1Table(b, glyphs_at + glyph_bytes, &font);
  }
  return font;
}

bool ReadMaybeGzipFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
  // gzread passes data that is not gzip through unchanged.
#ifdef _WIN32
  gzFile f = gzopen_w(WideFromUtf8(path).c_str(), "rb");
#else
  gzFile f = gzopen(path.c_str(), "rb");
#endif
  if (f == nullptr) {
    *error = "cannot open " + path;
    return false;
  }
  bytes->clear();
  uint8_t chunk[16384];
  for (;;) {
    const int n = gzread(f, chunk, sizeof chunk);
    if (n < 0) {
      // The error text belongs to the open file, so the message is built before the close.
      int code = 0;
      *error = "cannot read " + path + ": " + gzerror(f, &code);
      gzclose(f);
      return false;
    }
    if (n == 0) break;
    bytes->insert(bytes->end(), chunk, chunk + n);
    // The limit of 4 MiB applies to the decompressed size and is tested after each chunk, so a
    // small file that expands enormously stops at most one chunk beyond it.
    if (bytes->size() > (1u << 22)) {
      *error = path + " is too large for a console font";
      gzclose(f);
      return false;
    }
  }
  gzclose(f);
  return true;
}

namespace {

// Appends to the error text rather than replacing it, so the reasons for several files add up.
std::optional<BitmapFont> LoadFont(const std::string& path, int height, std::string* error) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!ReadMaybeGzipFile(path, &bytes, &why)) {
    *error += "\n  " + why;
    return std::nullopt;
  }
  std::optional<PsfFont> font = ParsePsf(bytes, &why);
  if (!font) {
    *error += "\n  " + path + ": " + why;
    return std::nullopt;
  }
  if (font->font.height != height) {
    *error += "\n  " + path + ": glyphs are " + std::to_string(font->font.height) + " rows high, not " +
              std::to_string(height);
    return std::nullopt;
  }
  // Only the bitmap goes on; the character table is dropped here.
  return font->font;
}

std::string Join(const std::string& dir, const char* name) {
  if (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) return dir + name;
  return dir + "/" + name;
}

}  // namespace

std::string DefaultFontDirectory() {
#ifdef _WIN32
  return ProgramDirectory() + "fonts";
#else
  return "/usr/share/consolefonts";
#endif
}

bool LoadScreenFonts(const std::string& directory, ScreenFonts* fonts, std::string* error) {
  std::string why;
  std::optional<BitmapFont> f8 = LoadFont(Join(directory, "cp865-8x8.psf.gz"), 8, &why);
  if (f8) {
    // Code page 865 has ø, Ø and ¤ where 437 has ¢, ¥ and »; code page 850
    // has those three glyphs, of the same design, at 0xBD, 0xBE and 0xAF.
    std::string ignored;
    // A failure here is not reported: the 8 x 8 font is still used, just without the three
    // replacements.
    std::optional<BitmapFont> f850 = LoadFont(Join(directory, "cp850-8x8.psf.gz"), 8, &ignored);
    if (f850) {
      // Each pair is target, then source: the 8 bytes at 0xBD * 8 = 1512 replace those at 0x9B * 8
      // = 1240.
      const std::pair<uint8_t, uint8_t> patches[] = {{0x9B, 0xBD}, {0x9D, 0xBE}, {0xAF, 0xAF}};
      for (auto [to, from] : patches)
        for (int r = 0; r < 8; ++r)
          f8->rows[static_cast<size_t>(to) * 8 + static_cast<size_t>(r)] =
              f850->rows[static_cast<size_t>(from) * 8 + static_cast<size_t>(r)];
    }
  }
  std::optional<BitmapFont> f16 = LoadFont(Join(directory, "default8x16.psf.gz"), 16, &why);
  if (!f8 && !f16) {
    // What to do about it, for whoever meets this first.
#ifdef _WIN32
    const char* remedy = "\n  (the fonts belong in fonts beside qav.exe; QAV_FONT_DIR names another folder,"
                         "\n  and QAV_UI=terminal runs QAV in the console)";
#else
    const char* remedy = "\n  (the fonts come with Debian's console-data package; QAV_FONT_DIR names another"
                         "\n  folder, and QAV_UI=terminal runs QAV in the terminal)";
#endif
    *error = "no screen font could be loaded from " + directory + ":" + why + remedy;
    return false;
  }
  // At most one font is missing from here on, so the other can be dereferenced. Rows 0, 2, 4 up to
  // 14 of each tall glyph are kept.
  if (!f8) {
    BitmapFont half;
    half.height = 8;
    half.rows.resize(256 * 8);
    for (size_t g = 0; g < 256; ++g)
      for (size_t r = 0; r < 8; ++r) half.rows[g * 8 + r] = f16->rows[g * 16 + r * 2];
    f8 = half;
  }
  // Halving the row number repeats each source row: rows 0 and 1 come from row 0, rows 14 and 15
  // from row 7.
  if (!f16) {
    BitmapFont doubled;
    doubled.height = 16;
    doubled.rows.resize(256 * 16);
    for (size_t g = 0; g < 256; ++g)
      for (size_t r = 0; r < 16; ++r) doubled.rows[g * 16 + r] = f8->rows[g * 8 + r / 2];
    f16 = doubled;
  }
  // The caller's fonts are written only now, so a failed load leaves them untouched.
  fonts->font8x8 = std::move(*f8);
  fonts->font8x16 = std::move(*f16);
  return true;
}

}  // namespace qav
