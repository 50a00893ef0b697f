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

void TerminalFrontEnd::SetUpColours() {
  if (!has_colors()) {
    colours_ = TerminalColours::None;
    return;
  }
  start_color();
  colours_ = ChooseTerminalColours(COLORS);
  pairs_.clear();
  rgb_colours_.clear();
  next_pair_ = 1;
}

int TerminalFrontEnd::Pair(int fg, int bg) {
  if (colours_ == TerminalColours::None) return 0;
  const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(fg)) << 32) | static_cast<uint32_t>(bg);
  if (auto it = pairs_.find(key); it != pairs_.end()) return it->second;
  if (next_pair_ >= COLOR_PAIRS) {
    pairs_.clear();
    next_pair_ = 1;
  }
  const int pair = next_pair_++;
  init_extended_pair(pair, fg, bg);
  pairs_[key] = pair;
  return pair;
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
