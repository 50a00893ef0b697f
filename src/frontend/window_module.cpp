// SPDX-License-Identifier: GPL-2.0-or-later
// The window module's entry: the SDL window and the SDL audio sink.
#include "frontend/window_module.h"

#include "frontend/sdl_audio.h"
#include "frontend/sdl_front_end.h"

namespace {

qav::WindowFrontEnd* MakeWindow() { return new qav::SdlFrontEnd(); }
qav::AudioSink* MakeAudio() { return new qav::SdlAudioSink(); }

constexpr qav::WindowModuleApi kApi = {qav::kWindowModuleVersion, &MakeWindow, &MakeAudio};

}  // namespace

extern "C" QAV_MODULE_EXPORT const qav::WindowModuleApi* QavWindowModule() { return &kApi; }
