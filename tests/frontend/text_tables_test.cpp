// SPDX-License-Identifier: GPL-2.0-or-later
// The code page 437 table, the UTF-8 helpers and the VGA colour tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontend/cp437.h"
#include "frontend/psf_font.h"
#include "frontend/terminal_front_end.h"
#include "frontend/vga_colours.h"

namespace qav {
namespace {

TEST(Cp437, ShowsTheBytesTheEditorDraws) {
  const struct {
    uint8_t byte;
    char32_t shown;
  } cases[] = {
      // The control bytes the screen holds are pictures, never sent as
      // controls: a bell is a bullet, backspace, line feed and carriage
      // return are their glyphs.
      {0x07, U'\u2022'}, {0x08, U'\u25D8'}, {0x0A, U'\u25D9'}, {0x0D, U'\u266A'},
      {0x00, U' '},      {0x01, U'\u263A'}, {0x1B, U'\u2190'}, {0x20, U' '},      {0x41, U'A'},
      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x82, U'\u00E9'}, {0x9B, U'\u00A2'},
      {0x9D, U'\u00A5'}, {0x9E, U'\u20A7'}, {0xAF, U'\u00BB'}, {0xB0, U'\u2591'}, {0xB3, U'\u2502'},
      {0xBA, U'\u2551'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xD5, U'\u2552'}, {0xDB, U'\u2588'},
      {0xDF, U'\u2580'}, {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xF9, U'\u2219'}, {0xFA, U'\u00B7'},
      {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases)
    EXPECT_EQ(static_cast<uint32_t>(Cp437ToUnicode(c.byte)), static_cast<uint32_t>(c.shown))
        << "byte 0x" << std::hex << int{c.byte};
}

TEST(Cp437, TypedCharactersGiveTheirByteAndControlsNone) {
  for (int b = 0x20; b <= 0xFF; ++b) {
    if (b == 0x7F) continue;
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(b))), b) << "byte 0x" << std::hex << b;
  }
  // The pictures of the control range are not typed as control bytes, and
  // characters outside the code page give nothing.
  EXPECT_EQ(UnicodeToCp437(U'\u263A'), -1);
  EXPECT_EQ(UnicodeToCp437(U'\u2302'), -1);  // the house of 0x7F, which is DEL
  EXPECT_EQ(UnicodeToCp437(U'\r'), -1);
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);  // euro sign
  EXPECT_EQ(UnicodeToCp437(U'\u00F8'), -1);  // ø: code page 865, not 437
}

// The console font of the host is in code-page order and carries its own
// Unicode table: every byte's character must be among those its glyph is
// listed for.
TEST(Cp437, AgreesWithTheHostConsoleFontsTable) {
  const std::string path = DefaultFontDirectory() + "/default8x16.psf.gz";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(ReadMaybeGzipFile(path, &bytes, &error)) << error;
  std::optional<PsfFont> font = ParsePsf(bytes, &error);
  ASSERT_TRUE(font) << error;
  ASSERT_EQ(font->unicode.size(), static_cast<size_t>(font->glyphCount));
  for (int b = 1; b <= 0xFF; ++b) {
    const auto& listed = font->unicode[static_cast<size_t>(b)];
    const char32_t ours = Cp437ToUnicode(static_cast<uint8_t>(b));
    EXPECT_NE(std::find(listed.begin(), listed.end(), ours), listed.end())
        << "byte 0x" << std::hex << b << " shows U+" << static_cast<uint32_t>(ours);
  }
}

