// SPDX-License-Identifier: GPL-2.0-or-later
// Reading PC Screen Font files and putting the screen fonts together.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/psf_font.h"

namespace qav {
namespace {

// Glyph g's row r differs from the rows around it and from the same row of
// the neighbouring glyphs and of the other files (salt), so a shifted,
// swapped or wrongly sourced glyph shows.
uint8_t RowByte(int g, int r, int salt) { return static_cast<uint8_t>(g * 7 + r * 31 + salt); }

// Builds a version 1 font image in memory: four header bytes, the glyphs at one byte a row, then
// the optional Unicode table. Psf1(8, false, false) gives 4 + 256 * 8 = 2052 bytes. The salt marks
// which file a glyph came from once several are loaded together.
std::vector<uint8_t> Psf1(int height, bool glyphs512, bool with_table, int salt = 0) {
  std::vector<uint8_t> b = {0x36, 0x04, static_cast<uint8_t>((glyphs512 ? 1 : 0) | (with_table ? 2 : 0)),
                            static_cast<uint8_t>(height)};
  const int count = glyphs512 ? 512 : 256;
  for (int g = 0; g < count; ++g)
    for (int r = 0; r < height; ++r) b.push_back(RowByte(g, r, salt));
  if (with_table) {
    // A glyph's entry is a run of little-endian 16-bit values ended by 0xFFFF. Glyph g is listed
    // for 0x100 + g, not for g itself, so a parser that filled in the glyph's index would be
    // caught: glyph 511 must give 0x2FF.
    for (int g = 0; g < count; ++g) {
      auto put16 = [&](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
      };
      put16(static_cast<uint16_t>(0x100 + g));
      if (g == 3) {  // a second character, then a combining sequence that is left out
        put16(0x2663);
        put16(0xFFFE);
        put16(0x0041);
        put16(0x0301);
      }
      put16(0xFFFF);
    }
  }
  return b;
}

// Builds a version 2 image: a header of eight little-endian 32-bit words, the glyphs, then the
// optional table in UTF-8. Width and count are free so that well-formed files can be made which
// ParsePsf must still turn down.
std::vector<uint8_t> Psf2(uint32_t width, uint32_t height, uint32_t count, bool with_table) {
  std::vector<uint8_t> b;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  // Rows are padded to whole bytes: a width of 8 takes one byte, a width of 16 two.
  const uint32_t bytes_per_row = (width + 7) / 8;
  // The order of these words is the file format's: magic, version, header size, flags, glyph
  // count, bytes per glyph, height, width.
  put32(0x864AB572);
  put32(0);
  put32(32);
  put32(with_table ? 1 : 0);
  put32(count);
  put32(bytes_per_row * height);
  put32(height);
  put32(width);
  for (uint32_t g = 0; g < count; ++g)
    for (uint32_t r = 0; r < height * bytes_per_row; ++r) b.push_back(RowByte(static_cast<int>(g), static_cast<int>(r), 5));
  if (with_table)
    for (uint32_t g = 0; g < count; ++g) {
      // One glyph gets a three-byte sequence to exercise multi-byte decoding. The others get a
      // single byte, which must stay below 0x80 to be valid UTF-8 alone, hence the '?' for the
      // upper half.
      if (g == 0xC9) {
        for (char c : std::string("\xE2\x95\x94")) b.push_back(static_cast<uint8_t>(c));  // U+2554
      } else {
        b.push_back(static_cast<uint8_t>(g < 0x80 ? g : '?'));
      }
      b.push_back(0xFF);
    }
  return b;
}

TEST(ParsePsf, ReadsBothVersionsWithTheirUnicodeTables) {
  std::string error;
  std::optional<PsfFont> f1 = ParsePsf(Psf1(16, true, true), &error);
  ASSERT_TRUE(f1) << error;
  EXPECT_EQ(f1->font.height, 16);
  EXPECT_EQ(f1->glyphCount, 512);
  ASSERT_EQ(f1->font.rows.size(), 256u * 16);  // only the first 256 are kept
  EXPECT_EQ(f1->font.Glyph(0x41)[0], RowByte(0x41, 0, 0));
  EXPECT_EQ(f1->font.Glyph(0xFF)[15], RowByte(0xFF, 15, 0));
  ASSERT_EQ(f1->unicode.size(), 512u);
  // The 0xFFFE in the entry opens a sequence, so neither 0x41 nor 0x301 may turn up here, and
  // glyph 4 must still start at its own entry.
  EXPECT_EQ(f1->unicode[3], (std::vector<char32_t>{0x103, 0x2663}));
  EXPECT_EQ(f1->unicode[4], std::vector<char32_t>{0x104});
  EXPECT_EQ(f1->unicode[511], std::vector<char32_t>{0x2FF});

  std::optional<PsfFont> f2 = ParsePsf(Psf2(8, 8, 256, true), &error);
  ASSERT_TRUE(f2) << error;
  EXPECT_EQ(f2->font.height, 8);
  EXPECT_EQ(f2->font.Glyph(0x10)[7], RowByte(0x10, 7, 5));
  EXPECT_EQ(f2->unicode[0xC9], std::vector<char32_t>{0x2554});
  EXPECT_EQ(f2->unicode['A'], std::vector<char32_t>{U'A'});

  std::optional<PsfFont> plain = ParsePsf(Psf1(8, false, false), &error);
  ASSERT_TRUE(plain) << error;
  EXPECT_TRUE(plain->unicode.empty());
}

TEST(ParsePsf, RefusesWhatItCannotShowWithTheReason) {
  std::vector<uint8_t> cut = Psf1(8, false, false);
  // The last row of glyph 255 is lost: 2051 bytes where the header calls for 2052.
  cut.resize(cut.size() - 1);
  std::vector<uint8_t> no_rows = Psf1(8, false, false);
  // Byte 3 of the header is the height. The glyph data stay in place, so the length is no reason
  // to refuse this one.
  no_rows[3] = 0;
  // The reason is a fragment looked for inside the message, so the wording around it may change
  // freely.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "not a PSF font"},
      {"gzip data", {0x1F, 0x8B, 8, 0}, "not a PSF font"},
      {"one byte short", cut, "cut short"},
      {"zero-row glyphs", no_rows, "no rows"},
      {"16 pixels wide", Psf2(16, 16, 256, false), "16 pixels wide"},
      {"128 glyphs", Psf2(8, 8, 128, false), "fewer than 256"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParsePsf(c.bytes, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

// Gives each test a font directory of its own, so that a test decides exactly which fonts
// LoadScreenFonts can find there.
class FontDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("qav-fonts-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Must return void for the ASSERT macros. A failed one leaves this helper only; the calling test
  // runs on.
  void WriteGz(const std::string& name, const std::vector<uint8_t>& bytes) {
    gzFile f = gzopen((dir_ / name).string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // gzwrite returns the number of uncompressed bytes taken, so it is compared with the input's
    // size.
    ASSERT_EQ(gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
    gzclose(f);
  }
  std::filesystem::path dir_;
};

TEST_F(FontDir, ReadsCompressedAndPlainFiles) {
  const std::vector<uint8_t> data = Psf1(8, false, false);
  WriteGz("a.psf.gz", data);
  {
    FILE* f = std::fopen((dir_ / "b.psf").string().c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
  }
  std::vector<uint8_t> got;
  std::string error;
  ASSERT_TRUE(ReadMaybeGzipFile((dir_ / "a.psf.gz").string(), &got, &error)) << error;
  EXPECT_EQ(got, data);
  // The vector still holds the first file here, so this also shows that a read replaces the
  // contents and does not append.
  ASSERT_TRUE(ReadMaybeGzipFile((dir_ / "b.psf").string(), &got, &error)) << error;
  EXPECT_EQ(got, data);
  EXPECT_FALSE(ReadMaybeGzipFile((dir_ / "missing.psf.gz").string(), &got, &error));
  EXPECT_NE(error.find("missing.psf.gz"), std::string::npos);
}

// The salts 0, 100 and 50 tell the three files apart. For 0x9B, row 0 must be 143 (glyph 0xBD with
// salt 100); code page 865's own glyph would give 61.
TEST_F(FontDir, The8x8FontTakesThreeGlyphsFromCodePage850) {
  WriteGz("cp865-8x8.psf.gz", Psf1(8, false, false, 0));
  WriteGz("cp850-8x8.psf.gz", Psf1(8, false, false, 100));
  WriteGz("default8x16.psf.gz", Psf1(16, true, true, 50));
  ScreenFonts fonts;
  std::string error;
  ASSERT_TRUE(LoadScreenFonts(dir_.string(), &fonts, &error)) << error;
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(fonts.font8x8.Glyph(0x9B)[r], RowByte(0xBD, r, 100));  // ¢
    EXPECT_EQ(fonts.font8x8.Glyph(0x9D)[r], RowByte(0xBE, r, 100));  // ¥
    // This glyph has the same number in both files, so the salt alone shows that it was taken from
    // code page 850.
    EXPECT_EQ(fonts.font8x8.Glyph(0xAF)[r], RowByte(0xAF, r, 100));  // »
    EXPECT_EQ(fonts.font8x8.Glyph(0x9C)[r], RowByte(0x9C, r, 0));    // the rest is code page 865's
    // The source position 0xBD keeps code page 865's glyph: the copying goes one way.
    EXPECT_EQ(fonts.font8x8.Glyph(0xBD)[r], RowByte(0xBD, r, 0));
  }
  EXPECT_EQ(fonts.font8x16.height, 16);
  EXPECT_EQ(fonts.font8x16.Glyph(0x9B)[3], RowByte(0x9B, 3, 50));
}

TEST_F(FontDir, OneFontStandsInForTheOtherAndNoneIsAnError) {
  WriteGz("default8x16.psf.gz", Psf1(16, false, false, 0));
  ScreenFonts fonts;
  std::string error;
  ASSERT_TRUE(LoadScreenFonts(dir_.string(), &fonts, &error)) << error;
  EXPECT_EQ(fonts.font8x8.height, 8);
  // Halving 16 rows to 8 takes row 2r for row r, so row 3 comes from row 6.
  EXPECT_EQ(fonts.font8x8.Glyph(0x41)[3], RowByte(0x41, 6, 0));  // every other row

  std::filesystem::remove(dir_ / "default8x16.psf.gz");
  // Without the code page 850 file the load must still succeed.
  WriteGz("cp865-8x8.psf.gz", Psf1(8, false, false, 0));
  ASSERT_TRUE(LoadScreenFonts(dir_.string(), &fonts, &error)) << error;
  // Doubling takes row r / 2, so rows 6 and 7 both come from row 3. The struct is reused, but a
  // glyph left from the first load would show: its row 6 was 129, and 36 is wanted.
  EXPECT_EQ(fonts.font8x16.Glyph(0x41)[6], RowByte(0x41, 3, 0));  // rows doubled
  EXPECT_EQ(fonts.font8x16.Glyph(0x41)[7], RowByte(0x41, 3, 0));

  std::filesystem::remove(dir_ / "cp865-8x8.psf.gz");
  WriteGz("default8x16.psf.gz", Psf1(8, false, false, 0));  // wrong height
  // The sole file left has 8 rows under the 8x16 name, so it may serve neither as itself nor as a
  // source for the other font. The message must name the directory, the missing file and the
  // height that was refused.
  EXPECT_FALSE(LoadScreenFonts(dir_.string(), &fonts, &error));
  EXPECT_NE(error.find(dir_.string()), std::string::npos) << error;
  EXPECT_NE(error.find("cp865-8x8.psf.gz"), std::string::npos) << error;
  EXPECT_NE(error.find("not 16"), std::string::npos) << error;
  // And what to do about it.
  EXPECT_NE(error.find("QAV_FONT_DIR"), std::string::npos) << error;
  EXPECT_NE(error.find("QAV_UI=terminal"), std::string::npos) << error;
}

}  // namespace
}  // namespace qav
