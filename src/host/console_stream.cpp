// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/console_stream.h"

namespace qav {

size_t WholeUtf8Length(std::string_view text) {
  // A lead byte among the last three, with fewer bytes after it than its
  // character needs, begins an unfinished character.
  const size_t size = text.size();
  for (size_t back = 1; back <= 3 && back <= size; ++back) {
    const unsigned char c = static_cast<unsigned char>(text[size - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const size_t need = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    return need > back ? size - back : size;
  }
  return size;
}

}  // namespace qav
