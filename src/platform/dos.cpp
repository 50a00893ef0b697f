// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/dos.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstdlib>
#include <limits>

#include "platform/format.h"

namespace qav {

namespace {

constexpr char kHostSeparator = host::kSeparator;

// The DOS path with every separator the host's.
std::string WithHostSeparators(std::string path) {
  for (char& c : path)
    if (IsPathSeparator(c)) c = kHostSeparator;
  return path;
}

// `directory` + separator + `name`; a bare `name` when there is no directory
// yet.
std::string JoinHostPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == kHostSeparator ? directory + name : directory + kHostSeparator + name;
}

// The part of a file's name that the replacement's temporary name starts
// with: the name itself, cut where the random suffix (".abcdef.tmp") would
// take the whole past the 255 bytes a name may have on the common file
// systems; the cut falls before a character, never inside one (UTF-8).
std::string TemporaryStem(const std::string& name) {
  constexpr size_t kNameMost = 255;
  constexpr size_t kSuffixBytes = 11;
  if (name.size() + kSuffixBytes <= kNameMost) return name;
  size_t cut = kNameMost - kSuffixBytes;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

// The stdio mode for a DOS mode ('t' dropped, always binary); true for a
// text mode.
bool HostMode(const char* mode, std::string* host_mode) {
  bool text = true;
  for (const char* m = mode; *m != '\0'; ++m) {
    if (*m == 'b') text = false;
    else if (*m != 't') host_mode->push_back(*m);
  }
  host_mode->push_back('b');
  return text;
}

// The host path a new file gets: its directory looked up without regard to
// case, the name as given.
std::string HostPathForNewFile(const std::string& dos_path) {
  const std::string path = WithHostSeparators(dos_path);
  const std::string directory = host::DirectoryOf(path);
  const std::string name = path.substr(directory.size());
  if (directory.empty()) return name;
  std::string host_dir = ResolveHostPath(directory);
  if (host_dir.empty() || host_dir.back() != kHostSeparator) host_dir += kHostSeparator;
  return host_dir + name;
}

}  // namespace

std::string FailureText(const std::string& text, const Status& status) {
  const std::string reason = status.Reason();
  return reason.empty() ? text : text + "\n(" + reason + ")";
}

std::string ConsoleLine(std::string text) {
  const size_t feed = text.rfind("\n(");
  if (feed != std::string::npos && text.back() == ')') text[feed] = ' ';
  return text;
}

std::string ResolveHostPath(const std::string& dos_path) {
  const std::string path = WithHostSeparators(dos_path);
  if (path.empty() || host::Exists(path)) return path;
  // Walk the components, matching each without regard to case.
  std::string resolved;
  size_t pos = 0;
  if (path[0] == kHostSeparator) {
    resolved = std::string(1, kHostSeparator);
    pos = 1;
  }
  while (pos <= path.size()) {
    size_t next = path.find(kHostSeparator, pos);
    if (next == std::string::npos) next = path.size();
    const std::string component = path.substr(pos, next - pos);
    pos = next + 1;
    if (component.empty()) continue;
    std::string candidate = JoinHostPath(resolved, component);
    // The whole path was just found missing; only its prefixes need a look.
    if (candidate == path || !host::Exists(candidate)) {
      std::optional<std::string> found;
      if (component == "." || component == ".." || !(found = host::FindNoCase(resolved, component))) return path;
      candidate = JoinHostPath(resolved, *found);
    }
    resolved = candidate;
  }
  return resolved.empty() ? path : resolved;
}

DosFile::DosFile(std::FILE* file, bool text, std::string host_path)
    : file_(file), text_(text), host_path_(std::move(host_path)) {}

DosFile::~DosFile() { Discard(); }

void DosFile::Discard() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  identity_.reset();
  if (!temporary_.empty()) host::Remove(temporary_);
  temporary_.clear();
}

