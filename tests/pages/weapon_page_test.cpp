// SPDX-License-Identifier: GPL-2.0-or-later
#include "page_fixture.h"

namespace qav::test {
namespace {

// Checks how the weapon page shows weapon records and how edits on it reach the tables. Each test
// sets up records, picks a weapon by zero-based index, then paints and reads the screen text or
// passes typed input to Edit. Ammunition is reached indirectly: a weapon holds only a type, which
// indexes the maximum and per-item values.
class WeaponPage : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // Each type gets its own pair, so a value taken from the wrong type shows: type 6 holds 106
    // and 16.
    for (int a = 0; a < qav.Profile().ammoCount; ++a) {
      qav.tables.SetAmmoMax(a, 100 + a);
      qav.tables.SetAmmoPer(a, 10 + a);
    }
  }
  // Returned by value, yet SetField on the temporary reaches the table, and the next Paint shows
  // it.
  WeaponRecord Weapon(int index) { return qav.tables.Weapon(index); }
  // Values are 11 wide and start at column 39, after a 17-character label at column 22.
  std::string Value(int row) { return At(39, row, 11); }
};

// Rows 22, 24 and 25 depend on the ammunition type; where it names nothing
// they show N/A, blank-padded over whatever stood there.
TEST_F(WeaponPage, AmmunitionRowsShowNotApplicableOutsideTheTables) {
  struct Case {
    int32_t type;
    const char* name;
    const char* max;
    const char* per;
  };
  static const Case kCases[] = {
      {0, "Cells      ", "100        ", "10         "},
      {6, "Unknown    ", "106        ", "16         "},
      {7, "Unlimited  ", "N/A        ", "N/A        "},
      {8, "N/A        ", "N/A        ", "N/A        "},
      {-1, "N/A        ", "N/A        ", "N/A        "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    // Start from the longest texts, so leftovers would show.
    Weapon(1).SetField(weapon_field::AmmoType, 4);
    // With its sign this number takes 11 characters, the full width of the value.
    qav.tables.SetAmmoMax(4, -1234567890);
    qav.tables.SetAmmoPer(4, -1234567890);
    qav.View(EditorKind::Weapon).current = 1;
    Paint(EditorKind::Weapon, 3);
    ASSERT_EQ(Value(22), "Flame Orbs ");
    Weapon(1).SetField(weapon_field::AmmoType, c.type);
    Paint(EditorKind::Weapon, 1);
    EXPECT_EQ(Value(22), c.name);
    EXPECT_EQ(Value(24), c.max);
    EXPECT_EQ(Value(25), c.per);
    EXPECT_EQ(At(22, 23, 11), "Ammo number");
    qav.tables.SetAmmoMax(4, 104);
    qav.tables.SetAmmoPer(4, 14);
  }
}

TEST_F(WeaponPage, AmmunitionFieldsWithoutEntriesAreNotEditable) {
  qav.View(EditorKind::Weapon).current = 0;
  for (int32_t type : {7, 8, -1}) {
    Weapon(0).SetField(weapon_field::AmmoType, type);
    // No script: a prompt would throw.
    EXPECT_EQ(Edit(EditorKind::Weapon, 2, ""), -1) << type;
    EXPECT_EQ(Edit(EditorKind::Weapon, 3, ""), -1) << type;
  }
  EXPECT_EQ(Edit(EditorKind::Weapon, 9, ""), -1);
  EXPECT_EQ(Edit(EditorKind::Weapon, 0, ""), -1);
}

// The ammunition values belong to the type: every weapon of it shows them.
TEST_F(WeaponPage, AmmunitionValuesAreSharedByTheType) {
  Weapon(1).SetField(weapon_field::AmmoType, 0);  // Elvenwand
  Weapon(2).SetField(weapon_field::AmmoType, 1);  // Crossbow
  qav.View(EditorKind::Weapon).current = 1;
  ASSERT_EQ(Edit(EditorKind::Weapon, 1, "1"), 0);
  // Fields 2 and 3 write to the type the weapon names at that moment. Without the change to type 1
  // first, type 0 would get the 250.
  ASSERT_EQ(Edit(EditorKind::Weapon, 2, "250"), 0);
  ASSERT_EQ(Edit(EditorKind::Weapon, 3, "25"), 0);
  EXPECT_EQ(qav.tables.AmmoMax(1), 250);
  EXPECT_EQ(qav.tables.AmmoPer(1), 25);
  EXPECT_EQ(qav.tables.AmmoMax(0), 100);
  qav.View(EditorKind::Weapon).current = 2;
  Paint(EditorKind::Weapon, 3);
  EXPECT_EQ(At(22, 21, 28), "Weapon name      Crossbow   ");
  EXPECT_EQ(Value(24), "250        ");
  EXPECT_EQ(Value(25), "25         ");
}

TEST_F(WeaponPage, FrameRowsAndTheirFields) {
  PutStrings({"STFF"});
  // Subnumber 1 adds the letter B to the sprite name, hence STFFB below.
  qav.tables.Frame(5).SetField(frame_field::SpriteSubnumber, 1);
  qav.View(EditorKind::Weapon).current = 7;
  for (int field = 4; field <= 8; ++field) {
    // Typed frames are 5, 0, then 2006 to 2008: a real frame, the empty reference and numbers past
    // the frame table.
    ASSERT_EQ(Edit(EditorKind::Weapon, field, std::to_string(field == 4 ? 5 : field == 5 ? 0 : 2000 + field)), 0);
  }
  EXPECT_EQ(Weapon(7).Field(weapon_field::DeselectFrame), 5);
  EXPECT_EQ(Weapon(7).Field(weapon_field::SelectFrame), 0);
  EXPECT_EQ(Weapon(7).Field(weapon_field::FiringFrame), 2008);
  EXPECT_EQ(Weapon(7).Field(weapon_field::UnknownFrame), 0);
  EXPECT_EQ(Weapon(7).Field(weapon_field::AmmoType), 0);
  Paint(EditorKind::Weapon, 3);
  EXPECT_EQ(At(22, 20, 19), "Weapon number    8 ");
  EXPECT_EQ(At(22, 26, 37), "Deselect frame   5            [STFFB]");
  EXPECT_EQ(At(52, 27, 7), "[none ]");
  // Column 53 is just inside the bracket; 0x17 is light grey on blue, 0x1C light red on blue.
  EXPECT_EQ(s.Attr(53, 27), 0x17);
  EXPECT_EQ(At(52, 28, 7), "[ERROR]");
  EXPECT_EQ(s.Attr(53, 28), 0x1C);
  EXPECT_EQ(s.machine.vga.Text().CharAt(60, 20), 0x1E);
  EXPECT_EQ(s.machine.vga.Text().CharAt(60, 30), 0x1F);
}

}  // namespace
}  // namespace qav::test
