// SPDX-License-Identifier: GPL-2.0-or-later
// The window front end: the emulated VGA drawn pixel-exact into an SDL
// window (8 x 8 font cells for 80 x 50, 8 x 16 for 80 x 25, mode 13h through
// the DAC palette, all on a 640 x 400 canvas scaled by whole multiples and
// then shown at 4:3 as a VGA monitor showed it, unless QAV_ASPECT=1), with
// the window's keyboard and mouse as the PC's.
#pragma once

#include <SDL.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "frontend/canvas_stretch.h"
#include "frontend/display_snapshot.h"
#include "frontend/host_clock.h"
#include "frontend/psf_font.h"
#include "frontend/window_module.h"
#include "platform/front_end.h"

namespace qav {

struct SdlWindowOptions {
  std::string fontDirectory = DefaultFontDirectory();
  // Stretch the 640 x 400 canvas to 4:3, as a VGA monitor showed it
  // (false: square pixels).
  bool aspectCorrection = true;
  // From QAV_FONT_DIR and QAV_ASPECT (4:3, or 1 for square pixels).
  static SdlWindowOptions FromEnvironment();
};

class SdlFrontEnd : public WindowFrontEnd {
 public:
  explicit SdlFrontEnd(SdlWindowOptions options = SdlWindowOptions::FromEnvironment())
      : options_(std::move(options)) {}
  ~SdlFrontEnd() override;

  Readiness PrepareWindow(std::string* error) override;
  // Opens the window; on failure nothing is left open and *error says why.
  bool Open(const DisplaySource& display, EventSink& events, std::string* error) override;
  void Wait(const DisplaySource& display, EventSink& events, int timeout_ms) override;
  void Close(const DisplaySource& display, HostConsole& console) override;
  void KeepAlive(const DisplaySource& display, EventSink& events) override;

  // Draws a snapshot onto a 640 x 400 ARGB canvas; public for tests.
  static void RenderCanvas(const DisplaySnapshot& shot, const ScreenFonts& fonts, std::vector<uint32_t>* pixels);

 private:
  void Present(const DisplaySource& display);
  // Window events take effect at once; input is kept in deferred_ until the
  // program waits.
  void HandleEvent(const SDL_Event& event);
  void Deliver(EventSink& events, VideoMode mode, const SDL_Event& event);
  // Input that reached the window while the program was not reading it (a
  // child program had the PC): keys and clicks are dropped, only releases
  // are noted so no button stays held; a close request is kept.
  void DropInput();
  void NoteDroppedInput(const SDL_Event& event);
  // Hands the pointer position, as canvas pixels, to the driver in the
  // current mode's units, unless it names the same driver position.
  void PostMouse(EventSink& events, VideoMode mode, int canvas_x, int canvas_y);
  // The canvas's height as shown at scale 1: 400, or 480 stretched to 4:3.
  int LogicalHeight() const;
  // An event's window coordinates as canvas pixels (-1 before the canvas,
  // 640 or 400 and more after it).
  int CanvasX(int window_x) const;
  int CanvasY(int window_y) const;
  void UpdateScaling();
  void Teardown();

  SdlWindowOptions options_;
  ScreenFonts fonts_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // The picture at 4:3 and the window's whole-multiple scale, stretched on
  // the CPU (canvas_stretch.h) and copied by the renderer as it is; nullptr
  // when the picture is not stretched, or the window is too small for
  // scale 1 and the renderer shrinks the canvas itself.
  SDL_Texture* stretched_ = nullptr;
  int stretch_scale_ = 0;
  std::vector<StretchRow> stretch_rows_;
  // Where the canvas lies in the renderer's output, and the sizes that
  // turn window coordinates into it.
  SDL_Rect dest_{};
  int output_w_ = 1, output_h_ = 1, window_w_ = 1, window_h_ = 1;
  bool video_ = false;
  std::vector<uint32_t> pixels_;
  // The canvas as last drawn into the textures, so that only the rows that
  // changed are drawn again.
  std::vector<uint32_t> drawn_;
  // What is on show; empty when it must be drawn afresh (a new window
  // size, an exposed window, the terminal back from a child program).
  std::optional<DisplaySnapshot> shown_;
  HostTickClock host_clock_;
  std::deque<SDL_Event> deferred_;
  bool drop_text_ = false;  // the next text event came with an Alt chord
  bool posted_any_ = false;
  uint16_t posted_x_ = 0, posted_y_ = 0, posted_buttons_ = 0;
  VideoMode posted_mode_ = VideoMode::Text80x25;
  int pointer_x_ = 0, pointer_y_ = 0;  // the latest pointer position, canvas pixels
  // Buttons held that were pressed on the canvas; presses in the letterbox
  // around it and while input is dropped do not count.
  uint16_t buttons_ = 0;
};

}  // namespace qav
