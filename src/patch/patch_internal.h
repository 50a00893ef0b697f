// Helpers shared by the patch writer, the patch reader and the qav.ini
// reader. Not part of the subsystem's public interface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qav {

// Blank, tab, line feed, vertical tab, form feed, carriage return.
inline bool IsWhite(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Where the last component of `path` starts: after its last separator or
// drive colon (0 for a bare name).
size_t BaseNameStart(const std::string& path);

// Formats a result text with one "%s" for a path so that it fits the
// callers' 160-byte buffer; a long path keeps its end behind "...".
std::string ResultText(const char* format, const std::string& path);

// Reads a decimal number as scanf's "%d"/"%ld"/"%u" does: leading white
// space, an optional sign, at least one digit; stops at the first other
// character. The value wraps at 32 bits. `end` receives the position after
// the number. Empty when there are no digits.
std::optional<int32_t> ScanDecimal(std::string_view text, size_t* end = nullptr);
// Reads a hexadecimal number as "%x" does (an optional "0x" prefix).
std::optional<uint32_t> ScanHex(std::string_view text);

}  // namespace qav
