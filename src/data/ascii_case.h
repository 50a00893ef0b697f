// SPDX-License-Identifier: GPL-2.0-or-later
// Letters compared without regard to case as DOS compared them: ASCII
// letters only, whatever the host's locale. Option words, patch names and
// lump names are compared so.
#pragma once

#include <algorithm>
#include <string_view>

namespace qav {

constexpr char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Equal when the two are the same but for the case of ASCII letters.
constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

}  // namespace qav
