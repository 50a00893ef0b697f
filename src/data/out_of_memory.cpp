// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/game_files.h"

namespace qav {

void OutOfMemoryExit(GameContext& game, const char* where) {
  Machine& machine = game.machine;
  // Once a video mode was selected the report goes onto the screen, in mode
  // 3 in light grey; in the console phase it is plain console output.
  if (machine.vga.ModeEverSet()) machine.SetVideoMode(VideoMode::Text80x25);
  machine.Text().SetAttribute(0x07);
  machine.Printf("Out of memory %s!\n", where);
  machine.Printf("Current coreleft: %lu\n", static_cast<unsigned long>(machine.heap.CoreLeft()));
  if (game.changesPending != 0) {
    machine.Print("Do you want to write all changes to the exe file?  \n");
    const int key = machine.ReadKeyNoEcho();
    // A write that did not reach the file is not reported as written.
    if (IsYes(key) && WriteTables(game)) machine.Print("Changes written.\n\n");
    else machine.Print("Changes not written.\n\n");
  }
  machine.Print("Have a nice day.  Try again later with a bit more memory\n");
  machine.Print("free...\n");
  machine.Exit(ExitStatus::OutOfMemory);
}

}  // namespace qav
