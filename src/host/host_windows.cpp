// SPDX-License-Identifier: GPL-2.0-or-later
// The host layer on Windows. Paths are UTF-8 in the program and UTF-16 in
// every call to Windows; streams are the C library's over handles opened
// here, so that files the program keeps open can still be replaced by name.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <cwctype>
#include <random>

#include "host/host.h"
#include "host/wide_text.h"

namespace qav::host {

namespace {

// The caught termination signal and the event that wakes waits on it. The
// console's control handler runs on a thread of its own and can reach
// nothing but process-wide state, so these are the one exception to the
// program keeping its state in one object; set up once before the handler
// is installed, written by it alone.
std::atomic<int> caughtSignal{0};
HANDLE wakeEvent = nullptr;

// The file size limit of this process (LimitFileSize): Windows has none of
// its own, so WriteStream keeps it.
std::atomic<int64_t> fileSizeLimit{-1};

BOOL WINAPI OnConsoleEvent(DWORD event) {
  int signal = 0;
  switch (event) {
    case CTRL_C_EVENT: signal = SIGINT; break;
    case CTRL_BREAK_EVENT: signal = SIGBREAK; break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: signal = SIGTERM; break;
    default: return FALSE;
  }
  int none = 0;
  caughtSignal.compare_exchange_strong(none, signal);
  if (wakeEvent != nullptr) SetEvent(wakeEvent);
  // Windows ends the process as soon as the handler returns from a close,
  // logoff or shutdown event. The program ends by itself at its next wait
  // (saving what is unwritten); this thread waits for that, up to the
  // few seconds Windows grants.
  if (signal == SIGTERM) Sleep(4500);
  return TRUE;
}

// Waits up to `timeout_ms` (INFINITE: no limit) for `handle` or a
// termination signal. True when `handle` is ready.
bool WaitReady(HANDLE handle, DWORD timeout_ms) {
  if (caughtSignal.load() != 0) return false;
  HANDLE handles[2] = {handle, wakeEvent};
  const DWORD n = wakeEvent != nullptr ? 2 : 1;
  return WaitForMultipleObjects(n, handles, FALSE, timeout_ms) == WAIT_OBJECT_0;
}

std::optional<FileIdentity> IdentityOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) return std::nullopt;
  if (info.dwVolumeSerialNumber == 0) {
    // Wine loses the volume of a handle whose file was renamed (as every
    // replacement is); it is the volume of the path the handle has.
    wchar_t path[MAX_PATH * 2];
    wchar_t root[MAX_PATH * 2];
    const DWORD n = GetFinalPathNameByHandleW(handle, path, MAX_PATH * 2, VOLUME_NAME_DOS);
    if (n > 0 && n < MAX_PATH * 2 && GetVolumePathNameW(path, root, MAX_PATH * 2)) {
      DWORD serial = 0;
      if (GetVolumeInformationW(root, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0))
        info.dwVolumeSerialNumber = serial;
    }
  }
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

HANDLE StreamHandle(std::FILE* stream) {
  if (stream == nullptr) return INVALID_HANDLE_VALUE;
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string RandomSuffix() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::uniform_int_distribution<size_t> pick(0, sizeof kChars - 2);
  std::string suffix;
  for (int i = 0; i < 6; ++i) suffix.push_back(kChars[pick(device)]);
  return suffix;
}

// Every file is opened shared for reading, writing and deleting: the
// program keeps its game files open for the whole run and replaces the edit
// copy by renaming a new file over it, which Windows allows only when every
// handle on the old file shares deletion.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A C stream over a handle; the handle is closed when the stream cannot be
// made.
std::FILE* StreamOver(HANDLE handle, bool read, bool write, bool append, const char* mode) {
  int flags = _O_BINARY;
  if (read && !write) flags |= _O_RDONLY;
  if (append) flags |= _O_APPEND;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* f = _fdopen(fd, mode);
  if (f == nullptr) _close(fd);
  return f;
}

OpenError ErrorOf(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return OpenError::NotFound;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return OpenError::Exists;
    default: return OpenError::Other;
  }
}

// The errno value nearest to a Windows error, so that a reason reads the
// same on every host.
int ErrnoOf(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_SHARING_VIOLATION: return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_FILE_TOO_LARGE: return EFBIG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST: return ENODEV;
    default: return EIO;
  }
}

