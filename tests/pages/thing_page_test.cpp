// SPDX-License-Identifier: GPL-2.0-or-later
#include "page_fixture.h"

namespace qav::test {
namespace {

// Drives the Thing page's painter and field editor directly and checks the outcome in the table
// records and in the screen's character cells. Show selects the item, and must come first because
// neither Paint nor Edit takes one. The tests then write fields through Thing, run Paint or Edit
// from the fixture, and read the text back with Value or At. Indexes here count from 0, while the
// page numbers things from 1, so index 4 is thing 5.
class ThingPage : public PageTest {
 protected:
  // The record is returned by value but refers to the table's storage, so a SetField on the
  // temporary persists and a later call reads it back.
  ThingRecord Thing(int index) { return qav.tables.Thing(index); }
  void Show(int index) { qav.View(EditorKind::Thing).current = static_cast<int16_t>(index); }
  // The value column (21..31) of numbers-box field f (1..11).
  std::string Value(int field) { return At(21, 12 + field, 11); }
};

// Padding to the full column width makes a comparison also catch digits left over from a longer
// earlier value. Eleven characters hold any 32-bit number, the longest being -2147483648.
std::string Left11(long v) {
  char text[16];
  std::snprintf(text, sizeof text, "%-11ld", v);
  return text;
}

// Width and Height are always 16.16; Speed only for a projectile other than
// thing 1.
TEST_F(ThingPage, FixedPointFieldsAreShownInWholeUnits) {
  struct Case {
    int index;
    int pageField;
    int32_t bits1;
    int32_t stored;
    long shown;
  };
  // 0x18000 is 1.5 units and shows as 1. A stored -1 is just below zero and shows as -1, where
  // division truncating toward zero would give 0.
  static const Case kCases[] = {
      {4, 4, 0, 16 << 16, 16},                      // Width
      {4, 4, 0, -65536, -1},                        //
      {4, 4, 0, 0x18000, 1},                        // the fraction is dropped
      {4, 4, 0, -1, -1},                            // rounded toward minus infinity
      {4, 5, 0, 40 << 16, 40},                      // Height
      {0, 5, 0, 40 << 16, 40},                      // thing 1 too
      {4, 3, kProjectilesBit, 10 << 16, 10},        // Speed of a projectile
      {4, 3, 0, 10 << 16, 10 << 16},                // not a projectile: raw
      {0, 3, kProjectilesBit, 10 << 16, 10 << 16},  // thing 1 is never scaled
      {4, 3, kProjectilesBit | 1, -(3 << 16), -3},  // other bits don't matter
      {4, 2, kProjectilesBit, 10 << 16, 10 << 16},  // Hit points: never
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "thing " << c.index + 1 << " field " << c.pageField);
    Show(c.index);
    // Set for each case because the page reads this bit to decide whether Speed is scaled, and
    // most cases reuse the same thing.
    Thing(c.index).SetField(thing_field::Bits1, c.bits1);
    // Page fields count from 1 and ThingFieldOrder from 0, hence the subtraction.
    Thing(c.index).SetField(ThingFieldOrder[static_cast<size_t>(c.pageField - 1)], c.stored);
    Paint(EditorKind::Thing, 2);
    EXPECT_EQ(Value(c.pageField), Left11(c.shown));
    EXPECT_EQ(ThingPageFieldValue(qav, c.pageField), c.stored);  // the raw value
  }
}

TEST_F(ThingPage, FixedPointFieldsTakeWholeUnits) {
  struct Case {
    int index;
    int pageField;
    int32_t bits1;
    const char* typed;
    int32_t stored;
    long shownAfter;
  };
  // 40000 << 16 is 2621440000, which wraps to a negative 32-bit value and reads back as -25536
  // units. The shift is done unsigned to avoid signed overflow.
  static const Case kCases[] = {
      {4, 4, 0, "20", 20 << 16, 20},
      {4, 4, 0, "-1", -65536, -1},
      {4, 4, 0, "40000", static_cast<int32_t>(40000u << 16), 40000 - 65536},  // high bits lost
      {4, 5, 0, "7", 7 << 16, 7},
      {4, 3, kProjectilesBit, "12", 12 << 16, 12},
      {4, 3, 0, "12", 12, 12},
      {0, 3, kProjectilesBit, "12", 12, 12},
      {4, 2, kProjectilesBit, "-7", -7, -7},
      {4, 10, 0, "65537", 65537, 65537},  // Bits 1 typed as a number
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "typed " << c.typed << " into field " << c.pageField);
    Show(c.index);
    // Must precede the edit, since the editor scales a typed Speed according to this bit.
    Thing(c.index).SetField(thing_field::Bits1, c.bits1);
    ASSERT_EQ(Edit(EditorKind::Thing, c.pageField, c.typed), 0);
    EXPECT_EQ(Thing(c.index).Field(ThingFieldOrder[static_cast<size_t>(c.pageField - 1)]), c.stored);
    Paint(EditorKind::Thing, 1);
    EXPECT_EQ(Value(c.pageField), Left11(c.shownAfter));
  }
}

