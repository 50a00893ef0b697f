// What happens when no front end can be opened: the reason on the host's
// standard error and exit code 1, before anything was drawn.
#pragma once

#include <cstdio>
#include <string>

#include "platform/machine.h"

namespace qav {

[[noreturn]] inline void StopForOpenFailure(Machine& machine, const std::string& error) {
  std::fprintf(stderr, "QAV: %s\n", error.c_str());
  machine.Exit(1);
}

}  // namespace qav
