// SPDX-License-Identifier: GPL-2.0-or-later
// The MD5 digest (RFC 1321), which tells apart game versions whose
// executables have the same size. Only for recognising a file: not for
// anything that needs a secure hash.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qav {

class Md5 {
 public:
  Md5();
  void Add(const void* data, size_t size);
  // The digest of everything added, as 32 lower-case hex digits. Ends the
  // digest: add nothing after it.
  std::string HexDigest();

 private:
  void Block(const uint8_t* block);
  std::array<uint32_t, 4> state_;
  std::array<uint8_t, 64> buffer_{};
  uint64_t length_ = 0;  // bytes added
};

}  // namespace qav
