// SPDX-License-Identifier: GPL-2.0-or-later
#include <dlfcn.h>
#include <unistd.h>

#include <vector>

#include "frontend/loadable_module.h"

namespace qav {

bool LoadableModule::Open(const std::string& path, std::string* error) {
  // RTLD_NOW: a missing library under the module is found here, not at the
  // first call into it.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = dlerror();
    *error = reason != nullptr ? reason : "cannot load " + path;
    return false;
  }
  return true;
}

void* LoadableModule::Symbol(const char* name) const {
  return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

std::string ProgramDirectory() {
  std::vector<char> buffer(4096);
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return {};
  std::string path(buffer.data(), static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace qav
