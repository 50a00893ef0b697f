// SPDX-License-Identifier: GPL-2.0-or-later
// The seam between the program and the window module (the SDL window and
// the host's audio output, built as a library of their own and loaded only
// when a window opens or a sound plays). The two sides share only what this
// header and platform/front_end.h declare; the version number changes
// whenever either changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/front_end.h"

namespace qav {

// A window front end, with a check that it can open that shows nothing yet.
class WindowFrontEnd : public FrontEnd {
 public:
  enum class Readiness : uint8_t { Ready, NoDisplay, NoFont };
  // Everything short of showing the window: the fonts read, the host's
  // video up and a desktop to put the window on. Ready, or why not in
  // *error. Open does this itself when it was not done.
  virtual Readiness PrepareWindow(std::string* error) = 0;
  bool Prepare(std::string* error) override { return PrepareWindow(error) == Readiness::Ready; }
};

constexpr uint32_t kWindowModuleVersion = 2;

// What the module offers. Objects it makes are owned by the caller, who
// deletes them before the program ends.
struct WindowModuleApi {
  uint32_t version;
  WindowFrontEnd* (*makeWindow)();
  AudioSink* (*makeAudio)();
};

// The one symbol the module exports: extern "C" const WindowModuleApi* QavWindowModule().
#ifdef _WIN32
#define QAV_MODULE_EXPORT __declspec(dllexport)
#else
#define QAV_MODULE_EXPORT __attribute__((visibility("default")))
#endif
constexpr const char* kWindowModuleEntry = "QavWindowModule";
using WindowModuleEntry = const WindowModuleApi* (*)();

// The module's file name; it lies beside the program in the build, and in
// the library directory when installed.
#ifdef _WIN32
constexpr const char* kWindowModuleFile = "qav-window.dll";
#else
constexpr const char* kWindowModuleFile = "qav-window.so";
#endif

}  // namespace qav
