// SPDX-License-Identifier: GPL-2.0-or-later
// Bitmap fonts for the window's text modes, read at run time from the PC
// Screen Font files of the host's console fonts (PSF version 1 or 2,
// optionally gzip-compressed).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qav {

// 256 glyphs of 8 pixels wide, `height` rows each, one byte a row with the
// leftmost pixel in bit 7.
struct BitmapFont {
  int height = 0;
  std::vector<uint8_t> rows;  // 256 * height bytes
  const uint8_t* Glyph(uint8_t ch) const { return &rows[static_cast<size_t>(ch) * static_cast<size_t>(height)]; }
};

struct PsfFont {
  BitmapFont font;       // the first 256 glyphs
  int glyphCount = 0;    // as the file declares (256 or 512 in PSF1)
  // For each glyph (of all glyphCount), the characters the file's Unicode
  // table says it shows; empty when the file has no table.
  std::vector<std::vector<char32_t>> unicode;
};

// Parses a PSF1 or PSF2 file (already decompressed). Only 8-pixel-wide
// fonts of at least 256 glyphs are taken; anything else is refused with
// the reason in *error.
std::optional<PsfFont> ParsePsf(const std::vector<uint8_t>& bytes, std::string* error);

// Reads a file, decompressing it when it is gzip data (plain files read as
// they are). False with the reason in *error.
bool ReadMaybeGzipFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error);

// The fonts of the window's two text modes: 8 x 8 cells for 80 x 50,
// 8 x 16 cells for 80 x 25.
struct ScreenFonts {
  BitmapFont font8x8;
  BitmapFont font8x16;
};

// Where the fonts are when QAV_FONT_DIR names no folder: the console-data
// package's folder, or on Windows the folder "fonts" beside the program.
std::string DefaultFontDirectory();

// Loads the fonts from `directory`: default8x16.psf.gz for 80 x 25;
// cp865-8x8.psf.gz for 80 x 50, with the three glyphs where code page 865
// differs from 437 (0x9B, 0x9D, 0xAF) taken from cp850-8x8.psf.gz. A
// missing 8 x 16 font is made from the 8 x 8 one by doubling its rows, a
// missing 8 x 8 font from the 8 x 16 one by taking every other row; only when
// neither loads does this fail, with the reasons in *error.
bool LoadScreenFonts(const std::string& directory, ScreenFonts* fonts, std::string* error);

}  // namespace qav
