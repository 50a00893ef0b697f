// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/format.h"

#include <cstdio>

namespace qav {

std::string VFormat(const char* format, va_list args, bool* ok) {
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (ok != nullptr) *ok = n >= 0;
  if (n <= 0) return {};
  std::string text(static_cast<size_t>(n), '\0');
  // The string's buffer holds n + 1 characters (the terminator included).
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

}  // namespace qav
