// SPDX-License-Identifier: GPL-2.0-or-later
// The editor phase: the 80 x 50 screen with its frame, the Thing page, the
// About box, then the main loop until the user quits, and the farewell on
// the 80 x 25 screen.
#include "app/qav.h"
#include "pages/page_framework.h"
#include "pages/value_marks.h"
#include "ui/input.h"
#include "ui/popups.h"
#include "ui/screen.h"

namespace qav {

void RunEditor(Qav& qav) {
  SelectEditorTextMode(qav);
  HideCursor(qav);
  qav.editorScreenUp = true;
  DrawScreenFrame(qav, kMenuBarLabels);
  // Without a mouse driver the editor works with the keyboard alone.
  MouseStart(qav);

  // redrawLevel is still 3 here, so the page draws its box and headings.
  Page(EditorKind::Thing).paint(qav);
  // The first screen is no main-loop pass: its marks are painted here, or
  // an edit copy's changes stood unmarked until something repainted them.
  PaintMarks(qav);
  qav.redrawLevel = 0;
  About(qav);

  qav.undoHistory.Start(qav.tables, qav.Profile(), qav.changesPending != 0);

  int16_t result = 0;
  while (result == 0) result = MainLoopPass(qav);

  if (result == 1) {
    MouseStop(qav);
    SelectTextMode3(qav);
    SetTextAttribute(qav, 0x07);
    qav.machine.Text().GotoXY(1, 1);
    qav.machine.Print("Exiting...\n");
    qav.machine.Print("Bye!\n");
  }
  qav.editorScreenUp = false;
}

}  // namespace qav
