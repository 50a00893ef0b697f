// SPDX-License-Identifier: GPL-2.0-or-later
// The window front end's set-up and shutdown, and presenting the display:
// an SDL window whose renderer scales the 640 x 400 canvas, redrawn when
// what the machine shows has changed.
#include "frontend/sdl_front_end.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/quiet_stderr.h"
#include "frontend/screen_dump.h"
#include "frontend/sdl_input.h"

namespace qav {
namespace {

constexpr const char* kWindowTitle = "QAV v1.0";
constexpr int kAspectHeight = 480;  // 640 x 400 shown at 4:3

}  // namespace

SdlWindowOptions SdlWindowOptions::FromEnvironment() {
  SdlWindowOptions o;
  if (const char* dir = std::getenv("QAV_FONT_DIR"); dir != nullptr && *dir != '\0') o.fontDirectory = dir;
  // The value is the shape of the picture: 4:3 as a monitor showed it, or 1
  // for square pixels.
  if (const char* aspect = std::getenv("QAV_ASPECT"); aspect != nullptr && *aspect != '\0') {
    if (std::strcmp(aspect, "1") == 0) o.aspectCorrection = false;
    else if (std::strcmp(aspect, "4:3") != 0)
      std::fprintf(stderr, "QAV: QAV_ASPECT=%s is neither \"4:3\" nor \"1\"; showing 4:3.\n", aspect);
  }
  return o;
}

SdlFrontEnd::~SdlFrontEnd() { Teardown(); }

void SdlFrontEnd::Teardown() {
  if (stretched_ != nullptr) SDL_DestroyTexture(stretched_);
  stretched_ = nullptr;
  stretch_scale_ = 0;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_ = false;
}

WindowFrontEnd::Readiness SdlFrontEnd::PrepareWindow(std::string* error) {
  if (video_) return Readiness::Ready;
  if (!LoadScreenFonts(options_.fontDirectory, &fonts_, error)) return Readiness::NoFont;
  // Closing the window is the program's business (it asks about unwritten
  // changes), and an editor waiting for keys should not keep the screen
  // saver away.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Termination signals are the program's own (they end it, saving what is
  // unwritten); SDL would make them a quit event, which is Esc. The
  // program sees them when a wait returns, and a wait here lasts a tick at
  // most.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
#ifdef _WIN32
  // A program that does not say it follows the screen's scale is drawn by
  // Windows at 96 dpi and stretched to the scale set (125 %, 150 %), which
  // blurs every glyph; QAV scales its canvas by whole pixels itself, so the
  // window is sized and drawn in the screen's own pixels.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
#endif
  bool up = false;
  {
    // The drivers SDL tries in turn say on standard error why each one
    // failed (XDG_RUNTIME_DIR, no X server); our own message says it once.
    QuietStderr quiet;
    up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  if (!up) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return Readiness::NoDisplay;
  }
  video_ = true;
  // Without a display SDL falls back to drivers that draw nowhere (offscreen,
  // the console's KMS); only a desktop's window counts, unless the user
  // named a driver on purpose.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* named = std::getenv("SDL_VIDEODRIVER");
  if ((named == nullptr || *named == '\0') && driver != nullptr && std::strcmp(driver, "x11") != 0 &&
      std::strcmp(driver, "wayland") != 0 && std::strcmp(driver, "windows") != 0) {
    *error = std::string("cannot open a window: no display (SDL offers only its ") + driver + " video driver)";
    Teardown();
    return Readiness::NoDisplay;
  }
  return Readiness::Ready;
}

bool SdlFrontEnd::Open(const DisplaySource& /*display*/, EventSink& events, std::string* error) {
  if (PrepareWindow(error) != Readiness::Ready) return false;
  const int logical_h = LogicalHeight();
  int scale = 1;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
    scale = std::max(1, std::min(usable.w / kCanvasWidth, (usable.h - 48) / logical_h));
  {
    QuietStderr quiet;
    // High DPI: where the desktop scales its windows (Wayland at 200 %), the
    // renderer draws in the screen's own pixels, more of them than the
    // window's size in points, and the canvas takes the whole multiple of
    // those; otherwise the desktop would stretch a picture drawn at 100 %
    // and blur every glyph. Events still come in points (see ToCanvas).
    window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kCanvasWidth * scale,
                               logical_h * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr && window_ != nullptr)
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ != nullptr)
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kCanvasWidth,
                                   kCanvasHeight);
  }
  if (texture_ == nullptr) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    Teardown();
    return false;
  }
  UpdateScaling();
  SDL_StartTextInput();
  pixels_.assign(static_cast<size_t>(kCanvasWidth) * kCanvasHeight, 0xFF000000u);  // opaque black
  shown_.reset();
  host_clock_.Start();
  events.SetPointerInstalled(true);
  return true;
}

