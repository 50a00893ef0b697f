#include "frontend/terminal_front_end.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <curses.h>

#include "frontend/cp437.h"
#include "frontend/open_failure.h"
#include "frontend/screen_dump.h"
#include "frontend/vga_colours.h"

namespace qav {
namespace {

constexpr int kEscDelayMs = 25;

void WriteTerminal(const char* sequence) {
  const size_t n = std::strlen(sequence);
  if (write(STDOUT_FILENO, sequence, n) < 0) {
    // Nothing to do: the terminal went away.
  }
}

int Luminance(uint32_t rgb) {
  return static_cast<int>(((rgb >> 16) & 0xFF) * 3 + ((rgb >> 8) & 0xFF) * 6 + (rgb & 0xFF));
}

}  // namespace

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

TerminalFrontEnd::~TerminalFrontEnd() { EndCurses(); }

bool TerminalFrontEnd::TryOpen(Machine& machine, std::string* error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    *error = "the terminal screen needs a terminal on standard input and output";
    return false;
  }
  // Characters leave as UTF-8 whatever the locale names.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");

  const char* term = std::getenv("TERM");
  const std::string cannot = std::string("cannot drive this terminal (TERM=") + (term != nullptr ? term : "") + ")";
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    *error = cannot;
    return false;
  }
  // A terminal that cannot put the cursor anywhere (TERM=dumb, a printing
  // terminal) would show the screen as one endless line while the editor
  // went on taking keys unseen.
  const char* cup = tigetstr(const_cast<char*>("cup"));
  if (cup == nullptr || cup == reinterpret_cast<char*>(-1)) {
    endwin();
    delscreen(screen);
    *error = cannot + ": it cannot place the cursor";
    return false;
  }
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && (size.ws_row < 50 || size.ws_col < 80))
    WriteTerminal("\033[8;50;80t");  // ask the terminal to become 80 x 50 where it can
  screen_ = screen;
  open_ = true;
  set_escdelay(kEscDelayMs);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  meta(stdscr, TRUE);
  curs_set(0);
  DefineExtraTerminalKeys();
  SetUpColours();
  const mmask_t got = mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
  mouseinterval(0);
  erase();
  refresh();
  if (got != 0) {
    WriteTerminal("\033[?1002h");  // motion reports while a button is held
    machine.mouse.SetInstalled(true);
  }
  shown_.reset();
  too_small_shown_ = false;
  screen_hidden_ = false;
  host_clock_.Start();
  return true;
}

void TerminalFrontEnd::Open(Machine& machine) {
  std::string error;
  if (!TryOpen(machine, &error)) StopForOpenFailure(machine, error);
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

void TerminalFrontEnd::DrawTooSmall(int need_rows) {
  erase();
  int h = 0, w = 0;
  getmaxyx(stdscr, h, w);
  char line1[96], line2[96];
  std::snprintf(line1, sizeof line1, "QAV needs a terminal of 80 columns and %d rows;", need_rows);
  std::snprintf(line2, sizeof line2, "this one has %d columns and %d rows.", w, h);
  const char* lines[] = {line1, line2, "Please make the window larger (or its font smaller)."};
  attrset(A_NORMAL);
  for (int i = 0; i < 3 && i < h; ++i) mvaddnstr(i, 0, lines[i], w);
  curs_set(0);
  refresh();
}

void TerminalFrontEnd::DrawText(const DisplaySnapshot& shot) {
  int h = 0, w = 0;
  getmaxyx(stdscr, h, w);
  for (int row = 1; row <= shot.rows; ++row) {
    for (int col = 1; col <= TextScreen::kColumns; ++col) {
      const uint8_t attr = shot.Attr(col, row);
      wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(shot.Char(col, row))), 0};
      attr_t attrs = A_NORMAL;
      int pair = 0;
      if (colours_ == TerminalColours::None) {
        if (Luminance(TextColourRgb(attr >> 4)) > Luminance(TextColourRgb(attr & 15))) attrs |= A_REVERSE;
      } else {
        bool bold = false, unused = false;
        const int fg = TerminalTextColour(colours_, attr & 15, true, &bold);
        const int bg = TerminalTextColour(colours_, attr >> 4, false, &unused);
        if (bold) attrs |= A_BOLD;
        pair = Pair(fg, bg);
      }
      cchar_t cell;
      setcchar(&cell, text, attrs, 0, &pair);
      mvwadd_wch(stdscr, row - 1, col - 1, &cell);
    }
    if (w > TextScreen::kColumns) {
      attrset(A_NORMAL);
      move(row - 1, TextScreen::kColumns);
      clrtoeol();
    }
  }
  if (h > shot.rows) {
    attrset(A_NORMAL);
    move(shot.rows, 0);
    clrtobot();
  }
  if (shot.cursorShown) {
    move(shot.cursorRow - 1, shot.cursorColumn - 1);
    curs_set(1);
  } else {
    curs_set(0);
  }
}

