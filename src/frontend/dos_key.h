// SPDX-License-Identifier: GPL-2.0-or-later
// A key as the DOS keyboard buffer holds it: one byte, or a 0 byte and a
// scan code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/front_end.h"
#include "platform/keyboard.h"

namespace qav {

struct DosKey {
  enum class Kind : uint8_t { None, Byte, Extended };
  Kind kind = Kind::None;
  uint8_t code = 0;

  static DosKey Byte(uint8_t b) { return {Kind::Byte, b}; }
  static DosKey Extended(uint8_t scan_code) { return {Kind::Extended, scan_code}; }
  bool operator==(const DosKey&) const = default;
};

inline void PushDosKey(EventSink& events, DosKey k) {
  if (k.kind == DosKey::Kind::Byte) events.Key(k.code);
  else if (k.kind == DosKey::Kind::Extended) events.ExtendedKey(k.code);
}

// Shift+Tab gives 0 and this scan code.
constexpr uint8_t kScanShiftTab = 15;

// The keys that type no character, whose codes change with Shift, Ctrl and
// Alt.
enum class SpecialKey : uint8_t {
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Up, Down, Left, Right, Home, End, PgUp, PgDn, Insert, Delete,
};

struct KeyModifiers {
  bool shift = false, ctrl = false, alt = false;
};

// A special key as the BIOS's keyboard read reports it: F1..F10 have a
// scan code of their own with Shift, with Ctrl and with Alt; Shift leaves
// a cursor key as it is, and Ctrl gives the six cursor-block codes the
// standard read knows. Every other combination, and F11 and F12, which that
// read does not report, give nothing.
inline DosKey BiosSpecialKey(SpecialKey k, KeyModifiers m) {
  const auto index = static_cast<uint8_t>(k);
  if (m.ctrl && m.alt) return {};
  if (k <= SpecialKey::F10) {
    if (m.ctrl) return DosKey::Extended(static_cast<uint8_t>(94 + index));  // 5Eh..67h
    if (m.alt) return DosKey::Extended(static_cast<uint8_t>(104 + index));  // 68h..71h
    if (m.shift) return DosKey::Extended(static_cast<uint8_t>(84 + index));  // 54h..5Dh
    return DosKey::Extended(static_cast<uint8_t>(scan::F1 + index));
  }
  if (k == SpecialKey::F11 || k == SpecialKey::F12 || m.alt) return {};
  struct Codes {
    uint8_t plain, ctrl;  // 0: none
  };
  static constexpr Codes kCursorBlock[] = {
      {scan::Up, 0},       {scan::Down, 0},     {scan::Left, 115},   {scan::Right, 116},
      {scan::Home, 119},   {scan::End, 117},    {scan::PgUp, 132},   {scan::PgDn, 118},
      {scan::Insert, 0},   {scan::Delete, 0},
  };
  const Codes c = kCursorBlock[index - static_cast<uint8_t>(SpecialKey::Up)];
  const uint8_t code = m.ctrl ? c.ctrl : c.plain;
  return code != 0 ? DosKey::Extended(code) : DosKey{};
}

// Alt with a character key: under DOS an extended key with the key's scan
// code (letters, digits, '-' and '='), which no command of the program
// uses; Alt with any other character gives nothing.
inline DosKey BiosAltKey(char c) {
  // The scan codes of the letters a..z on the PC keyboard.
  static constexpr uint8_t kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (c >= 'a' && c <= 'z') return DosKey::Extended(kLetters[c - 'a']);
  if (c >= 'A' && c <= 'Z') return DosKey::Extended(kLetters[c - 'A']);
  if (c >= '1' && c <= '9') return DosKey::Extended(static_cast<uint8_t>(120 + (c - '1')));  // 78h..80h
  if (c == '0') return DosKey::Extended(129);
  if (c == '-') return DosKey::Extended(130);
  if (c == '=') return DosKey::Extended(131);
  return {};
}

}  // namespace qav
