// SPDX-License-Identifier: GPL-2.0-or-later
// Where a patch file lives: the name the user gave, placed in the patch
// directory unless it is already rooted, with its last component in 8.3 form.
#include <cstdio>

#include "patch/patch_file.h"
#include "patch/patch_internal.h"

namespace qav {

size_t BaseNameStart(const std::string& path) {
  size_t base = 0;
  for (size_t i = 0; i < path.size(); ++i)
    if (IsPathSeparator(path[i]) || path[i] == ':') base = i + 1;
  return base;
}

namespace {

// Where `path` is cut to end before byte `at` without splitting a UTF-8
// character (the host's names are UTF-8): `at` itself, or the start of the
// character that lies across it, but not before `from`. Bytes that are not
// a well-formed UTF-8 character (a name in a DOS code page) are cut where
// they are, each being a character of its own.
size_t CutAt(const std::string& path, size_t at, size_t from) {
  auto continuation = [&path](size_t i) { return (static_cast<unsigned char>(path[i]) & 0xC0) == 0x80; };
  if (at >= path.size() || !continuation(at)) return at;
  size_t lead = at;
  while (lead > from && at - lead < 3 && continuation(lead - 1)) --lead;
  if (lead == from) return at;
  --lead;
  const unsigned char c = static_cast<unsigned char>(path[lead]);
  const size_t length = c >= 0xF8 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (length == 0 || lead + length <= at || lead + length > path.size()) return at;
  for (size_t i = at; i < lead + length; ++i)
    if (!continuation(i)) return at;
  return lead;
}

}  // namespace

void FixPatchName(std::string& path) {
  const size_t base = BaseNameStart(path);
  const size_t dot = path.find('.', base);
  if (dot == std::string::npos) {
    if (path.size() - base > 8) path.resize(CutAt(path, base + 8, base));
    path += ".qav";
    return;
  }
  const size_t k = dot - base;
  if (k > 8) {
    // Base name cut to 8 characters, the extension (with its dot) to 4.
    const std::string extension = path.substr(dot, CutAt(path, dot + 4, dot + 1) - dot);
    path.resize(CutAt(path, base + 8, base));
    path += extension;
  } else if (path.size() > dot + 4) {
    path.resize(CutAt(path, dot + 4, dot + 1));
  }
}

bool BuildPatchPath(const GameContext& game, const std::string& name, std::string& full_path) {
  const bool rooted = (!name.empty() && IsPathSeparator(name[0])) || (name.size() >= 2 && name[1] == ':');
  std::string path;
  if (rooted) {
    path = name;
  } else {
    path = game.settings.patchdir;
    // A directory written with its final separator ("pat\") gets no second one.
    if (!path.empty() && !IsPathSeparator(path.back())) path += kPathSeparator;
    path += name;
  }
  FixPatchName(path);
  full_path = path;
  // The path buffer holds at most kPatchPathSize - 1 characters.
  return path.size() < kPatchPathSize;
}

std::string ResultText(const char* format, const std::string& path) {
  // The format holds one "%s"; the text must fit the caller's buffer with
  // its terminating zero. A path too long for it keeps its end (the file
  // name) behind "...".
  const size_t fixed = std::char_traits<char>::length(format) - 2;
  const size_t room = kResultBufferSize - 1 - fixed;
  std::string shown = path;
  if (shown.size() > room) shown = "..." + shown.substr(shown.size() - (room - 3));
  char buffer[kResultBufferSize];
  std::snprintf(buffer, sizeof buffer, format, shown.c_str());
  return buffer;
}

}  // namespace qav
