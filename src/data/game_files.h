// SPDX-License-Identifier: GPL-2.0-or-later
// Finding and opening the three game files, creating the edit copy, and
// moving the tables between an open executable and GameTables.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "data/game_context.h"

namespace qav {

constexpr const char* kDefaultWadName = "heretic.wad";
constexpr const char* kDefaultExeName = "heretic.exe";
constexpr const char* kDefaultEditName = "qavedits.exe";

// A "yes" answer to a console question: 'y' or 'Y'.
inline bool IsYes(int key) { return key == 'y' || key == 'Y'; }

// Prints "Checking %s for %s...  " and "found!\n" / "not found!\n".
// Returns 0 and stores the path into `settings_path` when opened; -1 if not;
// -2 for a name that is there but cannot be opened in `mode` (said so).
int TryOpenGameFile(GameContext& game, std::string& settings_path, const std::string& directory,
                    const char* default_name, const char* mode, std::unique_ptr<DosFile>& stream);

// What GetFiles leaves to the program shell: the text printed when the WAD
// or the game executable is missing (the command-line syntax), and the
// question asked before the edit copy is made (true: make it).
struct GetFilesPrompts {
  std::function<void()> gameFileMissing;
  std::function<bool()> makeEditCopy;
};

// Opens the WAD, the game executable and the edit copy (creating the copy
// after asking, when there is none under its name). 0 when all three are open; -1 after a message. A copy that
// could not be made completely is removed again; an edit copy that is the
// game executable or the WAD itself is refused.
int GetFiles(GameContext& game, const std::string& directory, const GetFilesPrompts& prompts);

// Why the tables cannot be moved between GameTables and `file` (named
// `name` in the text): empty when every table lies inside it. `configured`
// tells whether the table outside lies at an offset qav.ini moved it to
// (the text then names the key) or at its own offset (the file is short).
struct TablesOutside {
  std::string text;
  bool configured = false;
  explicit operator bool() const { return !text.empty(); }
};
TablesOutside FindTableOutside(GameContext& game, DosFile& file, const std::string& name);

// Reads every table from `file` at the profile's offsets. The tables change
// only when every one was read whole: false, with the tables as they were,
// when a table does not lie wholly inside the file or a read failed or came
// back short (`status`, when given, then has the file's failure). Never
// touches the clipboard thing. The first form reads into the tables being
// edited, the second into a set of the game's profile of its own.
bool ReadTables(GameContext& game, DosFile& file, Status* status = nullptr);
bool ReadTables(GameContext& game, DosFile& file, GameTables& into, Status* status = nullptr);

// Writes every table into the edit copy. Returns true when every seek and
// write succeeded (and the data reached the file). Nothing is written when
// a table would not lie wholly inside the edit copy: a write there would
// make the file longer; nor when another file has taken the edit copy's
// name since it was opened. On a failure `*why` is the message to show:
// "Error writing NAME!" with the system's reason (FailureText), or that
// another file has the name. On success it is empty, or a warning to show
// on the line after the success message (PermissionsNotKept).
bool WriteTables(GameContext& game, std::string* why = nullptr);

// The one exit for a failed heap allocation: prints the report in text mode
// 3, offers to write pending changes, ends with exit code 1.
[[noreturn]] void OutOfMemoryExit(GameContext& game, const char* where);

}  // namespace qav
