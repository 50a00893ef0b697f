// SPDX-License-Identifier: GPL-2.0-or-later
// The DOS services the program uses: buffered file streams, the current
// directory, the environment and child programs, over the host system.
//
// The host is reached through host.h.
//
// Paths: the program writes DOS paths. Both '\' and '/' are separators; they
// become the host's own ('/', or '\' on Windows) when a file is opened. A file that is not found under
// its exact name is looked for component by component without regard to case,
// since game files copied from DOS are often upper case (HERETIC.EXE).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"

namespace qav {

// The separator the program adds when it joins a directory and a name: the
// host's, so that the paths it shows (C:\Games\Heretic\qavedits.exe) are
// written as the user writes them.
constexpr char kPathSeparator = host::kSeparator;
inline bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

using host::FileIdentity;
using host::FileLock;
// Exists: only from DosFile::Install without replacing.
using host::OpenError;
using host::Status;

// A stdio-like stream. Modes as fopen takes them: "rb", "r+b", "wb" are
// binary; "r", "rt", "w", "wt" are text: on writing each '\n' is stored as
// CR LF, on reading each CR LF is delivered as '\n'.
//
// A stream remembers its first failure (Failure()): the host's status of
// the call that failed, with the stream's path. A stream opened only for
// reading that ends before the size its file had when it was opened has
// failed too (Status::kEndedEarly): a file cut short under the reader is
// not taken for a shorter file.
class DosFile {
 public:
  static std::unique_ptr<DosFile> Open(const std::string& path, const char* mode, Status* status = nullptr);
  // A new version of the file at `path` (binary "wb" or "w+b", text "w"),
  // written under a fresh name beside it with the old file's permissions.
  // Through a symbolic link at `path` the file it points to is replaced;
  // the link stays. Anything but a plain file there (a directory, a FIFO, a
  // device) is refused. Nothing at `path` changes before Install, and a
  // replacement that is closed or destroyed without it is removed.
  static std::unique_ptr<DosFile> CreateReplacement(const std::string& path, const char* mode,
                                                    Status* status = nullptr);
  ~DosFile();
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  // Fewer bytes than asked at the end of the file or on a failure (a text
  // stream may also give fewer for the CRs it took out: only 0 is the end).
  size_t Read(void* buffer, size_t size_bytes);
  size_t Write(const void* buffer, size_t size_bytes);
  // Text-mode aware single characters; GetC returns EOF (-1) at the end.
  int GetC();
  bool PutS(const std::string& text);
  bool Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool Seek(long offset, int origin = SEEK_SET);
  // The file's size in bytes (what was written counted); -1 when it cannot
  // be had. The position stays.
  long Size();
  // Binary streams, at an offset: what the stream has written is there to
  // be read, and the position and buffered input stay. ReadAt returns the
  // bytes read, fewer at the end of the file or on a failure; `status`,
  // when given, gets this read's failure (Ok when all bytes came).
  size_t ReadAt(long offset, void* buffer, size_t size_bytes, Status* status = nullptr);
  // A replacement is filled at offsets, before Install and before anything
  // is read from it through the stream (whose buffer would not see these
  // bytes): `bytes` of `source` from `offset` to the same offset here,
  // inside the host system where it can do so; and a block at `offset`.
  // False when not all of it got there (the replacement then fails to
  // install).
  bool CopyFrom(DosFile& source, long offset, long bytes);
  bool WriteAt(long offset, const void* buffer, size_t size_bytes);
  bool Error() const;
  // The first failure of the stream (Ok when there was none).
  const Status& Failure() const { return failure_; }
  // Whether the new file could not take the old one's permissions (a
  // replacement; it is written all the same, and the caller warns).
  bool PermissionsLost() const { return permissions_lost_; }
  // Flushes and closes; false when any write or the close failed (and for
  // a replacement that was not installed).
  bool Close();
  // A replacement: flushes it to the storage device, then renames it over
  // the file it replaces, so that name holds the old file or the new one,
  // whole, whatever happens meanwhile. With `replace` false, a file that is
  // at the name by now is kept and the result is OpenError::Exists. Any
  // result but None removes the replacement (the stream is then closed);
  // after None the stream is the file at the name.
  Status Install(bool replace = true);
  // The same, replacing the file at the name only while it is `expected`
  // (see host::InstallOver): another file there is kept, and the result is
  // OpenError::Changed.
  Status InstallOver(const FileIdentity& expected);
  // The advisory lock on this file (see FileLock); empty when another
  // process holds it (`status` Exists) or it could not be asked for.
  std::optional<FileLock> Lock(Status* status = nullptr);
  std::optional<FileIdentity> Identity() const;
  const std::string& HostPath() const { return host_path_; }
  // Whether both streams are open on the same file (the same device and
  // inode), whatever the names they were opened under.
  bool IsSameFile(const DosFile& other) const;

