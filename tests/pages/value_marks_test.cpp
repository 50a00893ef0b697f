// SPDX-License-Identifier: GPL-2.0-or-later
// Which shown values the marks colour: a field that differs from the
// untouched tables, one check box's bit, a Text row's string, the weapon's
// ammunition values, never the clipboard thing.
#include "page_fixture.h"
#include "pages/value_marks.h"

namespace qav::test {
namespace {

using ValueMarks = PageTest;

TEST_F(ValueMarks, OnlyTheValuesThatDifferAreMarked) {
  PutStrings({"ONE", "TWO", "THREE"});
  qav.tables.Weapon(1).SetField(weapon_field::AmmoType, 2);
  TableCopy untouched;
  untouched.CopyOf(qav.tables, qav.Profile());

  qav.tables.Thing(0).SetField(thing_field::HitPoints, 80);
  qav.tables.Thing(3).SetField(thing_field::Bits1, 1 << 1);  // the second box of the first group
  qav.tables.Thing(159).SetField(thing_field::HitPoints, 5);  // the clipboard
  qav.tables.SetAmmoPer(2, 9);
  qav.tables.Text()[TextStringOffset(qav, 1)] = 'X';
  const struct {
    const char* what;
    EditorKind page;
    int item, field;
    bool marked;
  } cases[] = {
      {"a changed field", EditorKind::Thing, 0, 2, true},
      {"the field beside it", EditorKind::Thing, 0, 1, false},
      {"the same field of another thing", EditorKind::Thing, 1, 2, false},
      {"the Thing List shows the same field", EditorKind::ThingList, 0, 2, true},
      {"the changed bit's box", EditorKind::Thing, 3, 26, true},
      {"another box of the same word", EditorKind::Thing, 3, 25, false},
      {"the clipboard thing", EditorKind::ThingList, 159, 2, false},
      {"the weapon's ammunition per item", EditorKind::Weapon, 1, 3, true},
      {"its maximum", EditorKind::Weapon, 1, 2, false},
      {"another weapon's, of another type", EditorKind::Weapon, 0, 3, false},
      {"the changed string", EditorKind::Text, 1, 1, true},
      {"the string before it", EditorKind::Text, 0, 1, false},
      {"a field the page does not have", EditorKind::Thing, 0, 57, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ValueDiffers(qav, c.page, c.item, c.field, untouched.Tables()), c.marked) << c.what;
}

}  // namespace
}  // namespace qav::test
