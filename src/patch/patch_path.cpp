// SPDX-License-Identifier: GPL-2.0-or-later
// Where a patch file lives: the name the user gave, placed in the patch
// directory unless it is already rooted, with ".qav" where it has no extension.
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

void FixPatchName(std::string& path) {
  // Only a name without an extension gets one; the name is used as typed
  // otherwise, however long.
  if (path.find('.', BaseNameStart(path)) == std::string::npos) path += ".qav";
}

std::string BuildPatchPath(const GameContext& game, const std::string& name, const char* extension) {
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
  if (path.find('.', BaseNameStart(path)) == std::string::npos) path += extension;
  return path;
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

bool PatchDirectoryFound(GameContext& game, std::string& result) {
  Dos& dos = game.machine.dos;
  const std::string& patchdir = game.settings.patchdir;
  const bool found = dos.ChangeDirectory(patchdir);
  dos.ChangeDirectory(game.startDirectory);
  if (!found && !patchdir.empty()) {
    result = ResultText("Patch directory %s not found!", patchdir);
    return false;
  }
  return true;
}

}  // namespace qav
