// SPDX-License-Identifier: GPL-2.0-or-later
// The main loop pass, the cursor bar, every keyboard command of the editor
// and the table of them (kCommands) that the dispatch and Help read.
#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <utility>

#include "app/check_commands.h"
#include "app/commands.h"
#include "app/patch_reports.h"
#include "app/qav.h"
#include "data/game_files.h"
#include "data/name_lookup.h"
#include "media/media.h"
#include "pages/difference_list.h"
#include "pages/find_by_name.h"
#include "pages/value_marks.h"
#include "pages/page_table.h"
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

void HomeKey(Qav& qav) {
  PageView& v = qav.CurrentView();
  if (v.current != 0) {
    v.current = 0;
    qav.redrawLevel = 2;
  }
  v.top = 0;
}

void EndKey(Qav& qav) {
  PageView& v = qav.CurrentView();
  const int16_t m = LastIndex(v);
  if (v.current != m) {
    v.current = m;
    qav.redrawLevel = 2;
  }
  v.top = static_cast<int16_t>(m - (kListRowCount - 1));
}

void LoadPatchCommand(Qav& qav) {
  std::string name;
  if (InputWindow(qav, name, "Enter patch file to load:", InputMode::Text, 70, 0) == -1) return;
  const std::vector<uint8_t> before = TableSnapshot(qav);
  const std::string typed = name;
  const int16_t attribute = LoadPatch(qav, name, MessageWindowReports(qav));
  Printwindow(qav, name, static_cast<uint8_t>(attribute));
  qav.redrawLevel = 2;
  // Even a failed load may have applied the lines before the fault; one
  // that could not read its file changed nothing.
  const bool applied = attribute == kPatchSuccess || TableSnapshot(qav) != before;
  if (applied) qav.changesPending = 1;
  // A load that changed nothing (no such file, one that could not be read)
  // brings no errors to tell of.
  if (applied) NoticeErrors(qav);
  // The fields this patch set that an earlier one of the session set
  // otherwise: listed once, after this load; Enter goes to the field.
  PatchConflicts& conflicts = qav.patchConflicts;
  conflicts.Note(qav, typed);
  std::vector<ItemReference> lines;
  for (const PatchConflict& c : conflicts.Conflicts(conflicts.Patches() - 1)) {
    ItemReference line = PlaceOf(qav, c.place);
    line.text = c.text;
    lines.push_back(std::move(line));
  }
  if (!lines.empty()) ChooseAndGo(qav, "Patches that set a field differently:", lines, kWideListWindowWidth);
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
  if (attribute == kPatchSuccess) NoticeErrors(qav);
}

void WriteCommand(Qav& qav) {
  if (qav.changesPending == 0) {
    Printwindow(qav, "No changes made!", kNoticeAttr);
    return;
  }
  std::string why;
  if (!WriteTables(qav, &why)) {
    // The edit copy does not hold the tables: the changes stay pending.
    Printwindow(qav, why, kErrorAttr);
    return;
  }
  // Written: nothing is pending from here on, also while the message is
  // up (a signal then has nothing to rescue).
  qav.changesPending = 0;
  Printwindow(qav, "Changed data written to exe." + (why.empty() ? "" : "\n" + why), kNoticeAttr);
  NoticeErrors(qav);
}

// u and z. A file that does not hold every table (a short game executable)
// is refused before anything is read: the tables and changesPending stay.
void ReloadCommand(Qav& qav, DosFile* file, const std::string& name, const char* message, int16_t pending) {
  if (file != nullptr) {
    if (const TablesOutside outside = FindTableOutside(qav, *file, name)) {
      Printwindow(qav, outside.text, kErrorAttr);
      return;
    }
    Status status;
    if (!ReadTables(qav, *file, &status)) {
      // Nothing was read: the tables and what is pending stay as they were.
      Printwindow(qav, FailureText("Error reading " + name + ".", status), kErrorAttr);
      return;
    }
  }
  Printwindow(qav, message, kNoticeAttr);
  qav.changesPending = pending;
  qav.redrawLevel = 2;
}

// A command that always goes on (the main loop's pass result 0).
template <auto F>
int16_t Then0(Qav& qav) {
  F(qav);
  return 0;
}

