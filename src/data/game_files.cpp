// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/game_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/heap_buffer.h"

namespace qav {

namespace {

constexpr uint32_t kCopyBlockBytes = 4096;

// A directory given (from the command line) overrides the configured path;
// without one, a configured path is used as it is, else the default name.
std::string GameFilePath(const std::string& settings_path, const std::string& directory,
                         const char* default_name) {
  if (settings_path.empty() || !directory.empty()) return directory + default_name;
  return settings_path;
}

// Copies the open game executable into `path` in 4,096-byte blocks through
// one heap buffer. The copy is written under a fresh name beside `path` and
// takes that name only when it is whole and on the disk, and only while no
// file has it; any failed open, short read or write removes what was
// written, so a broken copy is never left to be edited. A copy made by
// another QAV meanwhile is kept (and found when the name is opened next).
// On a failure, `*why` is the message (with the system's reason).
bool CreateEditCopy(GameContext& game, const std::string& path, std::string* why) {
  Machine& machine = game.machine;
  // The size comes first: when it cannot be had, no file is created.
  DosFile& source = *game.files.gameExe;
  const long size = source.Size();
  machine.Printf("Creating %s...", path.c_str());
  const std::string failed = "\nCreation failed!";
  if (size < 0 || !source.Seek(0, SEEK_SET)) {
    *why = FailureText("\nError reading " + game.settings.normalname + ".", source.Failure());
    return false;
  }
  Status created;
  std::unique_ptr<DosFile> copy = DosFile::CreateReplacement(path, "wb", &created);
  if (!copy) {
    *why = FailureText(failed, created);
    return false;
  }
  bool ok = true;

  const HeapBuffer block(machine.heap, kCopyBlockBytes);
  if (!block) {
    copy.reset();  // removes the new file, which would otherwise be found next time
    OutOfMemoryExit(game, "in GetFiles!");
  }

  uint8_t* const buffer = block.Get();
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
  if (!ok) {
    // The game executable's fault or the copy's.
    *why = !source.Failure().Ok() ? FailureText("\nError reading " + game.settings.normalname + ".", source.Failure())
                                  : FailureText(failed, copy->Failure());
    return false;
  }
  const Status installed = copy->Install(false);
  if (installed.code == OpenError::Exists) return true;
  if (!installed.Ok() || !copy->Close()) {
    *why = FailureText(failed, installed.Ok() ? copy->Failure() : installed);
    return false;
  }
  return true;
}

// Takes the edit copy's lock, so that a second QAV keeps its hands off the
// file while this one has it. The lock is on the file, and every write puts
// a new file in the old one's place (WriteTables); so after taking it, the
// name must still lead to the locked file. When another QAV renamed a new
// one over it in the meantime, the new one is opened and locked instead.
// False when another QAV holds the lock (`status` Exists), or the lock or
// the look at the name failed (`status` says why).
bool LockEditCopy(GameContext& game, Status* status) {
  GameFiles& f = game.files;
  *status = Status::Failure(game.settings.editname, 0, OpenError::Exists);
  for (int attempt = 0; attempt < 16 && f.editExe; ++attempt) {
    const std::optional<FileIdentity> open = f.editExe->Identity();
    // Still held from before the game ran, on this very file.
    if (f.editLock && open && f.editLock->Identity() == *open) return true;
    std::optional<FileLock> lock = f.editExe->Lock(status);
    if (!lock) return false;
    const std::optional<FileIdentity> at_name = game.machine.dos.Identify(game.settings.editname, status);
    if (!at_name && status->code != OpenError::NotFound) return false;
    if (at_name == lock->Identity()) {
      f.editLock = std::move(lock);
      return true;
    }
    f.editExe = DosFile::Open(game.settings.editname, "r+b", status);
  }
  if (status->Ok()) *status = Status::Failure(game.settings.editname, 0, OpenError::Exists);
  return false;
}

// GetFiles' end once the edit copy is open: 0 with its lock; a second QAV
// ends here, before it has read or written anything.
int LockedEditCopy(GameContext& game) {
  Status status;
  if (LockEditCopy(game, &status)) return 0;
  game.files.editExe.reset();
  if (status.code == OpenError::Exists) {
    game.machine.Printf("%s is in use by another QAV.\n", game.settings.editname.c_str());
  } else {
    game.machine.Print(ConsoleLine(FailureText("Cannot lock " + game.settings.editname + ".", status)) + "\n");
  }
  game.machine.Exit(ExitStatus::GameFiles);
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

// Every block of every table of the catalogue, in catalogue order, with its
// offset in the executable and its size: `transfer(offset, block, bytes)`
// reads or writes one block and says whether it moved every byte. A
// table's second block (the per-item ammunition) lies directly behind its
// first. The memory-only records at the end (the clipboard) are never moved.
template <typename Transfer>
bool ForEachTable(GameContext& game, GameTables& tables, Transfer transfer) {
  const TableProfile& p = game.Profile();
  bool ok = true;
  for (const TableSpec& table : kTableCatalogue) {
    long offset = p.*table.offset;
    const size_t bytes = GameTables::BlockBytes(RecordsInFile(p, table), RecordSize(p, table));
    for (const TableBlock block : table.blocks) {
      if (block == TableBlock::None) continue;
      if (!transfer(offset, tables.Bytes(block), bytes)) ok = false;
      offset += static_cast<long>(bytes);
    }
  }
  return ok;
}

// Why the tables do not fit a file of `size` bytes (see FindTableOutside);
// `failure` is the file's when its size could not be had.
TablesOutside TablesOutsideOfSize(GameContext& game, long size, const std::string& name, const Status& failure = {}) {
  if (size < 0) return {ConsoleLine(FailureText("Error reading " + name + ".", failure)), false};
  const TableProfile& p = game.Profile();
  const TableProfile& own = kVersionProfiles[static_cast<size_t>(game.versionIndex)];
  for (const TableSpec& table : kTableCatalogue) {
    const int64_t offset = p.*table.offset;
    int64_t bytes = 0;
    for (const TableBlock block : table.blocks)
      if (block != TableBlock::None) bytes += static_cast<int64_t>(GameTables::BlockBytes(RecordsInFile(p, table), RecordSize(p, table)));
    if (offset >= 0 && offset + bytes <= size) continue;
    if (p.*table.offset != own.*table.offset)
      return {Format("%s = %ld in qav.ini lies outside %s (%ld bytes).", std::string(table.offsetKey).c_str(),
                     static_cast<long>(offset), name.c_str(), size),
              true};
    return {Format("%s is shorter than its tables (%ld bytes).", name.c_str(), size), false};
  }
  return {};
}

}  // namespace

int TryOpenGameFile(GameContext& game, std::string& settings_path, const std::string& directory,
                    const char* default_name, const char* mode, std::unique_ptr<DosFile>& stream) {
  Machine& machine = game.machine;
  const std::string path = GameFilePath(settings_path, directory, default_name);
  machine.Printf("Checking %s for %s...  ", path.c_str(), default_name);
  Status status;
  stream = DosFile::Open(path, mode, &status);
  if (!stream && status.code != OpenError::NotFound) {
    // There, but not to be had: no permission (a read-only edit copy), or
    // a directory, FIFO or device under the name. Not "not found!", which
    // would offer to make an edit copy that could not take its place.
    const std::string text = std::strchr(mode, '+') != nullptr ? "found, but cannot be opened for writing!"
                                                               : "found, but cannot be opened!";
    machine.Print(ConsoleLine(FailureText(text, status)) + "\n");
    return -2;
  }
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
  f.wads.Reset();  // read again from the WADs opened now
  const int wad = TryOpenGameFile(game, s.wadname, directory, kDefaultWadName, "rb", f.wadFile);
  const int exe = wad != 0 ? 0 : TryOpenGameFile(game, s.normalname, directory, kDefaultExeName, "rb", f.gameExe);
  // The syntax text when a file is missing; one that is there but cannot be
  // opened has said why.
  if (wad == -2 || exe == -2) return -1;
  if (wad != 0 || exe != 0) {
    prompts.gameFileMissing();
    return -1;
  }
  const int edit_copy = TryOpenGameFile(game, s.editname, directory, kDefaultEditName, "r+b", f.editExe);
  if (edit_copy == 0) return EditCopyIsGameFile(game) ? -1 : LockedEditCopy(game);
  if (edit_copy == -2) return -1;

  // The copy is made of a game executable that holds its tables: one that
  // does not is named, and no copy of it is made.
  if (const TablesOutside outside = FindTableOutside(game, *f.gameExe, s.normalname)) {
    machine.Print(outside.text + "\n");
    return -1;
  }

  if (!prompts.makeEditCopy()) return -1;

  std::string why;
  if (!CreateEditCopy(game, GameFilePath(s.editname, directory, kDefaultEditName), &why)) {
    machine.Print(ConsoleLine(why));
    return -1;
  }
  machine.Print("\n");
  if (TryOpenGameFile(game, s.editname, directory, kDefaultEditName, "r+b", f.editExe) != 0) {
    machine.Print("\nCreation failed!");
    return -1;
  }
  return EditCopyIsGameFile(game) ? -1 : LockedEditCopy(game);
}

TablesOutside FindTableOutside(GameContext& game, DosFile& file, const std::string& name) {
  const long size = file.Size();
  return TablesOutsideOfSize(game, size, name, file.Failure());
}

bool ReadTables(GameContext& game, DosFile& file, Status* status) {
  return ReadTables(game, file, game.tables, status);
}

bool ReadTables(GameContext& game, DosFile& file, GameTables& into, Status* status) {
  if (status != nullptr) *status = Status::Failure(file.HostPath(), 0);
  const long size = file.Size();
  if (TablesOutsideOfSize(game, size, {})) {
    if (status != nullptr && size < 0) *status = file.Failure();
    return false;
  }
  // Each block in one read at its offset, past the stream's buffer, into a
  // copy of its own: the tables change only once every block was read, so
  // a read that fails leaves them (and the edits in them) as they were.
  std::vector<std::pair<uint8_t*, std::vector<uint8_t>>> read;
  const bool ok = ForEachTable(game, into, [&file, &read](long offset, uint8_t* block, size_t bytes) {
    std::vector<uint8_t> copy(bytes);
    if (block == nullptr || file.ReadAt(offset, copy.data(), bytes) != bytes) return false;
    read.emplace_back(block, std::move(copy));
    return true;
  });
  if (!ok) {
    if (status != nullptr) *status = file.Failure();
    return false;
  }
  for (const auto& [block, bytes] : read) std::memcpy(block, bytes.data(), bytes.size());
  if (status != nullptr) *status = {};
  return true;
}

bool WriteTables(GameContext& game, std::string* why) {
  GameFiles& f = game.files;
  const std::string failed = "Error writing " + game.settings.editname + "!";
  const auto fail = [why, &failed](const Status& status) {
    if (why != nullptr) *why = FailureText(failed, status);
    return false;
  };
  if (!f.editExe) return fail({});
  DosFile& old = *f.editExe;
  const long size = old.Size();
  if (size < 0) return fail(old.Failure());
  if (TablesOutsideOfSize(game, size, {})) return fail({});
  // The new copy takes the place of the file this QAV opened and locked.
  // Another file at the name now (one moved there while the editor was
  // open, which a second QAV may be editing, unhindered by this one's
  // lock) is not this one's to replace: it would be lost, and the old
  // file's bytes put back. An edit copy deleted meanwhile is made again,
  // unless a file takes the name before it does.
  Status looked;
  const std::optional<FileIdentity> at_name = game.machine.dos.Identify(old.HostPath(), &looked);
  if (!at_name && looked.code != OpenError::NotFound) return fail(looked);
  const std::optional<FileIdentity> own = old.Identity();
  if (!own) return fail(Status::Failure({}, EIO));
  if (at_name && at_name != own) {
    if (why != nullptr)
      *why = Format("%s was replaced by another program; not written!", game.settings.editname.c_str());
    return false;
  }
  // A new edit copy: the old one's bytes with the tables laid over them,
  // written beside it and renamed over it once it is on the disk, so that
  // however the write ends (a full disk, a file-size limit, the power) the
  // edit copy is the old one or the new one, whole. The lock goes onto the
  // new file before it takes the name; the old file's lock ends with it.
  Status status;
  std::unique_ptr<DosFile> copy = DosFile::CreateReplacement(old.HostPath(), "w+b", &status);
  if (!copy) return fail(status);
  // The old bytes are copied file to file by the host system where it can
  // (they never pass through this program), else through a buffer of the
  // host's heap, never the emulated one: this is also the write that
  // OutOfMemoryExit offers. Then each table block in one write.
  DosFile& file = *copy;
  bool ok = file.CopyFrom(old, 0, size);
  if (ok) ok = ForEachTable(game, game.tables, [&file](long offset, uint8_t* block, size_t bytes) {
    return block != nullptr && file.WriteAt(offset, block, bytes);
  });
  if (!ok) return fail(copy->Failure());
  std::optional<FileLock> lock = copy->Lock(&status);
  if (!lock) return fail(status);
  // The check that the name still holds the locked file and the
  // replacement are one step: a file moved there during the write (a
  // backup put back) is kept, and the message is true.
  status = copy->InstallOver(*own);
  if (status.code == OpenError::Changed) {
    if (why != nullptr)
      *why = Format("%s was replaced by another program; not written!", game.settings.editname.c_str());
    return false;
  }
  if (!status.Ok()) return fail(status);
  if (why != nullptr) *why = copy->PermissionsLost() ? PermissionsNotKept(game.settings.editname) : "";
  // Leaves the stream ready for the next read.
  copy->Seek(0, SEEK_SET);
  f.editExe = std::move(copy);
  f.editLock = std::move(lock);
  return true;
}

}  // namespace qav
