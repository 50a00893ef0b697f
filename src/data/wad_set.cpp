// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/wad_set.h"

#include <algorithm>

#include "data/ascii_case.h"
#include "data/game_context.h"

namespace qav {

namespace {

// A drive prefix alone is enough, so "C:MODS" counts as rooted although no separator follows the
// colon. The length tests come first so that short strings are not indexed past their end.
bool IsRooted(const std::string& path) {
  return (!path.empty() && IsPathSeparator(path[0])) || (path.size() >= 2 && path[1] == ':');
}

}  // namespace

// An empty path stays empty instead of turning into the directory itself.
std::string PathFrom(const std::string& directory, const std::string& path) {
  if (IsRooted(path) || path.empty() || directory.empty()) return path;
  return IsPathSeparator(directory.back()) ? directory + path : directory + kPathSeparator + path;
}

std::string GameDirectory(const GameContext& game) {
  if (!game.settings.pathname.empty()) return game.settings.pathname;
  const std::string& edit = game.settings.editname;
  // `cut` ends just past the last separator: "GAME\HERETIC.EXE" gives 5 and "GAME",
  // "C:\HERETIC.EXE" gives 3 and keeps "C:\", since "C:" alone would mean the drive's current
  // directory.
  size_t cut = edit.size();
  while (cut > 0 && !IsPathSeparator(edit[cut - 1])) --cut;
  if (cut == 0) return game.startDirectory;  // found in the start directory
  // The separator after the last directory goes, except the root's own.
  std::string directory = edit.substr(0, cut > 1 && edit[cut - 2] != ':' ? cut - 1 : cut);
  return PathFrom(game.startDirectory, directory);
}

std::vector<std::string> PwadPaths(const GameContext& game) {
  const std::vector<std::string> words = ParameterWords(game.settings.params);
  std::vector<std::string> paths;
  const std::string directory = GameDirectory(game);
  // Any word starting with "-" closes the list and another -file opens it again: "-file a.wad
  // -warp 1 -file b.wad" yields a.wad and b.wad.
  bool in_files = false;
  for (const std::string& word : words) {
    if (word[0] == '-') {
      in_files = EqualsNoCase(word, "-file");
    } else if (in_files) {
      paths.push_back(PathFrom(directory, word));
    }
  }
  for (const std::string& name : game.fileArguments) paths.push_back(name);
  return paths;
}

void WadSet::Open(GameContext& game, std::vector<WadProblem>* problems) {
  // Read again when heretic.wad's stream is another than the one read (the
  // game files were opened anew without a Reset).
  if (opened_ && iwad_stream_ == game.files.wadFile.get()) return;
  opened_ = true;
  iwad_stream_ = game.files.wadFile.get();
  wads_.clear();
  auto add = [&](const std::string& path, std::unique_ptr<DosFile> owned, DosFile* file, const Status& opened) {
    Wad wad;
    wad.path = path;
    std::string why;
    if (file == nullptr) {
      why = opened.code == OpenError::NotFound ? "is not there." : FailureText("cannot be opened.", opened);
    } else {
      FileWadSource source(*file);
      why = ReadWadDirectory(source, wad.directory);
      // The general reason gives way to the stream's own failure, which must be asked for while
      // the file is still open.
      if (why == kWadUnreadable) why = FailureText(why, file->Failure());
    }
    // With null `problems` nothing enters `told_`, so a later call can still report it. Reset
    // leaves `told_` alone.
    if (!why.empty()) {
      // Told once a run; again only for another reason (a file replaced).
      if (problems != nullptr && told_.insert(path + '\n' + why).second) problems->push_back({path, why});
      return;
    }
    // Moving the owner does not move the stream, so `file` stays valid as `wads_` grows.
    wad.owned = std::move(owned);
    wad.file = file;
    wads_.push_back(std::move(wad));
  };
  const std::string iwad = game.settings.wadname.empty() ? "heretic.wad" : game.settings.wadname;
  if (game.files.wadFile) {
    add(iwad, nullptr, game.files.wadFile.get(), Status{});
  } else {
    // No game data file open (only where the game files are not): heretic.wad
    // is left out, though not said to be.
    Wad none;
    // This entry's null `file` makes Find and Read pass over it, while the PWADs still start at
    // index 1.
    none.path = iwad;
    wads_.push_back(std::move(none));
  }
  for (const std::string& path : PwadPaths(game)) {
    Status opened;
    std::unique_ptr<DosFile> file = DosFile::Open(path, "rb", &opened);
    // Taken before the call, as `file` is moved from among the same arguments.
    DosFile* stream = file.get();
    add(path, std::move(file), stream, opened);
  }
}

std::optional<LumpRef> WadSet::Find(std::string_view prefix, LumpSpace space) const {
  // Later WADs override earlier ones, but within one WAD the first match wins. The index returned
  // holds only until the set is reopened or reset.
  for (size_t w = wads_.size(); w-- > 0;) {
    if (wads_[w].file == nullptr) continue;
    if (const std::optional<size_t> i = wads_[w].directory.Find(prefix, space))
      return LumpRef{w, wads_[w].directory.lumps[*i]};
  }
  return std::nullopt;
}

size_t WadSet::Read(const LumpRef& ref, size_t offset, uint8_t* out, size_t bytes, Status* status) const {
  if (status != nullptr) *status = Status{};
  if (ref.wad >= wads_.size() || wads_[ref.wad].file == nullptr) return 0;
  const size_t size = ref.lump.size > 0 ? static_cast<size_t>(ref.lump.size) : 0;
  // Ruling out offsets at or past the end keeps the unsigned `size - offset` from wrapping. For a
  // 100-byte lump, 64 bytes asked for at 90 become 10.
  if (ref.lump.filepos < 0 || offset >= size) return 0;
  return wads_[ref.wad].file->ReadAt(static_cast<long>(ref.lump.filepos) + static_cast<long>(offset), out,
                                     std::min(bytes, size - offset), status);
}

}  // namespace qav
