// SPDX-License-Identifier: GPL-2.0-or-later
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "frontend/loadable_module.h"
#include "host/wide_text.h"

namespace qav {

// Backs the module class with the Windows loader: opening maps a library and stores its handle,
// which symbol lookup then uses. The handle is set only after a successful load, so a failed open
// leaves it as it was and gives the caller the system's reason as UTF-8.
bool LoadableModule::Open(const std::string& path, std::string* error) {
  // Libraries the module needs are looked for beside it first.
  HMODULE module = LoadLibraryExW(WideFromUtf8(path).c_str(), nullptr,
                                  LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (module == nullptr) {
    // Read at once, because a later system call may overwrite the thread's error code.
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason = text != nullptr ? Utf8FromWide(text) : "error " + std::to_string(code);
    if (text != nullptr) LocalFree(text);
    // System messages usually end in a line break, which would split the caller's own message.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
      reason.pop_back();
    *error = "cannot load " + path + ": " + reason;
    return false;
  }
  handle_ = module;
  return true;
}

void* LoadableModule::Symbol(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace qav
