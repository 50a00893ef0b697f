// SPDX-License-Identifier: GPL-2.0-or-later
// The host layer's file-to-file copy: what the host system copies itself,
// then the rest through a buffer of the host's heap.
#include <algorithm>
#include <vector>

#include "host/host.h"

namespace qav::host {

uint64_t CopyStreamRange(std::FILE* from, uint64_t from_offset, std::FILE* to, uint64_t to_offset,
                         uint64_t bytes, Status* status) {
  if (status != nullptr) *status = {};
  uint64_t done = CopyStreamInSystem(from, from_offset, to, to_offset, bytes);
  if (done == bytes) return done;
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min<uint64_t>(bytes - done, 64 * 1024)));
  Status failure;
  while (done < bytes) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(bytes - done, buffer.size()));
    const size_t got = ReadStreamAt(from, from_offset + done, buffer.data(), want, &failure);
    // What was read goes over; then a source that ended before the range
    // did is a failure too (with no reason of the system's): nothing is
    // made up for the bytes it lacks.
    const size_t put = got == 0 ? 0 : WriteStreamAt(to, to_offset + done, buffer.data(), got, &failure);
    done += put;
    if (put != want) {
      if (failure.Ok()) failure = Status::Failure({}, Status::kEndedEarly);
      if (status != nullptr) *status = failure;
      break;
    }
  }
  return done;
}

}  // namespace qav::host
