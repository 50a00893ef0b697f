// SPDX-License-Identifier: GPL-2.0-or-later
// Patch files from anyone: LoadPatch applied to tables read from the demo
// executable. Must never crash or touch memory outside the tables: the
// tables share one emulated heap, so the sanitizers cannot see a store that
// runs past a table; the zero bytes that round each table up to whole
// 16-byte paragraphs can, and are checked after every input, as is the
// heap's free space (the line buffer must be given back).
#include <cstring>
#include <vector>

#include "data/game_files.h"
#include "fuzz_support.h"
#include "app/patch_reports.h"
#include "patch/patch_file.h"

using namespace qav;

namespace {
struct Fixture {
  Fixture() : ui(rig.machine) {
    fuzz::WorkDirectory();
    ui.startDirectory = ui.machine.dos.GetCurrentDirectory();
    if (!(ui.tables = GameTables::Allocate(ui.machine.heap, ui.Profile())).Complete()) std::abort();
    ui.files.gameExe = DosFile::Open("heretic.exe", "rb");
    if (!ui.files.gameExe) std::abort();
    ReadTables(ui, *ui.files.gameExe);
    const auto sizes = GameTables::BlockSizes(ui.Profile());
    const auto blocks = ui.tables.Blocks();
    for (size_t i = 0; i < sizes.size(); ++i) pristine.emplace_back(blocks[i], blocks[i] + sizes[i]);
    core_left = ui.machine.heap.CoreLeft();
  }
  // Aborts when a byte between a table's end and its paragraph's end is set.
  void CheckPadding() {
    const auto sizes = GameTables::BlockSizes(ui.Profile());
    const auto blocks = ui.tables.Blocks();
    for (size_t i = 0; i < sizes.size(); ++i)
      for (uint32_t k = sizes[i]; k % 16 != 0; ++k)
        if (blocks[i][k] != 0) std::abort();
    if (ui.machine.heap.CoreLeft() != core_left) std::abort();
  }
  fuzz::Rig rig;
  UiContext ui;
  std::vector<std::vector<uint8_t>> pristine;
  uint32_t core_left = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture f;
  const auto blocks = f.ui.tables.Blocks();
  for (size_t i = 0; i < blocks.size(); ++i) std::memcpy(blocks[i], f.pristine[i].data(), f.pristine[i].size());
  fuzz::WriteBytes("fuzz.qav", data, size);
  std::string name = "fuzz.qav";
  LoadPatch(f.ui, name, MessageWindowReports(f.ui));
  f.CheckPadding();
  f.rig.console->output.clear();
  return 0;
}
