// SPDX-License-Identifier: GPL-2.0-or-later
// The host system's reason for a failed call, in words.
#include <cstring>

#include "host/host.h"

namespace qav::host {

std::string Status::Reason() const {
  if (error == 0) return {};
  if (error == kEndedEarly) return "File ended before its size";
  // The C library's text, the same on every host for the same errno value.
  return std::strerror(error);
}

}  // namespace qav::host
