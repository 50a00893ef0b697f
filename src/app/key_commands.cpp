// SPDX-License-Identifier: GPL-2.0-or-later
// The main loop pass, the cursor bar and every keyboard command of the
// editor.
#include <cctype>
#include <optional>
#include <string>

#include "app/patch_reports.h"
#include "app/qav.h"
#include "data/game_files.h"
#include "data/name_lookup.h"
#include "media/media.h"
#include "pages/find_by_name.h"
#include "pages/pages.h"
#include "pages/where_used.h"
#include "patch/patch_file.h"
#include "ui/input.h"
#include "ui/message_window.h"
#include "ui/popups.h"
#include "ui/screen.h"

namespace qav {

namespace {

constexpr uint8_t kCursorBarAttr = 0x2E;
constexpr uint8_t kCtrlY = 25, kCtrlZ = 26;

// The largest item index of the page.
int16_t LastIndex(const PageView& v) { return static_cast<int16_t>(v.last - v.first); }

// Record values used for Space and j: their low 16 bits, signed.
int16_t Low16(int32_t value) { return static_cast<int16_t>(value); }

// Space: the frame or sound the current field refers to; any other field
// views the page's own item, where that is a frame, a sound or a text string.
void ViewCurrentField(Qav& qav) {
  const PageView& v = qav.CurrentView();
  const std::optional<FieldReference> ref = ReferenceOf(qav, qav.currentPage, v.current, v.field);
  if (ref && ViewReference(qav, *ref)) return;
  ViewItem(qav, Page(qav.currentPage).items, v.current);
}

// j: to the item the current field refers to; from a field that refers to
// nothing, to the page's own item on the page that shows it (the Thing List
// page's thing on the Thing page).
void JumpFromCurrentField(Qav& qav) {
  const PageView& v = qav.CurrentView();
  if (const std::optional<FieldReference> ref = ReferenceOf(qav, qav.currentPage, v.current, v.field)) {
    // A frame's action pointer is a code address, not an item number; j
    // leaves it (x lists the pointer that has it).
    if (ref->kind != ItemKind::CodePointer) GoToItem(qav, HomePage(ref->kind), ReferencedIndex(qav, *ref));
    return;
  }
  const EditorKind home = HomePage(Page(qav.currentPage).items);
  if (home != qav.currentPage) GoToItem(qav, home, v.current);
}

// The current field's group on a form page; the cursor keys keep to it.
const FieldGroup* GroupOf(const PageDeclaration& page, int field) {
  for (const FieldGroup& g : page.groups)
    if (field >= g.firstField && field <= g.lastField) return &g;
  return page.groups.empty() ? nullptr : &page.groups.front();
}

// Up and Down on a form page: the previous or next field of the group,
// wrapping at its ends.
void MoveInGroup(Qav& qav, int step) {
  PageView& v = qav.CurrentView();
  const FieldGroup* g = GroupOf(Page(qav.currentPage), v.field);
  if (g == nullptr) return;
  int field = v.field + step;
  if (v.field <= g->firstField && step < 0) field = g->lastField;
  if (v.field >= g->lastField && step > 0) field = g->firstField;
  v.field = static_cast<int16_t>(field);
}

// Left and Right on a form page: the first field of the previous or next
// group, wrapping; a page of one group has nowhere to go.
void MoveToGroup(Qav& qav, int step) {
  PageView& v = qav.CurrentView();
  const PageDeclaration& page = Page(qav.currentPage);
  const int count = static_cast<int>(page.groups.size());
  if (count < 2) return;
  const int g = static_cast<int>(GroupOf(page, v.field) - page.groups.data());
  v.field = page.groups[static_cast<size_t>((g + step + count) % count)].firstField;
}

void MoveUp(Qav& qav) {
  PageView& v = qav.CurrentView();
  if (!IsListPage(qav.currentPage)) {
    MoveInGroup(qav, -1);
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
  if (!IsListPage(qav.currentPage)) {
    MoveInGroup(qav, 1);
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
  if (!IsListPage(qav.currentPage)) {
    MoveToGroup(qav, -1);
  } else {
    const int count = ListFieldCounts[static_cast<size_t>(PageIndex(qav.currentPage))];
    v.field = static_cast<int16_t>(v.field > 1 ? v.field - 1 : count);
  }
}

void MoveRight(Qav& qav) {
  PageView& v = qav.CurrentView();
  if (!IsListPage(qav.currentPage)) {
    MoveToGroup(qav, 1);
  } else {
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
  std::string why;
  if (!WriteTables(qav, &why)) {
    // The edit copy does not hold the tables: the changes stay pending.
    Printwindow(qav, why.empty() ? "Error writing " + qav.settings.editname + "!" : why, kErrorAttr);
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
      GoToCommand(qav);
      break;
    case 'j':
      PaintCursorBar(qav, kPageAttr);
      JumpFromCurrentField(qav);
      break;
    case 'f':
      PaintCursorBar(qav, kPageAttr);
      FindByName(qav, qav.lastFindText);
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
    case 'x':
      PaintCursorBar(qav, kPageAttr);
      WhereUsed(qav);
      break;
    case 'z':
      ReloadCommand(qav, qav.files.gameExe.get(), qav.settings.normalname, "Original Heretic exe data loaded.",
                    1);
      break;
    case kCtrlZ:
      PaintCursorBar(qav, kPageAttr);
      UndoCommand(qav);
      break;
    case kCtrlY:
      PaintCursorBar(qav, kPageAttr);
      RedoCommand(qav);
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
  const int16_t result = PollInput(qav, 0) == 1 ? KeyCommand(qav) : MouseCommand(qav);
  RecordChanges(qav);
  return result;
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

bool ViewReference(Qav& qav, const FieldReference& reference) {
  if (reference.kind == ItemKind::Frame) {
    ShowFrameAndRepaint(qav, Low16(reference.value));
  } else if (reference.kind == ItemKind::Sound) {
    PlaySoundNumber(qav, Low16(reference.value));
  } else {
    return false;
  }
  return true;
}

void ViewItem(Qav& qav, ItemKind kind, int index) {
  // A number formed from an item index is passed as an unsigned 16-bit value.
  const auto number = static_cast<uint16_t>(index + Page(HomePage(kind)).firstNumber);
  switch (kind) {
    case ItemKind::Frame:
      ShowFrameAndRepaint(qav, number);
      break;
    case ItemKind::Sound:
      PlaySoundNumber(qav, number);
      break;
    case ItemKind::TextString:
      Inputtext(qav, 1, index);
      break;
    default:
      break;  // things, weapons, sprites and code pointers have no view
  }
}

void ShowFrameAndRepaint(Qav& qav, int32_t frame_number) {
  if (Showframe(qav, frame_number) != -1) qav.redrawLevel = 3;
}

void GoToCommand(Qav& qav) {
  if (qav.currentPage == EditorKind::Thing) {
    PickThing(qav);
  } else if (GoToNumber(qav, 0) != -1) {
    qav.redrawLevel = 2;
  }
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
