// SPDX-License-Identifier: GPL-2.0-or-later
// The window front end on SDL's offscreen video driver: what window events
// become on the PC, the clock, and what is left on the console at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "frontend/sdl_front_end.h"
#include "support/test_support.h"
#include "testing/headless_front_end.h"

#ifdef _WIN32
#include <windows.h>  // after QAV's headers: it renames DrawText and others
#endif

namespace qav {
namespace {

class WindowFrontEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(DefaultFontDirectory() + "/cp865-8x8.psf.gz"))
      GTEST_SKIP() << "the console fonts are not installed";
    test::SetEnv("SDL_VIDEODRIVER", "offscreen");
    auto front = std::make_unique<SdlFrontEnd>(Options());
    window = front.get();
    auto console = std::make_unique<BufferConsole>();
    output = console.get();
    machine = std::make_unique<Machine>(std::move(front), std::move(console));
    machine->SetVideoMode(VideoMode::Text80x50);
    SDL_Window* w = nullptr;  // the one window there is
    for (uint32_t id = 1; id < 1000 && w == nullptr; ++id) w = SDL_GetWindowFromID(id);
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(w), "QAV v1.0");
    window_id = SDL_GetWindowID(w);
    int width = 0, height = 0;
    SDL_GetWindowSize(w, &width, &height);
    scale = width / 640;
  }
  // Square pixels, so that a cell is 8 x 8 pixels times the scale.
  virtual SdlWindowOptions Options() {
    SdlWindowOptions o;
    o.aspectCorrection = false;
    return o;
  }
  void TearDown() override {
    machine.reset();
    test::UnsetEnv("SDL_VIDEODRIVER");
  }
  std::vector<int> Keys() {
    std::vector<int> keys;
    while (machine->keyboard.KbHit()) keys.push_back(machine->keyboard.GetCh());
    return keys;
  }
  void Push(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void PushKey(SDL_Keycode key, uint16_t mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = window_id;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    Push(e);
  }
  void PushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window_id;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    Push(e);
  }
  void PushButton(bool down, uint8_t button, int column, int row) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window_id;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = (column * 8 + 3) * scale;
    e.button.y = (row * 8 + 5) * scale;
    Push(e);
  }

  void PushMotion(int x, int y, uint32_t state = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window_id;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = state;
    Push(e);
  }
  // Window pixel coordinates, for events outside the canvas.
  void PushButtonAt(bool down, uint8_t button, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window_id;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
  // The driver's events from now on, as {event bits, buttons, x, y}.
  using DriverEvent = std::array<uint16_t, 4>;
  std::vector<DriverEvent> driver_events;
  void RecordDriverEvents() {
    machine->mouse.Reset();
    machine->mouse.SwapHandler(0x7F, [this](uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
      driver_events.push_back({ax, bx, cx, dx});
    });
  }
  void Waits(int n) {
    for (int i = 0; i < n; ++i) {
      machine->Front().Wait(machine->FrontEndDisplay(), machine->FrontEndEvents(), 20);
      while (machine->DeliverEvents()) {
      }
    }
  }

  SdlFrontEnd* window = nullptr;
  BufferConsole* output = nullptr;
  std::unique_ptr<Machine> machine;
  uint32_t window_id = 0;
  int scale = 1;
};

TEST_F(WindowFrontEnd, KeysTextAndClosingBecomeKeyboardBytes) {
  EXPECT_TRUE(machine->mouse.Installed());
  PushKey(SDLK_F3);
  PushText("a");
  PushKey(SDLK_a);  // its text came as the text event: nothing more
  PushKey(SDLK_RETURN);
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.windowID = window_id;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  Push(close);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  // All that has come is handed over at once, so that the program's
  // discarding of keys typed ahead sees them.
  machine->Front().Wait(machine->FrontEndDisplay(), machine->FrontEndEvents(), 50);
  EXPECT_EQ(Keys(), (std::vector<int>{0, 61, 'a', 13, 27, 27}));
}

TEST_F(WindowFrontEnd, AnAltChordIsAnExtendedKeyAndTypesNoText) {
  PushKey(SDLK_y, KMOD_LALT);
  PushText("y");  // as X11 sends it with the chord
  SDL_Event up{};
  up.type = SDL_KEYUP;
  up.key.windowID = window_id;
  up.key.keysym.sym = SDLK_y;
  Push(up);
  PushKey(SDLK_a, KMOD_LALT);  // a system that sends no text with the chord
  PushKey(SDLK_b);
  PushText("b");
  PushKey(SDLK_q, KMOD_RALT);  // AltGr+Q types its character
  PushText("@");
  Waits(1);
  EXPECT_EQ(Keys(), (std::vector<int>{0, 21, 0, 30, 'b', '@'}));
}