void TerminalFrontEnd::DrawGraphics(const DisplaySnapshot& shot) {
  int h = 0, w = 0;
  getmaxyx(stdscr, h, w);
  erase();
  curs_set(0);
  if (h < 1 || w < 1) return;
  // Each cell shows two pixels, one above the other (U+2580, the upper half
  // block, in the top pixel's colour over the bottom pixel's), so half a
  // cell is about square; the picture keeps its 320:200 shape.
  const double scale = std::min(static_cast<double>(w) / 320.0, 2.0 * h / 200.0);
  const int out_w = std::max(1, static_cast<int>(320 * scale));
  const int out_half_rows = std::max(2, static_cast<int>(200 * scale) / 2 * 2);
  const int out_rows = out_half_rows / 2;
  const int left = (w - out_w) / 2, top = (h - out_rows) / 2;
  std::array<uint32_t, 256> palette{};
  for (size_t i = 0; i < 256; ++i) palette[i] = DacRgb(&shot.dac[i * 3]);
  if (next_pair_ > COLOR_PAIRS - 4 * out_w * out_rows) {
    pairs_.clear();
    next_pair_ = 1;
  }
  // Averages the source pixels that fall into one output pixel.
  auto sample = [&](int ox, int oy) -> uint32_t {
    const int x0 = ox * 320 / out_w, x1 = std::max(x0 + 1, (ox + 1) * 320 / out_w);
    const int y0 = oy * 200 / out_half_rows, y1 = std::max(y0 + 1, (oy + 1) * 200 / out_half_rows);
    uint32_t r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y < y1 && y < 200; ++y)
      for (int x = x0; x < x1 && x < 320; ++x) {
        const uint32_t c = palette[shot.frame[static_cast<size_t>(y) * 320 + static_cast<size_t>(x)]];
        r += (c >> 16) & 0xFF;
        g += (c >> 8) & 0xFF;
        b += c & 0xFF;
        ++n;
      }
    if (n == 0) return 0;
    return ((r / n) << 16) | ((g / n) << 8) | (b / n);
  };
  for (int row = 0; row < out_rows; ++row) {
    for (int col = 0; col < out_w; ++col) {
      const uint32_t upper = sample(col, row * 2), lower = sample(col, row * 2 + 1);
      wchar_t text[2] = {L'\u2580', 0};
      attr_t attrs = A_NORMAL;
      int pair = 0;
      if (colours_ == TerminalColours::None) {
        text[0] = Luminance(upper) > 1280 ? L'\u2588' : L' ';
      } else {
        pair = Pair(RgbColour(upper), RgbColour(lower));
      }
      cchar_t cell;
      setcchar(&cell, text, attrs, 0, &pair);
      mvwadd_wch(stdscr, top + row, left + col, &cell);
    }
  }
}

void TerminalFrontEnd::Present(const Machine& machine) {
  if (!open_) return;
  DisplaySnapshot shot = DisplaySnapshot::Take(machine, false);
  int h = 0, w = 0;
  getmaxyx(stdscr, h, w);
  const bool text = shot.mode != VideoMode::Graphics320x200;
  if (text) mouse_.SetScreenSize(TextScreen::kColumns, shot.rows);
  if (text && (h < shot.rows || w < TextScreen::kColumns)) {
    if (!too_small_shown_) DrawTooSmall(shot.rows);
    too_small_shown_ = true;
    if (!screen_hidden_)
      for (const MousePost& p : mouse_.ReleaseAll()) pending_.push_back({Input::Kind::Mouse, {}, p});
    screen_hidden_ = true;
    shown_.reset();
    return;
  }
  too_small_shown_ = false;
  screen_hidden_ = false;
  if (shown_ && *shown_ == shot) return;
  if (text) DrawText(shot);
  else DrawGraphics(shot);
  refresh();
  shown_ = std::move(shot);
}

