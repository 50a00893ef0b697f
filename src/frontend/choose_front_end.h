// SPDX-License-Identifier: GPL-2.0-or-later
// Picks the front end that presents the emulated PC: QAV_UI=window or
// QAV_UI=terminal; without it, the SDL window when a display is available,
// otherwise the terminal.
#pragma once

#include <memory>

#include "platform/front_end.h"

namespace qav {

std::unique_ptr<FrontEnd> ChooseFrontEnd();

}  // namespace qav
