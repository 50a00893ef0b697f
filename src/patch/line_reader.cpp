// The line routines that the patch reader and the qav.ini reader share, and
// the small text helpers both need.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "patch/patch_file.h"
#include "patch/patch_internal.h"

namespace qav {

// ASCII letters only, as DOS compared names, whatever the host's locale.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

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

int16_t ReadLine(std::string_view& line, size_t buffer_size, int64_t& line_number, LineInput& input) {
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
  if (const void* feed = std::memchr(ahead.data(), '\n', room)) {
    line = {ahead.data(), static_cast<size_t>(static_cast<const char*>(feed) - ahead.data()) + 1};
    input.Skip(line.size());
  } else if (ahead.size() > capacity) {
    input.held.assign(ahead.data(), capacity);
    input.SkipToLineFeed();
    input.Get();
    line = input.held;
  } else {
    // A last line without a line end (as some editors save a file) is still
    // the user's line: it is read as if its line end were there, rather than
    // dropped without a word.
    input.held.assign(ahead);
    if (input.held.size() < capacity) input.held.push_back('\n');
    input.Skip(ahead.size());
    line = input.held;
  }
  ++line_number;
  return 1;
}

SplitResult SplitLine(std::string_view line, std::string_view& name, std::string_view& value) {
  const char* const text = line.data();
  const size_t size = line.size();
  const auto white = [text](size_t i) { return IsWhite(static_cast<unsigned char>(text[i])); };
  if (const void* equal_at = size > 0 ? std::memchr(text, '=', size) : nullptr) {
    const size_t equal = static_cast<size_t>(static_cast<const char*>(equal_at) - text);
    size_t start = equal + 1;
    while (start < size && white(start)) ++start;
    if (start == size) return SplitResult::NoValue;
    size_t name_end = equal;
    while (name_end > 0 && white(name_end - 1)) --name_end;
    if (name_end == 0) return SplitResult::NoName;
    // Leading white space was skipped by ReadLine; the name keeps inner blanks.
    name = {text, name_end};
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
