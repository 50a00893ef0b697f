// SPDX-License-Identifier: GPL-2.0-or-later
// What the bench's drivers read of the process they drive: its CPU time,
// for the rows that hold a key down and compare the cost with a floor's.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

namespace bench {

// CPU time of a process and all its threads, in nanoseconds, from each
// thread's schedstat; nothing when the process is gone.
inline std::optional<double> CpuNanoseconds(pid_t pid) {
  double ns = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream sched(task.path() / "schedstat");
    double run = 0;
    if (sched >> run) ns += run;
  }
  if (error) return std::nullopt;
  return ns;
}

}  // namespace bench
