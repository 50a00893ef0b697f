// SPDX-License-Identifier: GPL-2.0-or-later
// x and f on the demo game's full tables: the lists of references to an
// item and the search by name, for the items that take the longest (the
// last text string, a frame, a code pointer) and a search that finds
// nothing. x is to answer within 50 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "demo_game.h"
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
      for (uint8_t* GameTables::*block : table.blocks) {
        if (block == nullptr) continue;
        std::copy_n(exe.begin() + static_cast<long>(at), bytes, t.*block);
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

}  // namespace
}  // namespace qav

BENCHMARK_MAIN();
