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
      : machine(std::make_unique<HeadlessFrontEnd>(), std::make_unique<BufferConsole>()), game(machine) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qav-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir = pattern;
    std::string error;
    if (!demo::WriteDemoGame(dir, &error)) std::abort();
    game.startDirectory = dir;
    machine.dos.ChangeDirectory(dir);
    game.files.gameExe = DosFile::Open(dir + "/heretic.exe", "rb");
    if (!game.files.gameExe || !game.tables.Allocate(machine.heap, game.Profile())) std::abort();
    ReadTables(game, *game.files.gameExe);
    bench::ChangeEveryRecord(game.tables, game.Profile(), bench::Change::EveryField);
  }
  ~World() {
    game.tables.Release(machine.heap);
    game.files.CloseAll();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  std::string dir;
  Machine machine;
  GameContext game;
};

void BM_SavePatch(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    std::string buffer = "bench";
    if (SavePatch(world.game, buffer, 1) != kPatchSuccess) state.SkipWithError(buffer.c_str());
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(world.dir + "/bench.qav"));
}
BENCHMARK(BM_SavePatch)->Unit(benchmark::kMillisecond);

void BM_LoadPatch(benchmark::State& state) {
  World world;
  std::string buffer = "bench";
  if (SavePatch(world.game, buffer, 1) != kPatchSuccess) state.SkipWithError(buffer.c_str());
  for (auto _ : state) {
    buffer = "bench";
    // The patch has no bad line: nothing is reported.
    if (LoadPatch(world.game, buffer, [](const std::string&) { return AfterReport::GoOn; }) != kPatchSuccess)
      state.SkipWithError(buffer.c_str());
  }
}
BENCHMARK(BM_LoadPatch)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qav

BENCHMARK_MAIN();
