// SPDX-License-Identifier: GPL-2.0-or-later
// How VGA text colours and DAC colours become the terminal's: the mode
// chosen from the number of colours the terminal has, and the control
// strings of each text colour and attribute.
#include "frontend/terminal_front_end.h"

#include "frontend/vga_colours.h"

namespace qav {

int TerminalTextColour(TerminalColours mode, int vga, bool foreground, bool* bold) {
  vga &= 15;
  *bold = false;
  switch (mode) {
    case TerminalColours::Direct: return static_cast<int>(TextColourRgb(vga));
    case TerminalColours::Palette256: return NearestXterm256(TextColourRgb(vga));
    case TerminalColours::Sixteen: return VgaToAnsiColour(vga) + (vga & 8);
    case TerminalColours::Eight:
      // Eight colours have no bright background; a bright foreground is
      // bold, which most terminals show brighter.
      if (foreground && (vga & 8) != 0) *bold = true;
      return VgaToAnsiColour(vga);
    case TerminalColours::None: return -1;
  }
  return -1;
}

uint8_t TerminalTextStyle(TerminalColours mode, uint8_t attribute) {
  const int foreground = attribute & 15, background = attribute >> 4;
  uint8_t style = 0;
  if (mode == TerminalColours::None) {
    constexpr int kYellow = 0x0E;
    if (Luminance(TextColourRgb(background)) > Luminance(TextColourRgb(foreground)) || foreground == kYellow)
      style |= TextControls::kReverse;
  } else {
    bool bright = false;
    TerminalTextColour(mode, foreground, true, &bright);
    if (bright) style |= TextControls::kBold;
  }
  return style;
}

TerminalColours ChooseTerminalColours(int colours) {
  if (colours >= 0x1000000) return TerminalColours::Direct;
  if (colours >= 256) return TerminalColours::Palette256;
  if (colours >= 16) return TerminalColours::Sixteen;
  if (colours >= 8) return TerminalColours::Eight;
  return TerminalColours::None;
}

void TerminalFrontEnd::SetUpColours() {
  const TerminalDescription& d = *description_;
  colours_ = ChooseTerminalColours(d.colours);
  rgb_colours_.clear();

  // Text is drawn with these strings, so each cell's colours are worked out
  // here once rather than on every redraw.
  TextControls& c = text_controls_;
  c.reset = d.reset;
  c.clear = d.clear;
  c.showCursor = d.showCursor;
  c.hideCursor = d.hideCursor;
  c.moveTo = d.moveTo;
  if (colours_ == TerminalColours::None) {
    c.setForeground = c.setBackground = [](int) { return std::string(); };
  } else {
    c.setForeground = [f = d.setForeground](int colour) { return colour < 0 ? std::string() : f(colour); };
    c.setBackground = [b = d.setBackground](int colour) { return colour < 0 ? std::string() : b(colour); };
  }
  c.lastCellScrolls = d.lastCellScrolls;
  c.SetGlyphs();
  c.bold = d.bold;
  c.reverse = d.reverse;
  for (int v = 0; v < 16; ++v) {
    bool bright = false, unused = false;
    const size_t i = static_cast<size_t>(v);
    c.foreground[i].clear();
    c.background[i].clear();
    if (colours_ == TerminalColours::None) continue;
    c.foreground[i] = d.setForeground(TerminalTextColour(colours_, v, true, &bright));
    c.background[i] = d.setBackground(TerminalTextColour(colours_, v, false, &unused));
  }
  for (int a = 0; a < 256; ++a) c.style[static_cast<size_t>(a)] = TerminalTextStyle(colours_, static_cast<uint8_t>(a));
}

int TerminalFrontEnd::RgbColour(uint32_t rgb) {
  switch (colours_) {
    case TerminalColours::Direct: return static_cast<int>(rgb);
    case TerminalColours::Palette256: {
      if (auto it = rgb_colours_.find(rgb); it != rgb_colours_.end()) return it->second;
      const int c = NearestXterm256(rgb);
      rgb_colours_[rgb] = c;
      return c;
    }
    case TerminalColours::Sixteen:
    case TerminalColours::Eight: {
      bool bold = false;
      return TerminalTextColour(colours_, NearestTextColour(rgb), false, &bold);
    }
    case TerminalColours::None: return -1;
  }
  return -1;
}

}  // namespace qav
