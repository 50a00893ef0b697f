#include "frontend/sdl_input.h"

#include <algorithm>

#include "frontend/cp437.h"

namespace qav {

DosKey MapSdlKey(SDL_Keycode key, uint16_t modifiers) {
  const bool num_lock = (modifiers & KMOD_NUM) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return DosKey::Byte(key::Enter);
    case SDLK_ESCAPE: return DosKey::Byte(key::Esc);
    case SDLK_BACKSPACE: return DosKey::Byte(key::Backspace);
    case SDLK_TAB:
      return (modifiers & KMOD_SHIFT) ? DosKey::Extended(kScanShiftTab) : DosKey::Byte(key::Tab);
    case SDLK_F1: return DosKey::Extended(scan::F1);
    case SDLK_F2: return DosKey::Extended(scan::F2);
    case SDLK_F3: return DosKey::Extended(scan::F3);
    case SDLK_F4: return DosKey::Extended(scan::F4);
    case SDLK_F5: return DosKey::Extended(scan::F5);
    case SDLK_F6: return DosKey::Extended(scan::F6);
    case SDLK_F7: return DosKey::Extended(scan::F7);
    case SDLK_F8: return DosKey::Extended(scan::F8);
    case SDLK_F9: return DosKey::Extended(scan::F9);
    case SDLK_F10: return DosKey::Extended(scan::F10);
    case SDLK_UP: return DosKey::Extended(scan::Up);
    case SDLK_DOWN: return DosKey::Extended(scan::Down);
    case SDLK_LEFT: return DosKey::Extended(scan::Left);
    case SDLK_RIGHT: return DosKey::Extended(scan::Right);
    case SDLK_HOME: return DosKey::Extended(scan::Home);
    case SDLK_END: return DosKey::Extended(scan::End);
    case SDLK_PAGEUP: return DosKey::Extended(scan::PgUp);
    case SDLK_PAGEDOWN: return DosKey::Extended(scan::PgDn);
    case SDLK_INSERT: return DosKey::Extended(scan::Insert);
    case SDLK_DELETE: return DosKey::Extended(scan::Delete);
    default: break;
  }
  // The keypad's second meanings; with Num Lock on its digits arrive as text.
  if (!num_lock) {
    switch (key) {
      case SDLK_KP_7: return DosKey::Extended(scan::Home);
      case SDLK_KP_8: return DosKey::Extended(scan::Up);
      case SDLK_KP_9: return DosKey::Extended(scan::PgUp);
      case SDLK_KP_4: return DosKey::Extended(scan::Left);
      case SDLK_KP_6: return DosKey::Extended(scan::Right);
      case SDLK_KP_1: return DosKey::Extended(scan::End);
      case SDLK_KP_2: return DosKey::Extended(scan::Down);
      case SDLK_KP_3: return DosKey::Extended(scan::PgDn);
      case SDLK_KP_0: return DosKey::Extended(scan::Insert);
      case SDLK_KP_PERIOD: return DosKey::Extended(scan::Delete);
      default: break;
    }
  }
  // Ctrl with a letter types no text; under DOS it is the control byte.
  if (ctrl && !alt && key >= SDLK_a && key <= SDLK_z)
    return DosKey::Byte(static_cast<uint8_t>(key - SDLK_a + 1));
  return {};
}

std::vector<uint8_t> TextToDosBytes(std::string_view utf8) {
  std::vector<uint8_t> out;
  for (char32_t c : DecodeUtf8(utf8)) {
    const int b = UnicodeToCp437(c);
    if (b >= 0) out.push_back(static_cast<uint8_t>(b));
  }
  return out;
}

MousePoint CanvasToMouse(int canvas_x, int canvas_y, VideoMode mode) {
  const int x = std::clamp(canvas_x, 0, kCanvasWidth - 1);
  const int y = std::clamp(canvas_y, 0, kCanvasHeight - 1);
  switch (mode) {
    case VideoMode::Text80x50: return {static_cast<uint16_t>(x / 8 * 8), static_cast<uint16_t>(y / 8 * 8)};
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
  for (const uint8_t button : {uint8_t{SDL_BUTTON_LEFT}, uint8_t{SDL_BUTTON_RIGHT}, uint8_t{SDL_BUTTON_MIDDLE}})
    if (sdl_state & SDL_BUTTON(button)) b = static_cast<uint16_t>(b | SdlButtonToMouse(button));
  return b;
}

}  // namespace qav