// The failure of the last Windows call, for `path`.
Status LastFailure(const std::string& path) {
  const DWORD code = GetLastError();
  return Status::Failure(path, ErrnoOf(code), ErrorOf(code));
}
void SetFailure(Status* status, const std::string& path) {
  if (status != nullptr) *status = LastFailure(path);
}

// The fault seam (PlanFault) in front of a Windows call: true when it is
// to fail, with the error as the call's own (EINTR is passed over, as a
// Windows call is never interrupted).
bool Faulted(int* fault) {
  for (;;) {
    *fault = TakeFault();
    if (*fault != EINTR) return *fault > 0;
  }
}
bool FaultFails(Status* status, const std::string& path) {
  int fault = 0;
  if (!Faulted(&fault)) return false;
  if (status != nullptr) *status = Status::Failure(path, fault);
  return true;
}

// The lock is one byte far beyond any file's end. Windows' locks are
// mandatory, so a lock on the file's own bytes would keep every other
// handle (this program's streams, the game) from reading them; a byte no
// one reads only keeps out whoever asks for the same lock.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

// Quotes one argument so that a program that splits its command line by
// the C run-time's rules (CommandLineToArgvW) gets it back unchanged.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  for (size_t i = 0;; ++i) {
    size_t backslashes = 0;
    while (i < arg.size() && arg[i] == L'\\') {
      ++i;
      ++backslashes;
    }
    if (i == arg.size()) {
      // Before the closing quote every backslash is doubled.
      line.append(backslashes * 2, L'\\');
      break;
    }
    if (arg[i] == L'"') {
      line.append(backslashes * 2 + 1, L'\\');
      line += L'"';
    } else {
      line.append(backslashes, L'\\');
      line += arg[i];
    }
  }
  line += L'"';
}

bool EndsWithNoCase(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i]) return false;
  return true;
}

}  // namespace

// The C library keeps the numbers 0, 1 and 2 for the standard streams even
// when the process was started without them (their handle is then -2, and
// a write fails), so no file opened later takes one: nothing to do.
void SecureStandardStreams() {}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCP(CP_UTF8);
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  if (wide == nullptr) {
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
  }
  for (int i = 1; i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
  LocalFree(wide);
  return args;
}

