// An executable of any size and content as the game and its edit copy:
// start-up reads its tables and -save writes a patch from them.
#include "fuzz_support.h"

using namespace qav;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::Rig rig;
  fuzz::WorkDirectory();
  fuzz::WriteBytes("heretic.exe", data, size);
  fuzz::WriteBytes("qavedits.exe", data, size);
  rig.console->AddKeys("y");
  Qav qav(rig.machine);
  try {
    RunQav(qav, {"-save", "out"});
  } catch (const ScriptEnded&) {
  }
  std::remove("out.qav");
  rig.console->output.clear();
  return 0;
}
