// SPDX-License-Identifier: GPL-2.0-or-later
#include "page_fixture.h"

namespace qav::test {
namespace {

using ListPages = PageTest;

// The level-3 frame of every list page: its box, the two header lines from
// the header column, and the arrows on the box's right frame line.
TEST_F(ListPages, ListPageBoxesHeadersAndArrows) {
  // The four edges are the cells of the frame line itself, and headerColumn is where the text of
  // both header lines begins.
  struct Case {
    EditorKind page;
    int left, top, right, bottom, headerColumn;
    const char* header1;
    const char* header2;
  };
  static const Case kCases[] = {
      {EditorKind::Frame, 4, 3, 76, 47, 7, "Frame             Sprite   Bright   Next                 Code",
       "Number   Name     # sub#   Sprite  Frame #   Duration   Pointer"},
      {EditorKind::Sound, 16, 3, 64, 47, 19, "Sound", "Number  Name    Special   \"Value\"    1 / 2"},
      {EditorKind::Sprite, 26, 3, 54, 47, 29, "Sprite   Text    Sprite", "Number   Offset  Name"},
      {EditorKind::Text, 3, 3, 77, 47, 5, "Text", "Offset   Text"},
      {EditorKind::Pointer, 16, 3, 64, 47, 19, "Pointer                  Unknowns",
       "Number   Offset    1    2    3    4    5"},
      {EditorKind::ThingList, 4, 3, 76, 47, 7, "Thing                      Thing     Hit             Missile",
       "Number   Name              ID #     Points   Speed   Damage"},
  };
  const TextScreen& screen = s.machine.vga.Text();
  for (const Case& c : kCases) {
    SCOPED_TRACE(PageIndex(c.page));
    Paint(c.page, 3);
    // Corners of a CP437 double-line box; attribute 0x1F is bright white on blue.
    EXPECT_EQ(screen.CharAt(c.left, c.top), 0xC9);
    EXPECT_EQ(screen.CharAt(c.right, c.bottom), 0xBC);
    EXPECT_EQ(s.Attr(c.left, c.top), 0x1F);
    const std::string h1 = c.header1, h2 = c.header2;
    // One cell more than the header is compared, so text running on past its end fails too.
    EXPECT_EQ(At(c.headerColumn, 5, static_cast<int>(h1.size()) + 1), h1 + " ");
    EXPECT_EQ(At(c.headerColumn, 6, static_cast<int>(h2.size()) + 1), h2 + " ");
    // The cells between the frame line and the header must be blank: columns 5 and 6 on the Frame
    // page.
    EXPECT_EQ(At(c.left + 1, 5, c.headerColumn - c.left - 1), std::string(static_cast<size_t>(c.headerColumn - c.left - 1), ' '));
    // ScrollArrows has to agree with the picture: its columns are compared with the frame line on
    // which the up (0x1E) and down (0x1F) triangles are drawn, at rows 8 and 42.
    const auto& arrows = ScrollArrows[static_cast<size_t>(PageIndex(c.page))];
    EXPECT_EQ(arrows[0].column, c.right);
    EXPECT_EQ(arrows[1].column, c.right);
    EXPECT_EQ(screen.CharAt(c.right, 8), 0x1E);
    EXPECT_EQ(screen.CharAt(c.right, 42), 0x1F);
    EXPECT_EQ(screen.CharAt(c.right, 9), 0xBA);
    EXPECT_EQ(s.Attr(c.right, 8), 0x1F);
  }
}

// A value repainted narrower than the one before it leaves no old
// character beside it, in any column of any list page (14771 then 2016 on
// the Sprite page showed 20161, and the name "ERROR" became "BABFR").
TEST_F(ListPages, ANarrowerValueLeavesNoOldDigits) {
  struct Case {
    const char* what;
    EditorKind page;
    // Stores the wide or the narrow value in record 0, which is on screen row 8. The lambdas
    // capture nothing, so they convert to this plain function pointer.
    void (*set)(PageContext& q, bool wide);
    int column, count;
    const char* shown;  // from `column`, after the narrower value
  };
  static const Case kCases[] = {
      {"sprite offset and its name", EditorKind::Sprite,
       [](PageContext& q, bool wide) { q.tables.SetSprite(0, wide ? 14771 : 2016); }, 38, 13, "2016         "},
      {"frame sprite number", EditorKind::Frame,
       [](PageContext& q, bool wide) { q.tables.Frame(0).SetField(frame_field::SpriteNumber, wide ? 1234567 : 5); }, 22, 6,
       "    5 "},
      {"frame duration and code pointer", EditorKind::Frame,
       [](PageContext& q, bool wide) {
         q.tables.Frame(0).SetField(frame_field::Duration, wide ? -123456789 : 7);
         q.tables.Frame(0).SetField(frame_field::ActionPointer, wide ? -123456789 : 8);
       },
       52, 24, "       7        8       "},
      {"sound special", EditorKind::Sound,
       [](PageContext& q, bool wide) { q.tables.Sound(0).SetSpecial(wide ? -1234567 : 3); }, 36, 9, "    3    "},
      {"pointer offset", EditorKind::Pointer,
       [](PageContext& q, bool wide) { q.tables.CodePointer(0).SetOffset(wide ? 4294967295u : 7); }, 28, 10, "7         "},
      {"thing list speed and damage", EditorKind::ThingList,
       [](PageContext& q, bool wide) {
         q.tables.Thing(0).SetField(thing_field::Speed, wide ? -32768 : 5);
         q.tables.Thing(0).SetField(thing_field::MissileDamage, wide ? 1234567 : 6);
       },
       52, 16, "   5        6   "},
  };
  // Only the first paint is level 3. Both values are then painted at level 1, the wide one first,
  // so the narrow one has to cover the old digits itself and cannot count on a full redraw.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Paint(c.page, 3);
    c.set(qav, true);
    Paint(c.page, 1);
    c.set(qav, false);
    Paint(c.page, 1);
    EXPECT_EQ(At(c.column, 8, c.count), c.shown);
    EXPECT_EQ(s.Attr(c.column, 8), 0x1F);
  }
}

// ---- Frame page ----

TEST_F(ListPages, FrameRowSplitsTheSubnumberIntoLetterAndBrightBox) {
  PutStrings({"IMPX"});
  qav.tables.SetSprite(1, 0);
  // f writes straight into the table: what is set through it is what the paint shows, and the
  // later change of sprite number goes through it again.
  FrameRecord f = qav.tables.Frame(2);
  f.SetField(frame_field::SpriteNumber, 1);
  // Bit 15 is the bright flag and the low bits are the subnumber: 0x8003 gives 3, shown as the
  // letter D (A is 0), and a checked box.
  f.SetField(frame_field::SpriteSubnumber, 0x8003);
  f.SetField(frame_field::NextFrame, 3);
  f.SetField(frame_field::Duration, -1);
  f.SetField(frame_field::ActionPointer, 123456);
  qav.tables.Frame(3).SetField(frame_field::SpriteNumber, 128);  // past the sprite table
  Paint(EditorKind::Frame, 3);
  EXPECT_EQ(At(7, 10, 62), "   2     IMPXD     1   3    [X]        3           -1   123456");
  EXPECT_EQ(s.Attr(16, 10), 0x1F);
  EXPECT_EQ(At(7, 11, 16), "   3     ERROR  ");
  // The name's colour tells the cases apart: light red (0x1C) for ERROR, grey (0x17) for none,
  // white (0x1F) for a real name.
  EXPECT_EQ(s.Attr(16, 11), 0x1C);
  EXPECT_EQ(At(7, 8, 16), "   0     none   ");  // frame 0, whatever its sprite
  EXPECT_EQ(s.Attr(16, 8), 0x17);
  EXPECT_EQ(s.Attr(22, 8), 0x1F);

  // Sprite 0 is a sprite like any other: no "none" for a frame that uses it.
  f.SetField(frame_field::SpriteNumber, 0);
  qav.tables.SetSprite(0, 0);
  // The level-1 paint is expected to refresh the current row, so the changed frame is made current
  // first.
  qav.View(EditorKind::Frame).current = 2;
  Paint(EditorKind::Frame, 1);
  EXPECT_EQ(At(16, 10, 5), "IMPXD");
}

TEST_F(ListPages, FrameSubnumberKeepsOrTogglesTheBrightBit) {
  struct Case {
    int32_t stored;
    const char* typed;
    int32_t want;
  };
  // The result is the typed value with bit 15 flipped if the old value had it: 32773 is 0x8005,
  // which ends as 5 on a bright frame and stays 0x8005 on another.
  static const Case kCases[] = {
      {0x8003, "5", 0x8005},  // a plain subnumber keeps a bright frame bright
      {0x8003, "32773", 5},   // typing the bit on a bright frame clears it
      {3, "32773", 0x8005},   // and on a frame that is not bright sets it
      {3, "5", 5},
  };
  qav.View(EditorKind::Frame).current = 40;
  for (const Case& c : kCases) {
    qav.tables.Frame(40).SetField(frame_field::SpriteSubnumber, c.stored);
    ASSERT_EQ(Edit(EditorKind::Frame, 2, c.typed), 0);
    EXPECT_EQ(qav.tables.Frame(40).Field(frame_field::SpriteSubnumber), c.want) << c.typed;
  }
}

TEST_F(ListPages, FrameBrightBoxFlipsWithoutPrompt) {
  qav.View(EditorKind::Frame).current = 40;
  // Bit 16 is set as well, to show that only bit 15 flips: 0x10003 becomes 0x18003 and then
  // returns.
  qav.tables.Frame(40).SetField(frame_field::SpriteSubnumber, 0x10003);
  ASSERT_EQ(Edit(EditorKind::Frame, 3, ""), 0);
  EXPECT_EQ(qav.tables.Frame(40).Field(frame_field::SpriteSubnumber), 0x18003);
  ASSERT_EQ(Edit(EditorKind::Frame, 3, ""), 0);
  EXPECT_EQ(qav.tables.Frame(40).Field(frame_field::SpriteSubnumber), 0x10003);
}

TEST_F(ListPages, FrameFieldsStoreIntoTheirRecordFields) {
  // Fields 2 and 3 are left out because both edit the subnumber, which the two tests above cover.
  static const std::pair<int, int> kFieldToRecord[] = {
      {1, frame_field::SpriteNumber}, {4, frame_field::NextFrame}, {5, frame_field::Duration},
      {6, frame_field::ActionPointer}};
  qav.View(EditorKind::Frame).current = 7;
  int32_t typed = 1000;
  for (const auto& [field, k] : kFieldToRecord) {
    // Each field gets its own value, 1001 to 1004, so one stored in another's place is caught.
    ++typed;
    ASSERT_EQ(Edit(EditorKind::Frame, field, std::to_string(typed)), 0);
    EXPECT_EQ(qav.tables.Frame(7).Field(k), typed) << "field " << field;
  }
  EXPECT_EQ(qav.tables.Frame(7).Field(frame_field::SpriteSubnumber), 0);
  EXPECT_EQ(qav.tables.Frame(6).Field(frame_field::SpriteNumber), 0);
  // Field 6 is the last one; the number after it is refused with -1.
  EXPECT_EQ(Edit(EditorKind::Frame, 7, ""), -1);
}

// ---- Sound page ----

TEST_F(ListPages, SoundNameBytes) {
  struct Case {
    const char* old8;  // the record's first 8 bytes before
    const char* typed;
    const char* want8;
  };
  static const Case kCases[] = {
      {"abcdef\0\0", "xyz", "xyz\0ef\0\0"},      // one terminator; old bytes behind it stay
      {"abcdef\0\0", "ABCDEFGH", "ABCDEFGH"},    // 8 characters: no terminator
      {"abcdefgh", "x", "x\0cdefgh"},
      // A patch could not give leading blanks back: they are dropped, and
      // blanks alone change nothing.
      {"abcdef\0\0", "  Ab c", "Ab c\0f\0\0"},
      {"abcdef\0\0", "   ", "abcdef\0\0"},
  };
  qav.View(EditorKind::Sound).current = 9;
  for (const Case& c : kCases) {
    SoundRecord sound = qav.tables.Sound(9);
    std::memcpy(sound.Name(), c.old8, 8);
    // Special follows the 8 name bytes directly. None of its four bytes is zero, so a terminator
    // written behind an 8-character name would change it.
    sound.SetSpecial(0x01020304);
    const bool changes = std::string(c.typed).find_first_not_of(' ') != std::string::npos;
    ASSERT_EQ(Edit(EditorKind::Sound, 1, c.typed), changes ? 0 : -1) << c.typed;
    // The explicit length of 8 matters: a plain C string would end at the first zero and miss the
    // old bytes behind it.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(sound.Name()), 8), std::string(c.want8, 8)) << c.typed;
    EXPECT_EQ(sound.Special(), 0x01020304) << c.typed;
  }
}

TEST_F(ListPages, SoundRowsStartAtSoundOne) {
  std::memcpy(qav.tables.Sound(0).Name(), "gldhit\0", 7);
  std::memcpy(qav.tables.Sound(1).Name(), "ABCDEFGH", 8);  // runs into Special's bytes
  // -1 puts 0xFF into the four bytes behind the unterminated name, so reading more than 8
  // characters would show on the row.
  qav.tables.Sound(1).SetSpecial(-1);
  qav.tables.Sound(1).SetValue(77);
  qav.tables.Sound(1).SetOneTwo(2);
  Paint(EditorKind::Sound, 3);
  EXPECT_EQ(At(19, 8, 15), "   1   gldhit  ");
  EXPECT_EQ(At(19, 9, 40), "   2   ABCDEFGH     -1      77         2");
  EXPECT_NE(s.Row(6).find("Number  Name    Special   \"Value\"    1 / 2"), std::string::npos);

  // With 38 rows this is the last full page: row 8 holds sound 104 and row 45 sound 141.
  qav.View(EditorKind::Sound).top = 141 - 38;
  Paint(EditorKind::Sound, 2);
  EXPECT_EQ(At(19, 45, 4), " 141");
}

TEST_F(ListPages, SoundNumberFieldsStoreAtTheirBytes) {
  qav.View(EditorKind::Sound).current = 3;
  ASSERT_EQ(Edit(EditorKind::Sound, 2, "-5"), 0);
  ASSERT_EQ(Edit(EditorKind::Sound, 3, "6"), 0);
  // 70000 does not fit in 16 bits, so reading it back at byte 26 shows that the field is stored as
  // a full 32-bit value.
  ASSERT_EQ(Edit(EditorKind::Sound, 4, "70000"), 0);
  const uint8_t* r = qav.tables.Sound(3).Bytes();
  EXPECT_EQ(ReadS32(r + 8), -5);
  EXPECT_EQ(ReadS32(r + 12), 6);
  EXPECT_EQ(ReadS32(r + 26), 70000);
  EXPECT_EQ(ReadS16(r + 24), 0);  // the unshown field before it
}

// ---- Sprite page ----

TEST_F(ListPages, SpriteNamesFollowTheirOffsets) {
  // IMPX and its terminator take 5 bytes, rounded up to 8, so the second string begins at 8. A
  // sprite name is cut to four characters, hence Long on its row.
  const std::vector<int> at = PutStrings({"IMPX", "Long message text"});
  const int size = qav.Profile().textSectionSize;
  qav.tables.SetSprite(0, at[0]);
  qav.tables.SetSprite(1, at[1]);
  // One offset past the end of the text section and one below 0: both are kept as stored, but the
  // name column says ERROR.
  qav.tables.SetSprite(2, size + 1);
  qav.tables.SetSprite(3, -4);
  Paint(EditorKind::Sprite, 3);
  EXPECT_EQ(At(29, 8, 21), "   0        0    IMPX");
  EXPECT_EQ(At(29, 9, 21), "   1        8    Long");
  EXPECT_EQ(At(46, 10, 5), "ERROR");
  EXPECT_EQ(s.Attr(46, 10), 0x1C);
  EXPECT_EQ(At(38, 11, 13), "  -4    ERROR");

  qav.View(EditorKind::Sprite).current = 5;
  ASSERT_EQ(Edit(EditorKind::Sprite, 9, "-12"), 0);  // one field: the field number is not looked at
  EXPECT_EQ(qav.tables.Sprite(5), -12);
}

// ---- Pointer page ----

TEST_F(ListPages, PointerBytesKeepTheLowEightBits) {
  struct Case {
    int field;
    const char* typed;
    int byteOffset;
    uint8_t want;
  };
  // Field f is byte f + 2 of the record. 300 is 0x12C and keeps 0x2C = 44, -1 keeps 0xFF = 255,
  // and 256 keeps 0.
  static const Case kCases[] = {{2, "300", 4, 44}, {3, "-1", 5, 255}, {4, "255", 6, 255},
                                {5, "256", 7, 0},  {6, "7", 8, 7}};
  qav.View(EditorKind::Pointer).current = 12;
  for (const Case& c : kCases) {
    ASSERT_EQ(Edit(EditorKind::Pointer, c.field, c.typed), 0);
    EXPECT_EQ(qav.tables.CodePointer(12).Bytes()[c.byteOffset], c.want) << c.typed;
  }
  ASSERT_EQ(Edit(EditorKind::Pointer, 1, "-1"), 0);
  // The offset is unsigned, so -1 becomes 4294967295, the ten digits painted below.
  EXPECT_EQ(qav.tables.CodePointer(12).Offset(), 0xFFFFFFFFu);
  EXPECT_EQ(qav.tables.CodePointer(11).Bytes()[8], 0);  // the record before is untouched
  EXPECT_EQ(qav.tables.CodePointer(13).Bytes()[0], 0);
  Paint(EditorKind::Pointer, 3);
  // A ten-digit offset runs up to the first byte's column.
  EXPECT_EQ(At(19, 20, 42), "  12     429496729544   255  255  0    7  ");
}

// ---- Text page ----

TEST_F(ListPages, TextRowsShowOffsetsAndTheDisplayForm) {
  // A string takes its length plus a terminator, rounded up to a multiple of 4: 59 + 1 = 60 leads
  // from offset 12 to 72, and 60 + 1 = 61 becomes 64 and leads to 136.
  const std::string s59(59, 'a');
  const std::string s60 = std::string(59, 'b') + "c";
  const std::vector<int> at = PutStrings({"Hello", "", s59, s60, "a\nb\tc\rd\be\ff", "x\x81y"});
  Paint(EditorKind::Text, 3);
  struct Case {
    int row;
    int offset;
    std::string text;
  };
  const Case kCases[] = {
      {8, 0, "Hello"},
      {9, 8, ""},                   // string 1 starts after string 0's 8-byte slot
      {10, 12, s59},                // 59 characters: whole
      {11, 72, std::string(59, 'b') + "..."},  // 60: cut, with "..."
      {12, 136, "a~b~c~d~e~f"},
      {13, 148, "x\x81y"},          // other bytes as they are
      {14, 152, ""},
  };
  for (const Case& c : kCases) {
    char offset[8];
    std::snprintf(offset, sizeof offset, "%6d", c.offset);
    EXPECT_EQ(At(5, c.row, 6), offset) << "row " << c.row;
    std::string want = c.text;
    // Padding to the full 63 columns makes the comparison check the blanks behind a short string
    // as well.
    want.resize(63, ' ');
    EXPECT_EQ(At(14, c.row, 63), want) << "row " << c.row;
  }
  EXPECT_EQ(at[5], 148);
}

TEST_F(ListPages, TextRowsAfterScrollingWalkFromTheStart) {
  std::vector<std::string> strings;
  // Lengths of 0 to 8 give slots of 4, 8 or 12 bytes, so the offset of string 20 is no simple
  // multiple of its number but the sum of the slots before it.
  for (int k = 0; k < 60; ++k) strings.push_back(std::string(static_cast<size_t>(k % 9), static_cast<char>('a' + k % 26)));
  const std::vector<int> at = PutStrings(strings);
  qav.View(EditorKind::Text).top = 20;
  Paint(EditorKind::Text, 2);
  for (int r : {0, 1, 37}) {
    char offset[8];
    std::snprintf(offset, sizeof offset, "%6d", at[static_cast<size_t>(20 + r)]);
    EXPECT_EQ(At(5, ListScreenRow(r), 6), offset) << "list row " << r;
    EXPECT_EQ(At(14, ListScreenRow(r), 9), (strings[static_cast<size_t>(20 + r)] + "         ").substr(0, 9));
  }
}

TEST_F(ListPages, LongerOldTextIsErasedByAShorterString) {
  PutStrings({std::string(70, 'q')});
  Paint(EditorKind::Text, 3);
  // A zero in the first byte empties string 0 in place. The paint must then blank 62 old columns,
  // 59 characters and three dots, and stop before the frame line at 14 + 63 = 77.
  qav.tables.Text()[0] = 0;
  Paint(EditorKind::Text, 1);
  EXPECT_EQ(At(14, 8, 63), std::string(63, ' '));
  EXPECT_EQ(s.machine.vga.Text().CharAt(77, 8), 0x1E);  // the frame line with its arrow stays
}

// Backspace, tab, line feed, form feed and carriage return become ~; a
// bell is a character of its own on the screen (CP437's dot).
TEST_F(ListPages, OnlyTheBytesThatMoveTheCursorShowAsTildes) {
  PutStrings({"a\bb\tc\nd\fe\rf\ag\x1bh"});
  Paint(EditorKind::Text, 3);
  // A replaced byte still takes one column, so 15 bytes give 15 cells and then a blank. Escape
  // (0x1B) is shown unchanged, like the bell.
  EXPECT_EQ(At(14, 8, 16), "a~b~c~d~e~f\ag\x1bh ");
}

// ---- Thing List page ----

TEST_F(ListPages, ThingListSpeedFollowsTheThingPageRuleInSixteenBits) {
  struct Case {
    int index;
    int32_t bits1;
    int32_t stored;
    const char* shown;
  };
  // A projectile's speed is 16.16 fixed point, so 10 << 16 is shown as 10. Otherwise the low half
  // is read as signed: 0x12345 gives 0x2345 = 9029, and 0x18000 gives 0x8000 = -32768.
  static const Case kCases[] = {
      {4, kProjectilesBit, 10 << 16, "  10"},
      {4, 0, 0x12345, "9029"},     // not a projectile: only the low 16 bits
      {4, 0, 0x18000, "-32768"},   // as a signed number
      {0, kProjectilesBit, 10, "  10"},  // thing 1: unscaled
      {4, kProjectilesBit, -(2 << 16), "  -2"},
  };
  for (const Case& c : kCases) {
    qav.tables.Thing(c.index).SetField(thing_field::Bits1, c.bits1);
    qav.tables.Thing(c.index).SetField(thing_field::Speed, c.stored);
    Paint(EditorKind::ThingList, 2);
    const std::string want = c.shown;
    EXPECT_EQ(At(52, ListScreenRow(c.index), static_cast<int>(want.size())), want) << c.stored;
  }
}

TEST_F(ListPages, ThingListRowsAndEdits) {
  ThingRecord t = qav.tables.Thing(4);
  t.SetField(thing_field::IdNumber, -1);
  t.SetField(thing_field::HitPoints, 12345678);
  t.SetField(thing_field::MissileDamage, 7);
  t.SetField(thing_field::Bits1, kProjectilesBit);
  Paint(EditorKind::ThingList, 3);
  EXPECT_EQ(At(7, 8, 26), "   1   Crystal Vial       ");
  // The ID number -1 and the 8-digit hit points stand side by side without a gap, hence
  // -112345678.
  EXPECT_EQ(At(7, 12, 58), "   5   Map Scroll              -112345678       0        7");

  qav.View(EditorKind::ThingList).current = 4;
  ASSERT_EQ(Edit(EditorKind::ThingList, 3, "12"), 0);
  // With the projectile bit set an edit scales the opposite way from the display: 12 is stored as
  // 12 << 16 = 786432.
  EXPECT_EQ(t.Field(thing_field::Speed), 12 << 16);
  ASSERT_EQ(Edit(EditorKind::ThingList, 2, "-3"), 0);
  EXPECT_EQ(t.Field(thing_field::HitPoints), -3);
  ASSERT_EQ(Edit(EditorKind::ThingList, 4, "9"), 0);
  EXPECT_EQ(t.Field(thing_field::MissileDamage), 9);
  ASSERT_EQ(Edit(EditorKind::ThingList, 1, "3001"), 0);
  EXPECT_EQ(t.Field(thing_field::IdNumber), 3001);
  EXPECT_EQ(Edit(EditorKind::ThingList, 5, ""), -1);

  // Thing 1 is the exception: even with the projectile bit its speed is stored as typed.
  qav.tables.Thing(0).SetField(thing_field::Bits1, kProjectilesBit);
  qav.View(EditorKind::ThingList).current = 0;
  ASSERT_EQ(Edit(EditorKind::ThingList, 3, "12"), 0);
  EXPECT_EQ(qav.tables.Thing(0).Field(thing_field::Speed), 12);

  // The last row at the end of the list is the clipboard, thing 160.
  qav.View(EditorKind::ThingList).top = 160 - 38;
  Paint(EditorKind::ThingList, 2);
  EXPECT_EQ(At(7, 45, 16), " 160   Clipboard");
}

}  // namespace
}  // namespace qav::test
