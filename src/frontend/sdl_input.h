// SPDX-License-Identifier: GPL-2.0-or-later
// What the window's keyboard and mouse events become on the emulated PC.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "frontend/dos_key.h"
#include "platform/vga.h"

namespace qav {

// A key-down event: the keys that produce no text (Enter, Esc, Backspace,
// Tab, F1..F10, the cursor block and the keypad with Num Lock off, Ctrl with
// a letter). Keys that produce text give None here: their text arrives as
// SDL_TEXTINPUT and goes through TextToDosBytes, so any keyboard layout
// types what its keys show.
// Alt with F1..F10 and with the character keys gives the extended keys
// DOS gives (Alt+Y is 0 and scan code 21); only the left Alt key counts as
// Alt, since on many layouts the right one types characters (AltGr).
DosKey MapSdlKey(SDL_Keycode key, uint16_t modifiers);

// Whether a key pressed with these modifiers is an Alt chord, whose text
// event (X11 sends one for Alt+Y: "y") types nothing.
bool AltChord(uint16_t modifiers);

// Typed text (UTF-8) as keyboard bytes; characters code page 437 lacks are
// dropped. A text event of several characters (an input method's, a paste)
// goes into the keyboard buffer as pasted text.
std::vector<uint8_t> TextToDosBytes(std::string_view utf8);

// The canvas is 640 x 400 pixels in every mode. A canvas pixel becomes the
// mouse driver's coordinates: in 80 x 50 text every cell is 8 x 8 driver
// units and canvas pixels, in 80 x 25 a cell is 8 x 16 canvas pixels and
// still 8 x 8 driver units, and mode 13h reports 0..639 by 0..199. Text
// positions are rounded down to the cell, as the driver reports them.
// Positions off the canvas (the letterbox) are clamped to its edge.
struct MousePoint {
  uint16_t x, y;
  bool operator==(const MousePoint&) const = default;
};
constexpr int kCanvasWidth = 640, kCanvasHeight = 400;
MousePoint CanvasToMouse(int canvas_x, int canvas_y, VideoMode mode);

// An SDL button as the driver's button bit (1 left, 2 right, 4 middle; 0
// for the others), and SDL's button state bits as the driver's.
uint16_t SdlButtonToMouse(uint8_t sdl_button);
uint16_t SdlButtonsToMouse(uint32_t sdl_state);

}  // namespace qav