void FlipBits(Qav& qav) {
  qav.showBits2 = qav.showBits2 == 0 ? 1 : 0;
  qav.redrawLevel = 3;
}

void CopyCommand(Qav& qav) {
  qav.redrawLevel = 2;
  if (CopyObject(qav) != -1) qav.changesPending = 1;
}

void FindNameCommand(Qav& qav) { FindByName(qav, qav.lastFindText); }
void RunGameCommand(Qav& qav) { RunGame(qav); }  // a run leaves redrawLevel 3 itself

void ReloadEditCopy(Qav& qav) {
  ReloadCommand(qav, qav.files.editExe.get(), qav.settings.editname, "Heretic exe data reloaded.", 0);
}
void ReloadOriginal(Qav& qav) {
  ReloadCommand(qav, qav.files.gameExe.get(), qav.settings.normalname, "Original Heretic exe data loaded.", 1);
}

// F2 to F9: the page of the key's line in the page table.
template <size_t K>
int16_t SwitchToPage(Qav& qav) {
  SwitchPage(qav, kPageTable[K].kind);
  return 0;
}
template <size_t... K>
constexpr std::array<Command, sizeof...(K)> PageCommands(std::index_sequence<K...>) {
  return {{{ScanKey(FunctionKeyScan(kPageTable[K].functionKey)), FunctionKeyName(kPageTable[K].functionKey),
            kPageTable[K].help, SwitchToPage<K>, true}...}};
}

template <size_t... N>
constexpr std::array<Command, (N + ...)> Joined(const std::array<Command, N>&... parts) {
  std::array<Command, (N + ...)> all{};
  size_t n = 0;
  ((std::ranges::copy(parts, all.begin() + n), n += parts.size()), ...);
  return all;
}

// The commands, in the order the Help screen lists them: the letters, the
// pages' keys, then the keys Help does not list. Every extended key takes
// the cursor bar off, one that is no command too.
constexpr auto kLetterCommands = std::to_array<Command>({
    // key                  name      Help line                                  command                       clears bar
    {CharKey(key::Esc),     "Esc",    "quit QAV",                                ConfirmQuit,                  false},
    {CharKey(key::Enter),   "Enter",  "edit the current field",                  Then0<EditCurrentField>,      false},
    {CharKey(' '),          "Space",  "view/play the current field",             Then0<ViewCurrentField>,      false},
    {CharKey('a'),          "a",      "about QAV",                               Then0<About>,                 false},
    {CharKey('b'),          "b",      "toggle between Bits 1 and Bits 2",        Then0<FlipBits>,              false},
    {CharKey('c'),          "c",      "copy from one object to another",         Then0<CopyCommand>,           false},
    {CharKey('d'),          "d",      "list the differences from heretic.exe",   Then0<DifferenceList>,        true},
    {CharKey('f'),          "f",      "find an item by name",                    Then0<FindNameCommand>,          true},
    {CharKey('g'),          "g",      "go to a specific Thing name",             Then0<GoToCommand>,           true},
    {CharKey('j'),          "j",      "jump to the current item",                Then0<JumpFromCurrentField>,  true},
    {CharKey('k'),          "k",      "list what the table checks find",         Then0<CheckListCommand>,      true},
    {CharKey('l'),          "l",      "load a patch file, or a PWAD's HEHACKED",  Then0<LoadPatchCommand>,      false},
    {CharKey('p'),          "p",      "play the frames (in the frame viewer)",   nullptr,                      false, CommandPlace::Viewer},
    {CharKey('r'),          "r",      "run Heretic",                             Then0<RunGameCommand>,        false},
    {CharKey('s'),          "s",      "save a patch file (x.wad: into a PWAD)",   Then0<SavePatchCommand>,      false},
    {CharKey('u'),          "u",      "undo all changes; reload exe",            Then0<ReloadEditCopy>,        false},
    {CharKey('w'),          "w",      "write the current changes",               Then0<WriteCommand>,          false},
    {CharKey('x'),          "x",      "list where the current item is used",     Then0<WhereUsed>,             true},
    {CharKey('z'),          "z",      "zap all changes; reload original exe",    Then0<ReloadOriginal>,        false},
    {CharKey(kCtrlZ),       "Ctrl+Z", "undo the last change",                    Then0<UndoCommand>,           true},
    {CharKey(kCtrlY),       "Ctrl+Y", "redo the change undone",                  Then0<RedoCommand>,           true},
});
constexpr auto kOtherKeys = std::to_array<Command>({
    {ScanKey(scan::F1),     "F1",     nullptr,                                   Then0<ShowHelp>,              true},
    {ScanKey(scan::Up),     "Up",     nullptr,                                   Then0<MoveUp>,                true},
    {ScanKey(scan::Down),   "Down",   nullptr,                                   Then0<MoveDown>,              true},
    {ScanKey(scan::Left),   "Left",   nullptr,                                   Then0<MoveLeft>,              true},
    {ScanKey(scan::Right),  "Right",  nullptr,                                   Then0<MoveRight>,             true},
    {ScanKey(scan::PgUp),   "PgUp",   nullptr,                                   Then0<PageUp>,                true},
    {ScanKey(scan::PgDn),   "PgDn",   nullptr,                                   Then0<PageDown>,              true},
    {ScanKey(scan::Home),   "Home",   nullptr,                                   Then0<HomeKey>,               true},
    {ScanKey(scan::End),    "End",    nullptr,                                   Then0<EndKey>,                true},
});
constexpr auto kCommands = Joined(kLetterCommands, PageCommands(std::make_index_sequence<kPageCount>()), kOtherKeys);

