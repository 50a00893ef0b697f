// SPDX-License-Identifier: GPL-2.0-or-later
// A stream that is a console gets its text as UTF-16 through WriteConsoleW;
// one redirected to a file or a pipe gets the bytes, as on other systems.
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>

#include <algorithm>

#include "host/console_stream.h"
#include "host/wide_text.h"

namespace qav {

bool ConsoleStream::Write(std::string_view text) {
  const int descriptor = _fileno(stream_);
  HANDLE handle = descriptor < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode))
    return std::fwrite(text.data(), 1, text.size(), stream_) == text.size() && std::fflush(stream_) == 0;

  // What the C library still holds goes first, in its order.
  if (std::fflush(stream_) != 0) return false;
  std::string whole = held_;
  whole.append(text);
  const size_t complete = WholeUtf8Length(whole);
  held_ = whole.substr(complete);
  const std::wstring wide = WideFromUtf8(std::string_view(whole).substr(0, complete));
  size_t done = 0;
  while (done < wide.size()) {
    // In pieces: an old console refuses one call of much more than 64 KB.
    const DWORD piece = static_cast<DWORD>(std::min<size_t>(wide.size() - done, 8192));
    DWORD written = 0;
    if (!WriteConsoleW(handle, wide.data() + done, piece, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

}  // namespace qav
