// SPDX-License-Identifier: GPL-2.0-or-later
// The host layer on Linux and the other POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "host/host.h"

extern char** environ;

namespace qav::host {

namespace {

// The caught termination signal and the pipe that wakes waits on it. A
// signal handler can reach nothing but process-wide state, so these two are
// the one exception to the program keeping its state in one object; they
// are written only by the handler (and set up once before it is installed).
volatile sig_atomic_t caughtSignal = 0;
int wakePipe[2] = {-1, -1};

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

void OnTerminationSignal(int signal) {
  const int saved_errno = errno;
  if (caughtSignal == 0) caughtSignal = signal;
  if (wakePipe[1] >= 0) {
    const char byte = 1;
    // The pipe is non-blocking; once it is full, it is readable anyway.
    if (write(wakePipe[1], &byte, 1) < 0) {
    }
  }
  errno = saved_errno;
}

// Waits up to `timeout_ms` (-1: no limit) until `fd` can be read or a
// termination signal was caught. True when `fd` is readable.
bool WaitReadable(int fd, int timeout_ms) {
  for (;;) {
    if (caughtSignal != 0) return false;
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
    const int n = poll(fds, wakePipe[0] >= 0 ? 2 : 1, timeout_ms);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    return (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  }
}

// A system call that the fault seam may fail (see PlanFault), made again
// when a signal interrupts it. `call(bytes)` makes it for `bytes` of a
// transfer (half of them for a planned short count; calls that move no
// bytes take 0 and ignore it) and returns as the system call does: -1
// with errno on a failure.
template <typename Call>
auto Faultable(size_t bytes, Call call) -> decltype(call(bytes)) {
  for (;;) {
    const int fault = TakeFault();
    decltype(call(bytes)) result;
    if (fault == kShortCount) {
      result = call(bytes > 1 ? bytes / 2 : bytes);
    } else if (fault != 0) {
      errno = fault;
      result = -1;
    } else {
      result = call(bytes);
    }
    if (result < 0 && errno == EINTR) continue;
    return result;
  }
}
template <typename Call>
auto Faultable(Call call) -> decltype(call()) {
  return Faultable(0, [&call](size_t) { return call(); });
}

// The failure of the last system call, for `path`.
void SetFailure(Status* status, const std::string& path, OpenError code = OpenError::Other) {
  if (status != nullptr) *status = Status::Failure(path, errno, code);
}

FileIdentity IdentityOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// fsync of the directory holding `path`, so a rename in it is on the device.
// File systems that cannot sync a directory say EINVAL; that is no failure.
bool SyncDirectory(const std::string& path) {
  const std::string directory = DirectoryOf(path);
  const int fd = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
  close(fd);
  return ok;
}

// The name of a new temporary file: letters and digits drawn afresh each
// time, so a name taken by someone else is simply passed over. The host's
// entropy is one call (the C++ library's random device first asks the
// processor what it has, which costs a batch run more than all its file
// checks); should it fail, the clock and the process number, since
// exclusive creation keeps a guessed name harmless anyway.
std::string RandomSuffix() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  constexpr size_t kLength = 6;
  uint8_t random[kLength] = {};
  if (getentropy(random, sizeof random) != 0) {
    uint64_t mixed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                     (static_cast<uint64_t>(getpid()) << 40);
    for (uint8_t& byte : random) {
      mixed = mixed * 6364136223846793005ULL + 1442695040888963407ULL;
      byte = static_cast<uint8_t>(mixed >> 56);
    }
  }
  std::string suffix;
  for (uint8_t byte : random) suffix.push_back(kChars[byte % (sizeof kChars - 1)]);
  return suffix;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

void SecureStandardStreams() {
  // The null device opened for reading: input is at its end at once, and
  // output fails (EBADF), as it does on a closed descriptor.
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", O_RDONLY);
    // The lowest free number is this one; anything else is not wanted.
    if (opened >= 0 && opened != fd) close(opened);
  }
}

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> FindNoCase(const std::string& directory, const std::string& name) {
#ifdef __linux__
  // The entries a block at a time into a buffer on the stack: opendir's
  // own buffer of 32 KB, taken from the heap, cost a start-up that looks
  // for a missing qav.ini half of what the whole look took.
  const int fd = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  alignas(dirent64) char block[4096];
  std::optional<std::string> found;
  ssize_t n = 0;
  while (!found && (n = getdents64(fd, block, sizeof block)) > 0) {
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(block + at);
      if (strcasecmp(entry->d_name, name.c_str()) == 0) {
        found = entry->d_name;
        break;
      }
      at += entry->d_reclen;
    }
  }
  close(fd);
  return found;
#else
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, name.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
#endif
}

std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return {};
  return buffer.data();
}

