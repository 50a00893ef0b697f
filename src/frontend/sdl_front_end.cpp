#include "frontend/sdl_front_end.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "frontend/open_failure.h"
#include "frontend/screen_dump.h"
#include "frontend/sdl_input.h"
#include "frontend/vga_colours.h"

namespace qav {
namespace {

constexpr const char* kWindowTitle = "QAV v1.0";
constexpr int kAspectHeight = 480;  // 640 x 400 shown at 4:3

uint32_t Argb(uint32_t rgb) { return 0xFF000000u | rgb; }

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

SdlFrontEnd::OpenResult SdlFrontEnd::TryOpen(Machine& machine, std::string* error) {
  if (!LoadScreenFonts(options_.fontDirectory, &fonts_, error)) return OpenResult::NoFont;
  // Closing the window is the program's business (it asks about unwritten
  // changes), and an editor waiting for keys should not keep the screen
  // saver away.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return OpenResult::NoDisplay;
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
    return OpenResult::NoDisplay;
  }
  const int logical_h = LogicalHeight();
  int scale = 1;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
    scale = std::max(1, std::min(usable.w / kCanvasWidth, (usable.h - 48) / logical_h));
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kCanvasWidth * scale,
                             logical_h * scale, SDL_WINDOW_RESIZABLE);
  if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr && window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ != nullptr)
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kCanvasWidth,
                                 kCanvasHeight);
  if (texture_ == nullptr) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    Teardown();
    return OpenResult::NoDisplay;
  }
  SDL_RenderSetLogicalSize(renderer_, kCanvasWidth, logical_h);
  UpdateScaling();
  SDL_StartTextInput();
  pixels_.assign(static_cast<size_t>(kCanvasWidth) * kCanvasHeight, Argb(0));
  shown_.reset();
  host_clock_.Start();
  machine.mouse.SetInstalled(true);
  return OpenResult::Opened;
}

void SdlFrontEnd::Open(Machine& machine) {
  std::string error;
  if (TryOpen(machine, &error) != OpenResult::Opened) StopForOpenFailure(machine, error);
}

void SdlFrontEnd::UpdateScaling() {
  // Whole multiples where the canvas fits; a smaller window shrinks it
  // smoothly rather than cutting it off.
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_RenderSetIntegerScale(renderer_, w >= kCanvasWidth && h >= LogicalHeight() ? SDL_TRUE : SDL_FALSE);
  shown_.reset();
}

void SdlFrontEnd::RenderCanvas(const DisplaySnapshot& shot, const ScreenFonts& fonts,
                               std::vector<uint32_t>* pixels) {
  pixels->resize(static_cast<size_t>(kCanvasWidth) * kCanvasHeight);
  uint32_t* out = pixels->data();
  if (shot.mode == VideoMode::Graphics320x200) {
    std::array<uint32_t, 256> palette{};
    for (size_t i = 0; i < 256; ++i) palette[i] = Argb(DacRgb(&shot.dac[i * 3]));
    for (int y = 0; y < kCanvasHeight; ++y) {
      const uint8_t* src = &shot.frame[static_cast<size_t>(y / 2) * Vga::kWidth];
      uint32_t* row = out + static_cast<size_t>(y) * kCanvasWidth;
      for (int x = 0; x < kCanvasWidth; ++x) row[x] = palette[src[x / 2]];
    }
    return;
  }
  const int cell_h = kCanvasHeight / shot.rows;
  const BitmapFont& font = cell_h >= 16 ? fonts.font8x16 : fonts.font8x8;
  const int glyph_h = std::min(cell_h, font.height);
  for (int row = 1; row <= shot.rows; ++row) {
    for (int col = 1; col <= TextScreen::kColumns; ++col) {
      const uint8_t ch = shot.Char(col, row);
      const uint8_t attr = shot.Attr(col, row);
      // Bit 7 is a bright background (blinking is off), as the editor's
      // colours expect.
      const uint32_t fg = Argb(TextColourRgb(attr & 0x0F));
      const uint32_t bg = Argb(TextColourRgb(attr >> 4));
      const uint8_t* glyph = font.Glyph(ch);
      const bool cursor = shot.cursorShown && col == shot.cursorColumn && row == shot.cursorRow;
      for (int y = 0; y < cell_h; ++y) {
        uint8_t bits = y < glyph_h ? glyph[y] : 0;
        if (cursor && y >= cell_h - 2) bits = 0xFF;  // the underline cursor: the cell's two bottom lines
        uint32_t* dst = out + static_cast<size_t>((row - 1) * cell_h + y) * kCanvasWidth +
                        static_cast<size_t>(col - 1) * 8;
        for (int x = 0; x < 8; ++x) dst[x] = (bits & (0x80 >> x)) ? fg : bg;
      }
    }
  }
}

