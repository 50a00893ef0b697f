// SPDX-License-Identifier: GPL-2.0-or-later
// A WAD from anyone: FindLump over its directory and DrawPicture on the
// lumps it finds. The first byte picks the lump name prefix to look for.
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "media/media.h"
#include "ui/screen.h"

using namespace qav;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::Rig rig;
  static UiContext ui(rig.machine);
  fuzz::WorkDirectory();
  if (rig.machine.vga.Mode() != VideoMode::Graphics320x200) rig.machine.SetVideoMode(VideoMode::Graphics320x200);
  fuzz::WriteBytes("fuzz.wad", data, size);
  ui.files.wadFile = DosFile::Open("fuzz.wad", "rb");
  ui.files.wads.Reset();  // read from this file
  if (!ui.files.wadFile) return 0;
  static const char* const kNames[] = {"", "A", "PLAYPAL", "IMPXA1", "IMPXA0"};
  const std::string name = size > 0 ? kNames[data[0] % 5] : "";
  LumpEntry entry;
  if (FindLump(ui, name, entry) == 1) {
    // Both buffers go back to the heap however the picture ends.
    const uint32_t core_left = rig.machine.heap.CoreLeft();
    DrawPicture(ui, entry, false);
    DrawPicture(ui, entry, true);
    if (rig.machine.heap.CoreLeft() != core_left) std::abort();
  }
  ui.files.CloseWad();
  return 0;
}
