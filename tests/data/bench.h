// SPDX-License-Identifier: GPL-2.0-or-later
// A machine with a headless front end and a console that answers key reads
// from a string, with the game data layer on it: what the data tests need,
// without the rest of the program.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "data/game_context.h"
#include "testing/headless_front_end.h"

namespace qav::test {

struct Bench {
  explicit Bench(std::string console_keys = {}, uint32_t heap_bytes = FarHeap::kDefaultCapacity)
      : Bench(std::make_unique<BufferConsole>(std::move(console_keys)), heap_bytes) {}
  // With a console of the test's own (one that acts when a key is read).
  Bench(std::unique_ptr<BufferConsole> own_console, uint32_t heap_bytes)
      : console(own_console.get()),
        machine(MakeFront(), std::move(own_console), heap_bytes),
        game(machine) {}
  ~Bench() {
    game.files.CloseAll();
    game.tables = GameTables();
  }

  bool AllocateTables() { return (game.tables = GameTables::Allocate(machine.heap, game.Profile())).Complete(); }
  void PutText(int offset, const char* text) { std::memcpy(game.tables.Text() + offset, text, std::strlen(text)); }

  HeadlessFrontEnd* front = nullptr;
  BufferConsole* console;
  Machine machine;
  GameContext game;

 private:
  std::unique_ptr<HeadlessFrontEnd> MakeFront() {
    auto f = std::make_unique<HeadlessFrontEnd>();
    front = f.get();
    return f;
  }
};

}  // namespace qav::test