TEST_F(ThingPage, ClearingTheProjectilesBitShowsTheRawSpeed) {
  Show(9);
  Thing(9).SetField(thing_field::Bits1, kProjectilesBit);
  Thing(9).SetField(thing_field::Speed, 5 << 16);
  Paint(EditorKind::Thing, 3);
  EXPECT_EQ(Value(3), Left11(5));
  qav.View(EditorKind::Thing).field = 41;  // bit 16 in the Bits 1 view
  // Flipping a flag needs no typed answer, so no keys are scripted. The stored speed stays 327680;
  // only its display changes from 5 to the raw number.
  ASSERT_EQ(FieldEditors[0](qav), 0);
  Paint(EditorKind::Thing, 1);
  EXPECT_EQ(Value(3), Left11(5 << 16));
}

TEST_F(ThingPage, CancelledPromptChangesNothing) {
  Show(3);
  Thing(3).SetField(thing_field::HitPoints, 99);
  // Escape is scripted here because Edit queues no keys when given an empty string.
  s.front->Key(27);
  EXPECT_EQ(Edit(EditorKind::Thing, 2, ""), -1);
  EXPECT_EQ(Thing(3).Field(thing_field::HitPoints), 99);
  EXPECT_EQ(Edit(EditorKind::Thing, 57, ""), -1);  // no such field, no prompt
  EXPECT_EQ(Edit(EditorKind::Thing, 0, ""), -1);
}

TEST_F(ThingPage, FlagBoxesFlipTheBitsWordInView) {
  struct Case {
    uint8_t showBits2;
    int field;
    int changedRecordField;
    uint32_t mask;
  };
  // The bit number is the field minus 25, so field 56 is bit 31.
  static const Case kCases[] = {
      {0, 25, thing_field::Bits1, 1u},        {0, 40, thing_field::Bits1, 1u << 15},
      {0, 41, thing_field::Bits1, 1u << 16},  {0, 56, thing_field::Bits1, 1u << 31},
      {1, 25, thing_field::Bits2, 1u},        {1, 56, thing_field::Bits2, 1u << 31},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "view " << int{c.showBits2} << " field " << c.field);
    const int other = c.changedRecordField == thing_field::Bits1 ? thing_field::Bits2 : thing_field::Bits1;
    Show(7);
    // The pattern has bits 0 and 16 set and bits 15 and 31 clear, so the cases cover both clearing
    // and setting. Flipping bit 0 leaves 0x0F0F0F0E.
    Thing(7).SetField(thing_field::Bits1, 0x0F0F0F0F);
    Thing(7).SetField(thing_field::Bits2, 0x0F0F0F0F);
    qav.showBits2 = c.showBits2;
    // No prompt: the script is empty, so any wait would throw.
    ASSERT_EQ(Edit(EditorKind::Thing, c.field, ""), 0);
    EXPECT_EQ(static_cast<uint32_t>(Thing(7).Field(c.changedRecordField)), 0x0F0F0F0Fu ^ c.mask);
    EXPECT_EQ(Thing(7).Field(other), 0x0F0F0F0F);
    // A second flip must restore the original word.
    ASSERT_EQ(Edit(EditorKind::Thing, c.field, ""), 0);
    EXPECT_EQ(Thing(7).Field(c.changedRecordField), 0x0F0F0F0F);
  }
}

