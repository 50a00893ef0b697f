// SPDX-License-Identifier: GPL-2.0-or-later
// What window and terminal keys and mouse reports become on the PC.
#include <gtest/gtest.h>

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
      // Alt chords are the extended keys DOS gives; the right Alt is AltGr
      // on many layouts and types its character.
      {SDLK_y, KMOD_LALT, X(21)},       {SDLK_a, KMOD_LALT | KMOD_LSHIFT, X(30)}, {SDLK_1, KMOD_LALT, X(120)},
      {SDLK_EQUALS, KMOD_LALT, X(131)}, {SDLK_LEFTBRACKET, KMOD_LALT, kNone},     {SDLK_q, KMOD_RALT, kNone},
      {SDLK_RETURN, KMOD_LALT, kNone},  {SDLK_ESCAPE, KMOD_LALT, kNone},
      // Modifiers with the special keys, as the BIOS reports them.
      {SDLK_F3, KMOD_LSHIFT, X(86)},    {SDLK_F1, KMOD_LALT, X(104)},       {SDLK_F10, KMOD_RCTRL, X(103)},
      {SDLK_F12, 0, kNone},             {SDLK_UP, KMOD_LSHIFT, X(72)},      {SDLK_UP, KMOD_LALT, kNone},
      {SDLK_LEFT, KMOD_LCTRL, X(115)},  {SDLK_KP_9, KMOD_LCTRL, X(132)},    {SDLK_DELETE, KMOD_LCTRL, kNone},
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

// The terminal's.
using Action = TerminalMouseReport::Action;
TerminalInput K(DosKey k) { return TerminalInput::Key(k); }
TerminalInput P(std::string text) { return TerminalInput::Paste(std::move(text)); }
TerminalInput M(Action a, int button, int column, int row) { return TerminalInput::Mouse({a, button, column, row}); }

// Bytes with the control and non-ASCII ones escaped, for failure messages.
std::string Shown(std::string_view bytes) {
  std::string out;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0x1B) out += "\\e";
    else if (c < 0x20 || c >= 0x7F) out += "\\x" + std::to_string(c);
    else out += static_cast<char>(c);
  }
  return out;
}

std::string Shown(const std::vector<TerminalInput>& inputs) {
  std::string out;
  for (const TerminalInput& in : inputs) {
    switch (in.kind) {
      case TerminalInput::Kind::Key:
        out += in.key.kind == DosKey::Kind::Extended ? "(0," + std::to_string(in.key.code) + ") "
                                                      : std::to_string(in.key.code) + " ";
        break;
      case TerminalInput::Kind::Paste: out += "paste[" + Shown(in.paste) + "] "; break;
      case TerminalInput::Kind::Mouse:
        out += "mouse" + std::to_string(static_cast<int>(in.mouse.action)) + "/" + std::to_string(in.mouse.button) +
               "@" + std::to_string(in.mouse.column) + "," + std::to_string(in.mouse.row) + " ";
        break;
    }
  }
  return out;
}

