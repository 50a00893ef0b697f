// SPDX-License-Identifier: GPL-2.0-or-later
// The console counts the processes attached to it: one, this program, when
// Windows made it for this program; two or more when it was started from a
// command prompt, PowerShell or a batch file, which keep the console open.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>

#include "host/own_console.h"
#include "host/wide_text.h"

namespace qav::host {

bool HasConsoleOfItsOwn() {
  DWORD mode = 0;
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode)) return false;
  DWORD processes[2] = {};
  return GetConsoleProcessList(processes, 2) == 1;
}

void WaitForAKeyInItsConsole(std::string_view message) {
  std::fflush(stdout);
  std::fflush(stderr);
  HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (output != INVALID_HANDLE_VALUE) {
    const std::wstring wide = WideFromUtf8(message);
    DWORD written = 0;
    WriteConsoleW(output, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    CloseHandle(output);
  }
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  // Only a key pressed from now on: not one typed ahead, nor the release
  // of the one that answered the last question.
  FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record{};
    DWORD n = 0;
    if (!ReadConsoleInputW(input, &record, 1, &n)) return;
    if (n == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
  }
}

}  // namespace qav::host