bool ChangeDirectory(const std::string& path) { return !path.empty() && chdir(path.c_str()) == 0; }

bool Remove(const std::string& path) { return unlink(path.c_str()) == 0; }

bool Rename(const std::string& from, const std::string& to) { return rename(from.c_str(), to.c_str()) == 0; }

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FollowLinks(const std::string& path) {
  std::string current = path;
  // As many links as the system itself follows in one name.
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st {};
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
    const ssize_t n = readlink(current.c_str(), target.data(), target.size() - 1);
    if (n < 0) return current;
    const std::string next(target.data(), static_cast<size_t>(n));
    current = (!next.empty() && next[0] == '/') ? next : DirectoryOf(current) + next;
  }
  return {};
}

std::optional<FileIdentity> IdentifyPath(const std::string& path, Status* status) {
  struct stat st {};
  if (Faultable([&] { return stat(path.c_str(), &st); }) != 0) {
    SetFailure(status, path, errno == ENOENT || errno == ENOTDIR ? OpenError::NotFound : OpenError::Other);
    return std::nullopt;
  }
  if (status != nullptr) *status = {};
  return IdentityOf(st);
}

std::optional<FileIdentity> IdentifyStream(std::FILE* stream, Status* status) {
  struct stat st {};
  if (stream == nullptr) errno = EBADF;
  if (stream == nullptr || Faultable([&] { return fstat(fileno(stream), &st); }) != 0) {
    SetFailure(status, {});
    return std::nullopt;
  }
  if (status != nullptr) *status = {};
  return IdentityOf(st);
}

std::FILE* OpenStream(const std::string& path, const char* mode, Status* status) {
  // A name that is no plain file is refused with no reason of the system's.
  *status = Status::Failure(path, 0);
  if (path.empty()) {
    *status = Status::Failure(path, ENOENT, OpenError::NotFound);
    return nullptr;
  }
  // Only a plain file is opened. A directory opens for reading on Linux,
  // which DOS would refuse; the open of a FIFO waits for a writer (a patch
  // name that is one would hang the question whether to replace it), and
  // a device is no file of the game's or a patch. Looked at before the
  // open, so that no device is opened at all, and after it, on the very
  // file opened; O_NONBLOCK keeps the open of a FIFO put there meanwhile
  // from waiting.
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return nullptr;
  const bool update = std::strchr(mode, '+') != nullptr;
  int flags = update ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY;
  if (mode[0] == 'w') flags |= O_CREAT | O_TRUNC;
  if (mode[0] == 'a') flags |= O_CREAT | O_APPEND;
  // O_CLOEXEC: the descriptor is not handed to child programs (the game).
  const int fd = Faultable([&] { return open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666); });
  if (fd < 0) {
    // ENOTDIR: a part of the path is a file, so there is no such file.
    SetFailure(status, path, errno == ENOENT || errno == ENOTDIR ? OpenError::NotFound : OpenError::Other);
    return nullptr;
  }
  if (Faultable([&] { return fstat(fd, &st); }) != 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    SetFailure(status, path);
    close(fd);
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  std::FILE* f = fdopen(fd, mode);
  if (f == nullptr) {
    SetFailure(status, path);
    close(fd);
    return nullptr;
  }
  *status = {};
  return f;
}

