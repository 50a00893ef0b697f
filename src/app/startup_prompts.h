// SPDX-License-Identifier: GPL-2.0-or-later
// The console texts of start-up that ask or explain: the command-line
// syntax and the question before the edit copy is made.
#pragma once

#include "data/game_files.h"

namespace qav {

// Prints the command-line syntax.
void PrintUsage(GameContext& game);

// GetFiles' prompts as the program shows them on the console: the syntax
// when a game file is missing, and the edit-copy question answered by one
// key (y or Y makes the copy).
GetFilesPrompts StartUpPrompts(GameContext& game);

}  // namespace qav
