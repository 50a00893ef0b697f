// SPDX-License-Identifier: GPL-2.0-or-later
// The rare end of ReadLine, and the small text helpers that the patch
// reader and the qav.ini reader both need.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "patch/patch_file.h"
#include "patch/patch_internal.h"

namespace qav {

std::optional<uint32_t> ScanHex(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsWhite(static_cast<unsigned char>(text[i]))) ++i;
  if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      std::isxdigit(static_cast<unsigned char>(text[i + 2])))
    i += 2;
  const size_t digits = i;
  uint32_t value = 0;
  for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    value = value * 16u + static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
  }
  if (i == digits) return std::nullopt;
  return value;
}

std::string_view HoldLine(std::string_view ahead, size_t capacity, LineInput& input) {
  if (ahead.size() > capacity) {
    input.held.assign(ahead.data(), capacity);
    input.SkipToLineFeed();
    input.Get();
  } else {
    // A last line without a line end (as some editors save a file) is still
    // the user's line: it is read as if its line end were there, rather than
    // dropped without a word.
    input.held.assign(ahead);
    if (input.held.size() < capacity) input.held.push_back('\n');
    input.Skip(ahead.size());
  }
  return input.held;
}

}  // namespace qav
