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

}  // namespace qav
