// SPDX-License-Identifier: GPL-2.0-or-later
// What the fuzz targets share: a private working directory holding the demo
// game, and a machine with a headless front end whose console output is
// thrown away.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/qav.h"
#include "testing/headless_front_end.h"

namespace qav::fuzz {

// Makes a fresh directory with the demo heretic.exe and heretic.wad and
// changes into it (once per process): under $TMPDIR when it is set, else on
// /dev/shm when there is one.
const std::string& WorkDirectory();
void WriteBytes(const std::string& path, const uint8_t* data, size_t size);

struct Rig {
  Rig();
  HeadlessFrontEnd* front;
  BufferConsole* console;
  Machine machine;
};

}  // namespace qav::fuzz
