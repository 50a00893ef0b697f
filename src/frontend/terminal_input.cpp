#include "frontend/terminal_input.h"

#include <curses.h>

#include "frontend/cp437.h"

namespace qav {

DosKey MapCursesKey(int code, bool function_key) {
  if (function_key) {
    if (code >= KEY_F(1) && code <= KEY_F(10))
      return DosKey::Extended(static_cast<uint8_t>(scan::F1 + (code - KEY_F(1))));
    switch (code) {
      case KEY_ENTER: return DosKey::Byte(key::Enter);
      case KEY_BACKSPACE: return DosKey::Byte(key::Backspace);
      case KEY_BTAB: return DosKey::Extended(kScanShiftTab);
      case KEY_UP: return DosKey::Extended(scan::Up);
      case KEY_DOWN: return DosKey::Extended(scan::Down);
      case KEY_LEFT: return DosKey::Extended(scan::Left);
      case KEY_RIGHT: return DosKey::Extended(scan::Right);
      case KEY_HOME:
      case KEY_A1: return DosKey::Extended(scan::Home);
      case KEY_END:
      case KEY_C1: return DosKey::Extended(scan::End);
      case KEY_PPAGE:
      case KEY_A3: return DosKey::Extended(scan::PgUp);
      case KEY_NPAGE:
      case KEY_C3: return DosKey::Extended(scan::PgDn);
      case KEY_IC: return DosKey::Extended(scan::Insert);
      case KEY_DC: return DosKey::Extended(scan::Delete);
      default: return {};
    }
  }
  switch (code) {
    case '\r':
    case '\n': return DosKey::Byte(key::Enter);
    case 27: return DosKey::Byte(key::Esc);
    case 8:
    case 127: return DosKey::Byte(key::Backspace);
    case '\t': return DosKey::Byte(key::Tab);
    default: break;
  }
  if (code >= 1 && code < 0x20) return DosKey::Byte(static_cast<uint8_t>(code));  // Ctrl+letter
  if (code < 0) return {};
  const int b = UnicodeToCp437(static_cast<char32_t>(code));
  if (b < 0) return {};
  return DosKey::Byte(static_cast<uint8_t>(b));
}

void DefineExtraTerminalKeys() {
  static const struct {
    const char* sequence;
    int code;
  } kKeys[] = {
      {"\033[H", KEY_HOME},  {"\033[F", KEY_END},   {"\033OH", KEY_HOME},  {"\033OF", KEY_END},
      {"\033[1~", KEY_HOME}, {"\033[4~", KEY_END},  {"\033[7~", KEY_HOME}, {"\033[8~", KEY_END},
      {"\033[5~", KEY_PPAGE}, {"\033[6~", KEY_NPAGE}, {"\033[2~", KEY_IC},  {"\033[3~", KEY_DC},
  };
  for (const auto& k : kKeys)
    if (key_defined(k.sequence) <= 0) define_key(k.sequence, k.code);
}

std::vector<MousePost> TerminalMouse::Feed(uint64_t bstate_in, int column, int row) {
  const auto bstate = static_cast<mmask_t>(bstate_in);
  std::vector<MousePost> out;
  const bool inside = column >= 0 && column < columns_ && row >= 0 && row < rows_;
  bool moved = false;
  if (inside) {
    const auto x = static_cast<uint16_t>(column * 8);
    const auto y = static_cast<uint16_t>(row * 8);
    moved = !any_ || x != x_ || y != y_;
    x_ = x;
    y_ = y;
    any_ = true;
  }
  auto post = [&] { out.push_back({x_, y_, buttons_}); };

  struct Button {
    uint16_t bit;
    mmask_t pressed, released, clicked, double_clicked, triple_clicked;
  };
  const Button kButtons[] = {
      {1, BUTTON1_PRESSED, BUTTON1_RELEASED, BUTTON1_CLICKED, BUTTON1_DOUBLE_CLICKED, BUTTON1_TRIPLE_CLICKED},
      {2, BUTTON3_PRESSED, BUTTON3_RELEASED, BUTTON3_CLICKED, BUTTON3_DOUBLE_CLICKED, BUTTON3_TRIPLE_CLICKED},
      {4, BUTTON2_PRESSED, BUTTON2_RELEASED, BUTTON2_CLICKED, BUTTON2_DOUBLE_CLICKED, BUTTON2_TRIPLE_CLICKED},
  };
  bool reported = false;
  for (const Button& b : kButtons) {
    if (!inside) {
      // Off the screen only a held button's release counts.
      if ((bstate & (b.released | b.clicked | b.double_clicked | b.triple_clicked)) && (buttons_ & b.bit)) {
        buttons_ = static_cast<uint16_t>(buttons_ & ~b.bit);
        post();
      }
      continue;
    }
    int clicks = 0;
    if (bstate & b.clicked) clicks = 1;
    if (bstate & b.double_clicked) clicks = 2;
    if (bstate & b.triple_clicked) clicks = 3;
    for (int i = 0; i < clicks; ++i) {
      if (!(buttons_ & b.bit)) {
        buttons_ = static_cast<uint16_t>(buttons_ | b.bit);
        post();
      }
      buttons_ = static_cast<uint16_t>(buttons_ & ~b.bit);
      post();
      reported = true;
    }
    if ((bstate & b.pressed) && !(buttons_ & b.bit)) {
      buttons_ = static_cast<uint16_t>(buttons_ | b.bit);
      post();
      reported = true;
    }
    if ((bstate & b.released) && (buttons_ & b.bit)) {
      buttons_ = static_cast<uint16_t>(buttons_ & ~b.bit);
      post();
      reported = true;
    }
  }
  // A drag report, or any report that changed nothing else but the place.
  if (!reported && moved) post();
  return out;
}

std::vector<MousePost> TerminalMouse::ReleaseAll() {
  if (buttons_ == 0) return {};
  buttons_ = 0;
  return {{x_, y_, 0}};
}

}  // namespace qav
