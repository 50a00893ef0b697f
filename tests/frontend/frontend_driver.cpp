// A small program for trying the front ends by hand before (and besides)
// the editor: it draws a screen like the editor's frame, shows the keys and
// mouse events it gets, switches to mode 13h on F3 (any key goes back),
// plays a tone on 'p' and quits on Esc with "Bye!".
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/choose_front_end.h"
#include "platform/machine.h"

namespace {

using qav::Machine;
using qav::TextScreen;

// Needs an 80x50 text mode set beforehand, since it writes rows 1 to 50. It leaves the text
// attribute and cursor position changed.
void DrawFrame(Machine& m) {
  TextScreen& t = m.Text();
  for (int row = 2; row <= 49; ++row)
    for (int col = 1; col <= 80; ++col) t.PutCell(col, row, 0xB0, 0x71);
  t.SetAttribute(0x2E);
  t.GotoXY(1, 1);
  t.PutString(" F2 Things  F3 Frames  F4 Weapons  F5 Sounds  F6 Sprites  F7 Text  F8 Pointers  ");
  t.GotoXY(1, 50);
  t.PutString("         F1 Help             QAV v1.0                      Esc Quit        ");
  // Pads from where the string left the cursor, so the bar reaches column 80 even if its text
  // changes length.
  for (int col = t.WhereX(); col <= 80; ++col) t.PutCell(col, 50, ' ', 0x2E);
  // A double-line box with its shadow.
  const int l = 10, top = 10, r = 60, b = 20;
  for (int row = top; row <= b; ++row)
    for (int col = l; col <= r; ++col) {
      uint8_t ch = ' ';
      // Later tests override earlier ones, so the corners must come last: cell (10, 10) gets 0xCD,
      // then 0xBA, and ends as 0xC9.
      if (row == top || row == b) ch = 0xCD;
      if (col == l || col == r) ch = 0xBA;
      if (row == top && col == l) ch = 0xC9;
      if (row == top && col == r) ch = 0xBB;
      if (row == b && col == l) ch = 0xC8;
      if (row == b && col == r) ch = 0xBC;
      t.PutCell(col, row, ch, 0x1F);
    }
  // The shadow masks the attributes already on screen, so the background fill must come first:
  // 0x71 & 0x07 is 0x01, blue on black. Cell (61, 21) is masked by both loops, with no further
  // effect.
  for (int row = top + 1; row <= b + 1; ++row) t.SetAttrAt(r + 1, row, t.AttrAt(r + 1, row) & 0x07);
  for (int col = l + 1; col <= r + 1; ++col) t.SetAttrAt(col, b + 1, t.AttrAt(col, b + 1) & 0x07);
  t.SetAttribute(0x1F);
  t.GotoXY(12, 11);
  t.PutString("Front end driver: keys, mouse, F3 graphics, p tone");
  t.GotoXY(12, 12);
  t.PutString("CP437: \x82\x9b\x9d\xaf \xb0\xb1\xb2\xdb \x01\x02\x03\x04 \xe0\xe1\xe2\xe3");
}

void DrawGraphics(Machine& m) {
  m.SetVideoMode(qav::VideoMode::Graphics320x200);
  std::vector<uint8_t> pal(768);
  // The index splits into 3 bits of red, 3 of green and 2 of blue, each scaled to 0..63. Index 200
  // gives 0, 9, 63.
  for (int i = 0; i < 256; ++i) {
    pal[static_cast<size_t>(i) * 3] = static_cast<uint8_t>((i & 7) * 9);
    pal[static_cast<size_t>(i) * 3 + 1] = static_cast<uint8_t>(((i >> 3) & 7) * 9);
    pal[static_cast<size_t>(i) * 3 + 2] = static_cast<uint8_t>((i >> 6) * 21);
  }
  m.vga.SetDacBlock(0, 256, pal.data());
  // Blocks of 20 by 25 pixels, 16 across and 8 down, use entries 0 to 127 only.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) m.vga.FrameBuffer()[y * 320 + x] = static_cast<uint8_t>((x / 20) + (y / 25) * 16);
}

}  // namespace

int main() {
  Machine m(qav::ChooseFrontEnd());
  try {
    m.SetVideoMode(qav::VideoMode::Text80x50);
    m.Text().SetCursorShape(qav::CursorShape::Hidden);
    DrawFrame(m);
    int line = 14;
    m.mouse.Reset();
    // Writes to row 13, just above the key log, and moves the cursor and attribute that the main
    // loop also uses.
    m.mouse.SwapHandler(0x7F, [&](uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "mouse ev %02X b %u at %3u,%3u (cell %2u,%2u)  ", ax, bx, cx, dx, cx / 8, dx / 8);
      m.Text().SetAttribute(0x1F);
      m.Text().GotoXY(12, 13);
      m.Text().PutString(buf);
    });
    m.mouse.ShowPointer();
    for (;;) {
      while (!m.keyboard.KbHit()) m.Idle();
      int k = m.keyboard.GetCh();
      char buf[64];
      if (k == 0) {
        // An extended key arrives as 0 and then its scan code; left unread, the code would pass
        // for the next character.
        const int s = m.keyboard.GetCh();
        std::snprintf(buf, sizeof buf, "key 0 + scan %3d      ", s);
        if (s == qav::scan::F3) {
          DrawGraphics(m);
          while (!m.keyboard.KbHit()) m.Idle();
          while (m.keyboard.KbHit()) m.keyboard.GetCh();
          m.SetVideoMode(qav::VideoMode::Text80x50);
          m.Text().SetCursorShape(qav::CursorShape::Hidden);
          DrawFrame(m);
          // The frame is fresh, so the log restarts at its top row, beginning with the F3 entry
          // still in buf.
          line = 14;
        }
      } else {
        std::snprintf(buf, sizeof buf, "key %3d '%c'         ", k, k >= 32 ? k : ' ');
      }
      if (k == 27) break;
      if (k == 'p') {
        qav::AudioSink* audio = m.Front().Audio();
        std::snprintf(buf, sizeof buf, "tone: %s          ", audio ? "playing" : "no audio");
        if (audio) {
          // One second of unsigned 8-bit samples, swinging 60 either side of the midpoint 128.
          std::vector<uint8_t> tone(11025);
          for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = static_cast<uint8_t>(128 + 60 * std::sin(static_cast<double>(i) * 2 * 3.14159 * 440 / 11025));
          audio->Queue(tone.data(), tone.size(), 11025);
        }
      }
      m.Text().SetAttribute(0x1F);
      m.Text().GotoXY(12, line);
      m.Text().PutString(buf);
      // Rows 14 to 19 are reused in turn, which keeps the log off the box's bottom border at row
      // 20.
      line = line >= 19 ? 14 : line + 1;
    }
    m.SetVideoMode(qav::VideoMode::Text80x25);
    m.Print("Exiting...\nBye!\n");
  } catch (const qav::ProgramExit& e) {
    m.Shutdown();
    return e.code;
  }
  m.Shutdown();
  return 0;
}