TEST_F(WindowFrontEnd, ATextEventOfSeveralCharactersIsPasted) {
  PushText("x");
  PushText("my pat\xC3\xA9");
  PushText("\xC3\xA9");
  Waits(1);
  Keyboard& keyboard = machine->keyboard;
  const struct {
    int byte;
    bool pasted;
  } want[] = {{'x', false}, {'m', true}, {'y', true}, {' ', true}, {'p', true}, {'a', true},
              {'t', true},  {0x82, true}, {0x82, false}};
  for (const auto& w : want) {
    ASSERT_TRUE(keyboard.KbHit());
    EXPECT_EQ(keyboard.PastedNext(), w.pasted) << "byte " << w.byte;
    EXPECT_EQ(keyboard.GetCh(), w.byte);
  }
  EXPECT_FALSE(keyboard.KbHit());
}

TEST_F(WindowFrontEnd, KeysAfterAClickWaitForItsReports) {
  RecordDriverEvents();
  PushKey(SDLK_F2);
  PushButton(true, SDL_BUTTON_LEFT, 3, 3);
  PushButton(false, SDL_BUTTON_LEFT, 3, 3);
  PushKey(SDLK_RETURN);
  auto wait = [&] { machine->Front().Wait(machine->FrontEndDisplay(), machine->FrontEndEvents(), 20); };
  wait();
  EXPECT_EQ(Keys(), (std::vector<int>{0, 60}));
  wait();
  EXPECT_TRUE(Keys().empty()) << "the click's reports come first";
  while (machine->DeliverEvents()) {
  }
  EXPECT_EQ(driver_events.size(), 2u);
  wait();
  EXPECT_EQ(Keys(), (std::vector<int>{13}));
}

TEST_F(WindowFrontEnd, MouseButtonsReachTheDriverInCellUnits) {
  std::vector<std::array<uint16_t, 4>> events;
  machine->mouse.Reset();
  machine->mouse.SwapHandler(0x7F, [&](uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
    events.push_back({ax, bx, cx, dx});
  });
  PushButton(true, SDL_BUTTON_LEFT, 35, 0);
  PushButton(false, SDL_BUTTON_LEFT, 35, 0);
  PushButton(true, SDL_BUTTON_RIGHT, 79, 49);
  PushButton(false, SDL_BUTTON_RIGHT, 79, 49);
  for (int i = 0; i < 6; ++i) {
    machine->Front().Wait(machine->FrontEndDisplay(), machine->FrontEndEvents(), 50);
    while (machine->DeliverEvents()) {
    }
  }
  using E = std::array<uint16_t, 4>;
  EXPECT_EQ(events, (std::vector<E>{{0x03, 1, 280, 0}, {0x04, 0, 280, 0}, {0x09, 2, 632, 392}, {0x10, 0, 632, 392}}));
}

// The window as it opens by default: the canvas stretched to 4:3.
class WindowFrontEnd43 : public WindowFrontEnd {
 protected:
  SdlWindowOptions Options() override { return SdlWindowOptions{}; }
};

TEST_F(WindowFrontEnd43, TheWindowIs4To3AndClicksFindTheirCellsInTheTallerRows) {
  SDL_Window* w = SDL_GetWindowFromID(window_id);
  int width = 0, height = 0;
  SDL_GetWindowSize(w, &width, &height);
  ASSERT_GE(scale, 1);
  EXPECT_EQ(width, 640 * scale);
  EXPECT_EQ(height, 480 * scale);
  RecordDriverEvents();
  // A text row is 8 * 1.2 = 9.6 pixels at scale 1: the last pixel row of
  // row 9 (from 0) and the first of row 10 lie either side of 96 * scale.
  const int x = (35 * 8 + 3) * scale;
  PushButtonAt(true, SDL_BUTTON_LEFT, x, 96 * scale - 1);
  PushButtonAt(false, SDL_BUTTON_LEFT, x, 96 * scale - 1);
  PushButtonAt(true, SDL_BUTTON_LEFT, x, 96 * scale);
  PushButtonAt(false, SDL_BUTTON_LEFT, x, 96 * scale);
  PushButtonAt(true, SDL_BUTTON_RIGHT, x, 480 * scale - 1);  // the status bar's last pixel row
  PushButtonAt(false, SDL_BUTTON_RIGHT, x, 480 * scale - 1);
  Waits(8);
  EXPECT_EQ(driver_events, (std::vector<DriverEvent>{{0x03, 1, 280, 72},
                                                      {0x04, 0, 280, 72},
                                                      {0x03, 1, 280, 80},
                                                      {0x04, 0, 280, 80},
                                                      {0x09, 2, 280, 392},
                                                      {0x10, 0, 280, 392}}));
}

