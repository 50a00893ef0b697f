// SPDX-License-Identifier: GPL-2.0-or-later
// State of the text-mode user interface: the mouse state that the mouse
// event handler fills, whether the editor screen is up, and what the popups
// keep between uses.
#pragma once

#include <cstdint>

#include "data/game_context.h"

namespace qav {

struct MouseState {
  uint16_t mouseX = 0, mouseY = 0;  // driver pixel coordinates
  uint16_t buttons = 0;             // bit 0 left, bit 1 right
  uint16_t previousButtons = 0;
  uint16_t eventSeen = 0;
  uint32_t pressTime = 0;  // tick count when the left button went down
  // Wheel steps reported and not yet taken (TakeWheel): negative up,
  // positive down. Steps from before a wait are no answer to it.
  int16_t wheel = 0;
};

struct UiContext : GameContext {
  explicit UiContext(Machine& m) : GameContext(m) {}

  MouseState mouse;
  // True once the 80 x 50 editor screen is up: Printwindow then shows its
  // window; before (batch mode) it prints a console line and returns 0.
  bool editorScreenUp = false;
  // The thing picker's scroll-arrow repeat marker (kept for the whole run):
  // the tick count at which a held arrow last turned a page, -1 after a
  // change of the buttons. It starts at -1 so that the very first hold turns
  // a page at once, like every later one.
  int16_t pickerRepeatMarker = -1;
  // The sound preview has said that the host has no audio output (it says
  // so once a run).
  bool noAudioOutputTold = false;
};

}  // namespace qav