void SdlFrontEnd::UpdateScaling() {
  SDL_GetRendererOutputSize(renderer_, &output_w_, &output_h_);
  SDL_GetWindowSize(window_, &window_w_, &window_h_);
  // Whole multiples where the canvas fits, centred between black bars; a
  // smaller window shrinks it smoothly rather than cutting it off.
  const int shown_h = LogicalHeight();
  int scale = std::min(output_w_ / kCanvasWidth, output_h_ / shown_h);
  const bool fits = scale >= 1;
  if (fits) {
    dest_ = {(output_w_ - kCanvasWidth * scale) / 2, (output_h_ - shown_h * scale) / 2, kCanvasWidth * scale,
             shown_h * scale};
  } else {
    scale = 1;
    const double f = std::min(static_cast<double>(output_w_) / kCanvasWidth, static_cast<double>(output_h_) / shown_h);
    const int w = std::max(1, static_cast<int>(kCanvasWidth * f)), h = std::max(1, static_cast<int>(shown_h * f));
    dest_ = {(output_w_ - w) / 2, (output_h_ - h) / 2, w, h};
  }
  // For 4:3 the canvas is scaled by the whole multiple, pixel for pixel,
  // and only then are its rows stretched by 1.2, blending where a row falls
  // between two; stretching the 400 rows straight to 480 would make some
  // rows of every glyph a pixel taller than the others. That is done on the
  // CPU, once for each changed frame, into a texture of the shown size that
  // the renderer copies 1:1. A window too small for scale 1 has the
  // renderer shrink the canvas, smoothly.
  const int stretch = options_.aspectCorrection && fits ? scale : 0;
  if (stretch != stretch_scale_) {
    if (stretched_ != nullptr) SDL_DestroyTexture(stretched_);
    stretched_ = nullptr;
    stretch_scale_ = 0;
    if (stretch > 0) {
      stretched_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     kCanvasWidth * stretch, kAspectHeight * stretch);
      if (stretched_ != nullptr) {
        stretch_scale_ = stretch;
        stretch_rows_ = StretchRowMap(stretch);
      }
    }
  }
  SDL_SetTextureScaleMode(texture_, options_.aspectCorrection ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  shown_.reset();
}

void SdlFrontEnd::Present(const DisplaySource& display) {
  if (renderer_ == nullptr) return;
  DisplaySnapshot shot = DisplaySnapshot::Take(display, true);
  if (shown_ && *shown_ == shot) return;
  RenderCanvas(shot, fonts_, &pixels_);
  // The canvas rows [first, last) that differ from what the textures hold;
  // all of them when the window must be drawn afresh.
  int first = 0, last = kCanvasHeight;
  const bool afresh = !shown_ || drawn_.size() != pixels_.size();
  if (!afresh) {
    const auto same = [&](int row) {
      const size_t at = static_cast<size_t>(row) * kCanvasWidth;
      return std::memcmp(&pixels_[at], &drawn_[at], sizeof(uint32_t) * kCanvasWidth) == 0;
    };
    while (first < last && same(first)) ++first;
    while (last > first && same(last - 1)) --last;
  }
  shown_ = std::move(shot);
  if (first == last) return;  // the same picture (a change the canvas does not show)
  std::swap(drawn_, pixels_);
  SDL_Texture* shown_texture = texture_;
  if (stretched_ != nullptr) {
    const RowSpan rows = ShownRowsOf(stretch_rows_, first, last);
    const SDL_Rect rect{0, rows.first, kCanvasWidth * stretch_scale_, rows.last - rows.first};
    void* texels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(stretched_, &rect, &texels, &pitch) == 0) {
      StretchCanvas(drawn_.data(), stretch_scale_, stretch_rows_, rows.first, rows.last, static_cast<uint8_t*>(texels),
                    pitch);
      SDL_UnlockTexture(stretched_);
      shown_texture = stretched_;
    } else {
      first = 0;  // the canvas texture instead, which has not kept up
      last = kCanvasHeight;
    }
  }
  if (shown_texture == texture_) {
    const SDL_Rect rect{0, first, kCanvasWidth, last - first};
    SDL_UpdateTexture(texture_, &rect, &drawn_[static_cast<size_t>(first) * kCanvasWidth],
                      kCanvasWidth * static_cast<int>(sizeof(uint32_t)));
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, shown_texture, nullptr, &dest_);
  SDL_RenderPresent(renderer_);
}

int SdlFrontEnd::LogicalHeight() const { return options_.aspectCorrection ? kAspectHeight : kCanvasHeight; }

namespace {

// A window coordinate as a canvas coordinate: window points to renderer
// pixels, then into the canvas's place; -1 for anything before it.
int ToCanvas(int window_v, int window_size, int output_size, int dest_start, int dest_size, int canvas_size) {
  const int64_t pixel = static_cast<int64_t>(window_v) * output_size / std::max(1, window_size);
  const int64_t into = pixel - dest_start;
  if (into < 0) return -1;
  return static_cast<int>(into * canvas_size / std::max(1, dest_size));
}

}  // namespace

int SdlFrontEnd::CanvasX(int window_x) const {
  return ToCanvas(window_x, window_w_, output_w_, dest_.x, dest_.w, kCanvasWidth);
}

int SdlFrontEnd::CanvasY(int window_y) const {
  return ToCanvas(window_y, window_h_, output_h_, dest_.y, dest_.h, kCanvasHeight);
}

void SdlFrontEnd::Close(const DisplaySource& display, HostConsole& console) {
  if (renderer_ == nullptr) return;
  Present(display);
  SDL_StopTextInput();
  Teardown();
  console.Write(ScreenTextForConsole(display.Video().Text()));
}

}  // namespace qav
