// SPDX-License-Identifier: GPL-2.0-or-later
// The host operating system under the emulated PC: files, processes,
// signals and locks. Every call into the host from src/platform goes through
// here (the front ends make their own, for their screens and input). This
// header names no header of a particular host, so each host system has one
// implementation file (host_posix.cpp for Linux and the other Unixes,
// host_windows.cpp for Windows).
//
// Paths here are host paths: the DOS services (dos.h) turn the program's DOS
// paths into these before they call in. They are UTF-8 on every host.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qav::host {

// ---- The program's start

// The separator of the host's paths, and the one between the directories of
// its search path (PATH).
#ifdef _WIN32
constexpr char kSeparator = '\\';
constexpr char kSearchPathSeparator = ';';
#else
constexpr char kSeparator = '/';
constexpr char kSearchPathSeparator = ':';
#endif

// The program's arguments (after its name) in UTF-8. On Windows they are
// taken from the wide command line, whatever the console's code page, and
// the console is set to show UTF-8 output.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Makes sure standard input, output and error are open before anything else
// is: a file opened later would otherwise take the number of a closed one,
// and text meant for the console would be written into it, or a question
// would wait on it for ever. A closed one is opened on the null device for
// reading, so it behaves as a closed stream does: input is at its end, and
// output fails (and the console's text goes to standard error, see
// StdioConsole). Called once at program start, first of all.
void SecureStandardStreams();

// ---- What a call came to

// What the program does about a failed call: a name that is not there, one
// that is taken, one that holds another file than the one it was to hold
// (InstallOver), or any other failure.
enum class OpenError { None, NotFound, Exists, Changed, Other };

// The outcome of a host call that can fail, carried up to the program's
// messages: what the program acts on (`code`), the host system's reason
// (`error`, an errno value on every host: Windows' own errors are turned
// into the nearest one; 0 where the system gave none, as for a file that
// ends before the size it had), and the path the call was about. The
// program's texts name the file; Reason() is what it adds after them.
struct Status {
  OpenError code = OpenError::None;
  int error = 0;
  std::string path;
  bool Ok() const { return code == OpenError::None; }
  // The `error` of a file that ended before the bytes it was known to
  // hold (its size when it was opened, or a range asked for) were read.
  static constexpr int kEndedEarly = -1;
  // The host system's reason in words ("No space left on device", "File
  // ended before its size"); empty when it gave none.
  std::string Reason() const;
  // A failure of `path` for the reason in `error`.
  static Status Failure(const std::string& path, int error, OpenError code = OpenError::Other) {
    return {code, error, path};
  }
};

// ---- Faults, for tests

// A seam that makes one host call fail, so that a test can try every path
// of the program with a failure at each of its calls in turn: the opens,
// reads, writes, copies, size and identity looks, syncs, renames and locks
// of files (each system call of a transfer that takes several counts on its
// own). `call` counts them from 1 after PlanFault; the one with that number
// fails with `error` (an errno value), or with `short_count` moves only
// part of its bytes (a read then ends early, a write comes back short) and
// fails nothing. EINTR is answered as the system's own is: the call is made
// again. With an `action`, that runs just before the call, which then
// fails nothing: another program's step at that moment (a file moved onto
// a name), for a race to be tried at every point of a path.
struct Fault {
  uint64_t call = 0;
  int error = EIO;
  bool short_count = false;
  std::function<void()> action;
};
// Plans one fault (none: no more faults) and starts counting afresh.
void PlanFault(std::optional<Fault> fault);
// The calls counted since PlanFault: a path that made fewer than the
// planned fault's number ran to its end without meeting it.
uint64_t FaultCallsMade();
// Inside the host layer, at the start of each call that counts: 0 to go
// on, the error to fail with, or kShortCount.
constexpr int kShortCount = -1;
int TakeFault();

// ---- Names and directories

bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);
// A plain file: no directory, FIFO, socket or device.
bool IsPlainFile(const std::string& path);
// The entry of `directory` ("" for the current one) whose name matches
// `name` without regard to case.
std::optional<std::string> FindNoCase(const std::string& directory, const std::string& name);
std::string CurrentDirectory();
bool ChangeDirectory(const std::string& path);
bool Remove(const std::string& path);
// Renames, replacing a file at `to`.
bool Rename(const std::string& from, const std::string& to);
// The directory part of `path` with its final separator ("" for a bare
// name; on Windows "C:" for "C:name").
std::string DirectoryOf(const std::string& path);
// Follows symbolic links at the end of `path` (each relative one from the
// link's own directory) to the name that is finally written when `path` is;
// `path` itself when it is no link. Empty when the links go round in a loop.
std::string FollowLinks(const std::string& path);

