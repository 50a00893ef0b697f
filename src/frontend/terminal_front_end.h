// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal front end, for SSH sessions and machines without a display:
// the text screen through code page 437 and the VGA colours, mode 13h as
// half-block characters, the terminal's keys and mouse as the PC's. It
// draws with the control strings of the terminal's description and reads
// the terminal's bytes itself; the host layer holds the terminal's modes.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "frontend/display_snapshot.h"
#include "frontend/dos_key.h"
#include "frontend/host_clock.h"
#include "frontend/terminal_description.h"
#include "frontend/terminal_frame.h"
#include "frontend/terminal_input.h"
#include "platform/front_end.h"
#include "host/host_terminal.h"

namespace qav {

// How many colours the terminal can show, and so how VGA colours become
// the terminal's colour numbers.
enum class TerminalColours : uint8_t {
  None,        // monochrome: reverse video for light backgrounds and the marks in yellow
  Eight,       // the ANSI eight; bright foregrounds in bold
  Sixteen,     // the ANSI sixteen
  Palette256,  // the xterm colour cube and grey ramp
  Direct,      // true colour: the colour number is 0xRRGGBB
};

// The mode for a terminal with `colours` colours (0 for none). The terminal's palette is never redefined: its cube holds every
// text colour within a few steps, and terminals that claim to take new
// colours but ignore them would show the whole screen in greys.
TerminalColours ChooseTerminalColours(int colours);

// The terminal's colour number that shows text colour `vga` (0..15) in a mode;
// `bold` is set where the mode shows a bright foreground as bold.
int TerminalTextColour(TerminalColours mode, int vga, bool foreground, bool* bold);

// The styles (TextControls::kBold, kReverse) that text attribute `attribute`
// is drawn with in a mode. Without colours, a cell whose background is the
// lighter is reversed, and so is what the program marks in yellow: the
// cursor bar, a list's selection, the bars' labels, a button's letter,
// which would otherwise look like the cells around them.
uint8_t TerminalTextStyle(TerminalColours mode, uint8_t attribute);

class TerminalFrontEnd : public FrontEnd {
 public:
  TerminalFrontEnd() = default;
  ~TerminalFrontEnd() override;

  // false with *error when this is no usable terminal.
  bool Prepare(std::string* error) override;
  bool Open(const DisplaySource& display, EventSink& events, std::string* error) override;
  void Wait(const DisplaySource& display, EventSink& events, int timeout_ms) override;
  void Close(const DisplaySource& display, HostConsole& console) override;
  void KeepAlive(const DisplaySource& display, EventSink& events) override;

 private:
  struct Input {
    enum class Kind : uint8_t { Key, Paste, Mouse } kind;
    DosKey key;
    MousePost mouse;
    std::string paste;
  };
  void Present(const DisplaySource& display);
  // Sends the frame that turns what the terminal shows into `shot` (a text
  // mode), in one write.
  void DrawText(const DisplaySnapshot& shot);
  void DrawGraphics(const DisplaySnapshot& shot);
  void DrawTooSmall(int need_rows);
  // Reads everything the terminal has sent; returns whether anything came
  // (or the terminal changed).
  bool ReadInput();
  // A new size, or a return from a stop: everything is drawn afresh.
  void TakeChange();
  void TakeParsed(std::vector<TerminalInput>& parsed);
  void Deliver(EventSink& events);
  int RgbColour(uint32_t rgb);
  void SetUpColours();
  // The terminal given back in its own modes, the cursor on its last line.
  void GiveBack();
  // After a child program had the terminal (KeepAlive): raw mode, the
  // screen and the mouse reports come back.
  void TakeBack();

  std::optional<TerminalDescription> description_;  // from Prepare
  std::unique_ptr<host::Terminal> terminal_;         // while open
  int rows_ = 0, columns_ = 0;                       // the terminal's size
  TerminalColours colours_ = TerminalColours::Eight;
  std::unordered_map<uint32_t, int> rgb_colours_;
  TextControls text_controls_;
  std::string frame_;  // the frame being sent
  // What mode 13h looks like on the terminal now (while shown_ is a
  // picture).
  std::optional<Picture> picture_shown_;
  bool cursor_visible_ = false;
  // What is on show; empty when it must be drawn afresh (a new window
  // size, an exposed window, the terminal back from a child program).
  std::optional<DisplaySnapshot> shown_;
  bool too_small_shown_ = false;
  // The terminal is too small for the screen: input is thrown away.
  bool screen_hidden_ = false;
  // A child program has the terminal (between KeepAlive and the next Wait).
  bool lent_ = false;
  HostTickClock host_clock_;
  TerminalMouse mouse_;
  TerminalInputParser parser_;
  std::deque<Input> pending_;
};

}  // namespace qav
