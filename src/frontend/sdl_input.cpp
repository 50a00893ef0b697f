// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontend/sdl_input.h"

#include <algorithm>

#include "frontend/cp437.h"

namespace qav {

// Translates SDL key codes, typed text and mouse positions and buttons into the values a DOS
// program expects. The functions keep no state, so each result depends on the arguments alone.
// MapSdlKey takes its Alt state for extended keys from AltChord, while TextToDosBytes handles
// typed characters separately. Mouse positions and button states go through their own two
// conversions.
bool AltChord(uint16_t modifiers) { return (modifiers & KMOD_LALT) != 0 && (modifiers & KMOD_CTRL) == 0; }

// The first match wins, and an empty DosKey means the press yields nothing here. Ctrl with a
// letter counts from 1, so Ctrl+C gives 'c' - 'a' + 1 = 3.
DosKey MapSdlKey(SDL_Keycode key, uint16_t modifiers) {
  const bool num_lock = (modifiers & KMOD_NUM) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  // Either Alt key counts here, unlike held.alt, so right Alt with Enter gives nothing and right
  // Alt with Ctrl and a letter gives no control byte.
  const bool alt = (modifiers & KMOD_ALT) != 0;
  KeyModifiers held;
  held.shift = (modifiers & KMOD_SHIFT) != 0;
  held.ctrl = ctrl;
  held.alt = AltChord(modifiers);
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return alt ? DosKey{} : DosKey::Byte(key::Enter);
    case SDLK_ESCAPE: return alt ? DosKey{} : DosKey::Byte(key::Esc);
    case SDLK_BACKSPACE: return alt ? DosKey{} : DosKey::Byte(key::Backspace);
    case SDLK_TAB:
      if (alt) return {};
      return (modifiers & KMOD_SHIFT) ? DosKey::Extended(kScanShiftTab) : DosKey::Byte(key::Tab);
    default: break;
  }
  // The offset from F1 carries over, so SpecialKey must list its function keys consecutively in
  // SDL's order.
  if (key >= SDLK_F1 && key <= SDLK_F12)
    return BiosSpecialKey(static_cast<SpecialKey>(static_cast<int>(SpecialKey::F1) + (key - SDLK_F1)), held);
  static constexpr struct {
    SDL_Keycode key, keypad;
    SpecialKey special;
  } kCursorKeys[] = {
      {SDLK_UP, SDLK_KP_8, SpecialKey::Up},         {SDLK_DOWN, SDLK_KP_2, SpecialKey::Down},
      {SDLK_LEFT, SDLK_KP_4, SpecialKey::Left},     {SDLK_RIGHT, SDLK_KP_6, SpecialKey::Right},
      {SDLK_HOME, SDLK_KP_7, SpecialKey::Home},     {SDLK_END, SDLK_KP_1, SpecialKey::End},
      {SDLK_PAGEUP, SDLK_KP_9, SpecialKey::PgUp},   {SDLK_PAGEDOWN, SDLK_KP_3, SpecialKey::PgDn},
      {SDLK_INSERT, SDLK_KP_0, SpecialKey::Insert}, {SDLK_DELETE, SDLK_KP_PERIOD, SpecialKey::Delete},
  };
  // The keypad's second meanings; with Num Lock on its digits arrive as text.
  for (const auto& k : kCursorKeys)
    if (key == k.key || (!num_lock && key == k.keypad)) return BiosSpecialKey(k.special, held);
  // Ctrl with a letter types no text; under DOS it is the control byte.
  if (ctrl && !alt && key >= SDLK_a && key <= SDLK_z)
    return DosKey::Byte(static_cast<uint8_t>(key - SDLK_a + 1));
  // Alt with a letter or digit: the extended key DOS gives for it. Its text
  // event, if the system sends one, is dropped (AltChord).
  if (held.alt && key >= SDLK_SPACE && key < SDLK_DELETE) return BiosAltKey(static_cast<char>(key));
  return {};
}

std::vector<uint8_t> TextToDosBytes(std::string_view utf8) {
  std::vector<uint8_t> out;
  for (char32_t c : DecodeUtf8(utf8)) {
    const int b = UnicodeToCp437(c);
    // A negative code marks a character without a CP437 byte, so the result can be empty for
    // non-empty text.
    if (b >= 0) out.push_back(static_cast<uint8_t>(b));
  }
  return out;
}

MousePoint CanvasToMouse(int canvas_x, int canvas_y, VideoMode mode) {
  // Clamping comes before the unsigned casts, so -5 becomes 0 rather than wrapping to a huge
  // coordinate.
  const int x = std::clamp(canvas_x, 0, kCanvasWidth - 1);
  const int y = std::clamp(canvas_y, 0, kCanvasHeight - 1);
  switch (mode) {
    case VideoMode::Text80x50: return {static_cast<uint16_t>(x / 8 * 8), static_cast<uint16_t>(y / 8 * 8)};
    // Integer division finds the cell before scaling: y = 37 is row 2, reported as 16, and y = 399
    // is row 24, reported as 192.
    case VideoMode::Text80x25: return {static_cast<uint16_t>(x / 8 * 8), static_cast<uint16_t>(y / 16 * 8)};
    case VideoMode::Graphics320x200: return {static_cast<uint16_t>(x), static_cast<uint16_t>(y / 2)};
  }
  return {0, 0};
}

uint16_t SdlButtonToMouse(uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

uint16_t SdlButtonsToMouse(uint32_t sdl_state) {
  uint16_t b = 0;
  // SDL numbers middle before right, so its mask cannot be copied: left and right held is 5 in SDL
  // but 3 here.
  for (const uint8_t button : {uint8_t{SDL_BUTTON_LEFT}, uint8_t{SDL_BUTTON_RIGHT}, uint8_t{SDL_BUTTON_MIDDLE}})
    if (sdl_state & SDL_BUTTON(button)) b = static_cast<uint16_t>(b | SdlButtonToMouse(button));
  return b;
}

}  // namespace qav
