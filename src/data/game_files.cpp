#include "data/game_files.h"

#include <array>
#include <cstdio>
#include <utility>

namespace qav {

namespace {

// Every path built here has to fit the program's 80-byte path buffers.
constexpr size_t kMaxPathLength = Settings::kTextFieldSize - 1;
constexpr uint32_t kCopyBlockBytes = 4096;
constexpr const char* kPathTooLongText =
    "path too long!\n(At most 79 characters: start QAV in the game's directory instead.)\n";

// A directory given (from the command line) overrides the configured path;
// without one, a configured path is used as it is, else the default name.
std::string GameFilePath(const std::string& settings_path, const std::string& directory,
                         const char* default_name) {
  if (settings_path.empty() || !directory.empty()) return directory + default_name;
  return settings_path;
}

// Copies the open game executable into `path` in 4,096-byte blocks through
// one heap buffer. Any failed open, short read, short write or failed close
// removes what was written, so a broken copy is never left to be edited.
bool CreateEditCopy(GameContext& game, const std::string& path) {
  Machine& machine = game.machine;
  // The size comes first: when it cannot be had, no file is created.
  DosFile& source = *game.files.gameExe;
  const long size = source.Size();
  machine.Printf("Creating %s...", path.c_str());
  if (size < 0 || !source.Seek(0, SEEK_SET) || path.size() > kMaxPathLength) return false;
  std::unique_ptr<DosFile> copy = DosFile::Open(path, "wb");
  if (!copy) return false;
  bool ok = true;

  uint8_t* buffer = machine.heap.Alloc(kCopyBlockBytes);
  if (buffer == nullptr) {
    // The empty file would otherwise be found as the edit copy next time.
    copy.reset();
    machine.dos.Remove(path);
    OutOfMemoryExit(game, "in GetFiles!");
  }

  auto move = [&](size_t bytes) {
    return source.Read(buffer, bytes) == bytes && copy->Write(buffer, bytes) == bytes;
  };
  long copied = 0;
  while (ok && copied < size - static_cast<long>(kCopyBlockBytes)) {
    ok = move(kCopyBlockBytes);
    copied += kCopyBlockBytes;
  }
  // The rest in one piece: 1 to 4,096 bytes (a full block when the size is a
  // multiple of 4,096).
  if (ok) ok = move(static_cast<size_t>(size - copied));
  machine.heap.Free(buffer);

  if (!copy->Close()) ok = false;
  copy.reset();
  if (!ok) machine.dos.Remove(path);
  return ok;
}

// printf into a string, for the texts that name a path of any length.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  const int n = std::snprintf(nullptr, 0, format, args...);
  if (n <= 0) return {};
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, args...);
  text.pop_back();
  return text;
}

// The edit copy is written; the game executable and the WAD never are. An
// edit copy that is one of them under another name (a configured editname,
// a link) is closed again and refused.
bool EditCopyIsGameFile(GameContext& game) {
  GameFiles& f = game.files;
  const std::pair<const DosFile*, const std::string*> never_written[] = {
      {f.gameExe.get(), &game.settings.normalname}, {f.wadFile.get(), &game.settings.wadname}};
  for (const auto& [file, path] : never_written) {
    if (file == nullptr || !f.editExe->IsSameFile(*file)) continue;
    game.machine.Print(Format("The edit copy %s is the same file as %s, which is never written!\n",
                              game.settings.editname.c_str(), path->c_str()));
    f.editExe.reset();
    return true;
  }
  return false;
}

// Moves every table of the catalogue between `file` and GameTables, in
// catalogue order, with an absolute seek to each table's offset. `transfer`
// reads or writes one block and says whether it moved every byte.
template <typename Transfer>
bool ForEachTable(GameContext& game, DosFile& file, Transfer transfer) {
  const TableProfile& p = game.Profile();
  bool ok = true;
  for (const TableSpec& table : kTableCatalogue) {
    // A table's second block (the per-item ammunition) lies directly behind
    // its first and is moved without a seek of its own; when the seek
    // failed, no block of the table is moved (it would land wherever the
    // file happened to be).
    if (!file.Seek(p.*table.offset, SEEK_SET)) {
      ok = false;
      continue;
    }
    // The memory-only records at the end (the clipboard) are never moved.
    const size_t bytes = GameTables::BlockBytes(RecordsInFile(p, table), RecordSize(p, table));
    for (uint8_t* GameTables::*block : table.blocks)
      if (block != nullptr && !transfer(game.tables.*block, bytes)) ok = false;
  }
  return ok;
}

}  // namespace