TEST(Utf8, EncodesAndDecodesWithReplacementForBrokenInput) {
  std::string s;
  for (char32_t c : {U'A', U'\u00E9', U'\u2554', U'\U0001F600'}) AppendUtf8(s, c);
  EXPECT_EQ(s, "A\xC3\xA9\xE2\x95\x94\xF0\x9F\x98\x80");
  EXPECT_EQ(DecodeUtf8(s), U"A\u00E9\u2554\U0001F600");
  const struct {
    std::string in;
    std::u32string out;
  } broken[] = {
      {"\xC3", U"\uFFFD"},             // cut short at the end
      {"\xE2\x95", U"\uFFFD\uFFFD"},   // cut short: each byte replaced
      {"\xC3(", U"\uFFFD("},           // continuation missing
      {"\x80x", U"\uFFFDx"},           // stray continuation byte
  };
  for (const auto& c : broken) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

TEST(VgaColours, TextColoursDacScalingAndTerminalNumbers) {
  EXPECT_EQ(TextColourRgb(0x1), 0x0000AAu);
  EXPECT_EQ(TextColourRgb(0x2), 0x00AA00u);
  EXPECT_EQ(TextColourRgb(0x6), 0xAA5500u);  // brown, not dark yellow
  EXPECT_EQ(TextColourRgb(0xE), 0xFFFF55u);
  EXPECT_EQ(Dac6To8(0), 0);
  EXPECT_EQ(Dac6To8(63), 255);
  EXPECT_EQ(Dac6To8(32), 130);
  const uint8_t dac[3] = {63, 0, 21};
  EXPECT_EQ(DacRgb(dac), 0xFF0055u);

  // VGA counts blue, green, red upwards; ANSI red, green, yellow, blue.
  const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int v = 0; v < 8; ++v) EXPECT_EQ(VgaToAnsiColour(v), ansi[v]) << v;

  struct Case {
    TerminalColours mode;
    int vga;
    bool foreground;
    int colour;
    bool bold;
  };
  const Case cases[] = {
      {TerminalColours::Direct, 0x9, true, 0x5555FF, false},
      {TerminalColours::Palette256, 0x6, false, 130, false},  // brown 0xAA5500 -> af5f00
      {TerminalColours::Palette256, 0x2, false, 34, false},   // 0x00AA00 -> 00af00
      {TerminalColours::Palette256, 0x4, true, 124, false},   // 0xAA0000 -> af0000
      {TerminalColours::Palette256, 0xF, true, 231, false},
      {TerminalColours::Sixteen, 0x1, true, 4, false},
      {TerminalColours::Sixteen, 0xC, true, 9, false},
      {TerminalColours::Eight, 0xE, true, 3, true},           // yellow: bold brown
      {TerminalColours::Eight, 0xE, false, 3, false},         // no bright background
  };
  for (const Case& c : cases) {
    bool bold = !c.bold;
    EXPECT_EQ(TerminalTextColour(c.mode, c.vga, c.foreground, &bold), c.colour)
        << "mode " << int(c.mode) << " vga " << c.vga;
    EXPECT_EQ(bold, c.bold) << "mode " << int(c.mode) << " vga " << c.vga;
  }
  // A terminal that could redefine its palette still gets the fixed one;
  // fewer than 8 colours is no colour at all.
  const struct {
    int colours;
    TerminalColours want;
  } choices[] = {
      {0x1000000, TerminalColours::Direct}, {256, TerminalColours::Palette256}, {88, TerminalColours::Sixteen},
      {16, TerminalColours::Sixteen},       {8, TerminalColours::Eight},        {2, TerminalColours::None},
  };
  for (const auto& c : choices) EXPECT_EQ(ChooseTerminalColours(c.colours), c.want) << c.colours;

  // Without colours the cursor bar (0x2E), a list's selection (0x3E) and
  // the light screen frame (0x71) stand apart in reverse video from the
  // page (0x1F), a list (0x2F), a notice (0x3F) and plain text (0x07).
  // With eight colours a bright foreground is bold.
  const struct {
    TerminalColours mode;
    uint8_t attribute;
    uint8_t style;
  } styles[] = {
      {TerminalColours::None, 0x2E, TextControls::kReverse},  {TerminalColours::None, 0x3E, TextControls::kReverse},
      {TerminalColours::None, 0x71, TextControls::kReverse},  {TerminalColours::None, 0x70, TextControls::kReverse},
      {TerminalColours::None, 0x1F, 0},                       {TerminalColours::None, 0x2F, 0},
      {TerminalColours::None, 0x3F, 0},                       {TerminalColours::None, 0x07, 0},
      {TerminalColours::Eight, 0x2E, TextControls::kBold},    {TerminalColours::Eight, 0x17, 0},
      {TerminalColours::Sixteen, 0x2E, 0},
  };
  for (const auto& c : styles)
    EXPECT_EQ(TerminalTextStyle(c.mode, c.attribute), c.style) << "mode " << int(c.mode) << " attribute " << int(c.attribute);
  EXPECT_EQ(NearestTextColour(0xA05010), 6);
  EXPECT_EQ(NearestXterm256(0x000000), 16);
}

}  // namespace
}  // namespace qav
