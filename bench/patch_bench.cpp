// SavePatch and LoadPatch on the demo game with every record of every table
// changed: the largest patch the tables can give.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/game_files.h"
#include "demo_game.h"
#include "patch/patch_file.h"
#include "testing/headless_front_end.h"

namespace qav {
namespace {

// The demo game in a temporary directory, its tables read and changed.
class World {
 public:
  World()
      : machine(std::make_unique<HeadlessFrontEnd>(), std::make_unique<BufferConsole>()), ui(machine) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qav-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir = pattern;
    std::string error;
    if (!demo::WriteDemoGame(dir, &error)) std::abort();
    ui.startDirectory = dir;
    machine.dos.ChangeDirectory(dir);
    ui.files.gameExe = DosFile::Open(dir + "/heretic.exe", "rb");
    if (!ui.files.gameExe || !ui.tables.Allocate(machine.heap, ui.Profile())) std::abort();
    ReadTables(ui, *ui.files.gameExe);
    ChangeEverything();
  }
  ~World() {
    ui.tables.Release(machine.heap);
    ui.files.CloseAll();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  void ChangeEverything() {
    GameTables& t = ui.tables;
    const TableProfile& p = ui.Profile();
    for (int i = 0; i < p.thingCount - 1; ++i)
      for (int k = 0; k < 24; ++k) t.Thing(i).SetField(k, ~t.Thing(i).Field(k));
    for (int i = 0; i < p.soundCount; ++i) {
      SoundRecord s = t.Sound(i);
      s.Name()[0] = static_cast<uint8_t>(s.Name()[0] == 'Z' ? 'Y' : 'Z');
      s.SetSpecial(~s.Special());
      s.SetValue(~s.Value());
      s.SetUnknown1(~s.Unknown1());
      s.SetUnknown2(~s.Unknown2());
      s.SetUnknown3(static_cast<int16_t>(~s.Unknown3()));
      s.SetOneTwo(~s.OneTwo());
    }
    for (int i = 0; i < p.frameCount; ++i)
      for (int k = 0; k < 7; ++k) t.Frame(i).SetField(k, ~t.Frame(i).Field(k));
    for (int i = 0; i < p.spriteCount; ++i) t.SetSprite(i, ~t.Sprite(i));
    for (int i = 0; i < p.ammoCount; ++i) {
      t.SetAmmoMax(i, ~t.AmmoMax(i));
      t.SetAmmoPer(i, ~t.AmmoPer(i));
    }
    for (int i = 0; i < p.weaponCount; ++i)
      for (int k = 0; k < 7; ++k) t.Weapon(i).SetField(k, ~t.Weapon(i).Field(k));
    for (int i = 0; i < p.codePointerCount; ++i) {
      CodePointerRecord c = t.CodePointer(i);
      c.SetOffset(~c.Offset());
      for (int n = 1; n <= 5; ++n) c.SetUnknown(n, static_cast<uint8_t>(~c.Unknown(n)));
    }
    // Every string keeps its length (and so its slot).
    for (int o = 0; o < p.textSectionSize - 4;) {
      const int length = TextStringLength(t.text, p.textSectionSize, o);
      if (length > 0) t.text[o] = static_cast<uint8_t>(t.text[o] == 'Q' ? 'R' : 'Q');
      o += TextSlotSize(length);
    }
  }

  std::string dir;
  Machine machine;
  UiContext ui;
};

void BM_SavePatch(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    std::string buffer = "bench";
    if (SavePatch(world.ui, buffer, 1) != kPatchSuccess) state.SkipWithError(buffer.c_str());
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(world.dir + "/bench.qav"));
}
BENCHMARK(BM_SavePatch)->Unit(benchmark::kMillisecond);

void BM_LoadPatch(benchmark::State& state) {
  World world;
  std::string buffer = "bench";
  if (SavePatch(world.ui, buffer, 1) != kPatchSuccess) state.SkipWithError(buffer.c_str());
  for (auto _ : state) {
    buffer = "bench";
    if (LoadPatch(world.ui, buffer) != kPatchSuccess) state.SkipWithError(buffer.c_str());
  }
}
BENCHMARK(BM_LoadPatch)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qav

BENCHMARK_MAIN();
