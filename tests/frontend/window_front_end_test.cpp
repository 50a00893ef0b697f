// The window front end on SDL's offscreen video driver: what window events
// become on the PC, the clock, and what is left on the console at the end.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "frontend/sdl_front_end.h"
#include "platform/headless_front_end.h"

namespace qav {
namespace {

class WindowFrontEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    struct stat st {};
    if (stat((std::string(kDefaultFontDir) + "/cp865-8x8.psf.gz").c_str(), &st) != 0)
      GTEST_SKIP() << "the console fonts are not installed";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto front = std::make_unique<SdlFrontEnd>(SdlWindowOptions{});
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
  void TearDown() override {
    machine.reset();
    unsetenv("SDL_VIDEODRIVER");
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

  SdlFrontEnd* window = nullptr;
  BufferConsole* output = nullptr;
  std::unique_ptr<Machine> machine;
  uint32_t window_id = 0;
  int scale = 1;
};

TEST_F(WindowFrontEnd, KeysTextAndClosingBecomeKeyboardBytes) {
  EXPECT_TRUE(machine->mouse.Installed());
  PushKey(SDLK_F3);
  PushText("a\xC3\xA9");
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
  // Each wait hands over one input, so a burst is never thrown away at once
  // by the program's discarding of keys typed ahead.
  machine->Front().Wait(*machine, 50);
  EXPECT_EQ(machine->keyboard.Pending(), 2u) << "F3 alone after the first wait";
  for (int i = 0; i < 8; ++i) machine->Front().Wait(*machine, 50);
  EXPECT_EQ(Keys(), (std::vector<int>{0, 61, 'a', 0x82, 13, 27, 27}));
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
    machine->Front().Wait(*machine, 50);
    while (machine->DeliverEvents()) {
    }
  }
  using E = std::array<uint16_t, 4>;
  EXPECT_EQ(events, (std::vector<E>{{0x03, 1, 280, 0}, {0x04, 0, 280, 0}, {0x09, 2, 632, 392}, {0x10, 0, 632, 392}}));
}

TEST_F(WindowFrontEnd, WaitingSleepsUntilTheNextTickAndTheClockFollowsTheHost) {
  for (int i = 0; i < 3; ++i) machine->Front().Wait(*machine, 1000);  // the window's own first events
  const uint32_t start_ms = SDL_GetTicks();
  const uint32_t start_ticks = machine->clock.Ticks();
  int waits = 0;
  while (SDL_GetTicks() - start_ms < 550) {
    machine->Front().Wait(*machine, 1000);
    ++waits;
  }
  // 550 ms are 10 ticks; a wait ends at a tick boundary (or at a window
  // event), not sooner: a front end that did not sleep would wait thousands
  // of times.
  const uint32_t ticks = machine->clock.Ticks() - start_ticks;
  EXPECT_GE(ticks, 9u);
  EXPECT_LE(ticks, 11u);
  EXPECT_LE(waits, 16);
}

TEST_F(WindowFrontEnd, ClosingLeavesTheLastTextScreenOnTheConsole) {
  machine->SetVideoMode(VideoMode::Text80x25);
  machine->Print("Exiting...\nBye!\n");
  machine->Shutdown();
  EXPECT_EQ(output->output, "Exiting...\nBye!\n");
  EXPECT_EQ(SDL_GetWindowFromID(window_id), nullptr);
}

}  // namespace
}  // namespace qav
