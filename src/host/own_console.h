// SPDX-License-Identifier: GPL-2.0-or-later
// A console made for the program alone: Windows makes one for a console
// program started from Explorer (a double-click, a shortcut) and closes it
// the moment the program ends, so a failure said in it could not be read.
// The program then waits for a key before it ends, as QAV's desktop entry
// does on Linux with the terminal it opens.
#pragma once

#include <string_view>

namespace qav::host {

// Whether the program's console is its own, with no other program (a
// command prompt) attached to it; and its input a console. Never on
// systems other than Windows.
bool HasConsoleOfItsOwn();

// Writes `message` to that console and waits for a key there.
void WaitForAKeyInItsConsole(std::string_view message);

}  // namespace qav::host
