// SPDX-License-Identifier: GPL-2.0-or-later
// A terminal takes UTF-8 as bytes: the text goes out as it is.
#include "host/console_stream.h"

namespace qav {

bool ConsoleStream::Write(std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stream_) == text.size() && std::fflush(stream_) == 0;
}

}  // namespace qav
