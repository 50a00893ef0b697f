// SPDX-License-Identifier: GPL-2.0-or-later
// The last text screen as plain lines for the host's standard output, so
// that what the program printed last ("Bye!", an out-of-memory report) can
// still be read after the window or the full-screen terminal is gone.
#pragma once

#include <string>

#include "platform/text_screen.h"

namespace qav {

// The screen's non-blank rows, trailing blanks cut, as UTF-8 lines each
// ending in '\n'.
std::string ScreenTextForConsole(const TextScreen& screen);

}  // namespace qav
