// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontend/window_loader.h"

#include <cstddef>
#include <vector>

#include "host/host.h"

namespace qav {
namespace {

// Where the module is looked for: beside the program (the build directory),
// then in the installed library directory, given relative to the installed
// program's directory.
std::vector<std::string> ModulePlaces() {
  const std::string dir = ProgramDirectory();
  std::vector<std::string> places = {dir + kWindowModuleFile};
#ifdef QAV_INSTALLED_MODULE_DIR
  places.push_back(dir + QAV_INSTALLED_MODULE_DIR + "/" + kWindowModuleFile);
#endif
  return places;
}

}  // namespace

const WindowModuleApi* WindowModuleLoader::Api(std::string* error) {
  if (!tried_) {
    tried_ = true;
    const std::vector<std::string> places = ModulePlaces();
    std::string path;
    // The host layer's test, not std::filesystem's: that would link the
    // C++ library's locales and streams into every run of the program, and
    // their set-up and relocation into every start.
    for (const std::string& place : places) {
      if (host::Exists(place)) {
        path = place;
        break;
      }
    }
    if (path.empty()) {
      // Every place named, so that a user of an installed copy is not sent
      // to look beside the program alone.
      error_ = std::string("the window module ") + kWindowModuleFile + " is not installed (looked for as ";
      for (std::size_t i = 0; i < places.size(); ++i) {
        error_ += (i == 0 ? "" : " and ") + places[i];
      }
      error_ += ")";
    } else if (!module_.Open(path, &error_)) {
      // error_ holds the host's reason (a library under it is missing).
    } else if (auto entry = reinterpret_cast<WindowModuleEntry>(module_.Symbol(kWindowModuleEntry));
               entry == nullptr) {
      error_ = path + " is no window module of this program";
    } else if (const WindowModuleApi* api = entry(); api == nullptr || api->version != kWindowModuleVersion) {
      error_ = path + " belongs to another version of this program";
    } else {
      api_ = api;
    }
  }
  if (api_ == nullptr) *error = error_;
  return api_;
}

}  // namespace qav
