// How VGA text colours and DAC colours become the terminal's: the mode
// chosen from the number of colours the terminal has, and the colour pairs
// curses draws with.
#include "frontend/terminal_front_end.h"

#include <curses.h>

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

TerminalColours ChooseTerminalColours(int colours) {
  if (colours >= 0x1000000) return TerminalColours::Direct;
  if (colours >= 256) return TerminalColours::Palette256;
  if (colours >= 16) return TerminalColours::Sixteen;
  if (colours >= 8) return TerminalColours::Eight;
  return TerminalColours::None;
}

namespace {

// A control string without the delays that terminfo writes into it for
// slow serial lines ("$<5>"); a terminal today needs none.
std::string WithoutPadding(const char* s) {
  std::string out;
  if (s == nullptr) return out;
  for (const char* p = s; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p + 2;
      while ((*end >= '0' && *end <= '9') || *end == '.' || *end == '*' || *end == '/') ++end;
      if (*end == '>') {
        p = end;
        continue;
      }
    }
    out.push_back(*p);
  }
  return out;
}

// A terminfo string capability, empty when the terminal has none.
std::string Capability(const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

std::string WithParameter(const std::string& capability, long value) {
  return WithoutPadding(tiparm(capability.c_str(), value));
}

}  // namespace

void TerminalFrontEnd::SetUpColours() {
  colours_ = TerminalColours::None;
  const std::string setaf = Capability("setaf"), setab = Capability("setab");
  // Curses draws in no colour of its own (only the notice of a terminal
  // too small, in the normal attributes), so its colours are not started.
  const int colours = tigetnum(const_cast<char*>("colors"));
  if (colours > 0 && !setaf.empty() && !setab.empty()) colours_ = ChooseTerminalColours(colours);
  rgb_colours_.clear();

  // Text is drawn with these strings, so each cell's colours are worked out
  // here once rather than on every redraw.
  TextControls& c = text_controls_;
  c.reset = WithoutPadding(Capability("sgr0").c_str());
  c.clear = WithoutPadding(Capability("clear").c_str());
  c.showCursor = WithoutPadding(Capability("cnorm").c_str());
  c.hideCursor = WithoutPadding(Capability("civis").c_str());
  c.moveTo = [cup = Capability("cup")](int row, int column) {
    return WithoutPadding(tiparm(cup.c_str(), row, column));
  };
  c.setForeground = [setaf](int colour) { return colour < 0 ? std::string() : WithParameter(setaf, colour); };
  c.setBackground = [setab](int colour) { return colour < 0 ? std::string() : WithParameter(setab, colour); };
  c.lastCellScrolls = tigetflag(const_cast<char*>("am")) > 0 && tigetflag(const_cast<char*>("xenl")) <= 0;
  c.SetGlyphs();
  c.bold = WithoutPadding(Capability("bold").c_str());
  c.reverse = WithoutPadding(Capability("rev").c_str());
  for (int v = 0; v < 16; ++v) {
    bool bright = false, unused = false;
    const size_t i = static_cast<size_t>(v);
    c.foreground[i].clear();
    c.background[i].clear();
    if (colours_ == TerminalColours::None) continue;
    c.foreground[i] = WithParameter(setaf, TerminalTextColour(colours_, v, true, &bright));
    c.background[i] = WithParameter(setab, TerminalTextColour(colours_, v, false, &unused));
  }
  for (int a = 0; a < 256; ++a) {
    uint8_t style = 0;
    if (colours_ == TerminalColours::None) {
      // Monochrome: reverse video where the background is the lighter.
      if (Luminance(TextColourRgb(a >> 4)) > Luminance(TextColourRgb(a & 15))) style |= TextControls::kReverse;
    } else {
      bool bright = false;
      TerminalTextColour(colours_, a & 15, true, &bright);
      if (bright) style |= TextControls::kBold;
    }
    c.style[static_cast<size_t>(a)] = style;
  }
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
