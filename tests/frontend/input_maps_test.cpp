// What window and terminal keys and mouse reports become on the PC.
#include <gtest/gtest.h>

#include <curses.h>

#include <string>
#include <vector>

#include "frontend/sdl_input.h"
#include "frontend/terminal_input.h"

namespace qav {
namespace {

DosKey B(uint8_t b) { return DosKey::Byte(b); }
DosKey X(uint8_t s) { return DosKey::Extended(s); }
const DosKey kNone{};

TEST(SdlKeys, EveryKeyTheProgramUses) {
  const struct {
    SDL_Keycode key;
    uint16_t mod;
    DosKey want;
  } cases[] = {
      {SDLK_RETURN, 0, B(13)},          {SDLK_KP_ENTER, KMOD_NUM, B(13)},  {SDLK_ESCAPE, 0, B(27)},
      {SDLK_BACKSPACE, 0, B(8)},        {SDLK_TAB, 0, B(9)},               {SDLK_TAB, KMOD_LSHIFT, X(15)},
      {SDLK_F1, 0, X(59)},              {SDLK_F2, 0, X(60)},               {SDLK_F9, 0, X(67)},
      {SDLK_F10, 0, X(68)},             {SDLK_F11, 0, kNone},              {SDLK_UP, 0, X(72)},
      {SDLK_DOWN, 0, X(80)},            {SDLK_LEFT, 0, X(75)},             {SDLK_RIGHT, 0, X(77)},
      {SDLK_HOME, 0, X(71)},            {SDLK_END, 0, X(79)},              {SDLK_PAGEUP, 0, X(73)},
      {SDLK_PAGEDOWN, 0, X(81)},        {SDLK_INSERT, 0, X(82)},           {SDLK_DELETE, 0, X(83)},
      // The keypad: cursor keys with Num Lock off, text (so nothing here) with it on.
      {SDLK_KP_7, 0, X(71)},            {SDLK_KP_8, 0, X(72)},             {SDLK_KP_9, 0, X(73)},
      {SDLK_KP_4, 0, X(75)},            {SDLK_KP_6, 0, X(77)},             {SDLK_KP_1, 0, X(79)},
      {SDLK_KP_2, 0, X(80)},            {SDLK_KP_3, 0, X(81)},             {SDLK_KP_0, 0, X(82)},
      {SDLK_KP_PERIOD, 0, X(83)},       {SDLK_KP_8, KMOD_NUM, kNone},      {SDLK_KP_5, 0, kNone},
      // Keys that type text come through text input, not here.
      {SDLK_a, 0, kNone},               {SDLK_a, KMOD_LSHIFT, kNone},      {SDLK_SPACE, 0, kNone},
      {SDLK_1, 0, kNone},
      // Ctrl with a letter types no text: the control byte.
      {SDLK_a, KMOD_LCTRL, B(1)},       {SDLK_z, KMOD_RCTRL, B(26)},       {SDLK_a, KMOD_LCTRL | KMOD_LALT, kNone},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MapSdlKey(c.key, c.mod), c.want) << SDL_GetKeyName(c.key) << " mod " << c.mod;
}

TEST(SdlKeys, TypedTextInAnyLayoutArrivesAsCodePageBytes) {
  const struct {
    std::string text;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"a", {'a'}},
      {"Z", {'Z'}},
      {"7", {'7'}},
      {" ", {' '}},
      {"\xC3\xA9", {0x82}},             // é
      {"\xC3\x9F", {0xE1}},             // ß (German layout)
      {"\xC2\xA3", {0x9C}},             // £ (UK layout)
      {"\xE2\x82\xAC", {}},             // € is not in the code page
      {"\xD0\xB6", {}},                 // Cyrillic: not in the code page
      {"ab\xC3\xB1", {'a', 'b', 0xA4}}, // several characters at once (input methods)
  };
  for (const auto& c : cases) EXPECT_EQ(TextToDosBytes(c.text), c.bytes) << c.text;
}

TEST(SdlMouse, CanvasPixelsBecomeDriverCoordinates) {
  const struct {
    int x, y;
    VideoMode mode;
    MousePoint want;
  } cases[] = {
      {0, 0, VideoMode::Text80x50, {0, 0}},
      {7, 7, VideoMode::Text80x50, {0, 0}},
      {8, 8, VideoMode::Text80x50, {8, 8}},
      {639, 399, VideoMode::Text80x50, {632, 392}},   // column 79, row 49
      {283, 3, VideoMode::Text80x50, {280, 0}},       // column 35 of the menu bar
      {-20, 450, VideoMode::Text80x50, {0, 392}},     // the letterbox clamps to the edge
      {700, -1, VideoMode::Text80x50, {632, 0}},
      {100, 15, VideoMode::Text80x25, {96, 0}},       // cells are 16 pixels high
      {100, 16, VideoMode::Text80x25, {96, 8}},
      {639, 399, VideoMode::Text80x25, {632, 192}},
      {639, 399, VideoMode::Graphics320x200, {639, 199}},
      {3, 5, VideoMode::Graphics320x200, {3, 2}},
  };
  for (const auto& c : cases) {
    const MousePoint got = CanvasToMouse(c.x, c.y, c.mode);
    EXPECT_EQ(got, c.want) << c.x << "," << c.y << " mode " << int(c.mode) << " gave " << got.x << "," << got.y;
  }
  EXPECT_EQ(SdlButtonsToMouse(SDL_BUTTON_LMASK), 1);
  EXPECT_EQ(SdlButtonsToMouse(SDL_BUTTON_RMASK), 2);
  EXPECT_EQ(SdlButtonsToMouse(SDL_BUTTON_LMASK | SDL_BUTTON_RMASK), 3);
}

TEST(TerminalKeys, CursesCodesAndCharacters) {
  const struct {
    int code;
    bool function_key;
    DosKey want;
  } cases[] = {
      {'\r', false, B(13)},         {'\n', false, B(13)},        {KEY_ENTER, true, B(13)},
      {27, false, B(27)},           {127, false, B(8)},          {8, false, B(8)},
      {KEY_BACKSPACE, true, B(8)},  {'\t', false, B(9)},         {KEY_BTAB, true, X(15)},
      {KEY_F(1), true, X(59)},      {KEY_F(3), true, X(61)},     {KEY_F(10), true, X(68)},
      {KEY_F(11), true, kNone},     {KEY_UP, true, X(72)},       {KEY_DOWN, true, X(80)},
      {KEY_LEFT, true, X(75)},      {KEY_RIGHT, true, X(77)},    {KEY_HOME, true, X(71)},
      {KEY_END, true, X(79)},       {KEY_PPAGE, true, X(73)},    {KEY_NPAGE, true, X(81)},
      {KEY_IC, true, X(82)},        {KEY_DC, true, X(83)},       {KEY_A1, true, X(71)},
      {KEY_A3, true, X(73)},        {KEY_C1, true, X(79)},       {KEY_C3, true, X(81)},
      {KEY_B2, true, kNone},        {KEY_MOUSE, true, kNone},    {'a', false, B('a')},
      {'Q', false, B('Q')},         {'0', false, B('0')},        {' ', false, B(' ')},
      {0xE9, false, B(0x82)},       {0x00F1, false, B(0xA4)},    {0x20AC, false, kNone},
      {3, false, B(3)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MapCursesKey(c.code, c.function_key), c.want) << c.code << (c.function_key ? " (key)" : "");
}

TEST(TerminalMouse, TracksHeldButtonsAndSplitsClicks) {
  struct Report {
    mmask_t bstate;
    int col, row;
    std::vector<MousePost> want;
  };
  const struct {
    const char* what;
    std::vector<Report> reports;
  } cases[] = {
      {"press, drag without button bits, release",
       {{BUTTON1_PRESSED, 10, 5, {{80, 40, 1}}},
        {REPORT_MOUSE_POSITION, 11, 5, {{88, 40, 1}}},
        {REPORT_MOUSE_POSITION, 11, 5, {}},  // same cell: nothing
        {BUTTON1_RELEASED, 12, 6, {{96, 48, 0}}}}},
      {"a fast click in one event",
       {{BUTTON1_CLICKED, 34, 0, {{272, 0, 1}, {272, 0, 0}}}}},
      {"a double click in one event",
       {{BUTTON1_DOUBLE_CLICKED, 1, 1, {{8, 8, 1}, {8, 8, 0}, {8, 8, 1}, {8, 8, 0}}}}},
      {"right button is bit 1",
       {{BUTTON3_PRESSED, 0, 49, {{0, 392, 2}}}, {BUTTON3_RELEASED, 0, 49, {{0, 392, 0}}}}},
      {"both held, released one by one",
       {{BUTTON1_PRESSED, 2, 2, {{16, 16, 1}}},
        {BUTTON3_PRESSED, 2, 2, {{16, 16, 3}}},
        {BUTTON1_RELEASED, 2, 2, {{16, 16, 2}}},
        {BUTTON3_RELEASED, 2, 2, {{16, 16, 0}}}}},
      {"a release without a press, a repeated press",
       {{BUTTON1_RELEASED, 3, 3, {{24, 24, 0}}},  // only the move shows
        {BUTTON1_PRESSED, 3, 3, {{24, 24, 1}}},
        {BUTTON1_PRESSED, 3, 3, {}}}},
      // A terminal larger than the screen: a click below the status bar
      // is no click on it.
      {"presses, clicks and moves beyond 80 x 50 are ignored",
       {{BUTTON1_PRESSED, 64, 54, {}},
        {BUTTON1_RELEASED, 64, 54, {}},
        {BUTTON1_CLICKED, 80, 0, {}},
        {BUTTON3_PRESSED, 0, 50, {}},
        {REPORT_MOUSE_POSITION, 90, 10, {}}}},
      {"a button held off the screen is let go where the pointer left it",
       {{BUTTON1_PRESSED, 79, 49, {{632, 392, 1}}},
        {REPORT_MOUSE_POSITION, 85, 52, {}},
        {BUTTON1_RELEASED, 85, 52, {{632, 392, 0}}},
        {REPORT_MOUSE_POSITION, 10, 10, {{80, 80, 0}}}}},
  };
  for (const auto& c : cases) {
    TerminalMouse mouse;
    int step = 0;
    for (const Report& r : c.reports) {
      const std::vector<MousePost> got = mouse.Feed(r.bstate, r.col, r.row);
      ASSERT_EQ(got.size(), r.want.size()) << c.what << ", report " << step;
      for (size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(got[i] == r.want[i]) << c.what << ", report " << step << " post " << i << ": got " << got[i].x
                                         << "," << got[i].y << " b" << got[i].buttons;
      ++step;
    }
  }
}

TEST(TerminalMouse, FollowsTheScreenSizeAndReleasesWhenHidden) {
  TerminalMouse mouse;
  mouse.SetScreenSize(80, 25);
  EXPECT_TRUE(mouse.Feed(BUTTON1_PRESSED, 10, 30).empty()) << "row 30 is off a 25-row screen";
  ASSERT_EQ(mouse.Feed(BUTTON1_PRESSED, 10, 24).size(), 1u);
  const std::vector<MousePost> let_go = mouse.ReleaseAll();
  ASSERT_EQ(let_go.size(), 1u);
  EXPECT_TRUE(let_go[0] == (MousePost{80, 192, 0}));
  EXPECT_EQ(mouse.Buttons(), 0);
  EXPECT_TRUE(mouse.ReleaseAll().empty()) << "nothing held, nothing to let go";
}

}  // namespace
}  // namespace qav