void SdlFrontEnd::Present(const Machine& machine) {
  if (renderer_ == nullptr) return;
  DisplaySnapshot shot = DisplaySnapshot::Take(machine, true);
  if (shown_ && *shown_ == shot) return;
  RenderCanvas(shot, fonts_, &pixels_);
  SDL_UpdateTexture(texture_, nullptr, pixels_.data(), kCanvasWidth * static_cast<int>(sizeof(uint32_t)));
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  shown_ = std::move(shot);
}

void SdlFrontEnd::HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_CLOSE:
        // Closing the window is Esc, so unwritten changes are still asked
        // about; SDL_QUIT (also sent on SIGINT/SIGTERM) is handled the same.
        deferred_.push_back(event);
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        UpdateScaling();
        break;
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_RESTORED:
        shown_.reset();
        break;
      default: break;
    }
    return;
  }
  switch (event.type) {
    case SDL_QUIT:
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      deferred_.push_back(event);
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      shown_.reset();
      break;
    default: break;
  }
}

int SdlFrontEnd::LogicalHeight() const { return options_.aspectCorrection ? kAspectHeight : kCanvasHeight; }

int SdlFrontEnd::CanvasY(int logical_y) const {
  return options_.aspectCorrection ? logical_y * kCanvasHeight / kAspectHeight : logical_y;
}

void SdlFrontEnd::PostMouse(Machine& machine, int canvas_x, int canvas_y) {
  pointer_x_ = canvas_x;
  pointer_y_ = canvas_y;
  const VideoMode mode = machine.vga.Mode();
  const MousePoint p = CanvasToMouse(canvas_x, canvas_y, mode);
  // Movement inside one cell is no event for the driver's text positions.
  if (posted_any_ && p.x == posted_x_ && p.y == posted_y_ && buttons_ == posted_buttons_ && mode == posted_mode_)
    return;
  posted_any_ = true;
  posted_x_ = p.x;
  posted_y_ = p.y;
  posted_buttons_ = buttons_;
  posted_mode_ = mode;
  machine.mouse.Post(p.x, p.y, buttons_);
}

void SdlFrontEnd::Deliver(Machine& machine, const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
    case SDL_QUIT: machine.keyboard.PushKey(key::Esc); break;
    case SDL_KEYDOWN:
      PushDosKey(machine.keyboard, MapSdlKey(event.key.keysym.sym, event.key.keysym.mod));
      break;
    case SDL_TEXTINPUT:
      // One character now, the rest on the following waits.
      for (uint8_t b : TextToDosBytes(event.text.text)) pending_text_.push_back(b);
      if (!pending_text_.empty()) {
        machine.keyboard.PushKey(pending_text_.front());
        pending_text_.pop_front();
      }
      break;
    case SDL_MOUSEMOTION:
      // A release the window did not see (outside it) ends the hold too.
      buttons_ = static_cast<uint16_t>(buttons_ & SdlButtonsToMouse(event.motion.state));
      PostMouse(machine, event.motion.x, CanvasY(event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const uint16_t bit = SdlButtonToMouse(event.button.button);
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        // The bars around a scaled canvas are no part of the screen: a
        // click there must not act on the row or column at the edge (the
        // status bar's "Esc Quit" lies right above the bottom bar).
        const bool on_canvas = event.button.x >= 0 && event.button.x < kCanvasWidth && event.button.y >= 0 &&
                               event.button.y < LogicalHeight();
        if (!on_canvas || bit == 0) break;
        buttons_ = static_cast<uint16_t>(buttons_ | bit);
      } else {
        if ((buttons_ & bit) == 0) break;  // its press did not count
        buttons_ = static_cast<uint16_t>(buttons_ & ~bit);
      }
      PostMouse(machine, event.button.x, CanvasY(event.button.y));
      break;
    }
    default: break;
  }
}

