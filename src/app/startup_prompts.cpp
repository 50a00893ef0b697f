// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/startup_prompts.h"

namespace qav {

// Reached by three routes: a help word, handled in RunQav before any file is looked for; a word
// StartUp cannot parse; and the first callback of StartUpPrompts. It only prints, so the caller
// sets the exit status. The text is written by hand, so an option added to StartUp's loop must be
// added here too.
void PrintUsage(GameContext& game) {
  Machine& machine = game.machine;
  machine.Print("\n  Here is the proper command line syntax for QAV:\n\n");
  machine.Print("\tqav [path] [-reload] [-load <patch1> <patch2> ...] [-save <patch>] [-check]\n");
  machine.Print("\t    [-wad <pwad>] [-file <pwad> ...] [-diff <patchA> <patchB>]\n\n");
  machine.Print("  path             specify a different directory for all of your\n");
  machine.Print("                   necessary Heretic files, like the exe and WAD\n");
  machine.Print("  -reload          restore the hacked exe to the same data as the\n");
  machine.Print("                   original exe\n");
  machine.Print("  -load patch(es)  loads several patch files into the exe\n");
  machine.Print("  -save patch      save any changes to a patch file\n");
  machine.Print("  -wad pwad        save the changes as a PWAD's HEHACKED lump\n");
  machine.Print("  -file pwad(s)    the mod's PWADs, for viewing frames and sounds\n");
  machine.Print("  -check           check the tables for values the game stops on\n");
  machine.Print("  -diff A B        list the fields where patches A and B differ\n");
}

// Both callbacks hold game by reference, so the context must outlive the returned object. StartUp
// and RunGame each build one just for their GetFiles call.
GetFilesPrompts StartUpPrompts(GameContext& game) {
  return {
      [&game] { PrintUsage(game); },
      [&game] {
        Machine& machine = game.machine;
        machine.Print("\nCannot find the backup exe file to edit.  QAV will create a\n");
        machine.Print("copy of your Heretic exe file and edit the copy rather than\n");
        machine.Print("the main exe file itself.  Do you want to do this?  \n");
        // One unechoed key decides.
        if (IsYes(machine.ReadKeyNoEcho())) return true;
        // The run ends here; a key that was not y must not end it unexplained.
        machine.Print("No edit copy was made, so there is nothing to edit (answer y to make it).\n");
        // At start-up this refusal ends in GameFiles; after a game run, in GameFilesLost, where
        // RunQav still saves the unwritten changes.
        return false;
      },
  };
}

}  // namespace qav
