#include "platform/dos.h"

#include <dirent.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/format.h"

extern char** environ;

namespace qav {

namespace {

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Finds `name` in `directory` without regard to case.
bool FindCaseInsensitive(const std::string& directory, const std::string& name, std::string* found) {
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return false;
  bool ok = false;
  while (dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, name.c_str()) == 0) {
      *found = entry->d_name;
      ok = true;
      break;
    }
  }
  closedir(dir);
  return ok;
}

// The DOS path with every separator the host's '/'.
std::string WithHostSeparators(std::string path) {
  for (char& c : path)
    if (IsPathSeparator(c)) c = '/';
  return path;
}

// `directory` + '/' + `name`; a bare `name` when there is no directory yet.
std::string JoinHostPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

}  // namespace

std::string ResolveHostPath(const std::string& dos_path) {
  const std::string path = WithHostSeparators(dos_path);
  if (path.empty() || PathExists(path)) return path;
  // Walk the components, matching each without regard to case.
  std::string resolved;
  size_t pos = 0;
  if (path[0] == '/') {
    resolved = "/";
    pos = 1;
  }
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    const std::string component = path.substr(pos, next - pos);
    pos = next + 1;
    if (component.empty()) continue;
    std::string candidate = JoinHostPath(resolved, component);
    if (!PathExists(candidate)) {
      std::string found;
      if (component == "." || component == ".." || !FindCaseInsensitive(resolved, component, &found)) return path;
      candidate = JoinHostPath(resolved, found);
    }
    resolved = candidate;
  }
  return resolved.empty() ? path : resolved;
}

DosFile::DosFile(std::FILE* file, bool text, std::string host_path)
    : file_(file), text_(text), host_path_(std::move(host_path)) {}

DosFile::~DosFile() {
  if (file_ != nullptr) std::fclose(file_);
}

std::unique_ptr<DosFile> DosFile::Open(const std::string& path, const char* mode, OpenError* error) {
  std::string host_mode;
  bool text = true;
  for (const char* m = mode; *m != '\0'; ++m) {
    if (*m == 'b') text = false;
    else if (*m != 't') host_mode.push_back(*m);
  }
  host_mode.push_back('b');
  const std::string host_path = ResolveHostPath(path);
  errno = 0;
  std::FILE* f = host_path.empty() ? nullptr : std::fopen(host_path.c_str(), host_mode.c_str());
  if (f == nullptr) {
    if (error != nullptr) *error = (errno == ENOENT || host_path.empty()) ? OpenError::NotFound : OpenError::Other;
    return nullptr;
  }
  // A directory opens for reading on Linux; DOS would refuse it.
  struct stat st {};
  if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    if (error != nullptr) *error = OpenError::Other;
    return nullptr;
  }
  if (error != nullptr) *error = OpenError::None;
  return std::unique_ptr<DosFile>(new DosFile(f, text, host_path));
}

size_t DosFile::Read(void* buffer, size_t size_bytes) {
  if (!text_) return std::fread(buffer, 1, size_bytes, file_);
  auto* out = static_cast<uint8_t*>(buffer);
  size_t n = 0;
  while (n < size_bytes) {
    const int c = GetC();
    if (c == EOF) break;
    out[n++] = static_cast<uint8_t>(c);
  }
  return n;
}

size_t DosFile::Write(const void* buffer, size_t size_bytes) {
  size_t written = 0;
  if (!text_) {
    written = std::fwrite(buffer, 1, size_bytes, file_);
  } else {
    const auto* in = static_cast<const uint8_t*>(buffer);
    for (; written < size_bytes; ++written) {
      if (in[written] == '\n' && std::fputc('\r', file_) == EOF) break;
      if (std::fputc(in[written], file_) == EOF) break;
    }
  }
  if (written != size_bytes) failed_ = true;
  return written;
}

int DosFile::GetC() {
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

bool DosFile::Seek(long offset, int origin) { return std::fseek(file_, offset, origin) == 0; }

long DosFile::Size() {
  const long here = std::ftell(file_);
  std::fseek(file_, 0, SEEK_END);
  const long size = std::ftell(file_);
  std::fseek(file_, here, SEEK_SET);
  return size;
}

bool DosFile::IsSameFile(const DosFile& other) const {
  struct stat mine {}, theirs {};
  if (file_ == nullptr || other.file_ == nullptr) return false;
  if (fstat(fileno(file_), &mine) != 0 || fstat(fileno(other.file_), &theirs) != 0) return false;
  return mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

bool DosFile::Error() const { return failed_ || std::ferror(file_) != 0; }

bool DosFile::Close() {
  if (file_ == nullptr) return !failed_;
  bool ok = !Error();
  if (std::fflush(file_) != 0) ok = false;
  if (std::fclose(file_) != 0) ok = false;
  file_ = nullptr;
  return ok;
}

std::string Dos::GetCurrentDirectory() const {
  std::vector<char> buffer(4096);
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return {};
  return buffer.data();
}

bool Dos::ChangeDirectory(const std::string& path) {
  if (path.empty()) return false;
  return chdir(ResolveHostPath(path).c_str()) == 0;
}

bool Dos::Remove(const std::string& path) { return std::remove(ResolveHostPath(path).c_str()) == 0; }

bool Dos::Rename(const std::string& from, const std::string& to) {
  return std::rename(ResolveHostPath(from).c_str(), WithHostSeparators(to).c_str()) == 0;
}

std::optional<std::string> Dos::GetEnv(const std::string& name) const {
  auto it = env_.find(name);
  if (it != env_.end()) return it->second;
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

int Dos::Spawn(const std::string& path, const std::vector<std::string>& args,
               const std::function<void()>& pump) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::string host_path = ResolveHostPath(path);
  // Once before the child starts, so a front end can hand the display over
  // (a terminal in its normal modes) before the child sets it up.
  if (pump) pump();
  pid_t pid = 0;
  if (posix_spawn(&pid, host_path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, pump ? WNOHANG : 0);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return -1;
    if (pump) {
      pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return -1;
}

}  // namespace qav
