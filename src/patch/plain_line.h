// SPDX-License-Identifier: GPL-2.0-or-later
// Nearly every line of a patch is a plain number assignment: a name, a
// blank, "=", a blank and a few digits ("Hit points = 40"), or a blank line
// between blocks. PlainLineCutter tells such a line apart in a few steps,
// with no loop over its bytes but the blanks around the "=": the line end
// and the "=" are found in one compare of 32 bytes, the digits read as one
// 8-byte word. Any other line is left to ReadLine and SplitLine, which read
// every form; for the lines both read, the two agree.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "patch/line_reader.h"

namespace qav {

// A plain line as PlainLineCutter found it.
struct PlainLine {
  std::string_view name;  // without the blanks before its "="; empty for a blank line
  int64_t value = 0;      // the number after the "=" (text after it is ignored, as ScanDecimal does)
  size_t size = 0;        // the line's bytes, its line feed included
};

namespace plain_line {

// The window looked at: lines of a patch are mostly shorter. The digits'
// word may start at its last byte, so that many more must be there.
constexpr size_t kWindow = 32;
constexpr size_t kAhead = kWindow + 8;

// Bit i set where window[i] is `c`.
inline uint32_t Matches(const char* window, char c) {
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i pattern = _mm_set1_epi8(c);
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + 16));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, pattern))) |
         static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, pattern))) << 16;
#else
  uint32_t mask = 0;
  for (size_t i = 0; i < kWindow; ++i) mask |= uint32_t{window[i] == c} << i;
  return mask;
#endif
}

// The number of decimal digits that start `text` (at most 8), and their
// value. In each byte of the word, a digit 30h-39h keeps its high nibble 3
// with 6 added; any other byte changes one of the two, and the lowest such
// byte is exact (no carry reaches it from the digits below). The digits,
// moved to the word's top so that zeros lead, are then summed in pairs,
// fours and eights by three multiplications.
inline uint32_t Digits(const char* text, uint32_t& value) {
  uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, text, 8);
  } else {
    for (int k = 0; k < 8; ++k) word |= uint64_t{static_cast<uint8_t>(text[k])} << (8 * k);
  }
  constexpr uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0u, kThrees = 0x3030303030303030u;
  const uint64_t other = ((word & kHighNibbles) ^ kThrees) | (((word + 0x0606060606060606u) & kHighNibbles) ^ kThrees);
  const auto count = static_cast<uint32_t>(std::countr_zero(other) >> 3);
  if (count == 0) return 0;
  uint64_t digits = (word - kThrees) << (8 * (8 - count));
  digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FFu;
  digits = (digits * 100 + (digits >> 16)) & 0x0000FFFF0000FFFFu;
  digits = (digits * 10000 + (digits >> 32)) & 0xFFFFFFFFu;
  value = static_cast<uint32_t>(digits);
  return count;
}

}  // namespace plain_line

// Cuts plain lines from a view of the input's buffer.
class PlainLineCutter {
 public:
  explicit PlainLineCutter(std::string_view ahead) : text_(ahead.data()), size_(ahead.size()) {}

  // The line at `at` when it is a plain number assignment that starts
  // right there and ends within 32 bytes, or an empty line; false
  // otherwise, and when the view ends too soon after `at` to tell.
  bool Cut(size_t at, PlainLine& line) const {
    using namespace plain_line;
    if (size_ - at < kAhead) return false;
    const char* const text = text_ + at;
    if (text[0] == '\n' || (text[0] == '\r' && text[1] == '\n')) {
      line = {{}, 0, text[0] == '\n' ? 1u : 2u};
      return true;
    }
    const uint32_t feeds = Matches(text, '\n');
    const uint32_t equals = Matches(text, '=') & (feeds - 1);  // those before the first line feed
    if (feeds == 0 || equals == 0 || IsWhite(static_cast<unsigned char>(text[0])) || text[0] == '#') return false;
    const auto feed = static_cast<size_t>(std::countr_zero(feeds));
    const auto equal = static_cast<size_t>(std::countr_zero(equals));
    size_t name_end = equal;
    while (name_end > 0 && IsWhite(static_cast<unsigned char>(text[name_end - 1]))) --name_end;
    size_t start = equal + 1;
    while (start < feed && IsWhite(static_cast<unsigned char>(text[start]))) ++start;
    if (name_end == 0 || start == feed) return false;
    const bool negative = text[start] == '-';
    start += negative ? 1 : 0;
    uint32_t value = 0;
    const uint32_t count = Digits(text + start, value);
    // Nine digits or more, a '+', or no digit: ScanDecimal reads those.
    if (count == 0 || (count == 8 && text[start + 8] >= '0' && text[start + 8] <= '9')) return false;
    line = {{text, name_end}, negative ? -int64_t{value} : int64_t{value}, feed + 1};
    return true;
  }

 private:
  const char* text_;
  size_t size_;
};

}  // namespace qav
