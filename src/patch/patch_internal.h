// Helpers shared by the patch writer, the patch reader and the qav.ini
// reader. Not part of the subsystem's public interface.
#pragma once

#include <cstdint>
#include <climits>
#include <optional>
#include <string>
#include <string_view>

namespace qav {

// Blank, tab, line feed, vertical tab, form feed, carriage return.
// One test of a bit mask: the six are all at most ' '.
inline bool IsWhite(int c) {
  constexpr uint64_t kWhite = 1ull << ' ' | 1ull << '\t' | 1ull << '\n' | 1ull << '\v' | 1ull << '\f' | 1ull << '\r';
  return static_cast<unsigned>(c) <= ' ' && (kWhite >> c & 1) != 0;
}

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
std::optional<int64_t> ScanDecimal(std::string_view text, size_t* end = nullptr);

constexpr bool FitsIn(int64_t value, int64_t low, int64_t high) { return value >= low && value <= high; }
constexpr bool FitsInt32(int64_t value) { return FitsIn(value, INT32_MIN, INT32_MAX); }
// Reads a hexadecimal number as "%x" does (an optional "0x" prefix).
std::optional<uint32_t> ScanHex(std::string_view text);

}  // namespace qav
