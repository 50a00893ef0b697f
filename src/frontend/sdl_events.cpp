// SPDX-License-Identifier: GPL-2.0-or-later
// The window's events: window changes take effect at once, keys, text and
// the mouse are handed to the program as they came, and input that arrives
// while a child program runs is dropped.
#include "frontend/sdl_front_end.h"

#include <string_view>
#include <vector>

#include "frontend/cp437.h"
#include "frontend/sdl_input.h"

namespace qav {

void SdlFrontEnd::HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_CLOSE:
        // Closing the window is Esc, so unwritten changes are still asked
        // about; SDL_QUIT (the session asks the program to end) is handled
        // the same. Termination signals are no events (see Prepare).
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
    case SDL_KEYDOWN:
      // The text event that follows an Alt chord's key (X11 sends "y" for
      // Alt+Y) types nothing.
      drop_text_ = AltChord(event.key.keysym.mod);
      deferred_.push_back(event);
      break;
    case SDL_KEYUP: drop_text_ = false; break;
    case SDL_TEXTINPUT:
      if (!drop_text_) deferred_.push_back(event);
      drop_text_ = false;
      break;
    case SDL_QUIT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      deferred_.push_back(event);
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      shown_.reset();
      break;
    default: break;
  }
}

void SdlFrontEnd::PostMouse(EventSink& events, VideoMode mode, int canvas_x, int canvas_y) {
  pointer_x_ = canvas_x;
  pointer_y_ = canvas_y;
  const MousePoint p = CanvasToMouse(canvas_x, canvas_y, mode);
  // Movement inside one cell is no event for the driver's text positions.
  if (posted_any_ && p.x == posted_x_ && p.y == posted_y_ && buttons_ == posted_buttons_ && mode == posted_mode_)
    return;
  posted_any_ = true;
  posted_x_ = p.x;
  posted_y_ = p.y;
  posted_buttons_ = buttons_;
  posted_mode_ = mode;
  events.Pointer(p.x, p.y, buttons_);
}

void SdlFrontEnd::Deliver(EventSink& events, VideoMode mode, const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
    case SDL_QUIT: events.Key(key::Esc); break;
    case SDL_KEYDOWN:
      PushDosKey(events, MapSdlKey(event.key.keysym.sym, event.key.keysym.mod));
      break;
    case SDL_TEXTINPUT: {
      const std::vector<uint8_t> bytes = TextToDosBytes(event.text.text);
      if (DecodeUtf8(event.text.text).size() > 1)
        events.PastedText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
      else
        for (uint8_t b : bytes) events.Key(b);
      break;
    }
    case SDL_MOUSEMOTION:
      // A release the window did not see (outside it) ends the hold too.
      buttons_ = static_cast<uint16_t>(buttons_ & SdlButtonsToMouse(event.motion.state));
      PostMouse(events, mode, CanvasX(event.motion.x), CanvasY(event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const uint16_t bit = SdlButtonToMouse(event.button.button);
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        // The bars around a scaled canvas are no part of the screen: a
        // click there must not act on the row or column at the edge (the
        // status bar's "Esc Quit" lies right above the bottom bar).
        const int x = CanvasX(event.button.x), y = CanvasY(event.button.y);
        const bool on_canvas = x >= 0 && x < kCanvasWidth && y >= 0 && y < kCanvasHeight;
        if (!on_canvas || bit == 0) break;
        buttons_ = static_cast<uint16_t>(buttons_ | bit);
      } else {
        if ((buttons_ & bit) == 0) break;  // its press did not count
        buttons_ = static_cast<uint16_t>(buttons_ & ~bit);
      }
      PostMouse(events, mode, CanvasX(event.button.x), CanvasY(event.button.y));
      break;
    }
    case SDL_MOUSEWHEEL: {
      // SDL counts away from the user as positive (unless the system turns
      // the wheel round, which it says); the driver counts down as positive.
      int steps = -event.wheel.y;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      if (steps != 0) events.Wheel(steps);
      break;
    }
    default: break;
  }
}

void SdlFrontEnd::NoteDroppedInput(const SDL_Event& event) {
  if (event.type == SDL_MOUSEBUTTONUP) {
    buttons_ = static_cast<uint16_t>(buttons_ & ~SdlButtonToMouse(event.button.button));
    pointer_x_ = CanvasX(event.button.x);
    pointer_y_ = CanvasY(event.button.y);
  } else if (event.type == SDL_MOUSEMOTION) {
    buttons_ = static_cast<uint16_t>(buttons_ & SdlButtonsToMouse(event.motion.state));
    pointer_x_ = CanvasX(event.motion.x);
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
}

void SdlFrontEnd::Wait(const DisplaySource& display, EventSink& events, int timeout_ms) {
  Present(display);
  host_clock_.Sync(events);
  const VideoMode mode = display.Video().Mode();
  const PointerState pointer = display.Pointer();
  // A new video mode changes what a pointer position means (mode 13h
  // reports half the rows of the text modes), and a driver reset puts the
  // pointer in the middle of the screen; the driver only learns positions
  // from events, so tell it where the pointer is now, or the text pointer
  // would stand where the picture viewer or the reset left it.
  if (posted_any_ && pointer.installed &&
      (mode != posted_mode_ || pointer.x != posted_x_ || pointer.y != posted_y_)) {
    posted_any_ = false;
    PostMouse(events, mode, pointer_x_, pointer_y_);
    host_clock_.Sync(events);
    return;
  }
  if (deferred_.empty() && renderer_ != nullptr) {
    const int wait_ms = host_clock_.WaitMs(timeout_ms);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, wait_ms) != 0) {
      HandleEvent(event);
      while (SDL_PollEvent(&event) != 0) HandleEvent(event);
    }
  }
  // Everything that has come, in order: the keys waiting before the program
  // starts a wait are thrown away by it, as typed-ahead keys are under DOS.
  // The mouse driver hands its reports to the program one at a time; keys
  // after a mouse event wait for the next wait, so that the order holds.
  const auto is_mouse = [](const SDL_Event& e) {
    return e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
           e.type == SDL_MOUSEWHEEL;
  };
  const bool mouse = !deferred_.empty() && is_mouse(deferred_.front());
  while (!deferred_.empty() && is_mouse(deferred_.front()) == mouse) {
    const SDL_Event event = deferred_.front();
    deferred_.pop_front();
    Deliver(events, mode, event);
  }
  host_clock_.Sync(events);
}

void SdlFrontEnd::KeepAlive(const DisplaySource& display, EventSink& events) {
  Present(display);
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(event);
  // The program is not reading input while a child program runs; keys
  // typed into this window meanwhile would otherwise reach the editor
  // afterwards (an Esc among them would quit it). A close request stays.
  DropInput();
  host_clock_.Sync(events);
}

}  // namespace qav