constexpr int HelpLineCount() {
  int n = 0;
  for (const Command& c : kCommands) n += c.help != nullptr ? 1 : 0;
  return n;
}
static_assert(HelpLineCount() <= kHelpLinesMax, "the Help screen has no room for more key lines");

constexpr bool KeysAreUnique() {
  for (const Command& a : kCommands)
    for (const Command& b : kCommands)
      if (&a != &b && a.key == b.key && a.place == b.place) return false;
  return true;
}
static_assert(KeysAreUnique(), "a key has one command");

constexpr bool ExtendedKeysClearTheBar() {
  for (const Command& c : kCommands)
    if (c.key.extended && !c.clearsBar) return false;
  return true;
}
static_assert(ExtendedKeysClearTheBar(), "every extended key takes the cursor bar off");

}  // namespace

int16_t MainLoopPass(Qav& qav) {
  if (qav.redrawLevel != 0) {
    if (qav.redrawLevel == 3) DrawScreenFrame(qav, kMenuBarLabels);
    PagePainters[static_cast<size_t>(PageIndex(qav.currentPage))](qav);
    PaintMarks(qav);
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
  // Taken off a value that is marked, the bar leaves the mark.
  if (attribute == kPageAttr) attribute = ValueAttr(qav, qav.currentPage, v.current, v.field);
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

std::span<const Command> Commands() { return kCommands; }

const Command* FindCommand(KeyCode key) {
  for (const Command& c : kCommands)
    if (c.key == key && c.place == CommandPlace::Pages) return &c;
  return nullptr;
}

std::vector<HelpLine> HelpLines() {
  std::vector<HelpLine> lines;
  for (const Command& c : kCommands)
    if (c.help != nullptr) lines.push_back({c.name, c.help});
  return lines;
}

void ShowHelp(Qav& qav) {
  const std::vector<HelpLine> lines = HelpLines();
  // The rules' names and help are literals, so their views end in a zero.
  std::vector<HelpCheck> checks;
  for (const CheckRuleInfo& r : kCheckRules)
    checks.push_back({r.name.data(), r.severity == Severity::Error ? "error" : "warning", r.help.data()});
  Help(qav, lines, checks);
}

int16_t KeyCommand(Qav& qav) {
  Machine& machine = qav.machine;
  const int first = machine.ReadKeyNoEcho();
  if (first < 0) return 0;
  KeyCode key = CharKey(static_cast<char>(std::tolower(first)));
  if (first == 0) {
    const int scan_code = machine.ReadKeyNoEcho();
    if (scan_code < 0) return 0;
    key = ScanKey(static_cast<uint8_t>(scan_code));
  }
  const Command* command = FindCommand(key);
  if ((command != nullptr && command->clearsBar) || key.extended) PaintCursorBar(qav, kPageAttr);
  return command != nullptr ? command->run(qav) : 0;
}

}  // namespace qav