bool Exists(const std::string& path) {
  return !path.empty() && GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsPlainFile(const std::string& path) {
  if (IsDirectory(path)) return false;
  // A device name (NUL, CON, COM1, in any directory and with any
  // extension on the older systems) opens as a character device.
  HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool plain = GetFileType(handle) == FILE_TYPE_DISK;
  CloseHandle(handle);
  return plain;
}

std::optional<std::string> FindNoCase(const std::string& directory, const std::string& name) {
  std::wstring pattern = WideFromUtf8(directory);
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/' && pattern.back() != L':')
    pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry{};
  HANDLE find = FindFirstFileW(pattern.c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::wstring wanted = WideFromUtf8(name);
  std::optional<std::string> found;
  do {
    if (CompareStringOrdinal(entry.cFileName, -1, wanted.c_str(), -1, TRUE) == CSTR_EQUAL) {
      found = Utf8FromWide(entry.cFileName);
      break;
    }
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return found;
}

std::string CurrentDirectory() {
  const DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return {};
  std::wstring buffer(n, L'\0');
  const DWORD got = GetCurrentDirectoryW(n, buffer.data());
  buffer.resize(got);
  return Utf8FromWide(buffer);
}

bool ChangeDirectory(const std::string& path) {
  return !path.empty() && SetCurrentDirectoryW(WideFromUtf8(path).c_str()) != 0;
}

bool Remove(const std::string& path) { return DeleteFileW(WideFromUtf8(path).c_str()) != 0; }

bool Rename(const std::string& from, const std::string& to) {
  return MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

std::string DirectoryOf(const std::string& path) {
  size_t cut = path.size();
  while (cut > 0 && !IsSeparator(path[cut - 1]) && path[cut - 1] != ':') --cut;
  return path.substr(0, cut);
}

std::string FollowLinks(const std::string& path) {
  // Windows' symbolic links are rare and need privileges to make; a name is
  // taken as the file it names, and replacing it replaces what is there.
  return path;
}

std::optional<FileIdentity> IdentifyPath(const std::string& path, Status* status) {
  if (FaultFails(status, path)) return std::nullopt;
  // FILE_FLAG_BACKUP_SEMANTICS: directories open too.
  HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    SetFailure(status, path);
    return std::nullopt;
  }
  std::optional<FileIdentity> identity = IdentityOf(handle);
  if (!identity) SetFailure(status, path);
  else if (status != nullptr) *status = {};
  CloseHandle(handle);
  return identity;
}

std::optional<FileIdentity> IdentifyStream(std::FILE* stream, Status* status) {
  if (FaultFails(status, {})) return std::nullopt;
  std::optional<FileIdentity> identity = IdentityOf(StreamHandle(stream));
  if (!identity) SetFailure(status, {});
  else if (status != nullptr) *status = {};
  return identity;
}

std::FILE* OpenStream(const std::string& path, const char* mode, Status* status) {
  if (path.empty()) {
    *status = Status::Failure(path, ENOENT, OpenError::NotFound);
    return nullptr;
  }
  const bool update = std::strchr(mode, '+') != nullptr;
  const bool read = mode[0] == 'r' || update;
  const bool write = mode[0] != 'r' || update;
  DWORD disposition = OPEN_EXISTING;
  if (mode[0] == 'w') disposition = CREATE_ALWAYS;
  if (mode[0] == 'a') disposition = OPEN_ALWAYS;
  const std::wstring wide = WideFromUtf8(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  // A read-only file is not opened for writing, as Windows has it: wine
  // run by root would open it, and a later write or replacement would be
  // refused only then.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    *status = Status::Failure(path, 0);
    return nullptr;
  }
  if (attributes != INVALID_FILE_ATTRIBUTES && write && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    *status = Status::Failure(path, EACCES);
    return nullptr;
  }
  if (FaultFails(status, path)) return nullptr;
  const DWORD access = (read ? GENERIC_READ : 0) | (write ? GENERIC_WRITE : 0);
  HANDLE handle =
      CreateFileW(wide.c_str(), access, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *status = LastFailure(path);
    return nullptr;
  }
  // Only a plain file: a device name (NUL, CON, a pipe) is refused.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    *status = Status::Failure(path, 0);
    return nullptr;
  }
  std::FILE* f = StreamOver(handle, read, write, mode[0] == 'a', mode);
  *status = f != nullptr ? Status{} : Status::Failure(path, errno);
  return f;
}

std::FILE* CreateUniqueStream(const std::string& directory, const std::string& stem, const char* mode,
                              const std::string& permissions_of, std::string* created, Status* status,
                              bool* permissions_kept) {
  const bool update = std::strchr(mode, '+') != nullptr;
  // The attributes below are the whole of what is kept; they are given
  // with the new file, so none is lost.
  if (permissions_kept != nullptr) *permissions_kept = true;
  const DWORD access = GENERIC_WRITE | (update ? GENERIC_READ : 0);
  // Windows' part of a file's permissions that a new file does not inherit
  // from its directory: the hidden and system attributes (a read-only file
  // is never replaced).
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  if (!permissions_of.empty()) {
    const DWORD old = GetFileAttributesW(WideFromUtf8(permissions_of).c_str());
    if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        (old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0)
      attributes = old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = directory + stem + "." + RandomSuffix() + ".tmp";
    if (FaultFails(status, name)) return nullptr;
    // CREATE_NEW fails on any existing name, a link's included.
    HANDLE handle =
        CreateFileW(WideFromUtf8(name).c_str(), access, kShareAll, nullptr, CREATE_NEW, attributes, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
      *status = Status::Failure(name, ErrnoOf(code), ErrorOf(code));
      return nullptr;
    }
    std::FILE* f = StreamOver(handle, update, true, false, update ? "w+b" : "wb");
    if (f == nullptr) {
      *status = Status::Failure(name, errno);
      DeleteFileW(WideFromUtf8(name).c_str());
      return nullptr;
    }
    *created = name;
    *status = {};
    return f;
  }
  *status = Status::Failure(directory + stem, EEXIST);
  return nullptr;
}

size_t ReadStream(std::FILE* stream, void* buffer, size_t size_bytes, Status* status) {
  *status = {};
  int fault = 0;
  if (Faulted(&fault)) {
    *status = Status::Failure({}, fault);
    return 0;
  }
  // A short count: part of the bytes, as if the file ended there.
  const size_t want = fault == kShortCount && size_bytes > 1 ? size_bytes / 2 : size_bytes;
  const size_t n = std::fread(buffer, 1, want, stream);
  if (n != want && std::ferror(stream)) *status = Status::Failure({}, errno != 0 ? errno : EIO);
  return n;
}

size_t WriteStream(std::FILE* stream, const void* buffer, size_t size_bytes, Status* status) {
  int fault = 0;
  if (Faulted(&fault)) {
    if (status != nullptr) *status = Status::Failure({}, fault);
    return 0;
  }
  if (fault == kShortCount && size_bytes > 1) {
    const size_t written = std::fwrite(buffer, 1, size_bytes / 2, stream);
    if (status != nullptr) *status = Status::Failure({}, ENOSPC);
    return written;
  }
  const int64_t limit = fileSizeLimit.load();
  if (limit >= 0) {
    const int64_t at = _ftelli64(stream);
    const int64_t room = at < 0 || at >= limit ? 0 : limit - at;
    if (static_cast<int64_t>(size_bytes) > room) {
      // What a full disk does: the write comes back short.
      const size_t written = std::fwrite(buffer, 1, static_cast<size_t>(room), stream);
      errno = EFBIG;
      if (status != nullptr) *status = Status::Failure({}, EFBIG);
      return written;
    }
  }
  const size_t written = std::fwrite(buffer, 1, size_bytes, stream);
  if (written != size_bytes && status != nullptr) *status = Status::Failure({}, errno != 0 ? errno : EIO);
  return written;
}

bool LimitFileSize(std::optional<uint64_t> bytes) {
  fileSizeLimit.store(bytes ? static_cast<int64_t>(*bytes) : -1);
  return true;
}

namespace {

// ReadFile and WriteFile at an offset move the handle's file position,
// which the C library's stream goes on from: it is put back.
// `status`, when given, receives the failure of a transfer that fails
// (Ok when one moves nothing: the end of the file).
template <typename Transfer>
size_t AtOffset(std::FILE* stream, uint64_t offset, size_t size_bytes, Status* status, Transfer transfer) {
  if (status != nullptr) *status = {};
  HANDLE handle = StreamHandle(stream);
  LARGE_INTEGER here{};
  if (handle == INVALID_HANDLE_VALUE || !SetFilePointerEx(handle, LARGE_INTEGER{}, &here, FILE_CURRENT)) {
    SetFailure(status, {});
    return 0;
  }
  size_t done = 0;
  while (done < size_bytes) {
    OVERLAPPED at{};
    const uint64_t position = offset + done;
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    DWORD want = static_cast<DWORD>(std::min<size_t>(size_bytes - done, 1u << 30));
    int fault = 0;
    if (Faulted(&fault)) {
      if (status != nullptr) *status = Status::Failure({}, fault);
      break;
    }
    // A short count: part of the bytes, and the loop goes on from there.
    if (fault == kShortCount && want > 1) want /= 2;
    DWORD moved = 0;
    if (!transfer(handle, done, want, &moved, &at)) {
      // The end of the file, read at an offset, is no failure.
      if (GetLastError() != ERROR_HANDLE_EOF) SetFailure(status, {});
      break;
    }
    if (moved == 0) break;
    done += moved;
  }
  SetFilePointerEx(handle, here, nullptr, FILE_BEGIN);
  return done;
}

}  // namespace

size_t ReadStreamAt(std::FILE* stream, uint64_t offset, void* buffer, size_t size_bytes, Status* status) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  return AtOffset(stream, offset, size_bytes, status,
                  [bytes](HANDLE h, size_t done, DWORD want, DWORD* moved, OVERLAPPED* at) {
                    return ReadFile(h, bytes + done, want, moved, at) != 0;
                  });
}

size_t WriteStreamAt(std::FILE* stream, uint64_t offset, const void* buffer, size_t size_bytes, Status* status) {
  const int64_t limit = fileSizeLimit.load();
  size_t allowed = size_bytes;
  if (limit >= 0) {
    const uint64_t room = offset >= static_cast<uint64_t>(limit) ? 0 : static_cast<uint64_t>(limit) - offset;
    allowed = static_cast<size_t>(std::min<uint64_t>(size_bytes, room));
  }
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  const size_t written = AtOffset(stream, offset, allowed, status,
                                  [bytes](HANDLE h, size_t done, DWORD want, DWORD* moved, OVERLAPPED* at) {
                                    return WriteFile(h, bytes + done, want, moved, at) != 0;
                                  });
  if (written < size_bytes && status != nullptr && status->Ok())
    *status = Status::Failure({}, allowed < size_bytes ? EFBIG : ENOSPC);
  if (allowed < size_bytes) errno = EFBIG;
  return written;
}

// Windows has no call that copies part of one open file into another.
uint64_t CopyStreamInSystem(std::FILE*, uint64_t, std::FILE*, uint64_t, uint64_t) { return 0; }

std::optional<uint64_t> StreamSize(std::FILE* stream, Status* status) {
  if (FaultFails(status, {})) return std::nullopt;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(StreamHandle(stream), &size)) {
    SetFailure(status, {});
    return std::nullopt;
  }
  if (size.QuadPart < 0) return std::nullopt;
  return static_cast<uint64_t>(size.QuadPart);
}

