// SPDX-License-Identifier: GPL-2.0-or-later
// A sound lump from anyone, played through the driver into the emulated
// card and a recording sink. The input is the lump itself.
#include "demo_game.h"
#include "fuzz_support.h"
#include "media/media.h"

using namespace qav;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::Rig rig;
  static UiContext ui(rig.machine);
  fuzz::WorkDirectory();
  if (!rig.machine.FrontEndOpen()) rig.machine.SetVideoMode(VideoMode::Text80x50);
  demo::WadBuilder wad;
  wad.Add("DSFUZZ", std::vector<uint8_t>(data, data + size));
  const std::vector<uint8_t> bytes = wad.Build();
  fuzz::WriteBytes("sound.wad", bytes.data(), bytes.size());
  ui.files.wadFile = DosFile::Open("sound.wad", "rb");
  ui.files.wads.Reset();  // read from this file
  LumpEntry entry;
  if (ui.files.wadFile && FindLump(ui, "DSFUZZ", entry) == 1) {
    try {
      PlaySoundLump(ui, entry);
    } catch (const ScriptEnded&) {
    }
  }
  rig.front->audio.samples.clear();
  rig.front->audio.rates_hz.clear();
  ui.files.CloseWad();
  return 0;
}
