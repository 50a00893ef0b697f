// The terminal front end's set-up and shutdown, and presenting the display:
// curses on the controlling terminal, the screen redrawn when what the
// machine shows has changed.
#include "frontend/terminal_front_end.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include <curses.h>
#include <term.h>

#include "frontend/screen_dump.h"
#include "frontend/terminal_output.h"

namespace qav {

TerminalFrontEnd::~TerminalFrontEnd() { EndCurses(); }

namespace {

std::string CannotDrive() {
  const char* term = std::getenv("TERM");
  return std::string("cannot drive this terminal (TERM=") + (term != nullptr ? term : "") + ")";
}

}  // namespace

bool TerminalFrontEnd::Prepare(std::string* error) {
  if (prepared_) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    *error = "the terminal screen needs a terminal on standard input and output";
    return false;
  }
  // The terminal's description alone, without taking the screen over yet.
  TERMINAL* const before = cur_term;
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) {
    set_curterm(before);
    *error = CannotDrive();
    return false;
  }
  // A terminal that cannot put the cursor anywhere (TERM=dumb, a printing
  // terminal) would show the screen as one endless line while the editor
  // went on taking keys unseen.
  const char* cup = tigetstr(const_cast<char*>("cup"));
  const bool places_cursor = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  set_curterm(before);
  if (!places_cursor) {
    *error = CannotDrive() + ": it cannot place the cursor";
    return false;
  }
  prepared_ = true;
  return true;
}

bool TerminalFrontEnd::Open(const DisplaySource& /*display*/, EventSink& events, std::string* error) {
  if (!Prepare(error)) return false;
  // No locale is set up: the frames leave as UTF-8 whatever the locale
  // names, and the input is read as bytes and decoded here.

  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    *error = CannotDrive();
    return false;
  }
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && (size.ws_row < 50 || size.ws_col < 80))
    WriteTerminal("\033[8;50;80t");  // ask the terminal to become 80 x 50 where it can
  screen_ = screen;
  open_ = true;
  // raw: Ctrl+C, Ctrl+Z, Ctrl+\\ and the flow-control keys arrive as bytes,
  // never as signals or a stopped screen. The program reads the terminal's
  // bytes itself (TerminalInputParser): curses is told of no keys.
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  nodelay(stdscr, TRUE);
  meta(stdscr, TRUE);
  // Curses never moves the cursor on its own: the text frames place it.
  leaveok(stdscr, TRUE);
  curs_set(0);
  cursor_visible_ = false;
  curses_stale_ = false;
  SetUpColours();
  const mmask_t got = mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
  mouseinterval(0);
  // No clearing refresh here: the first text frame clears the screen, and
  // an untouched window keeps curses from drawing its own blank one over it
  // when input is read.
  untouchwin(stdscr);
  WriteTerminal(kPasteModeOn);
  if (got != 0) {
    WriteTerminal(kMouseModesOn);
    events.SetPointerInstalled(true);
  }
  shown_.reset();
  too_small_shown_ = false;
  screen_hidden_ = false;
  host_clock_.Start();
  return true;
}

void TerminalFrontEnd::Present(const DisplaySource& display) {
  if (!open_) return;
  DisplaySnapshot shot = DisplaySnapshot::Take(display, false);
  int h = 0, w = 0;
  getmaxyx(stdscr, h, w);
  const bool text = shot.mode != VideoMode::Graphics320x200;
  if (text) mouse_.SetScreenSize(TextScreen::kColumns, shot.rows);
  if (text && (h < shot.rows || w < TextScreen::kColumns)) {
    if (!too_small_shown_) DrawTooSmall(shot.rows);
    too_small_shown_ = true;
    if (!screen_hidden_)
      for (const MousePost& p : mouse_.ReleaseAll()) pending_.push_back({Input::Kind::Mouse, {}, p, {}});
    screen_hidden_ = true;
    shown_.reset();
    return;
  }
  too_small_shown_ = false;
  screen_hidden_ = false;
  if (shown_ && *shown_ == shot) return;
  if (text) {
    DrawText(shot);
  } else {
    DrawGraphics(shot);
  }
  shown_ = std::move(shot);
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
  WriteTerminal(kInputModesOff);
  BeforeCursesDraws();
  // Curses does not know where the text frames left the cursor: endwin
  // places it on the last line from nowhere in particular.
  mvcur(-1, -1, LINES - 1, 0);
  curs_set(1);
  endwin();
  delscreen(static_cast<SCREEN*>(screen_));
  screen_ = nullptr;
}

void TerminalFrontEnd::Close(const DisplaySource& display, HostConsole& console) {
  if (!open_) return;
  TakeBack();
  Present(display);
  EndCurses();
  console.Write(ScreenTextForConsole(display.Video().Text()));
}

}  // namespace qav