// ---- Which file a name refers to

// Two names (or open streams) are one file when their identities are equal:
// the device and the file number on the host's file system.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};
// Empty when there is no such name, or it cannot be looked at (`status`,
// when given, tells which).
std::optional<FileIdentity> IdentifyPath(const std::string& path, Status* status = nullptr);
std::optional<FileIdentity> IdentifyStream(std::FILE* stream, Status* status = nullptr);

// ---- Streams

// fopen's modes ("rb", "r+b", "wb", "w+b"). Only a plain file is opened: a
// directory, a FIFO or a device is refused (OpenError::Other), and the open
// never waits (as that of a FIFO would, for a writer).
std::FILE* OpenStream(const std::string& path, const char* mode, Status* status);
// A file that did not exist before, made for this stream alone: `directory`
// (ending in a separator, or "" for the current one), then `stem`, a dot, a few
// random characters and ".tmp". Exclusive creation never opens or follows
// an existing name, so a file or link that happens to bear the name is left
// alone and another name is drawn. `mode` as for OpenStream, "w" or "w+".
// The new file gets the permissions of `permissions_of` when that names a
// file (and its owner and group, as far as this process may give them),
// else the host's defaults; `*permissions_kept` is false when they could
// not be given (the new file then has the host's defaults, and the caller
// warns). `*created` receives the name.
std::FILE* CreateUniqueStream(const std::string& directory, const std::string& stem, const char* mode,
                              const std::string& permissions_of, std::string* created, Status* status,
                              bool* permissions_kept = nullptr);
// fread: the bytes read, fewer at the end of the file or on an error
// (`status` then says which: Ok at the end).
size_t ReadStream(std::FILE* stream, void* buffer, size_t size_bytes, Status* status);
// fwrite, within this process's file size limit.
size_t WriteStream(std::FILE* stream, const void* buffer, size_t size_bytes, Status* status = nullptr);
// Limits the size of every file this process writes to `bytes` (none: back
// to the limit it started with): a write that would make a file longer
// comes back short, as on a full disk. The POSIX file size limit of the
// process (with SIGXFSZ ignored); on Windows, which has none, WriteStream's
// own. For tests. False when the limit could not be set.
bool LimitFileSize(std::optional<uint64_t> bytes);
// Positional transfers on a stream's file: at the offsets given, without
// using or moving the stream's position or its buffer (whatever the stream
// holds unwritten is flushed by the caller first). Each returns the bytes
// moved, fewer at the end of the source file or on an error (`status`, when
// given, is then the error; Ok at the end of the file). The writes keep to
// the file size limit as WriteStream does.
size_t ReadStreamAt(std::FILE* stream, uint64_t offset, void* buffer, size_t size_bytes, Status* status = nullptr);
size_t WriteStreamAt(std::FILE* stream, uint64_t offset, const void* buffer, size_t size_bytes,
                     Status* status = nullptr);
// From `from` at `from_offset` to `to` at `to_offset`. Inside the host
// system's kernel where it can do so (no copy through the program's memory;
// on a file system that shares extents, no data copied at all); through a
// buffer otherwise.
// Fewer bytes than asked when the source ends first or a transfer fails
// (`status` says why: a source that ends first is an error with no reason).
uint64_t CopyStreamRange(std::FILE* from, uint64_t from_offset, std::FILE* to, uint64_t to_offset,
                         uint64_t bytes, Status* status = nullptr);
// The part of CopyStreamRange that the host system does file to file, from
// the start of the range: the bytes it copied, none where it cannot
// (CopyStreamRange goes on through a buffer from there, which also finds
// out why it stopped). Each host system's own; the rest is shared.
uint64_t CopyStreamInSystem(std::FILE* from, uint64_t from_offset, std::FILE* to, uint64_t to_offset,
                            uint64_t bytes);