TEST(TerminalKeys, BytesBecomeTheKeysAPcKeyboardGives) {
  const struct {
    std::string bytes;
    std::vector<TerminalInput> want;
  } cases[] = {
      // Characters and control keys.
      {"a", {K(B('a'))}},
      {"Q0 ", {K(B('Q')), K(B('0')), K(B(' '))}},
      {"\r", {K(B(13))}},
      {"\n", {K(B(13))}},
      {"\x7f", {K(B(8))}},
      {"\x08", {K(B(8))}},
      {"\t", {K(B(9))}},
      {"\x1a\x19\x03\x1c", {K(B(26)), K(B(25)), K(B(3)), K(B(28))}},  // Ctrl+Z, Y, C, backslash
      {std::string(1, '\0') + "a", {K(B('a'))}},  // Ctrl+Space has no DOS byte
      {"\xC3\xA9\xC3\xB1", {K(B(0x82)), K(B(0xA4))}},
      {"\xE2\x82\xAC", {}},  // the euro sign is not in the code page
      {"\xC3x", {K(B('x'))}},  // a broken character is dropped, the next byte read
      {"\xFFx", {K(B('x'))}},
      {"\xC3", {}},  // cut off at the end
      // Esc alone, and Esc with a key: an Alt chord, never Esc.
      {"\x1b", {K(B(27))}},
      {"\x1by", {K(X(21))}},
      {"\x1bY", {K(X(21))}},
      {"\x1b" "a\x1bz", {K(X(30)), K(X(44))}},
      {"\x1b" "1\x1b" "0\x1b-\x1b=", {K(X(120)), K(X(129)), K(X(130)), K(X(131))}},
      {"\x1bO", {K(X(24))}},  // Alt+O, with nothing after it
      {"\x1b;", {}},
      {"\x1b\r", {}},
      {"\x1b\x1b", {}},
      {"\x1b\x1b[A", {}},  // Alt+Up from a terminal that sends Esc before the key
      {"\x1b\xC3\xA9x", {K(B('x'))}},
      // Cursor keys in both cursor modes, and the other forms terminals send.
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {K(X(72)), K(X(80)), K(X(77)), K(X(75))}},
      {"\x1bOA\x1bOB\x1bOC\x1bOD", {K(X(72)), K(X(80)), K(X(77)), K(X(75))}},
      {"\x1b[H\x1b[F\x1bOH\x1bOF", {K(X(71)), K(X(79)), K(X(71)), K(X(79))}},
      {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {K(X(71)), K(X(79)), K(X(71)), K(X(79))}},
      {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {K(X(73)), K(X(81)), K(X(82)), K(X(83))}},
      {"\x1bOP\x1bOS\x1b[15~\x1b[17~\x1b[21~", {K(X(59)), K(X(62)), K(X(63)), K(X(64)), K(X(68))}},
      {"\x1b[11~\x1b[[A\x1b[[E", {K(X(59)), K(X(59)), K(X(63))}},
      {"\x1b[23~\x1b[24~", {}},  // F11 and F12: not reported
      {"\x1b[Z", {K(X(15))}},
      {"\x1bOM\x1bOq\x1bOk", {K(B(13)), K(B('1')), K(B('+'))}},  // the keypad in application mode
      // Modifiers, as the BIOS reports them.
      {"\x1b[1;2P\x1b[15;5~\x1b[1;3S", {K(X(84)), K(X(98)), K(X(107))}},
      {"\x1b[1;2A\x1b[a", {K(X(72)), K(X(72))}},  // Shift leaves a cursor key as it is
      {"\x1b[1;5D\x1bO5D\x1bOd\x1b[5;5~\x1b[5^", {K(X(115)), K(X(115)), K(X(115)), K(X(132)), K(X(132))}},
      {"\x1b[1;5A\x1b[1;3A\x1b[3;5~\x1b[1;7C", {}},
      // Unknown sequences are read to their end and dropped, tail and all.
      {"\x1b[57;3w", {}},
      {"\x1b[99~", {}},
      {"\x1bOz", {}},
      {"\x1b[?1;2c\x1b[>0;95;0c", {}},  // replies to queries
      {"\x1b[I\x1b[O", {}},             // focus reports
      {"\x1b[2 q", {}},
      {"\x1b[201~", {}},  // a paste's end with no start
      // A sequence broken off by a byte that cannot be in it: the rest is
      // read afresh.
      {"\x1b[12\x1b[A", {K(X(72))}},
      {"\x1b[1;\rz", {K(B(13)), K(B('z'))}},
      {"\x1b[1;5", {}},
      // Several keys at once come out in order.
      {"wx", {K(B('w')), K(B('x'))}},
      {"\x1b[B\x1b[Bg", {K(X(80)), K(X(80)), K(B('g'))}},
      {"ab\x1b" "cd", {K(B('a')), K(B('b')), K(X(46)), K(B('d'))}},
      // Mouse reports in both forms; the wheel up (64) and down (65), not
      // sideways (66, 67).
      {"\x1b[M !!\x1b[M#!!", {M(Action::Press, 0, 0, 0), M(Action::Release, -1, 0, 0)}},
      {"\x1b[M\"J)", {M(Action::Press, 2, 41, 8)}},
      {"\x1b[<0;10;5M\x1b[<32;11;5M\x1b[<0;11;5m",
       {M(Action::Press, 0, 9, 4), M(Action::Move, 0, 10, 4), M(Action::Release, 0, 10, 4)}},
      {"\x1b[<35;80;50M\x1b[<2;1;1M", {M(Action::Move, -1, 79, 49), M(Action::Press, 2, 0, 0)}},
      {"\x1b[<64;1;1M\x1b[Ma!!", {M(Action::Wheel, -1, 0, 0), M(Action::Wheel, 1, 0, 0)}},
      {"\x1b[<65;3;2M\x1b[<66;1;1M\x1b[<67;1;1M\x1b[<65;1;1m", {M(Action::Wheel, 1, 2, 1)}},
      // Bracketed paste: the text as code page bytes, line ends as Enter,
      // no other control character (an Esc in it must not cancel).
      {"\x1b[200~hello\x1b[201~", {P("hello")}},
      {"\x1b[200~a\r\nb\nc\rd\x1b[201~", {P("a\rb\rc\rd")}},
      {"\x1b[200~\x1b\x03x\x1b[A\ty\x1b[201~", {P("x[A\ty")}},
      {"\x1b[200~caf\xC3\xA9\x1b[201~", {P("caf\x82")}},
      {"s\x1b[200~ab\x1b[201~c", {K(B('s')), P("ab"), K(B('c'))}},
      {"\x1b[200~\x1b[201~", {}},
      {"\x1b[200~cut", {P("cut")}},  // the end never came
  };
  for (const auto& c : cases) {
    const std::vector<TerminalInput> got = ParseTerminalInput(c.bytes);
    EXPECT_EQ(got, c.want) << Shown(c.bytes) << " gave " << Shown(got) << "; want " << Shown(c.want);
  }
}

