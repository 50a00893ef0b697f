// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/console_input.h"

#include <algorithm>

namespace qav {

namespace {

// Windows' virtual-key codes of the keys that type no character.
enum VirtualKey : uint16_t {
  kPrior = 0x21,
  kNext = 0x22,
  kEnd = 0x23,
  kHome = 0x24,
  kLeft = 0x25,
  kUp = 0x26,
  kRight = 0x27,
  kDown = 0x28,
  kInsert = 0x2D,
  kDelete = 0x2E,
  kF1 = 0x70,
  kF12 = 0x7B,
};
constexpr uint16_t kBack = 0x08, kTab = 0x09, kReturn = 0x0D, kEscape = 0x1B;

// The mouse record's flags (dwEventFlags) and buttons (dwButtonState).
constexpr uint32_t kMouseWheeled = 0x0004, kMouseHWheeled = 0x0008;
constexpr uint32_t kLeftButton = 0x1, kRightButton = 0x2, kMiddleButton = 0x4;
constexpr int kWheelNotch = 120;  // WHEEL_DELTA: the amount of one step

void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The escape sequence of a key that types nothing, with xterm's modifier
// parameter (1 + Shift 1 + Alt 2 + Ctrl 4; 1 is left out); empty for
// other keys.
std::string SpecialKeySequence(uint16_t virtual_key, int modifier) {
  const std::string m = modifier > 1 ? std::to_string(modifier) : std::string();
  // The cursor keys, Home and End: CSI letter, or CSI 1 ; m letter.
  auto letter = [&](char final) { return m.empty() ? std::string("\033[") + final : "\033[1;" + m + final; };
  // The editing keys and F5..F12: CSI n ~, or CSI n ; m ~.
  auto tilde = [&](int n) { return "\033[" + std::to_string(n) + (m.empty() ? "" : ";" + m) + "~"; };
  switch (virtual_key) {
    case kUp: return letter('A');
    case kDown: return letter('B');
    case kRight: return letter('C');
    case kLeft: return letter('D');
    case kHome: return letter('H');
    case kEnd: return letter('F');
    case kInsert: return tilde(2);
    case kDelete: return tilde(3);
    case kPrior: return tilde(5);
    case kNext: return tilde(6);
    default: break;
  }
  if (virtual_key >= kF1 && virtual_key <= kF12) {
    const int f = virtual_key - kF1 + 1;
    // F1..F4 are SS3 P..S, or CSI 1 ; m P..S with modifiers.
    if (f <= 4) return m.empty() ? std::string("\033O") + static_cast<char>('P' + f - 1) : letter(static_cast<char>('P' + f - 1));
    static constexpr int kTilde[] = {15, 17, 18, 19, 20, 21, 23, 24};  // F5..F12
    return tilde(kTilde[f - 5]);
  }
  return {};
}

}  // namespace

std::string ConsoleInputBytes::Key(uint16_t virtual_key, uint16_t unit, uint32_t control_keys, int repeat) {
  using namespace console_key;
  const bool shift = (control_keys & kShift) != 0;
  const bool ctrl = (control_keys & (kLeftCtrl | kRightCtrl)) != 0;
  // AltGr comes as right Alt with left Ctrl: the character it types is
  // the key, with neither.
  const bool alt_gr = (control_keys & kRightAlt) != 0 && (control_keys & kLeftCtrl) != 0;
  const bool alt = !alt_gr && (control_keys & (kLeftAlt | kRightAlt)) != 0;
  // The keys of a control character, which some consoles (wine's) report
  // without it.
  if (unit == 0 && (virtual_key == kBack || virtual_key == kTab || virtual_key == kReturn || virtual_key == kEscape))
    unit = virtual_key;
  std::string one;
  if (unit == 0) {
    one = SpecialKeySequence(virtual_key, 1 + (shift ? 1 : 0) + (alt ? 2 : 0) + (ctrl ? 4 : 0));
  } else if (unit >= 0xD800 && unit < 0xDC00) {
    high_surrogate_ = unit;  // the character comes with the next unit
    return {};
  } else {
    char32_t c = unit;
    if (unit >= 0xDC00 && unit < 0xE000) {
      if (high_surrogate_ == 0) return {};
      c = 0x10000 + ((static_cast<char32_t>(high_surrogate_) - 0xD800) << 10) + (unit - 0xDC00);
    }
    if (c == kTab && shift) {
      one = "\033[Z";
    } else {
      if (alt) one.push_back('\033');
      AppendUtf8(c, &one);
    }
  }
  high_surrogate_ = 0;
  std::string out;
  for (int i = 0; i < std::max(repeat, 1); ++i) out += one;
  return out;
}

std::string ConsoleInputBytes::Mouse(uint32_t buttons, uint32_t flags, int column, int row) {
  column = std::max(column, 0);
  row = std::max(row, 0);
  if ((flags & kMouseHWheeled) != 0) return {};
  if ((flags & kMouseWheeled) != 0) return Wheel(static_cast<int16_t>(buttons >> 16), column, row);
  const std::string at = ";" + std::to_string(column + 1) + ";" + std::to_string(row + 1);
  std::string out;
  // The SGR button codes: 0 left, 1 middle, 2 right.
  static constexpr struct {
    uint32_t bit;
    int code;
  } kButtons[] = {{kLeftButton, 0}, {kMiddleButton, 1}, {kRightButton, 2}};
  for (const auto& b : kButtons) {
    const bool now = (buttons & b.bit) != 0, before = (buttons_ & b.bit) != 0;
    if (now != before) out += "\033[<" + std::to_string(b.code) + at + (now ? "M" : "m");
  }
  if (out.empty() && (column != column_ || row != row_)) {
    int held = 3;  // none
    for (const auto& b : kButtons)
      if ((buttons & b.bit) != 0) {
        held = b.code;
        break;
      }
    out = "\033[<" + std::to_string(32 + held) + at + "M";
  }
  buttons_ = buttons;
  column_ = column;
  row_ = row;
  return out;
}

std::string ConsoleInputBytes::Wheel(int amount, int column, int row) {
  // A turn the other way drops what was left of the last one.
  if ((amount > 0 && wheel_ < 0) || (amount < 0 && wheel_ > 0)) wheel_ = 0;
  wheel_ += amount;
  const std::string at = ";" + std::to_string(column + 1) + ";" + std::to_string(row + 1) + "M";
  std::string out;
  for (; wheel_ >= kWheelNotch; wheel_ -= kWheelNotch) out += "\033[<64" + at;
  for (; wheel_ <= -kWheelNotch; wheel_ += kWheelNotch) out += "\033[<65" + at;
  // The reader takes the pointer's place from a wheel report too: a later
  // move back to the cell before must still be reported.
  if (!out.empty()) {
    column_ = column;
    row_ = row;
  }
  return out;
}

}  // namespace qav