int TryOpenGameFile(GameContext& game, std::string& settings_path, const std::string& directory,
                    const char* default_name, const char* mode, std::unique_ptr<DosFile>& stream) {
  Machine& machine = game.machine;
  const std::string path = GameFilePath(settings_path, directory, default_name);
  machine.Printf("Checking %s for %s...  ", path.c_str(), default_name);
  // A path that would not fit the 80-byte buffers is refused rather than
  // cut to some other file's name, and the user is told why: the file may
  // well be there. Started in the game's directory, the paths are short.
  if (path.size() > kMaxPathLength) {
    stream = nullptr;
    machine.Print(kPathTooLongText);
    return -1;
  }
  stream = DosFile::Open(path, mode);
  if (!stream) {
    machine.Print("not found!\n");
    return -1;
  }
  machine.Print("found!\n");
  settings_path = path;
  return 0;
}

int GetFiles(GameContext& game, const std::string& directory, const GetFilesPrompts& prompts) {
  Machine& machine = game.machine;
  Settings& s = game.settings;
  GameFiles& f = game.files;
  if (TryOpenGameFile(game, s.wadname, directory, kDefaultWadName, "rb", f.wadFile) != 0 ||
      TryOpenGameFile(game, s.normalname, directory, kDefaultExeName, "rb", f.gameExe) != 0) {
    prompts.gameFileMissing();
    return -1;
  }
  if (TryOpenGameFile(game, s.editname, directory, kDefaultEditName, "r+b", f.editExe) == 0)
    return EditCopyIsGameFile(game) ? -1 : 0;
  // No copy could be made under a path that cannot be opened: no question.
  if (GameFilePath(s.editname, directory, kDefaultEditName).size() > kMaxPathLength) return -1;

  if (!prompts.makeEditCopy()) return -1;

  if (!CreateEditCopy(game, GameFilePath(s.editname, directory, kDefaultEditName))) {
    machine.Print("\nCreation failed!");
    return -1;
  }
  machine.Print("\n");
  if (TryOpenGameFile(game, s.editname, directory, kDefaultEditName, "r+b", f.editExe) != 0) {
    machine.Print("\nCreation failed!");
    return -1;
  }
  return EditCopyIsGameFile(game) ? -1 : 0;
}

TablesOutside FindTableOutside(GameContext& game, DosFile& file, const std::string& name) {
  const long size = file.Size();
  if (size < 0) return {"Error reading " + name + ".", false};
  const TableProfile& p = game.Profile();
  const TableProfile own{};
  for (const TableSpec& table : kTableCatalogue) {
    const int64_t offset = p.*table.offset;
    int64_t bytes = 0;
    for (uint8_t* GameTables::*block : table.blocks)
      if (block != nullptr) bytes += static_cast<int64_t>(GameTables::BlockBytes(RecordsInFile(p, table), RecordSize(p, table)));
    if (offset >= 0 && offset + bytes <= size) continue;
    if (p.*table.offset != own.*table.offset)
      return {Format("%s = %ld in qav.ini lies outside %s (%ld bytes).", std::string(table.offsetKey).c_str(),
                     static_cast<long>(offset), name.c_str(), size),
              true};
    return {Format("%s is shorter than its tables (%ld bytes).", name.c_str(), size), false};
  }
  return {};
}

bool ReadTables(GameContext& game, DosFile& file) {
  if (FindTableOutside(game, file, {})) return false;
  return ForEachTable(game, file, [&file](uint8_t* block, size_t size) {
    return block != nullptr && file.Read(block, size) == size;
  });
}

bool WriteTables(GameContext& game) {
  if (!game.files.editExe) return false;
  DosFile& file = *game.files.editExe;
  if (FindTableOutside(game, file, {})) return false;
  bool ok = ForEachTable(game, file, [&file](uint8_t* block, size_t size) {
    return block != nullptr && file.Write(block, size) == size;
  });
  // A seek pushes the buffered data to the file and reports when that fails;
  // it also leaves the stream ready for the next read.
  if (!file.Seek(0, SEEK_CUR)) ok = false;
  return ok;
}

}  // namespace qav