std::unique_ptr<DosFile> DosFile::Open(const std::string& path, const char* mode, Status* status) {
  std::string host_mode;
  const bool text = HostMode(mode, &host_mode);
  const std::string host_path = ResolveHostPath(path);
  Status result;
  std::FILE* f = host::OpenStream(host_path, host_mode.c_str(), &result);
  if (f != nullptr && host_mode == "rb") {
    // The size a reader must reach. Not known, the stream is not opened:
    // a file that cannot be looked at is not one to read.
    const std::optional<uint64_t> size = host::StreamSize(f, &result);
    if (!size) {
      std::fclose(f);
      f = nullptr;
      result.path = host_path;
    } else {
      std::unique_ptr<DosFile> file(new DosFile(f, text, host_path));
      file->size_at_open_ = static_cast<int64_t>(*size);
      if (status != nullptr) *status = {};
      return file;
    }
  }
  if (status != nullptr) *status = result;
  if (f == nullptr) return nullptr;
  return std::unique_ptr<DosFile>(new DosFile(f, text, host_path));
}

void DosFile::Fail(Status status) {
  failed_ = true;
  if (!failure_.Ok()) return;
  if (status.Ok()) status.code = OpenError::Other;
  status.path = host_path_;
  failure_ = std::move(status);
}

std::unique_ptr<DosFile> DosFile::CreateReplacement(const std::string& path, const char* mode, Status* status) {
  std::string host_mode;
  const bool text = HostMode(mode, &host_mode);
  // The file that writing `path` would write: an existing one under its
  // name as found, a new one in its directory as found, under the name as
  // given; through links to their end.
  std::string host_path = ResolveHostPath(path);
  if (!host::Exists(host_path)) host_path = HostPathForNewFile(path);
  const std::string target = host::FollowLinks(host_path);
  // Links that go round in a loop, or no plain file at the end of them:
  // refused, with no reason of the system's.
  Status result = Status::Failure(target.empty() ? host_path : target, target.empty() ? ELOOP : 0);
  std::FILE* f = nullptr;
  std::string temporary;
  bool permissions_kept = true;
  // Only a plain file is replaced: a directory, a FIFO or a device at the
  // name (or at the end of its links) is not the file it would be taken for.
  if (!target.empty() && (!host::Exists(target) || host::IsPlainFile(target))) {
    const std::string directory = host::DirectoryOf(target);
    f = host::CreateUniqueStream(directory, TemporaryStem(target.substr(directory.size())), host_mode.c_str(), target,
                                 &temporary, &result, &permissions_kept);
    // The failure is the name's, not the temporary one's.
    if (f == nullptr) result.path = target;
  }
  if (status != nullptr) *status = result;
  if (f == nullptr) return nullptr;
  std::unique_ptr<DosFile> file(new DosFile(f, text, target));
  file->temporary_ = std::move(temporary);
  file->permissions_lost_ = !permissions_kept;
  return file;
}

size_t DosFile::ReadRaw(uint8_t* buffer, size_t size_bytes) {
  Status status;
  const size_t n = host::ReadStream(file_, buffer, size_bytes, &status);
  if (!status.Ok()) {
    Fail(status);
  } else if (n < size_bytes && size_at_open_ >= 0) {
    // The end of the file: it must be where the file's size said it was.
    const long at = std::ftell(file_);
    if (at < 0 || at < size_at_open_) Fail(Status::Failure({}, Status::kEndedEarly));
  }
  return n;
}

size_t DosFile::Read(void* buffer, size_t size_bytes) {
  if (file_ == nullptr || size_bytes == 0) return 0;
  buffered_read_ = true;
  auto* out = static_cast<uint8_t*>(buffer);
  const size_t n = ReadRaw(out, size_bytes);
  if (!text_) return n;
  // Each CR LF as '\n', in place; a CR that ends the block is looked
  // behind once (a CR ending the file stays).
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    if (out[i] == '\r') {
      if (i + 1 < n && out[i + 1] == '\n') continue;
      if (i + 1 == n) {
        uint8_t next = 0;
        if (ReadRaw(&next, 1) == 1) {
          if (next == '\n') {
            out[kept++] = '\n';
            continue;
          }
          std::ungetc(next, file_);
        }
      }
    }
    out[kept++] = out[i];
  }
  // Only a block that was all CRs of CR LF pairs could come to nothing
  // before the end; it cannot (each pair leaves its line feed).
  return kept;
}

