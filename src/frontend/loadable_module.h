// SPDX-License-Identifier: GPL-2.0-or-later
// A library of our own opened at run time, and the path of one installed
// with the program. The program maps the window front end and the libraries
// under it (SDL and everything it pulls in) only when it needs them; this
// is the one place that knows how the host loads a library (dlopen here; a
// Windows build gives it a LoadLibrary form).
#pragma once

#include <string>

namespace qav {

class LoadableModule {
 public:
  LoadableModule() = default;
  // The library stays mapped until the program ends: the libraries under it
  // may have registered exit handlers of their own.
  ~LoadableModule() = default;
  LoadableModule(const LoadableModule&) = delete;
  LoadableModule& operator=(const LoadableModule&) = delete;

  // Loads the library at `path`; false with *error (the host's reason) when
  // it cannot be loaded, its own dependencies included.
  bool Open(const std::string& path, std::string* error);
  bool IsOpen() const { return handle_ != nullptr; }
  // The address of an exported symbol, or nullptr.
  void* Symbol(const char* name) const;

 private:
  void* handle_ = nullptr;
};

// The directory that holds the running program, with a separator at its
// end; empty when the host cannot tell.
std::string ProgramDirectory();

}  // namespace qav
