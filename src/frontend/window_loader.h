// SPDX-License-Identifier: GPL-2.0-or-later
// Finds and loads the window module once, for the window and for audio.
#pragma once

#include <string>

#include "frontend/loadable_module.h"
#include "frontend/window_module.h"

namespace qav {

class WindowModuleLoader {
 public:
  // The module's offer, loading it on the first call; nullptr with *error
  // when it cannot be had (not installed, or a library under it missing).
  const WindowModuleApi* Api(std::string* error);

 private:
  LoadableModule module_;
  const WindowModuleApi* api_ = nullptr;
  bool tried_ = false;
  std::string error_;
};

}  // namespace qav