bool TerminalFrontEnd::ReadInput() {
  bool any = false;
  for (;;) {
    wint_t ch = 0;
    const int r = wget_wch(stdscr, &ch);
    if (r == ERR) break;
    any = true;
    const int code = static_cast<int>(ch);
    if (r == KEY_CODE_YES && code == KEY_RESIZE) {
      shown_.reset();
      too_small_shown_ = false;
      clearok(curscr, TRUE);
      continue;
    }
    if (r == KEY_CODE_YES && code == KEY_MOUSE) {
      MEVENT event{};
      // While the notice hides the screen, nothing typed or clicked may act
      // on what the user cannot see (an Esc would quit unseen).
      if (getmouse(&event) == OK && !screen_hidden_)
        for (const MousePost& p : mouse_.Feed(event.bstate, event.x, event.y))
          pending_.push_back({Input::Kind::Mouse, {}, p});
      continue;
    }
    if (screen_hidden_) continue;
    const DosKey k = MapCursesKey(code, r == KEY_CODE_YES);
    if (k.kind != DosKey::Kind::None) pending_.push_back({Input::Kind::Key, k, {}});
  }
  return any;
}

void TerminalFrontEnd::Deliver(Machine& machine) {
  // One input a wait: the program reads the keyboard and the mouse state
  // between waits and throws away keys typed before it starts waiting, so a
  // burst read at once (a paste, keys typed during a repaint, a quick double
  // click) must reach it piece by piece.
  if (pending_.empty()) return;
  const Input in = pending_.front();
  pending_.pop_front();
  if (in.kind == Input::Kind::Key) PushDosKey(machine.keyboard, in.key);
  else machine.mouse.Post(in.mouse.x, in.mouse.y, in.mouse.buttons);
}

void TerminalFrontEnd::Wait(Machine& machine, int timeout_ms) {
  if (!open_) return;
  TakeBack();
  Present(machine);
  host_clock_.Sync(machine.clock);
  if (pending_.empty() && !ReadInput()) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    const int wait_ms = host_clock_.WaitMs(timeout_ms);
    const int n = poll(&fd, 1, wait_ms);
    const bool got = ReadInput();
    const bool gone = (n < 0 && errno != EINTR) || (n > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0);
    // A terminal that hung up answers every poll at once and sends nothing;
    // the wait still lasts its time so the program does not spin.
    if (!got && gone) usleep(static_cast<useconds_t>(wait_ms) * 1000);
  }
  Deliver(machine);
  host_clock_.Sync(machine.clock);
}

void TerminalFrontEnd::KeepAlive(Machine& machine) {
  if (!open_) return;
  // The child program gets the terminal as the shell would hand it over:
  // its own modes (line input, echo), the normal screen, no mouse reports.
  // Nothing is read here; whatever the child leaves unread stays in the
  // terminal's buffer for the program's next wait.
  if (!lent_) {
    WriteTerminal("\033[?1002l");
    def_prog_mode();
    endwin();
    lent_ = true;
  }
  host_clock_.Sync(machine.clock);
}

void TerminalFrontEnd::TakeBack() {
  if (!lent_) return;
  lent_ = false;
  reset_prog_mode();
  clearok(curscr, TRUE);
  shown_.reset();
  too_small_shown_ = false;
  refresh();
  if (mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr) != 0) WriteTerminal("\033[?1002h");
  mouse_.Reset();
}

void TerminalFrontEnd::EndCurses() {
  if (!open_) return;
  if (lent_) {
    // Ending while a child has the terminal (from the destructor): curses'
    // modes first, so that endwin puts back the shell's own.
    lent_ = false;
    reset_prog_mode();
  }
  open_ = false;
  WriteTerminal("\033[?1002l");
  curs_set(1);
  endwin();
  delscreen(static_cast<SCREEN*>(screen_));
  screen_ = nullptr;
}

void TerminalFrontEnd::Close(Machine& machine) {
  if (!open_) return;
  TakeBack();
  Present(machine);
  EndCurses();
  machine.Console().Write(ScreenTextForConsole(machine.vga.Text()));
}

}  // namespace qav