// The size of the stream's file as the host system has it (what the stream
// holds unwritten is not counted); empty when it cannot be had.
std::optional<uint64_t> StreamSize(std::FILE* stream, Status* status = nullptr);
// Writes the stream's buffer out and waits until the file's data are on the
// storage device.
bool SyncStream(std::FILE* stream, Status* status = nullptr);
// Renames `from` over `to` and waits until the directory entry is on the
// storage device, so that after a crash the name holds the old file or the
// new one, whole. With `replace` false an existing `to` is never replaced:
// the result is then OpenError::Exists.
Status InstallFile(const std::string& from, const std::string& to, bool replace);
// Renames `from` over `to` only while `to` is the file `expected` (the
// edit copy this program holds the lock of), the check and the replacement
// in one step where the system has one: on Linux the two names are
// exchanged, and when what came out from under `to` is not `expected`
// they are exchanged back; on Windows what is at `to` moves aside, is
// looked at there, and goes back unless it is `expected`. Another file at `to` is never replaced: the
// result is then OpenError::Changed. A `to` that is gone is made again,
// unless a file takes the name first (Changed too).
Status InstallOver(const std::string& from, const std::string& to, const FileIdentity& expected);

// ---- Locks

// An advisory lock on a whole file, held while this object lives (it keeps
// its own handle, so closing the stream it was taken from keeps the lock).
// Other processes that ask for the same file's lock are refused. The lock
// belongs to the file, not its name: a file renamed over the locked one is
// not locked by it.
class FileLock {
 public:
  // Takes the lock on `stream`'s file without waiting; empty when another
  // holder (or another lock of this process on the file) has it (`status`
  // Exists) or the lock could not be asked for (any other failure). On a
  // file system that has no locks, the object holds none and says nothing.
  static std::optional<FileLock> TryTake(std::FILE* stream, Status* status = nullptr);
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();
  const FileIdentity& Identity() const { return identity_; }

 private:
  FileLock(intptr_t handle, FileIdentity identity) : handle_(handle), identity_(identity) {}
  intptr_t handle_ = -1;
  FileIdentity identity_;
};

// ---- Processes

// Runs `path` with `args` (args[0] is the program path), without a shell,
// and waits for it; `pump` is called while waiting. A termination signal
// caught meanwhile is passed on to the child, which is given half a second
// to end. Returns the child's exit status, or -1 when it could not be
// started, was ended by a signal or did not end in time; `started`, when
// given, tells the first of these from the others.
int Spawn(const std::string& path, const std::vector<std::string>& args, const std::function<void()>& pump,
          bool* started = nullptr);

// ---- The console before a screen is up

// One key from standard input without echo (the terminal in raw mode for
// the read, and back in its own mode afterwards); one byte when standard
// input is not a terminal. -1 at the end of input or when a termination
// signal was caught while waiting.
int ReadConsoleKey();

// ---- Signals

// From now on the signals that ask a program to end (TERM, INT, HUP, QUIT)
// are caught: the first one is remembered and makes the wake handle ready,
// and the program ends at its next wait. The file-size signal (XFSZ) is
// ignored, so a write beyond the file-size limit fails like one to a full
// disk and is reported; so is the pipe signal (PIPE), so that output to a
// pipe whose reader has gone (`qav -save x | head -1`) fails rather than
// ending a batch run in the middle of its options. On Windows the console's events are these signals:
// Ctrl+C is SIGINT, Ctrl+Break SIGBREAK, and closing the console, logging
// off and shutting down SIGTERM. Called once at program start.
void CatchTerminationSignals();
// The first termination signal caught, 0 when none was.
int CaughtTerminationSignal();
// Acts as if `signal` had been caught: the program ends at its next wait, as
// it would on the signal (a front end's way out when no key can act).
void RequestTermination(int signal);
// A descriptor that becomes readable when a termination signal is caught,
// for a front end's wait to include; -1 before CatchTerminationSignals (and
// always on Windows, where a wait sees the signal when it times out).
int TerminationWakeDescriptor();
#ifdef _WIN32
// The event (a HANDLE) that is set when a termination signal is caught,
// for a wait on Windows to include.
void* TerminationWakeEvent();
#endif
// "SIGTERM", "SIGINT", ...
std::string SignalName(int signal);

}  // namespace qav::host