TEST_F(WindowFrontEnd43, TheWindowShowsTheCanvasStretchedAfterEveryChange) {
  // What the window shows is read back from its renderer and set against
  // the whole canvas stretched afresh: after the first picture, after a
  // change of a few rows (only those are drawn again), and after a change
  // at the bottom edge.
  SDL_Window* w = SDL_GetWindowFromID(window_id);
  SDL_Renderer* renderer = SDL_GetRenderer(w);
  ASSERT_NE(renderer, nullptr);
  ScreenFonts fonts;
  std::string error;
  ASSERT_TRUE(LoadScreenFonts(DefaultFontDirectory(), &fonts, &error)) << error;
  const std::vector<StretchRow> rows = StretchRowMap(scale);
  const int width = 640 * scale, height = 480 * scale;
  const auto expect_shown = [&](const char* when) {
    Waits(1);
    std::vector<uint32_t> canvas, want(static_cast<size_t>(width * height)), got(want.size());
    SdlFrontEnd::RenderCanvas(DisplaySnapshot::Take(machine->FrontEndDisplay(), true), fonts, &canvas);
    StretchCanvas(canvas.data(), scale, rows, 0, height, reinterpret_cast<uint8_t*>(want.data()), width * 4);
    ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, got.data(), width * 4), 0)
        << SDL_GetError();
    int wrong = 0;
    for (size_t i = 0; i < got.size(); ++i) wrong += (got[i] | 0xFF000000u) != want[i];
    EXPECT_EQ(wrong, 0) << when;
  };
  TextScreen& t = machine->Text();
  t.SetCursorShape(CursorShape::Hidden);
  for (int col = 1; col <= 80; ++col) t.PutCell(col, 1, static_cast<uint8_t>('A' + col % 26), 0x2E);
  expect_shown("the first picture");
  t.PutCell(40, 20, 'X', 0x4F);  // canvas rows 152..159
  t.PutCell(41, 21, 'Y', 0x1F);
  expect_shown("a change of two rows");
  t.PutCell(80, 50, 0xDB, 0x0E);
  expect_shown("a change at the bottom");
}

TEST_F(WindowFrontEnd, ClicksInTheBarsAroundTheCanvasAreNoClicksOnItsEdge) {
  // A window taller than the canvas: black bars of 100 pixels above and
  // below it at the same whole scale.
  SDL_Window* w = SDL_GetWindowFromID(window_id);
  SDL_SetWindowSize(w, 640 * scale, 400 * scale + 200);
  Waits(4);
  RecordDriverEvents();
  const int bar_y = 400 * scale + 150;  // below the status bar's row
  const int esc_quit_x = (66 * 8 + 3) * scale;
  // A click in the bar; then a right click whose press is on the canvas and
  // whose release is in the bar: it still ends there, at the edge.
  PushButtonAt(true, SDL_BUTTON_LEFT, esc_quit_x, bar_y);
  PushButtonAt(false, SDL_BUTTON_LEFT, esc_quit_x, bar_y);
  PushButtonAt(true, SDL_BUTTON_RIGHT, esc_quit_x, 100 + (30 * 8 + 3) * scale);
  PushButtonAt(false, SDL_BUTTON_RIGHT, esc_quit_x, bar_y);
  Waits(6);
  EXPECT_EQ(driver_events, (std::vector<DriverEvent>{{0x09, 2, 528, 240}, {0x11, 0, 528, 392}}));
}

