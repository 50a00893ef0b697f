// SPDX-License-Identifier: GPL-2.0-or-later
// The line routines that the patch reader and the qav.ini reader share:
// ReadLine takes the next line from the input's buffer, SplitLine cuts it
// at its '=' or after its first word. They are inline because every line of
// a patch goes through both: the calls alone cost a sixth of reading one.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "patch/line_input.h"

namespace qav {

// Blank, tab, line feed, vertical tab, form feed, carriage return.
// One test of a bit mask: the six are all at most ' '.
inline bool IsWhite(int c) {
  constexpr uint64_t kWhite = 1ull << ' ' | 1ull << '\t' | 1ull << '\n' | 1ull << '\v' | 1ull << '\f' | 1ull << '\r';
  return static_cast<unsigned>(c) <= ' ' && (kWhite >> c & 1) != 0;
}

// Where the first `c` of text[0, size) is, or size: eight bytes at a time,
// inline. A patch's lines are a score of bytes, too short for memchr's
// call to pay. In each word, a byte equal to `c` becomes zero, and the
// lowest byte whose subtraction borrows is the first zero (a borrow only
// marks wrongly bytes above it).
inline size_t FindByte(const char* text, size_t size, char c) {
  size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    const uint64_t pattern = kOnes * static_cast<uint8_t>(c);
    for (; i + 8 <= size; i += 8) {
      uint64_t word;
      std::memcpy(&word, text + i, 8);
      word ^= pattern;
      if (const uint64_t zero = (word - kOnes) & ~word & kHighs; zero != 0)
        return i + static_cast<size_t>(std::countr_zero(zero) >> 3);
    }
  }
  for (; i < size; ++i)
    if (text[i] == c) return i;
  return size;
}

// ReadLine's line when the buffer holds no line feed within `capacity`
// bytes of `ahead`, the bytes from the line's start: the line is kept in
// input.held, cut to `capacity` bytes (the rest of it skipped) or, at the
// end of the file, given the line end it lacks.
std::string_view HoldLine(std::string_view ahead, size_t capacity, LineInput& input);

// Reads the next non-blank, non-comment line (its line end included), at
// most buffer_size - 1 bytes; a longer line is cut there and the rest of it
// skipped. `line` views the input's buffer and is valid until the input is
// read again. 1 when a line was read, 0 at the end of the file and when a
// read failed before the line's end.
inline int16_t ReadLine(std::string_view& line, size_t buffer_size, int64_t& line_number, LineInput& input) {
  // The buffer holds the characters, the line feed and a terminating zero;
  // what does not fit is dropped up to the line's end, so a long line never
  // turns into further lines.
  const size_t capacity = buffer_size > 0 ? buffer_size - 1 : 0;
  std::string_view ahead;
  for (;;) {
    // White space between lines; every line feed is a line passed.
    ahead = input.Ahead(capacity + 1);
    size_t white = 0;
    for (; white < ahead.size() && IsWhite(static_cast<unsigned char>(ahead[white])); ++white)
      if (ahead[white] == '\n') ++line_number;
    if (white == 0 && !ahead.empty() && ahead[0] != '#') break;  // mostly, a line starts right here
    input.Skip(white);
    if (white == ahead.size()) {
      if (ahead.empty()) return 0;
      continue;  // the white space may go on past what the buffer holds
    }
    if (ahead[white] != '#') continue;  // the line starts after the white space
    // A comment runs to the end of its line.
    input.SkipToLineFeed();
  }
  const size_t room = std::min(ahead.size(), capacity);
  if (const size_t feed = FindByte(ahead.data(), room, '\n'); feed < room) {
    line = {ahead.data(), feed + 1};
    input.Skip(line.size());
  } else {
    // A line that ends where a read failed is no line of the file.
    if (input.Failed()) return 0;
    line = HoldLine(ahead, capacity, input);
    if (input.Failed()) return 0;
  }
  ++line_number;
  return 1;
}

// What SplitLine found in a line.
enum class SplitResult {
  Assignment,  // a name, "=", a value
  TwoWords,    // no "=": a first word and more text
  NoValue,     // an "=" with nothing but white space after it (`name` is what stands before it)
  NoName,      // an "=" with nothing but white space before it
  SingleWord,  // no "=" and a single word
};
// Splits an assignment or a two-word line. For an Assignment and TwoWords,
// `name` and `value` receive the two parts (value keeps the rest of the
// line, its line end included).
inline SplitResult SplitLine(std::string_view line, std::string_view& name, std::string_view& value) {
  const char* const text = line.data();
  const size_t size = line.size();
  const auto white = [text](size_t i) { return IsWhite(static_cast<unsigned char>(text[i])); };
  if (const size_t equal = FindByte(text, size, '='); equal < size) {
    size_t start = equal + 1;
    while (start < size && white(start)) ++start;
    size_t name_end = equal;
    while (name_end > 0 && white(name_end - 1)) --name_end;
    // Leading white space was skipped by ReadLine; the name keeps inner blanks.
    name = {text, name_end};
    if (start == size) return SplitResult::NoValue;  // `name` is set (it may be empty)
    if (name_end == 0) return SplitResult::NoName;
    value = {text + start, size - start};
    return SplitResult::Assignment;
  }
  size_t word_end = 0;
  while (word_end < size && !white(word_end)) ++word_end;
  if (word_end == size) return SplitResult::SingleWord;
  size_t start = word_end;
  while (start < size && white(start)) ++start;
  if (start == size) return SplitResult::SingleWord;
  name = {text, word_end};
  value = {text + start, size - start};
  return SplitResult::TwoWords;
}

}  // namespace qav
