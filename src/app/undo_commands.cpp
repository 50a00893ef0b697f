// SPDX-License-Identifier: GPL-2.0-or-later
// Ctrl+Z and Ctrl+Y, and the recording of every command's table changes as
// one step of the undo history.
#include <vector>

#include "app/qav.h"
#include "data/name_lookup.h"
#include "ui/message_window.h"

namespace qav {

namespace {

// The records a run of changed bytes lies in.
struct ChangedRecords {
  TableId table;
  int first, last;
  bool Holds(int record) const { return record >= first && record <= last; }
};

TableId TableOfBlock(size_t block) {
  size_t n = 0;
  for (size_t t = 0; t < kTableCatalogue.size(); ++t)
    for (const auto member : kTableCatalogue[t].blocks)
      if (member != TableBlock::None && n++ == block) return static_cast<TableId>(t);
  return TableId::Thing;
}

ChangedRecords RecordsOf(const Qav& qav, const ChangedRun& run) {
  const TableId id = TableOfBlock(run.block);
  const TableSpec& table = Table(id);
  const int last_byte = static_cast<int>(run.offset + run.length - 1);
  if (IsByteSection(table))
    return {id, TextStringHolding(qav, static_cast<int>(run.offset)), TextStringHolding(qav, last_byte)};
  const int size = RecordSize(qav.Profile(), table);
  return {id, static_cast<int>(run.offset) / size, last_byte / size};
}

// The weapon whose ammunition type lies in the records, -1 for none.
int WeaponOfAmmo(const Qav& qav, const ChangedRecords& ammo) {
  for (int w = 0; w < qav.Profile().weaponCount; ++w)
    if (ammo.Holds(qav.tables.Weapon(w).Field(weapon_field::AmmoType))) return w;
  return -1;
}

// Shows a changed record on its page: the record current where the step
// was made, when it changed; else the first changed record of that page's
// table; else the first changed record on the page of its table. The
// ammunition values are shown on the Weapon page with a weapon of theirs.
void ShowChangedRecord(Qav& qav, const UndoStep& step) {
  const ChangePlace& place = step.place;
  const TableId here = Page(place.page).table;
  std::vector<ChangedRecords> changed;
  for (const ChangedRun& run : step.runs) changed.push_back(RecordsOf(qav, run));

  for (const ChangedRecords& r : changed) {
    const bool own = r.table == here ? r.Holds(place.item)
                                     : place.page == EditorKind::Weapon && r.table == TableId::Ammo &&
                                           r.Holds(qav.tables.Weapon(place.item).Field(weapon_field::AmmoType));
    if (own) {
      qav.View(place.page).field = place.field;
      GoToItem(qav, place.page, place.item);
      return;
    }
  }
  for (const ChangedRecords& r : changed) {
    if (r.table == here) {
      GoToItem(qav, place.page, r.first);
      return;
    }
  }
  if (changed.empty()) return;
  const ChangedRecords& first = changed.front();
  if (first.table == TableId::Ammo) {
    const int weapon = WeaponOfAmmo(qav, first);
    if (weapon >= 0) GoToItem(qav, EditorKind::Weapon, weapon);
    else SwitchPage(qav, EditorKind::Weapon);
    return;
  }
  for (int k = 0; k < kPageCount; ++k) {
    const auto page = static_cast<EditorKind>(k);
    if (Page(page).table == first.table) {
      GoToItem(qav, page, first.first);
      return;
    }
  }
}

// After an undo or redo the changes are pending unless the tables are back
// to what the edit copy holds: the state of the start, or of the last w or
// u. An undo after w leaves changes pending, as typing the change back
// would.
void AfterStep(Qav& qav, const UndoStep& step) {
  qav.changesPending = qav.undoHistory.AtSaved() ? 0 : 1;
  ShowChangedRecord(qav, step);
}

}  // namespace

void RecordChanges(Qav& qav) {
  UndoHistory& history = qav.undoHistory;
  if (!history.Started()) return;
  const PageView& v = qav.CurrentView();
  history.Record(qav.tables, {qav.currentPage, v.current, v.field});
  // w and u leave nothing pending: the tables are the edit copy's.
  if (qav.changesPending == 0) history.MarkSaved();
}

void UndoCommand(Qav& qav) {
  if (const UndoStep* step = qav.undoHistory.Undo(qav.tables)) AfterStep(qav, *step);
  else Printwindow(qav, "Nothing to undo.", kNoticeAttr);
}

void RedoCommand(Qav& qav) {
  if (const UndoStep* step = qav.undoHistory.Redo(qav.tables)) AfterStep(qav, *step);
  else Printwindow(qav, "Nothing to redo.", kNoticeAttr);
}

}  // namespace qav
