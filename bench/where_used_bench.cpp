// SPDX-License-Identifier: GPL-2.0-or-later
// x, f and k on the demo game's full tables: the lists of references to an
// item and the search by name, for the items that take the longest (the
// last text string, a frame, a code pointer), a search that finds nothing,
// and every table check (against the untouched tables and the WAD's
// lumps, as k and -check run them). x is to answer within 50 ms; the checks
// well within a frame of the screen (1/70 s).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "demo_game.h"
#include "data/table_checks.h"
#include "pages/find_by_name.h"
#include "pages/where_used.h"
#include "testing/headless_front_end.h"

namespace qav {
namespace {

// The demo game's tables, read from its executable's bytes.
struct World {
  World() : machine(std::make_unique<HeadlessFrontEnd>(), std::make_unique<BufferConsole>()), pages(machine) {
    if (!(pages.tables = GameTables::Allocate(machine.heap, pages.Profile())).Complete()) std::abort();
    SetPageLastItems(pages);
    const std::vector<uint8_t> exe = demo::BuildDemoExe();
    const TableProfile& p = pages.Profile();
    GameTables& t = pages.tables;
    for (const TableSpec& table : kTableCatalogue) {
      const size_t bytes = GameTables::BlockBytes(RecordsInFile(p, table), RecordSize(p, table));
      size_t at = static_cast<size_t>(p.*table.offset);
      for (const TableBlock block : table.blocks) {
        if (block == TableBlock::None) continue;
        std::copy_n(exe.begin() + static_cast<long>(at), bytes, t.Bytes(block));
        at += bytes;
      }
    }
  }
  Machine machine;
  PageContext pages;
};

void BM_WhereUsed(benchmark::State& state, EditorKind page, int item) {
  World world;
  size_t lines = 0;
  for (auto _ : state) {
    const WhereUsedList list = FindWhereUsed(world.pages, page, item);
    lines = list.references.size();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK_CAPTURE(BM_WhereUsed, frame_1, EditorKind::Frame, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WhereUsed, last_frame, EditorKind::Frame, 1203)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WhereUsed, sound_1, EditorKind::Sound, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WhereUsed, sprite_21, EditorKind::Sprite, 21)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WhereUsed, last_text, EditorKind::Text, 784)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WhereUsed, pointer_5, EditorKind::Pointer, 5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WhereUsed, thing_1, EditorKind::Thing, 0)->Unit(benchmark::kMillisecond);

void BM_FindNothing(benchmark::State& state, EditorKind page) {
  World world;
  for (auto _ : state) benchmark::DoNotOptimize(FindNextByName(world.pages, page, 0, "no such name"));
}
BENCHMARK_CAPTURE(BM_FindNothing, text, EditorKind::Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindNothing, frames, EditorKind::Frame)->Unit(benchmark::kMillisecond);

// The names of the demo WAD's lumps, from its directory.
std::vector<std::string> DemoLumpNames() {
  const std::vector<uint8_t> wad = demo::BuildDemoWad();
  const int32_t count = ReadS32(wad.data() + 4), directory = ReadS32(wad.data() + 8);
  std::vector<std::string> names;
  for (int32_t i = 0; i < count; ++i) {
    const char* name = reinterpret_cast<const char*>(wad.data() + directory + 16 * i + 8);
    names.emplace_back(name, strnlen(name, 8));
  }
  return names;
}

void BM_CheckTables(benchmark::State& state) {
  World world;
  World untouched;
  const SpriteLumps lumps(DemoLumpNames());
  size_t findings = 0;
  for (auto _ : state) {
    findings = CheckTables({.profile = world.pages.Profile(),
                            .tables = world.pages.tables,
                            .untouched = &untouched.pages.tables,
                            .lumps = &lumps})
                   .size();
    benchmark::DoNotOptimize(findings);
  }
  state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_CheckTables)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qav

BENCHMARK_MAIN();
