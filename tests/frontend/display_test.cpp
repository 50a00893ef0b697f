// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing the display onto the window's canvas, and the screen text left
// on the console at the end.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "frontend/display_snapshot.h"
#include "frontend/screen_dump.h"
#include "frontend/sdl_front_end.h"
#include "testing/headless_front_end.h"

namespace qav {
namespace {

// Fonts whose glyph rows are recognisable: glyph g's row r is g ^ r (8x8)
// and g ^ (r + 0x40) (8x16).
ScreenFonts TestFonts() {
  ScreenFonts f;
  f.font8x8.height = 8;
  f.font8x16.height = 16;
  for (int g = 0; g < 256; ++g) {
    for (int r = 0; r < 8; ++r) f.font8x8.rows.push_back(static_cast<uint8_t>(g ^ r));
    for (int r = 0; r < 16; ++r) f.font8x16.rows.push_back(static_cast<uint8_t>(g ^ (r + 0x40)));
  }
  return f;
}

struct Screen {
  Screen() : machine(std::make_unique<HeadlessFrontEnd>(), std::make_unique<BufferConsole>()) {}
  Machine machine;
  std::vector<uint32_t> Render() {
    std::vector<uint32_t> pixels;
    SdlFrontEnd::RenderCanvas(DisplaySnapshot::Take(machine.FrontEndDisplay(), true), fonts, &pixels);
    return pixels;
  }
  static uint32_t At(const std::vector<uint32_t>& p, int x, int y) { return p[static_cast<size_t>(y * 640 + x)] & 0xFFFFFF; }
  ScreenFonts fonts = TestFonts();
};

struct Pixel {
  int x, y;
  uint32_t rgb;
};

void ExpectPixels(const std::vector<uint32_t>& pixels, std::initializer_list<Pixel> want) {
  for (const Pixel& w : want)
    EXPECT_EQ(Screen::At(pixels, w.x, w.y), w.rgb) << "pixel " << w.x << "," << w.y;
}

TEST(Canvas, TextCellsAreGlyphsInTheirAttributeColours) {
  Screen s;
  s.machine.SetVideoMode(VideoMode::Text80x50);
  TextScreen& t = s.machine.Text();
  t.SetCursorShape(CursorShape::Hidden);
  t.PutCell(1, 1, 0xF0, 0x2E);   // yellow on green; glyph row 0 = 0xF0: left half lit
  t.PutCell(80, 50, 0x0F, 0xF1); // bit 7: bright white background, not blinking
  t.PutCell(3, 2, 0xB0, 0x01);   // a shadow cell: blue on black
  ExpectPixels(s.Render(), {
      {0, 0, 0xFFFF55u},
      {3, 0, 0xFFFF55u},
      {4, 0, 0x00AA00u},
      {7, 0, 0x00AA00u},
      {7, 1, 0xFFFF55u},      // row 1 of glyph 0xF0 is 0xF1: the rightmost pixel lit too
      {632, 392, 0xFFFFFFu},  // cell (80, 50), glyph 0x0F row 0: left half bright white,
      {639, 392, 0x0000AAu},  // right half lit in blue
      {16, 8, 0x0000AAu},     // cell (3, 2) at x 16..23, y 8..15: 0xB0 = 10110000
      {17, 8, 0x000000u},
      {18, 8, 0x0000AAu},
      {82, 80, 0xAAAAAAu},    // a blank cell of the cleared screen: light grey on black,
      {80, 80, 0x000000u},    // glyph 0x20 (0x20 ^ 0 = 00100000)
  });
}

TEST(Canvas, TwentyFiveRowsUseTheTallFontAndTheCursorUnderlines) {
  Screen s;
  s.machine.SetVideoMode(VideoMode::Text80x25);
  TextScreen& t = s.machine.Text();
  t.PutCell(2, 2, 0x00, 0x1F);
  t.GotoXY(2, 2);
  t.SetCursorShape(CursorShape::Underline);
  std::vector<uint32_t> p = s.Render();
  // Cell (2, 2) spans x 8..15, y 16..31; glyph 0 row r is 0x40 + r.
  EXPECT_EQ(Screen::At(p, 9, 16), 0xFFFFFFu);   // 0x40: second pixel lit
  EXPECT_EQ(Screen::At(p, 8, 16), 0x0000AAu);
  EXPECT_EQ(Screen::At(p, 8, 29), 0x0000AAu);   // 0x4D: first pixel dark
  EXPECT_EQ(Screen::At(p, 8, 30), 0xFFFFFFu);   // the cursor's two lines
  EXPECT_EQ(Screen::At(p, 15, 31), 0xFFFFFFu);
  t.SetCursorShape(CursorShape::Hidden);
  p = s.Render();
  EXPECT_EQ(Screen::At(p, 8, 30), 0x0000AAu);
}

TEST(Canvas, TheMousePointerInvertsItsCellWhileShown) {
  Screen s;
  s.machine.SetVideoMode(VideoMode::Text80x50);
  TextScreen& t = s.machine.Text();
  t.PutCell(5, 3, 0xDB, 0x9E);  // full block, yellow on bright blue
  s.machine.mouse.Reset();
  s.machine.mouse.SwapHandler(0x7F, [](uint16_t, uint16_t, uint16_t, uint16_t) {});
  s.machine.mouse.Post(4 * 8 + 3, 2 * 8 + 5, 0);
  EXPECT_EQ(DisplaySnapshot::Take(s.machine.FrontEndDisplay(), true).Attr(5, 3), 0x9E) << "hidden pointer";
  s.machine.mouse.ShowPointer();
  const DisplaySnapshot shot = DisplaySnapshot::Take(s.machine.FrontEndDisplay(), true);
  EXPECT_EQ(shot.Attr(5, 3), (0x9E & 0x77) ^ 0x77);
  EXPECT_EQ(shot.Char(5, 3), 0xDB);
  EXPECT_EQ(shot.Attr(6, 3), 0x07);
  EXPECT_EQ(DisplaySnapshot::Take(s.machine.FrontEndDisplay(), false).Attr(5, 3), 0x9E);
  EXPECT_FALSE(shot == DisplaySnapshot::Take(s.machine.FrontEndDisplay(), false));
}

TEST(Canvas, Mode13hGoesThroughTheDacAtTwiceTheSize) {
  Screen s;
  s.machine.SetVideoMode(VideoMode::Graphics320x200);
  const uint8_t colours[] = {63, 0, 0, 0, 32, 63};
  s.machine.vga.SetDacBlock(7, 2, colours);
  s.machine.vga.FrameBuffer()[0] = 7;
  s.machine.vga.FrameBuffer()[199 * 320 + 319] = 8;
  const DisplaySnapshot before = DisplaySnapshot::Take(s.machine.FrontEndDisplay(), true);
  const std::vector<uint32_t> p = s.Render();
  ExpectPixels(p, {{0, 0, 0xFF0000u}, {1, 1, 0xFF0000u}, {638, 398, 0x0082FFu}, {639, 399, 0x0082FFu}});
  EXPECT_NE(Screen::At(p, 2, 0), 0xFF0000u);
  // A palette change alone is a change of what is shown.
  const uint8_t green[] = {0, 63, 0};
  s.machine.vga.SetDacBlock(200, 1, green);
  EXPECT_FALSE(before == DisplaySnapshot::Take(s.machine.FrontEndDisplay(), true));
}

TEST(ScreenDump, NonBlankRowsAsUtf8Lines) {
  Screen s;
  s.machine.SetVideoMode(VideoMode::Text80x25);
  TextScreen& t = s.machine.Text();
  t.GotoXY(1, 1);
  t.PutString("Exiting...");
  t.GotoXY(1, 3);
  t.PutString("Bye!   ");
  t.PutCell(80, 25, 0xC9, 0x07);       // a line-drawing character at the far corner
  t.PutCell(1, 10, 0x00, 0x07);        // NUL bytes are blanks
  t.PutCell(2, 10, 0xFF, 0x07);        // so is 0xFF
  EXPECT_EQ(ScreenTextForConsole(t), "Exiting...\nBye!\n" + std::string(79, ' ') + "\xE2\x95\x94\n");
}

}  // namespace
}  // namespace qav