bool SyncStream(std::FILE* stream, Status* status) {
  if (std::fflush(stream) != 0) {
    if (status != nullptr) *status = Status::Failure({}, errno != 0 ? errno : EIO);
    return false;
  }
  if (FaultFails(status, {})) return false;
  if (FlushFileBuffers(StreamHandle(stream)) == 0) {
    SetFailure(status, {});
    return false;
  }
  return true;
}

namespace {

// Renames `from` over `to`, which is open (the program keeps the edit copy
// open, and Windows refuses to rename a file over an open one). First as
// POSIX does it, in one step, where the file system can (NTFS on Windows 10
// and later); else in two: the old file moves aside under a fresh name
// (an open file may be renamed), the new one takes its name, and the old
// one is deleted (it goes when its last handle closes). Between the two
// steps a crash leaves the old file whole under the other name.
bool ReplaceOpenFile(const std::wstring& from, const std::wstring& to) {
  HANDLE source = CreateFileW(from.c_str(), DELETE | SYNCHRONIZE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (source != INVALID_HANDLE_VALUE) {
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + to.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    constexpr DWORD kReplaceIfExists = 0x1, kPosixSemantics = 0x2;  // FILE_RENAME_FLAG_...
    constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
    rename->Flags = kReplaceIfExists | kPosixSemantics;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(to.size() * sizeof(wchar_t));
    std::memcpy(rename->FileName, to.c_str(), to.size() * sizeof(wchar_t));
    const bool renamed =
        SetFileInformationByHandle(source, kFileRenameInfoEx, rename, static_cast<DWORD>(buffer.size())) != 0;
    CloseHandle(source);
    if (renamed) return true;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring aside = to + L"." + WideFromUtf8(RandomSuffix()) + L".old";
    if (!MoveFileExW(to.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) {
      if (GetLastError() == ERROR_ALREADY_EXISTS) continue;
      return false;
    }
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
      MoveFileExW(aside.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH);
      return false;
    }
    DeleteFileW(aside.c_str());
    return true;
  }
  return false;
}

}  // namespace

Status InstallFile(const std::string& from, const std::string& to, bool replace) {
  const std::wstring source = WideFromUtf8(from), target = WideFromUtf8(to);
  // A read-only file is not replaced, as Windows has it (wine would).
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (replace && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    return Status::Failure(to, EACCES);
  Status faulted;
  if (FaultFails(&faulted, to)) return faulted;
  // MOVEFILE_WRITE_THROUGH: the call returns once the rename is on the disk.
  // Without MOVEFILE_REPLACE_EXISTING an existing name is never replaced.
  DWORD flags = MOVEFILE_WRITE_THROUGH;
  if (replace) flags |= MOVEFILE_REPLACE_EXISTING;
  if (MoveFileExW(source.c_str(), target.c_str(), flags)) return {};
  const DWORD code = GetLastError();
  if (!replace) {
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return Status::Failure(to, EEXIST, OpenError::Exists);
    return Status::Failure(to, ErrnoOf(code));
  }
  // An open file is replaced in the ways Windows allows.
  if ((code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION) && ReplaceOpenFile(source, target)) return {};
  return Status::Failure(to, ErrnoOf(code));
}

Status InstallOver(const std::string& from, const std::string& to, const FileIdentity& expected) {
  // Windows has no rename that checks what it replaces, nor an exchange of
  // two names. What is at `to` moves aside under a fresh name instead (an
  // open file may be renamed, and a rename moves whatever holds the name at
  // that moment); what moved is then looked at, so the check is of the file
  // taken off the name, never of one looked at before. Only when it is the
  // expected file does `from` take the name; otherwise it goes back.
  const std::wstring source = WideFromUtf8(from), target = WideFromUtf8(to);
  // A read-only file is not replaced, as Windows has it (wine would).
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    return Status::Failure(to, EACCES);
  Status faulted;
  if (FaultFails(&faulted, to)) return faulted;
  std::string aside;
  for (int attempt = 0;; ++attempt) {
    if (attempt == 100) return Status::Failure(to, EEXIST);
    aside = to + "." + RandomSuffix() + ".old";
    if (MoveFileExW(target.c_str(), WideFromUtf8(aside).c_str(), MOVEFILE_WRITE_THROUGH)) break;
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) continue;
    if (code == ERROR_FILE_NOT_FOUND) {
      // No file at `to` (deleted meanwhile): made again, never over one
      // that takes the name first.
      Status installed = InstallFile(from, to, false);
      if (installed.code == OpenError::Exists) installed.code = OpenError::Changed;
      return installed;
    }
    return Status::Failure(to, ErrnoOf(code));
  }
  const std::wstring moved = WideFromUtf8(aside);
  Status looked;
  const std::optional<FileIdentity> was = IdentifyPath(aside, &looked);
  if (!was || *was != expected) {
    // Put back, never over a file that took the name meanwhile; the new
    // one is removed by the caller under its own name.
    if (!MoveFileExW(moved.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
      return Status::Failure(to, ErrnoOf(GetLastError()));
    if (!was) return Status::Failure(to, looked.error, looked.code == OpenError::None ? OpenError::Other : looked.code);
    return Status::Failure(to, 0, OpenError::Changed);
  }
  // Without MOVEFILE_REPLACE_EXISTING: a file that took the name in the
  // moment it was free is kept. The edit copy then stays whole under the
  // name it was moved to, and the result says the name changed.
  if (!MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return Status::Failure(to, 0, OpenError::Changed);
    MoveFileExW(moved.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);  // the edit copy back at its name
    return Status::Failure(to, ErrnoOf(code));
  }
  // The old edit copy goes when its last handle closes (this program keeps
  // it open until it opens the new one).
  DeleteFileW(moved.c_str());
  return {};
}

std::optional<FileLock> FileLock::TryTake(std::FILE* stream, Status* status) {
  if (status != nullptr) *status = {};
  HANDLE own = StreamHandle(stream);
  if (own == INVALID_HANDLE_VALUE) return std::nullopt;
  if (FaultFails(status, {})) return std::nullopt;
  // A handle of its own on the same open file, which keeps the lock when
  // the stream is closed (while the game runs).
  HANDLE handle = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &handle, 0, FALSE, DUPLICATE_SAME_ACCESS))
    return std::nullopt;
  const std::optional<FileIdentity> identity = IdentityOf(handle);
  OVERLAPPED at{};
  at.OffsetHigh = kLockOffsetHigh;
  if (!identity || !LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const DWORD code = GetLastError();
    // Held by another: ERROR_LOCK_VIOLATION; anything else is a failure.
    if (status != nullptr)
      *status = code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING
                    ? Status::Failure({}, EWOULDBLOCK, OpenError::Exists)
                    : Status::Failure({}, ErrnoOf(code));
    CloseHandle(handle);
    return std::nullopt;
  }
  return FileLock(reinterpret_cast<intptr_t>(handle), *identity);
}

namespace {

void Release(intptr_t held) {
  if (held == -1) return;
  HANDLE handle = reinterpret_cast<HANDLE>(held);
  // Closing this handle alone would not end the lock while a stream still
  // has the file open.
  OVERLAPPED at{};
  at.OffsetHigh = kLockOffsetHigh;
  UnlockFileEx(handle, 0, 1, 0, &at);
  CloseHandle(handle);
}

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept : handle_(other.handle_), identity_(other.identity_) {
  other.handle_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release(handle_);
    handle_ = other.handle_;
    identity_ = other.identity_;
    other.handle_ = -1;
  }
  return *this;
}

FileLock::~FileLock() { Release(handle_); }

int Spawn(const std::string& path, const std::vector<std::string>& args, const std::function<void()>& pump,
          bool* started) {
  if (started != nullptr) *started = false;
  std::wstring line;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) line += L' ';
    AppendQuoted(line, WideFromUtf8(args[i]));
  }
  std::wstring application = WideFromUtf8(path);
  if (EndsWithNoCase(path, ".cmd") || EndsWithNoCase(path, ".bat")) {
    // A batch file runs in the command interpreter; /s takes the quoted
    // command line as it is.
    const DWORD n = GetEnvironmentVariableW(L"ComSpec", nullptr, 0);
    std::wstring comspec(n, L'\0');
    comspec.resize(n > 0 ? GetEnvironmentVariableW(L"ComSpec", comspec.data(), n) : 0);
    if (comspec.empty()) comspec = L"cmd.exe";
    line = L"cmd.exe /d /s /c \"" + line + L"\"";
    application = comspec;
  } else if (!Exists(path)) {
    // A bare name is looked for the way Windows does (the program's own
    // directory, the system's, PATH, with .exe added).
    application.clear();
  }
  if (pump) pump();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::vector<wchar_t> mutable_line(line.begin(), line.end());
  mutable_line.push_back(L'\0');
  if (!CreateProcessW(application.empty() ? nullptr : application.c_str(), mutable_line.data(), nullptr, nullptr,
                      FALSE, 0, nullptr, nullptr, &startup, &process))
    return -1;
  if (started != nullptr) *started = true;
  CloseHandle(process.hThread);
  int result = -1;
  for (;;) {
    if (caughtSignal.load() != 0) {
      // The program is ending: so is the game, given a moment to do so (a
      // console game got the same Ctrl+C or close event).
      if (WaitForSingleObject(process.hProcess, 500) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
      break;
    }
    if (pump) pump();
    HANDLE handles[2] = {process.hProcess, wakeEvent};
    const DWORD woke = WaitForMultipleObjects(wakeEvent != nullptr ? 2 : 1, handles, FALSE, 20);
    if (woke == WAIT_OBJECT_0) {
      DWORD code = 0;
      if (GetExitCodeProcess(process.hProcess, &code)) result = static_cast<int>(code);
      break;
    }
    if (woke == WAIT_FAILED) break;
  }
  CloseHandle(process.hProcess);
  return result;
}