void SdlFrontEnd::NoteDroppedInput(const SDL_Event& event) {
  if (event.type == SDL_MOUSEBUTTONUP) {
    buttons_ = static_cast<uint16_t>(buttons_ & ~SdlButtonToMouse(event.button.button));
    pointer_x_ = event.button.x;
    pointer_y_ = CanvasY(event.button.y);
  } else if (event.type == SDL_MOUSEMOTION) {
    buttons_ = static_cast<uint16_t>(buttons_ & SdlButtonsToMouse(event.motion.state));
    pointer_x_ = event.motion.x;
    pointer_y_ = CanvasY(event.motion.y);
  }
}

void SdlFrontEnd::DropInput() {
  std::deque<SDL_Event> kept;
  for (const SDL_Event& event : deferred_) {
    if (event.type == SDL_QUIT || event.type == SDL_WINDOWEVENT) kept.push_back(event);
    else NoteDroppedInput(event);
  }
  deferred_ = std::move(kept);
  pending_text_.clear();
}

void SdlFrontEnd::Wait(Machine& machine, int timeout_ms) {
  Present(machine);
  host_clock_.Sync(machine.clock);
  // A new video mode changes what a pointer position means (mode 13h
  // reports half the rows of the text modes), and a driver reset puts the
  // pointer in the middle of the screen; the driver only learns positions
  // from events, so tell it where the pointer is now, or the text pointer
  // would stand where the picture viewer or the reset left it.
  if (posted_any_ && machine.mouse.Installed() &&
      (machine.vga.Mode() != posted_mode_ || machine.mouse.X() != posted_x_ || machine.mouse.Y() != posted_y_)) {
    posted_any_ = false;
    PostMouse(machine, pointer_x_, pointer_y_);
    host_clock_.Sync(machine.clock);
    return;
  }
  if (deferred_.empty() && pending_text_.empty() && renderer_ != nullptr) {
    const int wait_ms = host_clock_.WaitMs(timeout_ms);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, wait_ms) != 0) {
      HandleEvent(event);
      while (SDL_PollEvent(&event) != 0) HandleEvent(event);
    }
  }
  // One input a wait: the program reads the keyboard and the mouse state
  // between waits and throws away keys typed before it starts waiting, so a
  // burst that arrives at once (a paste, a quick double click) must reach it
  // piece by piece.
  if (!pending_text_.empty()) {
    machine.keyboard.PushKey(pending_text_.front());
    pending_text_.pop_front();
  } else if (!deferred_.empty()) {
    const SDL_Event event = deferred_.front();
    deferred_.pop_front();
    Deliver(machine, event);
  }
  host_clock_.Sync(machine.clock);
}

void SdlFrontEnd::KeepAlive(Machine& machine) {
  Present(machine);
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(event);
  // The program is not reading input while a child program runs; keys
  // typed into this window meanwhile would otherwise reach the editor
  // afterwards (an Esc among them would quit it). A close request stays.
  DropInput();
  host_clock_.Sync(machine.clock);
}

void SdlFrontEnd::Close(Machine& machine) {
  if (renderer_ == nullptr) return;
  Present(machine);
  SDL_StopTextInput();
  Teardown();
  machine.Console().Write(ScreenTextForConsole(machine.vga.Text()));
}

}  // namespace qav
