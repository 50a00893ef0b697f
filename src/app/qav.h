// SPDX-License-Identifier: GPL-2.0-or-later
// The whole program state in one object, and the program's entry points.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/undo_history.h"
#include "pages/page_framework.h"
#include "patch/patch_conflicts.h"
#include "platform/exit_status.h"

namespace qav {

struct Qav : PageContext {
  explicit Qav(Machine& m) : PageContext(m) {}

  // Mouse dispatch state.
  uint32_t lastClickTime = 0;
  int16_t lastRepeatTick = -1;

  // Every change to the tables made in the editor, for Ctrl+Z and Ctrl+Y.
  UndoHistory undoHistory;
  // The text f looked for last, offered by the next f.
  std::string lastFindText;
  // What the patches applied in this run (-load, l) set, for the fields
  // two of them disagree on.
  PatchConflicts patchConflicts;

  // The status the program ends with: that of the first failure of a run.
  ExitStatus exitStatus = ExitStatus::Success;
  void Fail(ExitStatus status) {
    if (exitStatus == ExitStatus::Success) exitStatus = status;
  }
  // The game files could not be opened again after the game ran: the
  // program is ending, and RunQav saves what is unwritten as a rescue patch.
  bool filesLost = false;
};

// Program entry: runs the whole program on `qav` with the argument
// words (args[0] is word 1, the first word after the program name).
// Returns the exit code (ExitStatus); ProgramExit from deeper down is
// caught here.
int RunQav(Qav& qav, const std::vector<std::string>& args);

// The end on a termination signal, after the editor or the batch run was
// left: saves unwritten changes as a rescue patch and returns the message
// for standard error.
std::string SaveOnTermination(Qav& qav, int signal);
// The same when the game files could not be opened again after the game;
// empty when nothing was left unwritten.
std::string SaveOnLostFiles(Qav& qav);

// Every byte of the nine table blocks, to tell whether a command changed them.
std::vector<uint8_t> TableSnapshot(Qav& qav);

// 0: open the editor; -1: end without opening it.
int16_t StartUp(Qav& qav, const std::vector<std::string>& args);
void PrintBanner(GameContext& game);

// The editor phase: 80 x 50 mode, frame, first page, About box, main loop
// until quit, farewell.
void RunEditor(Qav& qav);

// One pass of the main loop: 0 go on, 1 quit.
int16_t MainLoopPass(Qav& qav);
int16_t KeyCommand(Qav& qav);
int16_t MouseCommand(Qav& qav);
int16_t ConfirmQuit(Qav& qav);
void PaintCursorBar(Qav& qav, uint8_t attribute);
// The wheel turned `steps` notches (negative up): a list page scrolls
// kWheelRows rows a notch, a form page steps through its items.
void WheelCommand(Qav& qav, int steps);
// PgUp and PgDn on the current page (the scroll arrows page the same way).
void PageUp(Qav& qav);
void PageDown(Qav& qav);
// What a key and a click both do. The current page's editor on the current
// field; an edit marks the changes pending and repaints the values.
void EditCurrentField(Qav& qav);
// Shows a frame's picture; the viewer leaves the screen blank, so the whole
// screen is rebuilt after it.
void ShowFrameAndRepaint(Qav& qav, int32_t frame_number);
// Shows the frame or plays the sound a field refers to (by the value's low
// 16 bits); false for a reference to anything else.
bool ViewReference(Qav& qav, const FieldReference& reference);
// Views item `index` of a kind: shows a frame, plays a sound, shows a text
// string in the text popup; other kinds have no view.
void ViewItem(Qav& qav, ItemKind kind, int index);
// g: on the Thing page the thing picker, elsewhere a typed item number.
void GoToCommand(Qav& qav);
// The thing picker: the chosen thing becomes the Thing page's current item.
void PickThing(Qav& qav);

// After each command of the main loop: what it changed in the tables
// becomes one step of the undo history.
void RecordChanges(Qav& qav);
// Ctrl+Z and Ctrl+Y: the last step taken back or done again, and its
// record shown on its page; a message when there is none.
void UndoCommand(Qav& qav);
void RedoCommand(Qav& qav);

// r: runs the edit copy of the game. 0 ran (redrawLevel 3); -1 the
// directory change failed.
int16_t RunGame(Qav& qav);

}  // namespace qav
