// The main loop pass, the cursor bar and every keyboard command of the
// editor.
#include <cctype>
#include <string>

#include "app/patch_reports.h"
#include "app/qav.h"
#include "data/game_files.h"
#include "data/name_lookup.h"
#include "media/media.h"
#include "pages/pages.h"
#include "patch/patch_file.h"
#include "ui/input.h"
#include "ui/message_window.h"
#include "ui/popups.h"
#include "ui/screen.h"

namespace qav {

namespace {

constexpr uint8_t kCursorBarAttr = 0x2E;

bool IsListPage(EditorKind page) { return PageLayout[static_cast<size_t>(PageIndex(page))].isList != 0; }

// The largest item index of the page.
int16_t LastIndex(const PageView& v) { return static_cast<int16_t>(v.last - v.first); }

// Record values used for Space and j: their low 16 bits, signed.
int16_t Low16(int32_t value) { return static_cast<int16_t>(value); }

bool IsSoundField(int field) { return ThingSectionOf(field) == 1; }
bool IsFrameField(int field) { return ThingSectionOf(field) == 2; }

WeaponRecord CurrentWeapon(Qav& qav) { return qav.tables.Weapon(qav.View(EditorKind::Weapon).current); }
FrameRecord CurrentFrame(Qav& qav) { return qav.tables.Frame(qav.View(EditorKind::Frame).current); }

// Space: view or play what the current field shows.
void ViewCurrentField(Qav& qav) {
  PageView& v = qav.CurrentView();
  switch (qav.currentPage) {
    case EditorKind::Thing:
      if (IsFrameField(v.field)) ShowFrameAndRepaint(qav, Low16(ThingPageFieldValue(qav, v.field)));
      else if (IsSoundField(v.field)) PlaySoundNumber(qav, Low16(ThingPageFieldValue(qav, v.field)));
      break;
    case EditorKind::Frame:
      if (v.field == 4) ShowFrameAndRepaint(qav, Low16(CurrentFrame(qav).Field(frame_field::NextFrame)));
      else ShowFrameAndRepaint(qav, v.current);
      break;
    case EditorKind::Weapon:
      if (v.field >= 4 && v.field <= 8) ShowFrameAndRepaint(qav, Low16(CurrentWeapon(qav).Field(v.field - 3)));
      break;
    case EditorKind::Sound:
      PlaySoundNumber(qav, v.current + 1);
      break;
    case EditorKind::Text:
      Inputtext(qav, 1, v.current);
      break;
    default:
      break;
  }
}

// Makes item `index` current on `target` and shows that page. An index that
// is no item of the target (a frame field holding -1, a number beyond the
// table) does nothing, so every page's current item stays in range.
void JumpTo(Qav& qav, EditorKind target, int index) {
  PageView& t = qav.View(target);
  if (index < 0 || index > LastIndex(t)) return;
  t.current = static_cast<int16_t>(index);
  SwitchPage(qav, target);
}

// j: jump to the item the current field refers to.
void JumpFromCurrentField(Qav& qav) {
  PageView& v = qav.CurrentView();
  switch (qav.currentPage) {
    case EditorKind::Thing:
      if (IsFrameField(v.field)) {
        JumpTo(qav, EditorKind::Frame, Low16(ThingPageFieldValue(qav, v.field)));
      } else if (IsSoundField(v.field)) {
        const int16_t sound = Low16(ThingPageFieldValue(qav, v.field));
        if (sound != 0) JumpTo(qav, EditorKind::Sound, sound - 1);
      }
      break;
    case EditorKind::Frame:
      if (v.field == 1 || v.field == 2) {
        JumpTo(qav, EditorKind::Sprite, Low16(CurrentFrame(qav).Field(frame_field::SpriteNumber)));
      } else if (v.field == 4) {
        const int16_t next = Low16(CurrentFrame(qav).Field(frame_field::NextFrame));
        JumpTo(qav, EditorKind::Frame, next);
      }
      break;
    case EditorKind::Weapon:
      if (v.field >= 4 && v.field <= 8) JumpTo(qav, EditorKind::Frame, Low16(CurrentWeapon(qav).Field(v.field - 3)));
      break;
    case EditorKind::Sprite:
      if (v.field == 1) {
        const int16_t offset = Low16(qav.tables.Sprite(v.current));
        JumpTo(qav, EditorKind::Text, TextStringIndex(qav, offset));
      }
      break;
    case EditorKind::ThingList:
      JumpTo(qav, EditorKind::Thing, v.current);
      break;
    default:
      break;
  }
}

void MoveUp(Qav& qav) {
  PageView& v = qav.CurrentView();
  if (qav.currentPage == EditorKind::Thing) {
    const ThingSection& s = ThingSections[static_cast<size_t>(ThingSectionOf(v.field))];
    v.field = static_cast<int16_t>(v.field <= s.firstField ? s.lastField : v.field - 1);
  } else if (qav.currentPage == EditorKind::Weapon) {
    v.field = static_cast<int16_t>(v.field <= 1 ? 8 : v.field - 1);
  } else {
    if (v.current > 0) --v.current;
    if (v.top > v.current) {
      --v.top;
      qav.redrawLevel = 2;
    }
  }
}

void MoveDown(Qav& qav) {
  PageView& v = qav.CurrentView();
  if (qav.currentPage == EditorKind::Thing) {
    const ThingSection& s = ThingSections[static_cast<size_t>(ThingSectionOf(v.field))];
    v.field = static_cast<int16_t>(v.field >= s.lastField ? s.firstField : v.field + 1);
  } else if (qav.currentPage == EditorKind::Weapon) {
    v.field = static_cast<int16_t>(v.field >= 8 ? 1 : v.field + 1);
  } else {
    if (v.current < LastIndex(v)) ++v.current;
    if (v.top + kListRowCount - 1 < v.current) {
      ++v.top;
      qav.redrawLevel = 2;
    }
  }
}

void MoveLeft(Qav& qav) {
  PageView& v = qav.CurrentView();
  if (qav.currentPage == EditorKind::Thing) {
    const int group = ThingSectionOf(v.field);
    const int previous = group == 0 ? 4 : group - 1;
    v.field = ThingSections[static_cast<size_t>(previous)].firstField;
  } else if (IsListPage(qav.currentPage)) {
    const int count = ListFieldCounts[static_cast<size_t>(PageIndex(qav.currentPage))];
    v.field = static_cast<int16_t>(v.field > 1 ? v.field - 1 : count);
  }
}

void MoveRight(Qav& qav) {
  PageView& v = qav.CurrentView();
  if (qav.currentPage == EditorKind::Thing) {
    const int group = ThingSectionOf(v.field);
    const int next = group == 4 ? 0 : group + 1;
    v.field = ThingSections[static_cast<size_t>(next)].firstField;
  } else if (IsListPage(qav.currentPage)) {
    const int count = ListFieldCounts[static_cast<size_t>(PageIndex(qav.currentPage))];
    v.field = static_cast<int16_t>(v.field < count ? v.field + 1 : 1);
  }
}

}  // namespace

void PageUp(Qav& qav) {
  PageView& v = qav.CurrentView();
  if (!IsListPage(qav.currentPage)) {
    if (v.current > 0) {
      --v.current;
      qav.redrawLevel = 2;
    }
    return;
  }
  qav.redrawLevel = v.current == 0 ? 0 : 2;
  v.current = static_cast<int16_t>(v.current >= kListRowCount ? v.current - kListRowCount : 0);
  v.top = static_cast<int16_t>(v.top >= kListRowCount ? v.top - kListRowCount : 0);
}

void PageDown(Qav& qav) {
  PageView& v = qav.CurrentView();
  const int16_t m = LastIndex(v);
  if (!IsListPage(qav.currentPage)) {
    if (v.current < m) {
      ++v.current;
      qav.redrawLevel = 2;
    }
    return;
  }
  qav.redrawLevel = v.current == m ? 0 : 2;
  v.current = static_cast<int16_t>(v.current > m - kListRowCount ? m : v.current + kListRowCount);
  v.top = static_cast<int16_t>(v.top > m - 2 * kListRowCount ? m - (kListRowCount - 1) : v.top + kListRowCount);
}

namespace {

void ExtendedKey(Qav& qav, uint8_t scan_code) {
  PaintCursorBar(qav, kPageAttr);
  PageView& v = qav.CurrentView();
  switch (scan_code) {
    case scan::F1:
      Help(qav);
      break;
    case scan::F2: case scan::F3: case scan::F4: case scan::F5:
    case scan::F6: case scan::F7: case scan::F8: case scan::F9:
      SwitchPage(qav, static_cast<EditorKind>(scan_code - scan::F2));
      break;
    case scan::Home:
      if (v.current != 0) {
        v.current = 0;
        qav.redrawLevel = 2;
      }
      v.top = 0;
      break;
    case scan::End: {
      const int16_t m = LastIndex(v);
      if (v.current != m) {
        v.current = m;
        qav.redrawLevel = 2;
      }
      v.top = static_cast<int16_t>(m - (kListRowCount - 1));
      break;
    }
    case scan::Up:
      MoveUp(qav);
      break;
    case scan::Down:
      MoveDown(qav);
      break;
    case scan::Left:
      MoveLeft(qav);
      break;
    case scan::Right:
      MoveRight(qav);
      break;
    case scan::PgUp:
      PageUp(qav);
      break;
    case scan::PgDn:
      PageDown(qav);
      break;
    default:
      break;
  }
}

void LoadPatchCommand(Qav& qav) {
  std::string name;
  if (InputWindow(qav, name, "Enter patch file to load:", InputMode::Text, 70, 0) == -1) return;
  const int16_t attribute = LoadPatch(qav, name, MessageWindowReports(qav));
  Printwindow(qav, name, static_cast<uint8_t>(attribute));
  qav.redrawLevel = 2;
  // Even a failed load may have applied the lines before the fault.
  qav.changesPending = 1;
}

void SavePatchCommand(Qav& qav) {
  std::string name;
  if (InputWindow(qav, name, "Enter save patch filename:", InputMode::Text, 70, 0) == -1) return;
  int16_t attribute = SavePatch(qav, name, 0);
  if (attribute == -1) {
    std::string answer;
    const int16_t asked = InputWindow(qav, answer, "File exists! Overwrite?", InputMode::YesNo, 1, 0);
    if (asked != -1 && !answer.empty() && std::tolower(static_cast<unsigned char>(answer[0])) == 'y') {
      attribute = SavePatch(qav, name, 1);
    } else {
      name = "Write canceled.";
      attribute = kNoticeAttr;
    }
  }
  Printwindow(qav, name, static_cast<uint8_t>(attribute));
}

void WriteCommand(Qav& qav) {
  if (qav.changesPending == 0) {
    Printwindow(qav, "No changes made!", kNoticeAttr);
    return;
  }
  if (!WriteTables(qav)) {
    // The edit copy does not hold the tables: the changes stay pending.
    Printwindow(qav, "Error writing " + qav.settings.editname + "!", kErrorAttr);
    return;
  }
  Printwindow(qav, "Changed data written to exe.", kNoticeAttr);
  qav.changesPending = 0;
}

// u and z. A file that does not hold every table (a short game executable)
// is refused before anything is read: the tables and changesPending stay.
void ReloadCommand(Qav& qav, DosFile* file, const std::string& name, const char* message, int16_t pending) {
  if (file != nullptr) {
    if (const TablesOutside outside = FindTableOutside(qav, *file, name)) {
      Printwindow(qav, outside.text, kErrorAttr);
      return;
    }
    if (!ReadTables(qav, *file)) {
      // Part of the tables may have been read: they no longer match the file.
      Printwindow(qav, "Error reading " + name + ".", kErrorAttr);
      qav.changesPending = 1;
      qav.redrawLevel = 2;
      return;
    }
  }
  Printwindow(qav, message, kNoticeAttr);
  qav.changesPending = pending;
  qav.redrawLevel = 2;
}

int16_t CharacterKey(Qav& qav, uint8_t byte) {
  switch (std::tolower(byte)) {
    case key::Enter:
      EditCurrentField(qav);
      break;
    case key::Esc:
      return ConfirmQuit(qav);
    case ' ':
      ViewCurrentField(qav);
      break;
    case 'a':
      About(qav);
      break;
    case 'b':
      qav.showBits2 = qav.showBits2 == 0 ? 1 : 0;
      qav.redrawLevel = 3;
      break;
    case 'c':
      qav.redrawLevel = 2;
      if (CopyObject(qav) != -1) qav.changesPending = 1;
      break;
    case 'g':
      PaintCursorBar(qav, kPageAttr);
      if (qav.currentPage == EditorKind::Thing) {
        PickThing(qav);
      } else if (GoToNumber(qav, 0) != -1) {
        qav.redrawLevel = 2;
      }
      break;
    case 'j':
      PaintCursorBar(qav, kPageAttr);
      JumpFromCurrentField(qav);
      break;
    case 'l':
      LoadPatchCommand(qav);
      break;
    case 'r':
      RunGame(qav);  // a run leaves redrawLevel 3 itself
      break;
    case 's':
      SavePatchCommand(qav);
      break;
    case 'u':
      ReloadCommand(qav, qav.files.editExe.get(), qav.settings.editname, "Heretic exe data reloaded.", 0);
      break;
    case 'w':
      WriteCommand(qav);
      break;
    case 'z':
      ReloadCommand(qav, qav.files.gameExe.get(), qav.settings.normalname, "Original Heretic exe data loaded.",
                    1);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace

int16_t MainLoopPass(Qav& qav) {
  if (qav.redrawLevel != 0) {
    if (qav.redrawLevel == 3) DrawScreenFrame(qav);
    PagePainters[static_cast<size_t>(PageIndex(qav.currentPage))](qav);
    qav.redrawLevel = 0;
  }
  PaintCursorBar(qav, kCursorBarAttr);
  if (PollInput(qav, 0) == 1) return KeyCommand(qav);
  return MouseCommand(qav);
}

void PaintCursorBar(Qav& qav, uint8_t attribute) {
  const PageView& v = qav.CurrentView();
  const PageLayoutEntry& page = PageLayout[static_cast<size_t>(PageIndex(qav.currentPage))];
  const int index = page.firstEntry + v.field - 1;
  if (index < page.firstEntry || index >= page.firstEntry + page.fieldCount) return;
  const FieldLayoutEntry& e = FieldLayout[static_cast<size_t>(index)];
  // Layout rows count from 0, ListScreenRow from 1.
  const int row = page.isList ? ListScreenRow(v.current - v.top) - 1 : e.row;
  for (int column = e.barFirst; column <= e.barLast; ++column) SetCellColor(qav, attribute, column, row);
}

void EditCurrentField(Qav& qav) {
  if (FieldEditors[static_cast<size_t>(PageIndex(qav.currentPage))](qav) == 0) {
    qav.changesPending = 1;
    qav.redrawLevel = 1;
  }
}

void ShowFrameAndRepaint(Qav& qav, int32_t frame_number) {
  if (Showframe(qav, frame_number) != -1) qav.redrawLevel = 3;
}

void PickThing(Qav& qav) {
  const int16_t chosen = PrintGoWindow(qav, [&qav](uint8_t digit) { return GoToNumber(qav, digit); });
  if (chosen != -1) {
    qav.View(EditorKind::Thing).current = chosen;
    qav.redrawLevel = 2;
  }
}

int16_t ConfirmQuit(Qav& qav) {
  if (qav.changesPending == 0) return 1;
  std::string answer;
  if (InputWindow(qav, answer, "You have unwritten changes.  Quit?", InputMode::YesNo, 1, 0) == -1) return 0;
  if (!answer.empty() && std::tolower(static_cast<unsigned char>(answer[0])) == 'n') return 0;
  return 1;
}

int16_t KeyCommand(Qav& qav) {
  Machine& machine = qav.machine;
  const int first = machine.ReadKeyNoEcho();
  if (first < 0) return 0;
  if (first == 0) {
    const int scan_code = machine.ReadKeyNoEcho();
    if (scan_code < 0) return 0;
    ExtendedKey(qav, static_cast<uint8_t>(scan_code));
    return 0;
  }
  return CharacterKey(qav, static_cast<uint8_t>(first));
}

}  // namespace qav
