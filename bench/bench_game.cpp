// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the demo game into a directory with an edit copy that differs from
// heretic.exe, for the whole-program timings of scripts/bench:
//   bench_game DIR all-records   every record of every table changed (one
//                                field each) and every text string
//   bench_game DIR one-field     thing 51's Hit points set to 4242
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "changed_tables.h"
#include "data/game_files.h"
#include "demo_game.h"

namespace qav {
namespace {

// The tables are moved without a screen.
class NoFrontEnd : public FrontEnd {
 public:
  bool Open(const DisplaySource&, EventSink&, std::string*) override { return true; }
  void Wait(const DisplaySource&, EventSink&, int) override {}
  void Close(const DisplaySource&, HostConsole&) override {}
};

int Run(const std::string& dir, const std::string& change) {
  std::string error;
  if (!demo::WriteDemoGame(dir, &error)) {
    std::fprintf(stderr, "bench_game: %s\n", error.c_str());
    return 1;
  }
  std::error_code copy_error;
  std::filesystem::copy_file(dir + "/heretic.exe", dir + "/qavedits.exe",
                             std::filesystem::copy_options::overwrite_existing, copy_error);
  if (copy_error) {
    std::fprintf(stderr, "bench_game: %s\n", copy_error.message().c_str());
    return 1;
  }
  Machine machine(std::make_unique<NoFrontEnd>());
  GameContext game(machine);
  game.files.editExe = DosFile::Open(dir + "/qavedits.exe", "r+b");
  if (!game.files.editExe || !(game.tables = GameTables::Allocate(machine.heap, game.Profile())).Complete()) {
    std::fprintf(stderr, "bench_game: cannot open %s/qavedits.exe\n", dir.c_str());
    return 1;
  }
  ReadTables(game, *game.files.editExe);
  if (change == "all-records") {
    bench::ChangeEveryRecord(game.tables, game.Profile(), bench::Change::OneFieldEach);
  } else {
    game.tables.Thing(50).SetField(thing_field::HitPoints, 4242);
  }
  const bool written = WriteTables(game);
  game.tables = GameTables();
  game.files.CloseAll();
  if (!written) {
    std::fprintf(stderr, "bench_game: writing %s/qavedits.exe failed\n", dir.c_str());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace qav

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[2], "all-records") != 0 && std::strcmp(argv[2], "one-field") != 0)) {
    std::fprintf(stderr, "usage: bench_game DIR all-records|one-field\n");
    return 2;
  }
  return qav::Run(argv[1], argv[2]);
}
