// SPDX-License-Identifier: GPL-2.0-or-later
// Helpers shared by the patch writer, the patch reader and the qav.ini
// reader. Not part of the subsystem's public interface.
#pragma once

#include <algorithm>
#include <cstdint>
#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include "patch/line_reader.h"

namespace qav {

// Where the last component of `path` starts: after its last separator or
// drive colon (0 for a bare name).
size_t BaseNameStart(const std::string& path);

// Formats a result text with one "%s" for a path so that it fits the
// callers' 160-byte buffer; a long path keeps its end behind "...".
std::string ResultText(const char* format, const std::string& path);

// Reads a decimal number as scanf's "%d"/"%ld"/"%u" does: leading white
// space, an optional sign, at least one digit; stops at the first other
// character. `end` receives the position after the number. Empty when there
// are no digits. The value is exact and never wraps: each caller checks it
// against the range of what it stores (a number of more digits than 64
// bits hold is kept at the largest magnitude, outside every such range).
// Inline: every value of a patch goes through it.
inline std::optional<int64_t> ScanDecimal(std::string_view text, size_t* end = nullptr) {
  size_t i = 0;
  while (i < text.size() && IsWhite(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t digits = i;
  const auto is_digit = [text](size_t k) { return text[k] >= '0' && text[k] <= '9'; };
  // 18 digits never pass the largest value, so they need no check.
  int64_t value = 0;
  for (const size_t unchecked = std::min(text.size(), digits + 18); i < unchecked && is_digit(i); ++i)
    value = value * 10 + (text[i] - '0');
  // value * 10 + digit exceeds kLargest exactly when value is above this,
  // or equal to it and the digit above kLargest's last.
  constexpr int64_t kLargest = INT64_MAX;
  constexpr int64_t kTenth = kLargest / 10;
  constexpr int kLastDigit = kLargest % 10;
  for (; i < text.size() && is_digit(i); ++i) {
    const int digit = text[i] - '0';
    value = value > kTenth || (value == kTenth && digit > kLastDigit) ? kLargest : value * 10 + digit;
  }
  if (i == digits) return std::nullopt;
  if (end != nullptr) *end = i;
  return negative ? -value : value;
}

constexpr bool FitsIn(int64_t value, int64_t low, int64_t high) { return value >= low && value <= high; }
constexpr bool FitsInt32(int64_t value) { return FitsIn(value, INT32_MIN, INT32_MAX); }
// Reads a hexadecimal number as "%x" does (an optional "0x" prefix).
std::optional<uint32_t> ScanHex(std::string_view text);

}  // namespace qav
