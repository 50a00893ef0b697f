// SPDX-License-Identifier: GPL-2.0-or-later
// The patch reader's line reports, shown the one way the editor reports:
// in the message window, or as console lines before the editor screen is up
// (batch mode).
#pragma once

#include <string>

#include "patch/patch_file.h"
#include "ui/message_window.h"

namespace qav {

// Each report waits in the message window; Esc or a right click there stops
// the read after that line, any other key goes on.
inline PatchReport MessageWindowReports(UiContext& ui) {
  return [&ui](const std::string& message) {
    return Printwindow(ui, message, kErrorAttr) == 1 ? AfterReport::Stop : AfterReport::GoOn;
  };
}

}  // namespace qav