 private:
  DosFile(std::FILE* file, bool text, std::string host_path);
  // Closes the stream and removes a replacement that was not installed.
  void Discard();
  // Writes out what the stream holds unwritten, for a transfer at an offset.
  bool FlushWrites();
  // Install's steps, with the rename given.
  Status InstallWith(const std::function<Status()>& rename);
  // Keeps the first failure, naming the stream's file.
  void Fail(Status status);
  // Bytes from the host stream, with the failures noted.
  size_t ReadRaw(uint8_t* buffer, size_t size_bytes);
  std::FILE* file_;
  bool text_;
  bool failed_ = false;
  Status failure_;
  // A stream opened only for reading: its file's size then, which it must
  // reach (-1: not known, or not such a stream).
  int64_t size_at_open_ = -1;
  bool permissions_lost_ = false;
  // Written through the stream's buffer since its last flush or seek.
  bool unflushed_ = false;
  // Read through the stream's buffer (see CopyFrom).
  bool buffered_read_ = false;
  // The file's identity, taken once: an open stream's file never changes.
  mutable std::optional<FileIdentity> identity_;
  std::string host_path_;
  // A replacement before Install: the name it is written under.
  std::string temporary_;
};

// A failure as the program reports it: its own text (which names the file),
// then the host system's reason, when there is one, on a line of its own in
// parentheses: "Error writing fix.qav!\n(No space left on device)". The
// message window shows the two lines; the console puts them on one
// (ConsoleLine).
std::string FailureText(const std::string& text, const Status& status);
// The line that a message about a written file gets when the file could not
// take the old one's permissions (DosFile::PermissionsLost).
inline std::string PermissionsNotKept(const std::string& name) {
  return "(The permissions of " + name + " could not be kept.)";
}
// A message for the console: the reason that FailureText put on a line of
// its own joined to the line before it.
std::string ConsoleLine(std::string text);

// Turns a DOS path into the host path to open: separators become the host's, and
// when the exact path does not exist, each component is matched without
// regard to case. Returns the path unchanged (separators converted) when no
// match exists.
std::string ResolveHostPath(const std::string& dos_path);

class Dos {
 public:
  std::string GetCurrentDirectory() const;
  bool ChangeDirectory(const std::string& path);
  bool Remove(const std::string& path);
  bool Rename(const std::string& from, const std::string& to);
  // Which file `path` names now (for a same-file test); empty when none
  // (`status`, when given, tells no name from a failed look).
  std::optional<FileIdentity> Identify(const std::string& path, Status* status = nullptr) const;

  // The environment starts as the host's; tests may set and unset values.
  std::optional<std::string> GetEnv(const std::string& name) const;
  void SetEnv(const std::string& name, const std::string& value) { env_[name] = value; }
  void UnsetEnv(const std::string& name) { env_[name] = std::nullopt; }

  // Runs `path` as a child program with `args` (args[0] is the program
  // path, as argv[0]), without a shell, and waits for it to end. `pump` is
  // called while waiting, so a front end can keep its window alive. Returns
  // the child's exit status, or -1 when it could not be started (then
  // `started`, when given, is false). A termination signal ends the wait
  // (see host::Spawn).
  int Spawn(const std::string& path, const std::vector<std::string>& args,
            const std::function<void()>& pump, bool* started = nullptr);

 private:
  std::map<std::string, std::optional<std::string>> env_;
};

}  // namespace qav