size_t DosFile::Write(const void* buffer, size_t size_bytes) {
  size_t written = 0;
  Status write_status = Status::Failure({}, EBADF);
  if (file_ == nullptr) {
  } else if (!text_) {
    written = host::WriteStream(file_, buffer, size_bytes, &write_status);
  } else {
    // Each '\n' as CR LF, a piece at a time.
    const auto* in = static_cast<const uint8_t*>(buffer);
    uint8_t piece[1024];
    while (written < size_bytes) {
      size_t n = 0, taken = 0;
      for (; written + taken < size_bytes && n + 2 <= sizeof piece; ++taken) {
        if (in[written + taken] == '\n') piece[n++] = '\r';
        piece[n++] = in[written + taken];
      }
      const size_t out = host::WriteStream(file_, piece, n, &write_status);
      if (out == n) {
        written += taken;
        continue;
      }
      // Short: the bytes of the input whose whole output went out.
      for (size_t i = 0, o = 0; i < taken; ++i) {
        o += in[written + i] == '\n' ? 2 : 1;
        if (o > out) break;
        ++written;
      }
      break;
    }
  }
  if (written != size_bytes) Fail(write_status);
  if (written != 0) unflushed_ = true;
  return written;
}

int DosFile::GetC() {
  if (file_ == nullptr) return EOF;
  buffered_read_ = true;
  const int c = std::fgetc(file_);
  if (!text_ || c != '\r') return c;
  const int next = std::fgetc(file_);
  if (next == '\n') return '\n';
  if (next != EOF) std::ungetc(next, file_);
  return c;
}

bool DosFile::PutS(const std::string& text) { return Write(text.data(), text.size()) == text.size(); }

bool DosFile::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  bool ok = false;
  const std::string text = VFormat(format, args, &ok);
  va_end(args);
  return ok && PutS(text);
}

bool DosFile::Seek(long offset, int origin) {
  if (file_ == nullptr || std::fseek(file_, offset, origin) != 0) return false;
  // fseek writes out what the buffer holds.
  unflushed_ = false;
  return true;
}

bool DosFile::FlushWrites() {
  if (!unflushed_) return true;
  if (std::fflush(file_) != 0) {
    Fail(Status::Failure({}, errno));
    return false;
  }
  unflushed_ = false;
  return true;
}

long DosFile::Size() {
  // The host's size of the file once the buffer is written out: no seek,
  // and no read of the file's last block that a seek to its end makes.
  if (file_ == nullptr || !FlushWrites()) return -1;
  Status status;
  const std::optional<uint64_t> size = host::StreamSize(file_, &status);
  if (!size) Fail(status);
  if (!size || *size > static_cast<uint64_t>(std::numeric_limits<long>::max())) return -1;
  return static_cast<long>(*size);
}

size_t DosFile::ReadAt(long offset, void* buffer, size_t size_bytes, Status* status) {
  if (file_ == nullptr || text_ || offset < 0 || !FlushWrites()) {
    if (status != nullptr) *status = Status::Failure(host_path_, EBADF);
    return 0;
  }
  Status read;
  const size_t n = host::ReadStreamAt(file_, static_cast<uint64_t>(offset), buffer, size_bytes, &read);
  // Short: the file ended before the block did.
  if (n != size_bytes) {
    if (read.Ok()) read = Status::Failure({}, Status::kEndedEarly);
    read.path = host_path_;
    Fail(read);
  }
  if (status != nullptr) *status = read;
  return n;
}

