// SPDX-License-Identifier: GPL-2.0-or-later
// The patch writer and reader per line, on the demo game: SavePatch and
// LoadPatch with every record of every table changed (in every field, and
// in one field each), LoadPatch of generated patches from a thousand to a
// million lines (the time must grow no faster than the lines), and the
// line reader alone. Items are lines of patch text.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "changed_tables.h"
#include "data/game_files.h"
#include "demo_game.h"
#include "patch/patch_file.h"
#include "testing/headless_front_end.h"

namespace qav {
namespace {

// The demo game in a temporary directory, its tables read.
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
    if (!game.files.gameExe || !(game.tables = GameTables::Allocate(machine.heap, game.Profile())).Complete()) std::abort();
    ReadTables(game, *game.files.gameExe);
  }
  ~World() {
    game.tables = GameTables();
    game.files.CloseAll();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  std::string File(const std::string& name) const { return dir + "/" + name; }
  int64_t Lines(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    return std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
  }

  std::string dir;
  Machine machine;
  GameContext game;
};

AfterReport GoOn(const std::string&) { return AfterReport::GoOn; }

bench::Change ChangeOf(const benchmark::State& state) {
  return state.range(0) == 0 ? bench::Change::EveryField : bench::Change::OneFieldEach;
}

void BM_SavePatch(benchmark::State& state) {
  World world;
  bench::ChangeEveryRecord(world.game.tables, world.game.Profile(), ChangeOf(state));
  for (auto _ : state) {
    std::string buffer = "bench";
    if (SavePatch(world.game, buffer, 1) != kPatchSuccess) state.SkipWithError(buffer.c_str());
  }
  const int64_t lines = world.Lines("bench.qav");
  state.SetItemsProcessed(state.iterations() * lines);
  state.counters["lines"] = static_cast<double>(lines);
}
// 0: every field of every record changed; 1: one field of every record.
BENCHMARK(BM_SavePatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadPatch(benchmark::State& state) {
  World world;
  bench::ChangeEveryRecord(world.game.tables, world.game.Profile(), ChangeOf(state));
  std::string buffer = "bench";
  if (SavePatch(world.game, buffer, 1) != kPatchSuccess) state.SkipWithError(buffer.c_str());
  for (auto _ : state) {
    buffer = "bench";
    if (LoadPatch(world.game, buffer, GoOn) != kPatchSuccess) state.SkipWithError(buffer.c_str());
  }
  const int64_t lines = world.Lines("bench.qav");
  state.SetItemsProcessed(state.iterations() * lines);
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_LoadPatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A patch of `lines` lines: Thing, Frame and Pointer blocks with all their
// fields in turn, as a long hand-made patch might be.
void WriteLongPatch(const std::string& path, int64_t lines) {
  std::string text = "Patch File for QAV v1.0\r\n";
  int64_t n = 1;
  for (int64_t block = 0; n < lines; ++block) {
    const TableSpec& table = Table(block % 3 == 0 ? TableId::Thing : block % 3 == 1 ? TableId::Frame : TableId::Pointer);
    const int64_t count = table.name == "Thing" ? 159 : table.name == "Frame" ? 1204 : 401;
    text += std::string(table.name) + " " + std::to_string(block % count + table.firstPatchNumber) + "\r\n";
    ++n;
    for (size_t f = 0; f < table.fields.size() && n < lines; ++f, ++n)
      text += std::string(table.fields[f].name) + " = " + std::to_string((block * 7 + static_cast<int64_t>(f)) % 200) + "\r\n";
  }
  std::ofstream(path, std::ios::binary) << text;
}

void BM_LoadPatchLines(benchmark::State& state) {
  World world;
  WriteLongPatch(world.File("long.qav"), state.range(0));
  for (auto _ : state) {
    std::string buffer = "long";
    if (LoadPatch(world.game, buffer, GoOn) != kPatchSuccess) state.SkipWithError(buffer.c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadPatchLines)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// ReadLine and SplitLine alone, over the same million-line patch.
void BM_ReadAndSplitLines(benchmark::State& state) {
  World world;
  WriteLongPatch(world.File("long.qav"), state.range(0));
  for (auto _ : state) {
    auto file = DosFile::Open(world.File("long.qav"), "rb");
    LineInput input(*file);
    std::string_view line, name, value;
    int64_t number = 0;
    int64_t assignments = 0;
    while (ReadLine(line, 120, number, input) == 1)
      assignments += SplitLine(line, name, value) == SplitResult::Assignment;
    benchmark::DoNotOptimize(assignments);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadAndSplitLines)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qav

BENCHMARK_MAIN();