bool IsPlainFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::FILE* CreateUniqueStream(const std::string& directory, const std::string& stem, const char* mode,
                              const std::string& permissions_of, std::string* created, Status* status,
                              bool* permissions_kept) {
  const bool update = std::strchr(mode, '+') != nullptr;
  const int flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_CLOEXEC;
  if (permissions_kept != nullptr) *permissions_kept = true;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = directory + stem + "." + RandomSuffix() + ".tmp";
    const int fd = Faultable([&] { return open(name.c_str(), flags, 0666); });
    if (fd < 0) {
      if (errno == EEXIST) continue;
      SetFailure(status, name, errno == ENOENT ? OpenError::NotFound : OpenError::Other);
      return nullptr;
    }
    struct stat st {};
    // The old file's permissions are looked at only when there is one.
    const bool old_file = !permissions_of.empty() && Exists(permissions_of);
    const bool looked = old_file && Faultable([&] { return stat(permissions_of.c_str(), &st); }) == 0;
    if (old_file && !looked && permissions_kept != nullptr) *permissions_kept = false;
    if (looked && S_ISREG(st.st_mode)) {
      // The owner and group too, where this process may give them: root
      // may, so a file that `sudo qav` writes stays its owner's, who could
      // otherwise no longer write it; anyone may give a group of theirs.
      // Before the mode, which a change of owner may clear bits of.
      if (st.st_uid != geteuid() || st.st_gid != getegid()) {
        if (fchown(fd, st.st_uid, st.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
          // Neither may be given: the new file stays this process's, as
          // any new file would.
        }
      }
      if (Faultable([&] { return fchmod(fd, st.st_mode & 0777); }) != 0 && permissions_kept != nullptr)
        *permissions_kept = false;
    }
    std::FILE* f = fdopen(fd, update ? "w+b" : "wb");
    if (f == nullptr) {
      SetFailure(status, name);
      close(fd);
      unlink(name.c_str());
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
  auto* bytes = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  *status = {};
  while (done < size_bytes) {
    const int fault = TakeFault();
    if (fault != 0 && fault != kShortCount) {
      if (fault == EINTR) continue;
      *status = Status::Failure({}, fault);
      break;
    }
    const size_t want = fault == kShortCount && size_bytes - done > 1 ? (size_bytes - done) / 2 : size_bytes - done;
    const size_t n = std::fread(bytes + done, 1, want, stream);
    done += n;
    if (fault == kShortCount) break;  // as if the file ended there
    if (n == want) continue;
    if (!std::ferror(stream)) break;  // the end of the file
    if (errno == EINTR) {
      std::clearerr(stream);
      continue;
    }
    *status = Status::Failure({}, errno);
    break;
  }
  return done;
}

size_t WriteStream(std::FILE* stream, const void* buffer, size_t size_bytes, Status* status) {
  const int fault = TakeFault();
  size_t written = 0;
  if (fault != 0 && fault != kShortCount && fault != EINTR) {
    errno = fault;
  } else {
    const size_t want = fault == kShortCount && size_bytes > 1 ? size_bytes / 2 : size_bytes;
    errno = 0;
    written = std::fwrite(buffer, 1, want, stream);
    // A short count is the system's: what a full disk gives.
    if (fault == kShortCount && written == want) errno = ENOSPC;
  }
  if (written != size_bytes && status != nullptr) *status = Status::Failure({}, errno);
  return written;
}

bool LimitFileSize(std::optional<uint64_t> bytes) {
  // The limit the process started with, taken once, before any is set.
  static const rlimit original = [] {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    return limit;
  }();
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
  rlimit wanted = original;
  if (bytes) wanted.rlim_cur = std::min<rlim_t>(static_cast<rlim_t>(*bytes), original.rlim_max);
  return setrlimit(RLIMIT_FSIZE, &wanted) == 0;
}

size_t ReadStreamAt(std::FILE* stream, uint64_t offset, void* buffer, size_t size_bytes, Status* status) {
  const int fd = fileno(stream);
  auto* bytes = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  if (status != nullptr) *status = {};
  while (done < size_bytes) {
    const ssize_t n = Faultable(size_bytes - done, [&](size_t want) {
      return pread(fd, bytes + done, want, static_cast<off_t>(offset + done));
    });
    if (n < 0) SetFailure(status, {});
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

size_t WriteStreamAt(std::FILE* stream, uint64_t offset, const void* buffer, size_t size_bytes, Status* status) {
  const int fd = fileno(stream);
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  size_t done = 0;
  while (done < size_bytes) {
    // A short write goes on from where it stopped.
    const ssize_t n = Faultable(size_bytes - done, [&](size_t want) {
      return pwrite(fd, bytes + done, want, static_cast<off_t>(offset + done));
    });
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      SetFailure(status, {});
      break;
    }
    done += static_cast<size_t>(n);
  }
  return done;
}

uint64_t CopyStreamInSystem(std::FILE* from, uint64_t from_offset, std::FILE* to, uint64_t to_offset,
                            uint64_t bytes) {
  uint64_t done = 0;
#ifdef __linux__
  const int in = fileno(from), out = fileno(to);
  while (done < bytes) {
    loff_t in_at = static_cast<loff_t>(from_offset + done), out_at = static_cast<loff_t>(to_offset + done);
    const ssize_t n = Faultable(static_cast<size_t>(bytes - done), [&](size_t want) {
      return copy_file_range(in, &in_at, out, &out_at, want, 0);
    });
    // Anything else (a kernel or file system without it, the end of the
    // file, a full disk) is left to the buffer, which finds out which.
    if (n <= 0) break;
    done += static_cast<uint64_t>(n);
  }
#else
  (void)from, (void)from_offset, (void)to, (void)to_offset, (void)bytes;
#endif
  return done;
}

std::optional<uint64_t> StreamSize(std::FILE* stream, Status* status) {
  struct stat st {};
  if (stream == nullptr) errno = EBADF;
  if (stream == nullptr || Faultable([&] { return fstat(fileno(stream), &st); }) != 0) {
    SetFailure(status, {});
    return std::nullopt;
  }
  if (st.st_size < 0) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

bool SyncStream(std::FILE* stream, Status* status) {
  if (std::fflush(stream) != 0 || Faultable([&] { return fsync(fileno(stream)); }) != 0) {
    SetFailure(status, {});
    return false;
  }
  return true;
}

Status InstallFile(const std::string& from, const std::string& to, bool replace) {
  const auto failed = [&to](OpenError code = OpenError::Other) { return Status::Failure(to, errno, code); };
  if (replace) {
    if (Faultable([&] { return rename(from.c_str(), to.c_str()); }) != 0) return failed();
  } else {
#ifdef RENAME_NOREPLACE
    if (Faultable([&] { return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE); }) != 0) {
      if (errno == EEXIST) return failed(OpenError::Exists);
      if (errno != EINVAL && errno != ENOSYS) return failed();
#else
    {
#endif
      // No exclusive rename here: a second name for the file, which is
      // refused when the name is taken, and the temporary one removed.
      if (Faultable([&] { return link(from.c_str(), to.c_str()); }) == 0) {
        unlink(from.c_str());
      } else if (errno == EEXIST) {
        return failed(OpenError::Exists);
      } else {
        // A file system without links (FAT): the test and the rename are
        // two steps, the best it allows.
        if (Exists(to)) return Status::Failure(to, EEXIST, OpenError::Exists);
        if (Faultable([&] { return rename(from.c_str(), to.c_str()); }) != 0) return failed();
      }
    }
  }
  // The rename happened; the directory is synced on a best-effort basis
  // (the new name is in place either way, and reporting a failure now would
  // tell the user an installed file was not written).
  SyncDirectory(to);
  return {};
}

namespace {

// InstallOver where the check and the rename are two steps: the name is
// looked at just before the rename.
Status InstallOverAfterALook(const std::string& from, const std::string& to, const FileIdentity& expected) {
  Status looked;
  const std::optional<FileIdentity> at = IdentifyPath(to, &looked);
  if (!at && looked.code != OpenError::NotFound) return looked;
  if (at && *at != expected) return Status::Failure(to, 0, OpenError::Changed);
  Status installed = InstallFile(from, to, at.has_value());
  if (installed.code == OpenError::Exists) installed.code = OpenError::Changed;
  return installed;
}

}  // namespace

Status InstallOver(const std::string& from, const std::string& to, const FileIdentity& expected) {
#ifdef RENAME_EXCHANGE
  const auto exchange = [&] { return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE); };
  if (Faultable(exchange) == 0) {
    // `from` now names what was at `to`: it must be the expected file.
    struct stat st {};
    const bool looked = Faultable([&] { return lstat(from.c_str(), &st); }) == 0;
    const int error = looked ? 0 : errno;
    if (!looked || IdentityOf(st) != expected) {
      // Put back: the other file keeps its name, and the new one is
      // removed by the caller under its own.
      if (exchange() != 0) return Status::Failure(to, errno);
      return Status::Failure(to, error, looked ? OpenError::Changed : OpenError::Other);
    }
    unlink(from.c_str());
    SyncDirectory(to);
    return {};
  }
  // No file at `to` (deleted meanwhile): made again, never over one that
  // takes the name first.
  if (errno == ENOENT && Exists(from)) {
    Status installed = InstallFile(from, to, false);
    if (installed.code == OpenError::Exists) installed.code = OpenError::Changed;
    return installed;
  }
  // A file system without the exchange: the look and the rename.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return Status::Failure(to, errno);
#endif
  return InstallOverAfterALook(from, to, expected);
}

std::optional<FileLock> FileLock::TryTake(std::FILE* stream, Status* status) {
  if (status != nullptr) *status = {};
  if (stream == nullptr) return std::nullopt;
  // A duplicate shares the stream's open file, and with it the lock; it
  // keeps the lock when the stream is closed (while the game runs).
  const int fd = fcntl(fileno(stream), F_DUPFD_CLOEXEC, 0);
  struct stat st {};
  if (fd < 0 || Faultable([&] { return fstat(fd, &st); }) != 0) {
    SetFailure(status, {});
    if (fd >= 0) close(fd);
    return std::nullopt;
  }
  if (Faultable([&] { return flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
    // A file system without locks (some network and FUSE ones): the file
    // is used without one rather than refused to all.
    const bool no_locks = errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOTSUP || errno == ENOSYS ||
                          errno == EINVAL;
    if (!no_locks) {
      SetFailure(status, {}, errno == EWOULDBLOCK ? OpenError::Exists : OpenError::Other);
      close(fd);
      return std::nullopt;
    }
  }
  return FileLock(fd, IdentityOf(st));
}

FileLock::FileLock(FileLock&& other) noexcept : handle_(other.handle_), identity_(other.identity_) {
  other.handle_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (handle_ >= 0) close(static_cast<int>(handle_));
    handle_ = other.handle_;
    identity_ = other.identity_;
    other.handle_ = -1;
  }
  return *this;
}

FileLock::~FileLock() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

int Spawn(const std::string& path, const std::vector<std::string>& args, const std::function<void()>& pump,
          bool* started) {
  if (started != nullptr) *started = false;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Once before the child starts, so a front end can hand the display over
  // (a terminal in its normal modes) before the child sets it up.
  if (pump) pump();
  // The child starts with every signal at its default: the file-size and
  // pipe signals this program ignores would otherwise stay ignored in the
  // game.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGXFSZ);
  sigaddset(&defaults, SIGPIPE);
  for (int s : kTerminationSignals) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int spawn_error = posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (spawn_error != 0) return -1;
  if (started != nullptr) *started = true;

  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return -1;
    if (const int signal = caughtSignal; signal != 0) {
      // The program is ending: so is the game, given a moment to do so.
      kill(pid, signal);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
      while (waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline) usleep(10000);
      return -1;
    }
    if (pump) pump();
    WaitReadable(-1, 20);
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return -1;
}

int ReadConsoleKey() {
  std::fflush(stdout);
  const bool terminal = isatty(STDIN_FILENO) != 0;
  termios saved{};
  if (terminal) {
    tcgetattr(STDIN_FILENO, &saved);
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  int key = -1;
  unsigned char c = 0;
  if (WaitReadable(STDIN_FILENO, -1) && read(STDIN_FILENO, &c, 1) == 1) key = c;
  if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return key;
}

void CatchTerminationSignals() {
#ifdef __linux__
  // Both ends non-blocking and kept from child programs, in one call.
  if (wakePipe[0] < 0 && pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) wakePipe[0] = wakePipe[1] = -1;
#else
  if (wakePipe[0] < 0 && pipe(wakePipe) == 0) {
    for (int fd : wakePipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
#endif
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  for (int s : kTerminationSignals) sigaddset(&action.sa_mask, s);
  // No SA_RESTART: a blocking call that a signal interrupts returns, so
  // the program gets to look at the signal.
  action.sa_flags = 0;
  for (int s : kTerminationSignals) sigaction(s, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
  sigaction(SIGPIPE, &ignore, nullptr);
}

int CaughtTerminationSignal() { return caughtSignal; }

void RequestTermination(int signal) { OnTerminationSignal(signal); }

int TerminationWakeDescriptor() { return wakePipe[0]; }

std::string SignalName(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    default: return "signal " + std::to_string(signal);
  }
}

}  // namespace qav::host
