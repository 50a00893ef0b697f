// SPDX-License-Identifier: GPL-2.0-or-later
// A lowered file size limit for the life of the object: writes past it come
// back short, which stands in for a full disk (see host::LimitFileSize).
#pragma once

#include <cstdint>

#include "host/host.h"

namespace qav::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(uint64_t bytes) : applied_(host::LimitFileSize(bytes)) {}
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() { host::LimitFileSize(std::nullopt); }
  bool Applied() const { return applied_; }

 private:
  bool applied_ = false;
};

}  // namespace qav::test
