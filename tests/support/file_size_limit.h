// A lowered file size limit for the life of the object: writes past it fail
// (SIGXFSZ ignored), which stands in for a full disk.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace qav::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old_action_);
    getrlimit(RLIMIT_FSIZE, &old_limit_);
    rlimit lowered = old_limit_;
    lowered.rlim_cur = bytes;
    applied_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_limit_);
    sigaction(SIGXFSZ, &old_action_, nullptr);
  }
  bool Applied() const { return applied_; }

 private:
  rlimit old_limit_{};
  struct sigaction old_action_ {};
  bool applied_ = false;
};

}  // namespace qav::test
