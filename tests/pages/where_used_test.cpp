// SPDX-License-Identifier: GPL-2.0-or-later
#include <string>
#include <vector>

#include "page_fixture.h"
#include "pages/where_used.h"

namespace qav::test {
namespace {

class WhereUsedTest : public PageTest {
 protected:
  std::vector<std::string> Lines(EditorKind page, int item) {
    std::vector<std::string> lines;
    for (const ItemReference& r : FindWhereUsed(qav, page, item).references) lines.push_back(r.text);
    return lines;
  }
};

// Each kind of item, used and not used. The tables are zero but for the
// references a case sets, so anything else listed is a fault.
TEST_F(WhereUsedTest, ListsEveryRecordFieldThatNamesTheItem) {
  // Frame 42: two things, a frame going on to it, a weapon; frame 43 only
  // as a sprite number, which is no frame reference.
  qav.tables.Thing(3).SetField(thing_field::InjuryFrame, 42);
  qav.tables.Thing(3).SetField(thing_field::InitialFrame, 42);
  qav.tables.Thing(159).SetField(thing_field::BurningFrame, 42);
  qav.tables.Frame(10).SetField(frame_field::NextFrame, 42);
  qav.tables.Frame(1203).SetField(frame_field::NextFrame, 42);
  qav.tables.Weapon(2).SetField(weapon_field::FiringFrame, 42);
  qav.tables.Frame(7).SetField(frame_field::SpriteNumber, 43);
  // Sound 6 in two things; sprite 9 in two frames (their subnumbers share
  // the sprite's reference and must not list them again).
  qav.tables.Thing(0).SetField(thing_field::DeathSound, 6);
  qav.tables.Thing(20).SetField(thing_field::AlertSound, 6);
  qav.tables.Frame(5).SetField(frame_field::SpriteNumber, 9);
  qav.tables.Frame(600).SetField(frame_field::SpriteNumber, 9);
  // Text strings "one" (0..3), "TROOPER" (4..11), "" (12..15): offsets at
  // the start, inside and in the slot's padding name the string.
  PutStrings({"one", "TROOPER", ""});
  qav.tables.SetSprite(2, 4);
  qav.tables.SetSprite(3, 9);
  qav.tables.SetSprite(4, 11);
  qav.tables.SetSprite(5, 12);
  // Code pointer 7's offset in two frames; pointer 0's offset is 0, which
  // every frame without code holds.
  qav.tables.CodePointer(7).SetOffset(0x21234);
  qav.tables.Frame(30).SetField(frame_field::ActionPointer, 0x21234);
  qav.tables.Frame(31).SetField(frame_field::ActionPointer, 0x21234);

  struct Case {
    EditorKind page;
    int item;
    std::string heading;
    std::vector<std::string> lines;
  };
  const Case kCases[] = {
      {EditorKind::Frame, 42, "Frame 42 is used by:",
       {"Thing 4\tInitial frame", "Thing 4\tInjury frame", "Thing 160\tBurning frame", "Frame 10\tNext frame",
        "Frame 1203\tNext frame", "Weapon 3\tFiring frame"}},
      {EditorKind::Frame, 43, "Frame 43 is used by:", {}},
      // Frame 0 is the empty reference every zero field holds.
      {EditorKind::Frame, 0, "Frame 0 is used by:", {}},
      {EditorKind::Sound, 5, "Sound 6 is used by:", {"Thing 1\tDeath sound", "Thing 21\tAlert sound"}},
      {EditorKind::Sound, 6, "Sound 7 is used by:", {}},
      {EditorKind::Sprite, 9, "Sprite 9 is used by:", {"Frame 5\tSprite number", "Frame 600\tSprite number"}},
      {EditorKind::Sprite, 10, "Sprite 10 is used by:", {}},
      {EditorKind::Text, 1, "Text 1 is used by:", {"Sprite 2\tOffset", "Sprite 3\tOffset", "Sprite 4\tOffset"}},
      {EditorKind::Text, 2, "Text 2 is used by:", {"Sprite 5\tOffset"}},
      {EditorKind::Pointer, 7, "Pointer 7 is used by:", {"Frame 30\tAction pointer", "Frame 31\tAction pointer"}},
      {EditorKind::Pointer, 0, "Pointer 0 is used by:", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.heading);
    EXPECT_EQ(FindWhereUsed(qav, c.page, c.item).heading, c.heading);
    EXPECT_EQ(Lines(c.page, c.item), c.lines);
  }
  // Sprite 0 is a sprite like any other (not an empty reference): every
  // frame whose sprite number is 0 uses it, the table's last one included.
  const std::vector<std::string> sprite_0 = Lines(EditorKind::Sprite, 0);
  ASSERT_EQ(sprite_0.size(), 1204u - 3u) << "frames 5, 7 and 600 name other sprites";
  EXPECT_EQ(sprite_0.front(), "Frame 0\tSprite number");
  EXPECT_EQ(sprite_0.back(), "Frame 1203\tSprite number");
}

// Things and weapons are named by nothing: x lists what they name, by page
// and number, values that name nothing left out.
TEST_F(WhereUsedTest, ThingsAndWeaponsListWhatTheyReferTo) {
  ThingRecord thing = qav.tables.Thing(2);
  thing.SetField(thing_field::InitialFrame, 300);
  thing.SetField(thing_field::DeathFrame, 12);
  thing.SetField(thing_field::InjuryFrame, 1204);      // past the frame table
  thing.SetField(thing_field::FarAttackFrame, 0x10000 + 12);  // not frame 12 to the game
  thing.SetField(thing_field::AlertSound, 141);
  thing.SetField(thing_field::PainSound, 142);          // past the sounds
  thing.SetField(thing_field::AttackSound, 2);
  WeaponRecord weapon = qav.tables.Weapon(7);
  weapon.SetField(weapon_field::SelectFrame, 64);
  weapon.SetField(weapon_field::DeselectFrame, 63);

  EXPECT_EQ(FindWhereUsed(qav, EditorKind::Thing, 2).heading, "Thing 3 refers to:");
  const std::vector<std::string> thing_lines = {"Frame 12\tDeath frame", "Frame 300\tInitial frame",
                                                "Sound 2\tAttack sound", "Sound 141\tAlert sound"};
  EXPECT_EQ(Lines(EditorKind::Thing, 2), thing_lines);
  EXPECT_EQ(Lines(EditorKind::ThingList, 2), thing_lines);  // the same things
  EXPECT_EQ(Lines(EditorKind::Weapon, 7),
            (std::vector<std::string>{"Frame 63\tDeselect frame", "Frame 64\tSelect frame"}));
  EXPECT_EQ(Lines(EditorKind::Thing, 0), std::vector<std::string>{});

  // Each line goes to the referenced item on its page.
  const std::vector<ItemReference> refs = FindWhereUsed(qav, EditorKind::Thing, 2).references;
  ASSERT_EQ(refs.size(), 4u);
  EXPECT_EQ(refs[1].page, EditorKind::Frame);
  EXPECT_EQ(refs[1].item, 300);
  EXPECT_EQ(refs[3].page, EditorKind::Sound);
  EXPECT_EQ(refs[3].item, 140);
}

// The referring record's page, index and field, for going there.
TEST_F(WhereUsedTest, EachLineNamesTheFieldToGoTo) {
  qav.tables.Thing(8).SetField(thing_field::ExplodingFrame, 77);
  qav.tables.Frame(76).SetField(frame_field::NextFrame, 77);
  const std::vector<ItemReference> refs = FindWhereUsed(qav, EditorKind::Frame, 77).references;
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[0].page, EditorKind::Thing);
  EXPECT_EQ(refs[0].item, 8);
  EXPECT_EQ(refs[0].field, 23);  // "Exploding frame" on the Thing page
  EXPECT_EQ(refs[1].page, EditorKind::Frame);
  EXPECT_EQ(refs[1].item, 76);
  EXPECT_EQ(refs[1].field, 4);
}

}  // namespace
}  // namespace qav::test
