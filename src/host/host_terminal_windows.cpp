// SPDX-License-Identifier: GPL-2.0-or-later
// The console under a full-screen front end on Windows. What the front end
// sends is applied to a grid of cells (ConsoleOutput) and drawn with the
// console's cell API into a screen buffer of the program's own, which is
// shown while the terminal is held: that works on every console, wine's
// among them, which takes the mode of control sequences but passes them
// through unread. The input is read as the console's key, mouse and size
// records and handed on as the bytes an xterm would send for them
// (ConsoleInputBytes), so that one parser serves every host.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdlib>

#include "host/console_input.h"
#include "host/console_output.h"
#include "host/host.h"
#include "host/host_terminal.h"

namespace qav::host {

namespace {

// What is needed to give the console back from anywhere (the exit hook,
// the handler of a crash): one record, as the POSIX form has.
struct Held {
  HANDLE in = INVALID_HANDLE_VALUE;
  HANDLE out = INVALID_HANDLE_VALUE;  // the console's own screen buffer
  HANDLE screen = INVALID_HANDLE_VALUE;  // the program's
  DWORD savedIn = 0;  // the console's own input mode
  DWORD rawIn = 0;
  std::string enter, leave;
  bool taken = false;
  bool holding = false;  // raw, not lent
  bool shown = false;    // the program's screen buffer is the active one
  bool changed = false;
  short columns = 0, rows = 0;  // the window's size when last looked at
  ConsoleInputBytes input;
  ConsoleOutput output;
};
Held held;
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;

bool WindowSize(HANDLE buffer, short* columns, short* rows) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(buffer, &info)) return false;
  *columns = static_cast<short>(info.srWindow.Right - info.srWindow.Left + 1);
  *rows = static_cast<short>(info.srWindow.Bottom - info.srWindow.Top + 1);
  return *columns > 0 && *rows > 0;
}

// The program's screen buffer the size of the window (no scroll bars),
// and the grid with it.
void FitScreen() {
  short columns = 0, rows = 0;
  if (!WindowSize(held.shown ? held.screen : held.out, &columns, &rows)) return;
  SetConsoleScreenBufferSize(held.screen, COORD{columns, rows});
  held.output.Resize(columns, rows);
  held.columns = columns;
  held.rows = rows;
}

// The cells that changed, and the cursor, onto the program's screen buffer.
void Draw() {
  ConsoleOutput& o = held.output;
  if (const std::optional<bool> show = o.TakeScreenSwitch()) {
    if (*show && !held.shown) {
      SetConsoleActiveScreenBuffer(held.screen);
      held.shown = true;
      FitScreen();
    } else if (!*show && held.shown) {
      SetConsoleActiveScreenBuffer(held.out);
      held.shown = false;
    }
  }
  if (const std::optional<ConsoleOutput::RowSpan> rows = o.TakeChangedRows(); rows && o.Columns() > 0) {
    std::vector<CHAR_INFO> cells(static_cast<size_t>(o.Columns()) * static_cast<size_t>(rows->last - rows->first + 1));
    for (int r = rows->first; r <= rows->last; ++r)
      for (int c = 0; c < o.Columns(); ++c) {
        CHAR_INFO& cell = cells[static_cast<size_t>(r - rows->first) * static_cast<size_t>(o.Columns()) +
                                static_cast<size_t>(c)];
        cell.Char.UnicodeChar = static_cast<wchar_t>(o.At(c, r).character);
        cell.Attributes = o.At(c, r).attributes;
      }
    SMALL_RECT area{0, static_cast<SHORT>(rows->first), static_cast<SHORT>(o.Columns() - 1),
                    static_cast<SHORT>(rows->last)};
    WriteConsoleOutputW(held.screen, cells.data(),
                        COORD{static_cast<SHORT>(o.Columns()), static_cast<SHORT>(rows->last - rows->first + 1)},
                        COORD{0, 0}, &area);
  }
  const CONSOLE_CURSOR_INFO cursor{25, o.CursorVisible() ? TRUE : FALSE};
  SetConsoleCursorInfo(held.screen, &cursor);
  SetConsoleCursorPosition(held.screen, COORD{static_cast<SHORT>(o.CursorColumn()), static_cast<SHORT>(o.CursorRow())});
}

void WriteAll(const char* bytes, size_t size) {
  held.output.Apply(std::string_view(bytes, size));
  Draw();
}

void GiveBackNow() {
  if (!held.holding) return;
  held.holding = false;
  WriteAll(held.leave.data(), held.leave.size());
  // Whatever `leave` said, the console's own screen comes back.
  if (held.shown) SetConsoleActiveScreenBuffer(held.out);
  held.shown = false;
  SetConsoleMode(held.in, held.savedIn);
}

void TakeNow() {
  SetConsoleMode(held.in, held.rawIn);
  held.holding = true;
  WriteAll(held.enter.data(), held.enter.size());
}

