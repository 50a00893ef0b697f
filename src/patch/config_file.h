// SPDX-License-Identifier: GPL-2.0-or-later
// qav.ini: the game's files and directories, the game's parameters, the
// patch directory, an accepted executable size, the table offsets and the
// Sound Blaster settings.
#pragma once

#include "data/game_context.h"

namespace qav {

// Reads "qav.ini" from the current directory into the Settings and the
// profile; prints its messages on the console. False when the file is
// there but could not be read to its end (said so): the run then ends.
bool ReadIni(GameContext& game);

}  // namespace qav