TEST_F(WindowFrontEnd, InputWhileAChildProgramRunsIsDroppedButACloseRequestIsKept) {
  RecordDriverEvents();
  PushButton(true, SDL_BUTTON_LEFT, 10, 10);
  Waits(2);
  // The game runs: the window is kept alive, and the user types and clicks
  // into it, lets go of the button and asks to close it.
  PushKey(SDLK_ESCAPE);
  PushText("w");
  PushButton(false, SDL_BUTTON_LEFT, 20, 20);
  PushButton(true, SDL_BUTTON_RIGHT, 30, 30);
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.windowID = window_id;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  Push(close);
  machine->Front().KeepAlive(machine->FrontEndDisplay(), machine->FrontEndEvents());
  driver_events.clear();
  Waits(4);
  EXPECT_EQ(Keys(), (std::vector<int>{27})) << "only the close request, as Esc";
  // The left button counts as released (the driver hears of it with the
  // next movement) and the right press as never made.
  PushMotion((40 * 8 + 3) * scale, (40 * 8 + 3) * scale);
  Waits(2);
  EXPECT_EQ(driver_events, (std::vector<DriverEvent>{{0x05, 0, 320, 320}}));
}

TEST_F(WindowFrontEnd, ThePointerIsPlacedAgainAfterAModeChangeOrADriverReset) {
  RecordDriverEvents();
  const int px = (50 * 8 + 3) * scale, py = (30 * 8 + 5) * scale;  // cell (50, 30) from 0
  PushMotion(px, py);
  Waits(2);
  // The picture viewer: mode 13h reports the same spot as half the rows.
  machine->SetVideoMode(VideoMode::Graphics320x200);
  Waits(1);
  machine->SetVideoMode(VideoMode::Text80x50);
  Waits(1);
  // A reset puts the driver's pointer in the middle; the window's pointer
  // has not moved.
  RecordDriverEvents();
  driver_events.clear();
  Waits(1);
  using E = DriverEvent;
  EXPECT_EQ(driver_events, (std::vector<E>{{0x01, 0, 400, 240}}));
  EXPECT_EQ(machine->mouse.X(), 400);
  EXPECT_EQ(machine->mouse.Y(), 240);
  // Nothing changes: no further events, and waiting waits again.
  Waits(2);
  EXPECT_EQ(driver_events.size(), 1u);
}

TEST_F(WindowFrontEnd, WaitingSleepsUntilTheNextTickAndTheClockFollowsTheHost) {
  for (int i = 0; i < 3; ++i) machine->Front().Wait(machine->FrontEndDisplay(), machine->FrontEndEvents(), 1000);  // the window's own first events
  const uint32_t start_ms = SDL_GetTicks();
  const uint32_t start_ticks = machine->clock.Ticks();
  int waits = 0;
  while (SDL_GetTicks() - start_ms < 550) {
    machine->Front().Wait(machine->FrontEndDisplay(), machine->FrontEndEvents(), 1000);
    ++waits;
  }
  const uint32_t elapsed_ms = SDL_GetTicks() - start_ms;
  // A wait ends at a tick boundary (or at a window event), not sooner: a
  // front end that did not sleep would wait thousands of times. The clock
  // follows the host's time, however late a loaded machine wakes us.
  const uint32_t ticks = machine->clock.Ticks() - start_ticks;
  const double expected = elapsed_ms * 18.2065 / 1000.0;
  EXPECT_GE(ticks + 2.0, expected);
  EXPECT_LE(ticks, expected + 2.0);
  EXPECT_LE(waits, 16);
}

TEST_F(WindowFrontEnd, ClosingLeavesTheLastTextScreenOnTheConsole) {
  machine->SetVideoMode(VideoMode::Text80x25);
  machine->Print("Exiting...\nBye!\n");
  machine->Shutdown();
  EXPECT_EQ(output->output, "Exiting...\nBye!\n");
  EXPECT_EQ(SDL_GetWindowFromID(window_id), nullptr);
}

#ifdef _WIN32
// Windows stretches the window of a program that does not say it follows
// the screen's scale (125 %, 150 %), which blurs the glyphs that the
// canvas's whole-pixel scaling keeps sharp. (Wine treats every program as
// following it, so there this holds either way.)
TEST(WindowOnWindows, TheWindowIsDrawnInTheScreensOwnPixels) {
  if (!std::filesystem::exists(DefaultFontDirectory() + "/cp865-8x8.psf.gz"))
    GTEST_SKIP() << "the fonts are not beside the program";
  test::SetEnv("SDL_VIDEODRIVER", "windows");
  {
    SdlFrontEnd front;
    std::string error;
    ASSERT_EQ(front.PrepareWindow(&error), qav::WindowFrontEnd::Readiness::Ready) << error;
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()), DPI_AWARENESS_PER_MONITOR_AWARE);
  }
  test::UnsetEnv("SDL_VIDEODRIVER");
}
#endif

}  // namespace
}  // namespace qav
