// SavePatch and LoadPatch on the demo game with every record of every table
// changed: the largest patch the tables can give.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "changed_tables.h"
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
    bench::ChangeEveryRecord(ui.tables, ui.Profile(), bench::Change::EveryField);
  }
  ~World() {
    ui.tables.Release(machine.heap);
    ui.files.CloseAll();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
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
