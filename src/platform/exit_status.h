// SPDX-License-Identifier: GPL-2.0-or-later
// The program's exit statuses. The README's exit-status table lists the
// same values; a script tells from them what went wrong.
#pragma once

namespace qav {

enum class ExitStatus : int {
  // Everything asked for was done; also an interactive session that ended
  // with Esc.
  Success = 0,
  // A heap block could not be had (the out-of-memory exit, the Sound
  // Blaster's DMA block).
  OutOfMemory = 1,
  // The game files could not be opened again after the game was run.
  GameFilesLost = 1,
  // An option word that is not understood, or -load / -save without a name.
  CommandLine = 2,
  // A game file is missing, refused or unusable: not found, the edit copy
  // not created, an unknown size not accepted, a file shorter than its
  // tables or a table offset outside it, the edit copy being the game
  // executable or the WAD, the edit copy in use by another QAV.
  GameFiles = 3,
  // A patch could not be read, or it had errors.
  PatchErrors = 4,
  // A write failed (the edit copy or a patch file), or a patch file was not
  // written because overwriting it was declined or it would have replaced a
  // game file.
  WriteFailed = 5,
  // The editor's screen cannot be shown: no window (no display, no font)
  // and no terminal to fall back on, or the front end named by QAV_UI
  // cannot open.
  NoFrontEnd = 6,
  // -check found warnings in the tables, and no errors (findings the
  // untouched executable has too do not count).
  CheckWarnings = 7,
  // -check found errors in the tables.
  CheckErrors = 8,
  // -diff: the two patches set some field differently.
  PatchesDiffer = 9,
};

// A program ended by signal n exits with this plus n, as a shell reports it.
constexpr int kSignalExitBase = 128;

constexpr int ExitCode(ExitStatus status) { return static_cast<int>(status); }

}  // namespace qav