int ReadConsoleKey() {
  std::fflush(stdout);
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return -1;
  DWORD mode = 0;
  if (GetConsoleMode(input, &mode)) {
    // The console: the next key pressed that gives a character, without
    // echo (ReadConsoleInput takes events, not lines).
    for (;;) {
      if (!WaitReady(input, INFINITE)) return -1;
      INPUT_RECORD record{};
      DWORD n = 0;
      if (!ReadConsoleInputW(input, &record, 1, &n)) return -1;
      if (n == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
          record.Event.KeyEvent.uChar.UnicodeChar != 0) {
        const wchar_t c = record.Event.KeyEvent.uChar.UnicodeChar;
        return c < 0x100 ? static_cast<int>(c) : '?';
      }
    }
  }
  if (GetFileType(input) == FILE_TYPE_PIPE) {
    // A pipe cannot be waited on; it is looked at between short waits on
    // the termination event until a byte is there or the writer is gone.
    for (;;) {
      DWORD available = 0;
      if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) break;
      if (available > 0) break;
      if (caughtSignal.load() != 0) return -1;
      if (wakeEvent != nullptr) WaitForSingleObject(wakeEvent, 10);
      else Sleep(10);
    }
  }
  unsigned char c = 0;
  DWORD n = 0;
  if (caughtSignal.load() != 0 || !ReadFile(input, &c, 1, &n, nullptr) || n != 1) return -1;
  return c;
}

void CatchTerminationSignals() {
  if (wakeEvent == nullptr) wakeEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

int CaughtTerminationSignal() { return caughtSignal.load(); }

void RequestTermination(int signal) {
  int none = 0;
  caughtSignal.compare_exchange_strong(none, signal);
  if (wakeEvent != nullptr) SetEvent(wakeEvent);
}

int TerminationWakeDescriptor() { return -1; }

void* TerminationWakeEvent() { return wakeEvent; }

std::string SignalName(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGBREAK: return "SIGBREAK";
    default: return "signal " + std::to_string(signal);
  }
}

}  // namespace qav::host