TEST(TerminalKeys, AnEscWaitsTheEscapeDelayForWhatFollows) {
  constexpr int kDelay = TerminalInputParser::kEscapeDelayMs;
  const struct {
    const char* what;
    std::vector<std::pair<std::string, int64_t>> reads;  // bytes, arrival in ms
    std::vector<TerminalInput> want;
  } cases[] = {
      {"a key within the delay makes a chord", {{"\x1b", 0}, {"y", kDelay - 5}}, {K(X(21))}},
      {"a key after the delay is a key of its own", {{"\x1b", 0}, {"y", kDelay + 5}}, {K(B(27)), K(B('y'))}},
      {"a sequence split across reads", {{"\x1b[", 0}, {"1;5", 3}, {"D", 6}}, {K(X(115))}},
      {"a paste in pieces, its end marker split",
       {{"\x1b[200~ab", 0}, {"cd\x1b[2", 200}, {"01~", 400}}, {P("abcd")}},
      {"an end marker's start inside a paste is text", {{"\x1b[200~a\x1b[2", 0}, {"x\x1b[201~", 10}}, {P("a[2x")}},
  };
  for (const auto& c : cases) {
    TerminalInputParser parser;
    std::vector<TerminalInput> got;
    for (const auto& [bytes, at_ms] : c.reads) parser.Feed(bytes, at_ms, &got);
    EXPECT_EQ(got, c.want) << c.what << ": gave " << Shown(got);
    EXPECT_EQ(parser.MsUntilExpiry(1000000), -1) << c.what << ": nothing is left held";
  }

  // A lone Esc: held for the delay, then Esc.
  TerminalInputParser parser;
  std::vector<TerminalInput> got;
  parser.Feed("\x1b", 100, &got);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(parser.MsUntilExpiry(110), kDelay - 10);
  EXPECT_EQ(parser.MsUntilExpiry(100 + kDelay + 50), 0);
  parser.Expire(&got);
  EXPECT_EQ(got, (std::vector<TerminalInput>{K(B(27))}));
  EXPECT_EQ(parser.MsUntilExpiry(200), -1) << "nothing held";

  // A paste waits longer: it is delivered when it pauses for its delay.
  got.clear();
  parser.Feed("\x1b[200~abc", 0, &got);
  EXPECT_EQ(parser.MsUntilExpiry(kDelay + 1), TerminalInputParser::kPasteDelayMs - kDelay - 1);
  parser.Feed("def", 500, &got);
  EXPECT_TRUE(got.empty());
  parser.Expire(&got);
  EXPECT_EQ(got, (std::vector<TerminalInput>{P("abcdef")}));
  got.clear();
  parser.Feed("x", 2000, &got);
  EXPECT_EQ(got, (std::vector<TerminalInput>{K(B('x'))})) << "the paste is over";
}

TEST(TerminalKeys, AHugePasteIsCut) {
  const std::string text(TerminalInputParser::kMaxPasteBytes * 3, 'q');
  const std::vector<TerminalInput> got = ParseTerminalInput("\x1b[200~" + text + "\x1b[201~z");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], P(std::string(TerminalInputParser::kMaxPasteBytes, 'q')));
  EXPECT_EQ(got[1], K(B('z')));
}

