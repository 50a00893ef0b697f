// SPDX-License-Identifier: GPL-2.0-or-later
// A terminal outlives the program it runs (a launcher that opens one for
// QAV waits on its own): nothing to keep open.
#include "host/own_console.h"

namespace qav::host {

bool HasConsoleOfItsOwn() { return false; }

void WaitForAKeyInItsConsole(std::string_view) {}

}  // namespace qav::host