bool DosFile::CopyFrom(DosFile& source, long offset, long bytes) {
  assert(!temporary_.empty() && !buffered_read_);
  Status status = Status::Failure({}, EBADF);
  const bool ok = file_ != nullptr && !text_ && source.file_ != nullptr && offset >= 0 && bytes >= 0 &&
                  FlushWrites() && source.FlushWrites() &&
                  host::CopyStreamRange(source.file_, static_cast<uint64_t>(offset), file_,
                                        static_cast<uint64_t>(offset), static_cast<uint64_t>(bytes),
                                        &status) == static_cast<uint64_t>(bytes);
  if (!ok) Fail(status);
  return ok;
}

bool DosFile::WriteAt(long offset, const void* buffer, size_t size_bytes) {
  assert(!temporary_.empty() && !buffered_read_);
  Status status = Status::Failure({}, EBADF);
  const bool ok = file_ != nullptr && !text_ && offset >= 0 && FlushWrites() &&
                  host::WriteStreamAt(file_, static_cast<uint64_t>(offset), buffer, size_bytes, &status) == size_bytes;
  if (!ok) Fail(status);
  return ok;
}

bool DosFile::IsSameFile(const DosFile& other) const {
  const std::optional<FileIdentity> mine = Identity();
  return mine && mine == other.Identity();
}

bool DosFile::Error() const { return failed_ || file_ == nullptr || std::ferror(file_) != 0; }

bool DosFile::Close() {
  if (file_ == nullptr) return !failed_ && temporary_.empty();
  bool ok = !Error() && temporary_.empty();
  if (std::fflush(file_) != 0) {
    Fail(Status::Failure({}, errno));
    ok = false;
  }
  if (std::fclose(file_) != 0) {
    Fail(Status::Failure({}, errno));
    ok = false;
  }
  file_ = nullptr;
  Discard();
  return ok;
}

Status DosFile::Install(bool replace) {
  return InstallWith([this, replace] { return host::InstallFile(temporary_, host_path_, replace); });
}

Status DosFile::InstallOver(const FileIdentity& expected) {
  return InstallWith([this, &expected] { return host::InstallOver(temporary_, host_path_, expected); });
}

Status DosFile::InstallWith(const std::function<Status()>& rename) {
  if (file_ == nullptr || temporary_.empty()) return Status::Failure(host_path_, EBADF);
  Status result = failure_;
  if (result.Ok() && Error()) result = Status::Failure(host_path_, std::ferror(file_) != 0 ? EIO : 0);
  if (result.Ok() && !host::SyncStream(file_, &result)) result.path = host_path_;
  if (result.Ok()) result = rename();
  if (!result.Ok()) {
    Fail(result);
    Discard();
    return result;
  }
  temporary_.clear();
  return {};
}

std::optional<FileLock> DosFile::Lock(Status* status) {
  std::optional<FileLock> lock = FileLock::TryTake(file_, status);
  if (status != nullptr && !status->Ok()) status->path = host_path_;
  return lock;
}

std::optional<FileIdentity> DosFile::Identity() const {
  if (!identity_) identity_ = host::IdentifyStream(file_);
  return identity_;
}

std::string Dos::GetCurrentDirectory() const { return host::CurrentDirectory(); }

bool Dos::ChangeDirectory(const std::string& path) {
  if (path.empty()) return false;
  return host::ChangeDirectory(ResolveHostPath(path));
}

bool Dos::Remove(const std::string& path) { return host::Remove(ResolveHostPath(path)); }

bool Dos::Rename(const std::string& from, const std::string& to) {
  return host::Rename(ResolveHostPath(from), WithHostSeparators(to));
}

std::optional<FileIdentity> Dos::Identify(const std::string& path, Status* status) const {
  return host::IdentifyPath(ResolveHostPath(path), status);
}

std::optional<std::string> Dos::GetEnv(const std::string& name) const {
  auto it = env_.find(name);
  if (it != env_.end()) return it->second;
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

int Dos::Spawn(const std::string& path, const std::vector<std::string>& args,
               const std::function<void()>& pump, bool* started) {
  return host::Spawn(ResolveHostPath(path), args, pump, started);
}

}  // namespace qav
