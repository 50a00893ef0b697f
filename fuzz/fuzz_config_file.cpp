// SPDX-License-Identifier: GPL-2.0-or-later
// qav.ini from anyone: ReadIni into fresh settings.
#include "fuzz_support.h"
#include "patch/config_file.h"

using namespace qav;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::Rig rig;
  fuzz::WorkDirectory();
  fuzz::WriteBytes("qav.ini", data, size);
  GameContext game(rig.machine);
  ReadIni(game);
  rig.console->output.clear();
  return 0;
}
