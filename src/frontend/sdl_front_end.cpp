// The window front end's set-up and shutdown, and presenting the display:
// an SDL window whose renderer scales the 640 x 400 canvas, redrawn when
// what the machine shows has changed.
#include "frontend/sdl_front_end.h"

#include <algorithm>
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
  if (const char* aspect = std::getenv("QAV_ASPECT"); aspect != nullptr)
    o.aspectCorrection = std::strcmp(aspect, "4:3") == 0 || std::strcmp(aspect, "1") == 0;
  return o;
}

SdlFrontEnd::~SdlFrontEnd() { Teardown(); }

void SdlFrontEnd::Teardown() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_ = false;
}

WindowFrontEnd::Readiness SdlFrontEnd::Prepare(std::string* error) {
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
      std::strcmp(driver, "wayland") != 0) {
    *error = std::string("cannot open a window: no display (SDL offers only its ") + driver + " video driver)";
    Teardown();
    return Readiness::NoDisplay;
  }
  return Readiness::Ready;
}

bool SdlFrontEnd::Open(const DisplaySource& /*display*/, EventSink& events, std::string* error) {
  if (Prepare(error) != Readiness::Ready) return false;
  const int logical_h = LogicalHeight();
  int scale = 1;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
    scale = std::max(1, std::min(usable.w / kCanvasWidth, (usable.h - 48) / logical_h));
  {
    QuietStderr quiet;
    window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kCanvasWidth * scale,
                               logical_h * scale, SDL_WINDOW_RESIZABLE);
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
  SDL_RenderSetLogicalSize(renderer_, kCanvasWidth, logical_h);
  UpdateScaling();
  SDL_StartTextInput();
  pixels_.assign(static_cast<size_t>(kCanvasWidth) * kCanvasHeight, 0xFF000000u);  // opaque black
  shown_.reset();
  host_clock_.Start();
  events.SetPointerInstalled(true);
  return true;
}

void SdlFrontEnd::UpdateScaling() {
  // Whole multiples where the canvas fits; a smaller window shrinks it
  // smoothly rather than cutting it off.
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_RenderSetIntegerScale(renderer_, w >= kCanvasWidth && h >= LogicalHeight() ? SDL_TRUE : SDL_FALSE);
  shown_.reset();
}

void SdlFrontEnd::Present(const DisplaySource& display) {
  if (renderer_ == nullptr) return;
  DisplaySnapshot shot = DisplaySnapshot::Take(display, true);
  if (shown_ && *shown_ == shot) return;
  RenderCanvas(shot, fonts_, &pixels_);
  SDL_UpdateTexture(texture_, nullptr, pixels_.data(), kCanvasWidth * static_cast<int>(sizeof(uint32_t)));
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  shown_ = std::move(shot);
}

int SdlFrontEnd::LogicalHeight() const { return options_.aspectCorrection ? kAspectHeight : kCanvasHeight; }

int SdlFrontEnd::CanvasY(int logical_y) const {
  return options_.aspectCorrection ? logical_y * kCanvasHeight / kAspectHeight : logical_y;
}

void SdlFrontEnd::Close(const DisplaySource& display, HostConsole& console) {
  if (renderer_ == nullptr) return;
  Present(display);
  SDL_StopTextInput();
  Teardown();
  console.Write(ScreenTextForConsole(display.Video().Text()));
}

}  // namespace qav