void GiveBackAtExit() { GiveBackNow(); }

// A crash: the console's own screen and modes straight back, without
// drawing anything.
LONG WINAPI OnCrash(EXCEPTION_POINTERS* exception) {
  if (held.holding) {
    held.holding = false;
    SetConsoleActiveScreenBuffer(held.out);
    SetConsoleMode(held.in, held.savedIn);
  }
  return previousFilter != nullptr ? previousFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

bool Terminal::Available(std::string* why) {
  DWORD in_mode = 0, out_mode = 0;
  if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &in_mode) &&
      GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &out_mode))
    return true;
  *why = "the terminal screen needs a console on standard input and output";
  return false;
}

std::unique_ptr<Terminal> Terminal::Take(std::string enter, std::string leave, std::string* error) {
  if (held.taken) {
    *error = "the terminal is in use already";
    return nullptr;
  }
  if (!Available(error)) return nullptr;
  held.in = GetStdHandle(STD_INPUT_HANDLE);
  held.out = GetStdHandle(STD_OUTPUT_HANDLE);
  held.screen = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (held.screen == INVALID_HANDLE_VALUE) {
    *error = "cannot make a screen buffer in this console";
    return nullptr;
  }
  GetConsoleMode(held.in, &held.savedIn);
  // Keys as records, Ctrl+C among them (no line editing, echo or Ctrl+C
  // event); the mouse and the window's size as records too, with the
  // console's own selection by mouse off.
  held.rawIn = (held.savedIn & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT |
                                                    ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE)) |
               ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS;
  held.enter = std::move(enter);
  held.leave = std::move(leave);
  held.input = ConsoleInputBytes();
  held.changed = false;
  held.shown = false;
  held.taken = true;
  FitScreen();
  static bool exit_hook = false;
  if (!exit_hook) exit_hook = std::atexit(GiveBackAtExit) == 0;
  previousFilter = SetUnhandledExceptionFilter(OnCrash);
  TakeNow();
  return std::unique_ptr<Terminal>(new Terminal());
}

Terminal::~Terminal() {
  GiveBackNow();
  SetUnhandledExceptionFilter(previousFilter);
  CloseHandle(held.screen);
  held.screen = INVALID_HANDLE_VALUE;
  held.taken = false;
}

void Terminal::Write(std::string_view bytes) { WriteAll(bytes.data(), bytes.size()); }

bool Terminal::Read(std::string* bytes) {
  const size_t before = bytes->size();
  for (;;) {
    DWORD count = 0;
    if (!GetNumberOfConsoleInputEvents(held.in, &count) || count == 0) break;
    INPUT_RECORD records[64];
    DWORD n = 0;
    if (!ReadConsoleInputW(held.in, records, 64, &n) || n == 0) break;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(held.shown ? held.screen : held.out, &info);
    for (DWORD i = 0; i < n; ++i) {
      const INPUT_RECORD& r = records[i];
      if (r.EventType == KEY_EVENT && r.Event.KeyEvent.bKeyDown) {
        const KEY_EVENT_RECORD& k = r.Event.KeyEvent;
        *bytes += held.input.Key(k.wVirtualKeyCode, static_cast<uint16_t>(k.uChar.UnicodeChar), k.dwControlKeyState,
                                 k.wRepeatCount);
      } else if (r.EventType == MOUSE_EVENT) {
        const MOUSE_EVENT_RECORD& m = r.Event.MouseEvent;
        // The position is in the buffer; the window shows a part of it.
        *bytes += held.input.Mouse(m.dwButtonState, m.dwEventFlags, m.dwMousePosition.X - info.srWindow.Left,
                                   m.dwMousePosition.Y - info.srWindow.Top);
      } else if (r.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        held.changed = true;
      }
    }
  }
  return bytes->size() > before;
}

void Terminal::Wait(int timeout_ms) {
  HANDLE handles[2] = {held.in, static_cast<HANDLE>(TerminationWakeEvent())};
  const DWORD n = handles[1] != nullptr ? 2 : 1;
  WaitForMultipleObjects(n, handles, FALSE, timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms));
}

std::optional<TerminalSize> Terminal::Size() const {
  if (held.output.Columns() == 0) return std::nullopt;
  return TerminalSize{held.output.Rows(), held.output.Columns()};
}

bool Terminal::Changed() {
  // The size records say a buffer changed; the window is what is shown.
  short columns = 0, rows = 0;
  if (WindowSize(held.shown ? held.screen : held.out, &columns, &rows) &&
      (columns != held.columns || rows != held.rows)) {
    FitScreen();
    held.changed = true;
  }
  const bool changed = held.changed;
  held.changed = false;
  return changed;
}

void Terminal::Lend() { GiveBackNow(); }

void Terminal::TakeBack() {
  if (held.holding) return;
  TakeNow();
}

}  // namespace qav::host