TEST(TerminalMouse, TracksHeldButtons) {
  constexpr int kNoButton = -1, kLeft = 0, kMiddle = 1, kRight = 2;
  const Action press = Action::Press, release = Action::Release, move = Action::Move;
  struct Report {
    TerminalMouseReport report;
    std::vector<MousePost> want;
  };
  const struct {
    const char* what;
    std::vector<Report> reports;
  } cases[] = {
      {"press, drag (the report's button is not trusted), release",
       {{{press, kLeft, 10, 5}, {{80, 40, 1}}},
        {{move, kNoButton, 11, 5}, {{88, 40, 1}}},
        {{move, kNoButton, 11, 5}, {}},  // same cell: nothing
        {{release, kLeft, 12, 6}, {{96, 48, 0}}}}},
      {"right button is bit 1, middle bit 2",
       {{{press, kRight, 0, 49}, {{0, 392, 2}}},
        {{press, kMiddle, 0, 49}, {{0, 392, 6}}},
        {{release, kRight, 0, 49}, {{0, 392, 4}}},
        {{release, kMiddle, 0, 49}, {{0, 392, 0}}}}},
      {"an X10 release lets go of every held button, one at a time",
       {{{press, kLeft, 2, 2}, {{16, 16, 1}}},
        {{press, kRight, 2, 2}, {{16, 16, 3}}},
        {{release, kNoButton, 3, 2}, {{24, 16, 2}, {24, 16, 0}}}}},
      {"a release without a press, a repeated press",
       {{{release, kLeft, 3, 3}, {{24, 24, 0}}},  // only the move shows
        {{press, kLeft, 3, 3}, {{24, 24, 1}}},
        {{press, kLeft, 3, 3}, {}}}},
      // A terminal larger than the screen: a click below the status bar
      // is no click on it.
      {"presses and moves beyond 80 x 50 are ignored",
       {{{press, kLeft, 64, 54}, {}},
        {{release, kLeft, 64, 54}, {}},
        {{press, kLeft, 80, 0}, {}},
        {{press, kRight, 0, 50}, {}},
        {{move, kNoButton, 90, 10}, {}}}},
      {"a button held off the screen is let go where the pointer left it",
       {{{press, kLeft, 79, 49}, {{632, 392, 1}}},
        {{move, kLeft, 85, 52}, {}},
        {{release, kLeft, 85, 52}, {{632, 392, 0}}},
        {{move, kNoButton, 10, 10}, {{80, 80, 0}}}}},
      {"the wheel turns where the pointer is, a held button kept; not off the screen",
       {{{press, kLeft, 4, 4}, {{32, 32, 1}}},
        {{Action::Wheel, 1, 5, 4}, {{40, 32, 1, 1}}},
        {{Action::Wheel, -1, 5, 4}, {{40, 32, 1, -1}}},
        {{Action::Wheel, 1, 85, 4}, {}}}},
  };
  for (const auto& c : cases) {
    TerminalMouse mouse;
    int step = 0;
    for (const Report& r : c.reports) {
      const std::vector<MousePost> got = mouse.Feed(r.report);
      ASSERT_EQ(got.size(), r.want.size()) << c.what << ", report " << step;
      for (size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(got[i] == r.want[i]) << c.what << ", report " << step << " post " << i << ": got " << got[i].x
                                         << "," << got[i].y << " b" << got[i].buttons
                                         << " w" << got[i].wheel;
      ++step;
    }
  }
}

TEST(TerminalMouse, FollowsTheScreenSizeAndReleasesWhenHidden) {
  TerminalMouse mouse;
  mouse.SetScreenSize(80, 25);
  EXPECT_TRUE(mouse.Feed({Action::Press, 0, 10, 30}).empty()) << "row 30 is off a 25-row screen";
  ASSERT_EQ(mouse.Feed({Action::Press, 0, 10, 24}).size(), 1u);
  const std::vector<MousePost> let_go = mouse.ReleaseAll();
  ASSERT_EQ(let_go.size(), 1u);
  EXPECT_TRUE(let_go[0] == (MousePost{80, 192, 0}));
  EXPECT_EQ(mouse.Buttons(), 0);
  EXPECT_TRUE(mouse.ReleaseAll().empty()) << "nothing held, nothing to let go";
}


}  // namespace
}  // namespace qav