TEST_F(ThingPage, FlagBoxesShowTheBitsWordInView) {
  Show(2);
  Thing(2).SetField(thing_field::Bits1, static_cast<int32_t>(0x80000001u));  // bits 0 and 31
  Thing(2).SetField(thing_field::Bits2, 0x00010002);                          // bits 1 and 16
  Paint(EditorKind::Thing, 3);
  EXPECT_EQ(At(12, 30, 25), " 0 [X] Gettable Thing    ");
  EXPECT_EQ(At(15, 31, 3), "[ ]");
  EXPECT_EQ(At(42, 45, 13), "31 [X] Unused");
  EXPECT_EQ(At(42, 30, 20), "16 [ ] Projectiles  ");

  qav.showBits2 = 1;
  // Level 3 is needed because the flag names change with the view, and lower levels repaint only
  // values.
  Paint(EditorKind::Thing, 3);
  EXPECT_EQ(At(12, 30, 25), " 0 [ ] Subject to Inertia");
  EXPECT_EQ(At(15, 31, 3), "[X]");
  EXPECT_EQ(At(42, 30, 27), "16 [X] Causes Burning Death");
  EXPECT_EQ(At(42, 45, 14), "31 [ ] Unknown");

  // A check mark that is no longer set goes at the next value repaint.
  Thing(2).SetField(thing_field::Bits2, 0);
  Paint(EditorKind::Thing, 1);
  EXPECT_EQ(At(15, 31, 3), "[ ]");
  EXPECT_EQ(At(45, 30, 3), "[ ]");
}

TEST_F(ThingPage, SoundAndFrameReferencesShowTheirNamesInTheirColours) {
  // The frame's name is built in steps: frame 20 names sprite 3, whose text offset 0 holds IMPX,
  // and subnumber 2 adds the letter C, giving IMPXC.
  PutStrings({"IMPX"});
  qav.tables.SetSprite(3, 0);
  qav.tables.Frame(20).SetField(frame_field::SpriteNumber, 3);
  qav.tables.Frame(20).SetField(frame_field::SpriteSubnumber, 2);
  // Sound numbers start at 1 with 0 meaning none, so index 4 is sound 5. The seven bytes include
  // the terminator.
  std::memcpy(qav.tables.Sound(4).Name(), "gldhit\0", 7);
  Show(11);
  ThingRecord t = Thing(11);
  t.SetField(thing_field::AlertSound, 5);       // row 5
  t.SetField(thing_field::AttackSound, 0);      // row 6
  t.SetField(thing_field::PainSound, 142);      // row 7: past the sound table
  t.SetField(thing_field::DeathSound, 65536 + 5);  // row 8: low 16 bits name sound 5
  t.SetField(thing_field::InitialFrame, 20);    // row 16
  t.SetField(thing_field::FirstMovingFrame, 0); // row 17
  t.SetField(thing_field::InjuryFrame, -1);     // row 18
  Paint(EditorKind::Thing, 3);

  struct Case {
    int column, row;
    const char* text;
    uint8_t attr;
  };
  static const Case kCases[] = {
      {54, 5, "5           [gldhit  ]", 0x1F},   {54, 6, "0           [none    ]", 0x17},
      {54, 7, "142         [ERROR   ]", 0x1C},   {54, 8, "65541       [gldhit  ]", 0x1F},
      {57, 16, "20          [IMPXC]", 0x1F},      {57, 17, "0           [none ]", 0x17},
      {57, 18, "-1          [ERROR]", 0x1C},
  };
  for (const Case& c : kCases) {
    const std::string want = c.text;
    EXPECT_EQ(At(c.column, c.row, static_cast<int>(want.size())), want) << "row " << c.row;
    // The name starts 13 columns after the number, just inside the bracket: 54 + 13 = 67 for
    // sounds, 57 + 13 = 70 for frames.
    const int name_column = c.column + 13;
    EXPECT_EQ(s.Attr(name_column, c.row), c.attr) << "row " << c.row;
    // The number keeps the normal colour even when its lookup finds nothing.
    EXPECT_EQ(s.Attr(c.column, c.row), 0x1F) << "row " << c.row;
  }
}

TEST_F(ThingPage, HeaderShowsTheThingNumberAndName) {
  Show(159);  // the clipboard is shown like any other thing
  Paint(EditorKind::Thing, 3);
  EXPECT_EQ(At(5, 5, 19), "Thing Number: 160  ");
  EXPECT_EQ(At(5, 6, 31), "Thing Name: Clipboard          ");
  EXPECT_EQ(At(6, 14, 10), "Hit points");
  EXPECT_EQ(s.machine.vga.Text().CharAt(77, 5), 0x1E);
  EXPECT_EQ(s.machine.vga.Text().CharAt(77, 23), 0x1F);

  Show(0);
  // Level 2 keeps the labels from the earlier paint, so the number field must blank the old digits
  // itself when 160 becomes 1.
  Paint(EditorKind::Thing, 2);
  EXPECT_EQ(At(5, 5, 19), "Thing Number: 1    ");
  EXPECT_EQ(At(17, 6, 19), "Crystal Vial       ");
}

}  // namespace
}  // namespace qav::test
