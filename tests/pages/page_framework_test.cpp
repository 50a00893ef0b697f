// SPDX-License-Identifier: GPL-2.0-or-later
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "page_fixture.h"
#include "ui/screen.h"

namespace qav::test {
namespace {

using PageFramework = PageTest;

// The screen frame with the page table's menu labels.
TEST_F(PageFramework, MenuAndStatusBarsAndTheBottomRightCellWithoutScrolling) {
  DrawScreenFrame(qav, kMenuBarLabels);
  const TextScreen& text = s.machine.vga.Text();
  EXPECT_EQ(s.Row(1), " F2 Things  F3 Frames  F4 Weapons  F5 Sounds  F6 Sprites  F7 Text  F8 Pointers  ");
  EXPECT_EQ(s.Row(50), "         F1 Help             QAV v1.0                          Esc Quit         ");
  EXPECT_EQ(text.CharAt(80, 50), ' ');
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(text.AttrAt(column, 1), 0x2E) << column;
    EXPECT_EQ(text.AttrAt(column, 50), 0x2E) << column;
  }
  for (int row : {2, 25, 49}) {
    EXPECT_EQ(s.Row(row), std::string(80, '\xB0')) << row;
    EXPECT_EQ(text.AttrAt(1, row), 0x71);
    EXPECT_EQ(text.AttrAt(80, row), 0x71);
  }
}

TEST_F(PageFramework, ViewsStartAtTheFirstItemAndEndAtTheProfileCounts) {
  struct Case {
    EditorKind page;
    int16_t first, last;
  };
  static const Case kCases[] = {
      {EditorKind::Thing, 1, 160},    {EditorKind::Frame, 0, 1203},  {EditorKind::Weapon, 1, 8},
      {EditorKind::Sound, 1, 141},    {EditorKind::Sprite, 0, 127},  {EditorKind::Text, 0, 784},
      {EditorKind::Pointer, 0, 400},  {EditorKind::ThingList, 1, 160},
  };
  for (const Case& c : kCases) {
    const PageView& v = qav.View(c.page);
    SCOPED_TRACE(PageIndex(c.page));
    EXPECT_EQ(v.current, 0);
    EXPECT_EQ(v.field, 1);
    EXPECT_EQ(v.top, 0);
    EXPECT_EQ(v.first, c.first);
    EXPECT_EQ(v.last, c.last);
  }
}

TEST_F(PageFramework, FieldLayoutEntries) {
  struct Case {
    int entry;
    FieldLayoutEntry want;
  };
  static const Case kCases[] = {
      {0, {12, 5, 30, 21, 31}},   {10, {22, 5, 30, 21, 31}},  {11, {4, 40, 62, 54, 64}},
      {15, {8, 40, 62, 54, 64}},  {16, {15, 37, 66, 57, 67}}, {23, {22, 37, 66, 57, 67}},
      {24, {29, 11, 37, 15, 17}}, {39, {44, 11, 37, 15, 17}}, {40, {29, 41, 67, 45, 47}},
      {55, {44, 41, 67, 45, 47}}, {56, {0, 21, 26, 22, 26}},  {58, {0, 34, 36, 35, 37}},
      {61, {0, 60, 69, 61, 70}},  {62, {22, 21, 50, 38, 50}}, {69, {29, 21, 50, 38, 50}},
      {70, {0, 24, 33, 24, 33}},  {73, {0, 52, 61, 53, 62}},  {74, {0, 36, 42, 36, 44}},
      {75, {0, 13, 74, 13, 75}},  {76, {0, 27, 35, 28, 36}},  {81, {0, 56, 60, 57, 61}},
      {82, {0, 32, 38, 32, 39}},  {85, {0, 59, 65, 59, 66}},
  };
  for (const Case& c : kCases) {
    const FieldLayoutEntry& e = FieldLayout[static_cast<size_t>(c.entry)];
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(e.row, c.want.row);
    EXPECT_EQ(e.hitFirst, c.want.hitFirst);
    EXPECT_EQ(e.hitLast, c.want.hitLast);
    EXPECT_EQ(e.barFirst, c.want.barFirst);
    EXPECT_EQ(e.barLast, c.want.barLast);
  }
}

// The pages' runs of FieldLayout follow one another without gap or overlap,
// and a list page's row has as many fields as the cursor wraps over.
TEST_F(PageFramework, PageLayoutTilesTheFieldLayout) {
  int next = 0;
  for (int k = 0; k < kPageCount; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(PageLayout[static_cast<size_t>(k)].firstEntry, next);
    next += PageLayout[static_cast<size_t>(k)].fieldCount;
    const bool list = PageLayout[static_cast<size_t>(k)].isList != 0;
    EXPECT_EQ(ListFieldCounts[static_cast<size_t>(k)], list ? PageLayout[static_cast<size_t>(k)].fieldCount : 0);
  }
  EXPECT_EQ(next, static_cast<int>(FieldLayout.size()));
}

TEST_F(PageFramework, ThingSectionOfField) {
  static const std::pair<int, int> kCases[] = {{-3, 0}, {0, 0},  {1, 0},  {11, 0}, {12, 1}, {16, 1}, {17, 2},
                                               {24, 2}, {25, 3}, {40, 3}, {41, 4}, {56, 4}, {57, 0}};
  for (const auto& [field, group] : kCases) EXPECT_EQ(ThingSectionOf(field), group) << "field " << field;
}

TEST_F(PageFramework, ThingFieldOrderNamesTheFieldsShown) {
  static const char* const kLabels[24] = {
      "ID #",          "Hit points",         "Speed",        "Width",           "Height",
      "Missile damage", "Reaction time",     "Pain chance",  "Mass",            "Bits 1",
      "Bits 2",        "Alert sound",        "Attack sound", "Pain sound",      "Death sound",
      "Action sound",  "Initial frame",      "First moving frame", "Injury frame", "Close attack frame",
      "Far attack frame", "Death frame",     "Exploding frame", "Burning frame"};
  for (size_t i = 0; i < 24; ++i) EXPECT_EQ(kThingFieldNames[ThingFieldOrder[i]], kLabels[i]) << "field " << i + 1;
}

TEST_F(PageFramework, FlagBoxesAreBitsOfTheBitsWordInView) {
  struct Case {
    uint8_t showBits2;
    int field;
    const char* label;
    int recordField, bit;
  };
  static const Case kCases[] = {
      {0, 25, "Gettable Thing", thing_field::Bits1, 0},  {1, 25, "Subject to Inertia", thing_field::Bits2, 0},
      {0, 41, "Projectiles", thing_field::Bits1, 16},    {1, 41, "Causes Burning Death", thing_field::Bits2, 16},
      {1, 56, "Unknown", thing_field::Bits2, 31},        {1, 24, "Burning frame", thing_field::BurningFrame, -1},
  };
  for (const Case& c : kCases) {
    qav.showBits2 = c.showBits2;
    const std::optional<FieldDeclaration> f = FieldInView(qav, EditorKind::Thing, c.field);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->label, c.label);
    EXPECT_EQ(f->recordField, c.recordField) << c.label;
    EXPECT_EQ(f->bit, c.bit) << c.label;
  }
  EXPECT_FALSE(FieldInView(qav, EditorKind::Thing, 57).has_value());
  EXPECT_FALSE(FieldInView(qav, EditorKind::Weapon, 0).has_value());
}

// What each field's value names, read from the page's first item; the
// frame's subnumber follows its sprite number, fields naming nothing have
// no reference.
TEST_F(PageFramework, FieldsSayWhatTheyReferTo) {
  const std::vector<int> text = PutStrings({"one", "TROO", "two"});  // offsets 0, 4, 12
  ThingRecord thing = qav.tables.Thing(0);
  thing.SetField(thing_field::AlertSound, 5);
  thing.SetField(thing_field::ActionSound, 0);
  thing.SetField(thing_field::InitialFrame, 0x10009);  // an index from the low 16 bits
  FrameRecord frame = qav.tables.Frame(0);
  frame.SetField(frame_field::SpriteNumber, 3);
  frame.SetField(frame_field::SpriteSubnumber, 0x8002);
  frame.SetField(frame_field::NextFrame, -1);
  qav.tables.Weapon(0).SetField(weapon_field::SelectFrame, 11);
  qav.tables.SetSprite(0, text[2]);

  struct Case {
    EditorKind page;
    int field;
    ItemKind kind;  // Nothing: no reference
    int32_t value;
    EditorKind target;
    int index;
  };
  static const Case kCases[] = {
      {EditorKind::Thing, 12, ItemKind::Sound, 5, EditorKind::Sound, 4},
      {EditorKind::Thing, 16, ItemKind::Sound, 0, EditorKind::Sound, -1},  // no sound
      {EditorKind::Thing, 17, ItemKind::Frame, 0x10009, EditorKind::Frame, 9},
      {EditorKind::Thing, 2, ItemKind::Nothing, 0, EditorKind::Thing, 0},
      {EditorKind::Thing, 25, ItemKind::Nothing, 0, EditorKind::Thing, 0},
      {EditorKind::Frame, 1, ItemKind::Sprite, 3, EditorKind::Sprite, 3},
      {EditorKind::Frame, 2, ItemKind::Sprite, 3, EditorKind::Sprite, 3},
      {EditorKind::Frame, 3, ItemKind::Nothing, 0, EditorKind::Thing, 0},
      {EditorKind::Frame, 4, ItemKind::Frame, -1, EditorKind::Frame, -1},
      {EditorKind::Frame, 5, ItemKind::Nothing, 0, EditorKind::Thing, 0},
      {EditorKind::Weapon, 5, ItemKind::Frame, 11, EditorKind::Frame, 11},
      {EditorKind::Weapon, 1, ItemKind::Nothing, 0, EditorKind::Thing, 0},
      {EditorKind::Weapon, 2, ItemKind::Nothing, 0, EditorKind::Thing, 0},
      {EditorKind::Sprite, 1, ItemKind::TextString, 12, EditorKind::Text, 2},
      {EditorKind::Sound, 1, ItemKind::Nothing, 0, EditorKind::Thing, 0},
      {EditorKind::Text, 1, ItemKind::Nothing, 0, EditorKind::Thing, 0},
      {EditorKind::Pointer, 1, ItemKind::Nothing, 0, EditorKind::Thing, 0},
      {EditorKind::ThingList, 3, ItemKind::Nothing, 0, EditorKind::Thing, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "page " << PageIndex(c.page) << " field " << c.field);
    const std::optional<FieldReference> ref = ReferenceOf(qav, c.page, 0, c.field);
    ASSERT_EQ(ref.has_value(), c.kind != ItemKind::Nothing);
    if (!ref) continue;
    EXPECT_EQ(ref->kind, c.kind);
    EXPECT_EQ(ref->value, c.value);
    EXPECT_EQ(HomePage(ref->kind), c.target);
    EXPECT_EQ(ReferencedIndex(qav, *ref), c.index);
  }
}

// Every record that refers to one frame, found by walking the pages'
// declarations over all their items: the records and labels a user would
// be shown.
TEST_F(PageFramework, EveryReferenceToAFrameIsFoundThroughTheDeclarations) {
  constexpr int32_t kFrame = 42;
  qav.tables.Thing(3).SetField(thing_field::InjuryFrame, kFrame);
  qav.tables.Thing(159).SetField(thing_field::InitialFrame, kFrame);
  qav.tables.Frame(10).SetField(frame_field::NextFrame, kFrame);
  qav.tables.Frame(kFrame).SetField(frame_field::SpriteNumber, kFrame);  // a sprite number, not a frame
  qav.tables.Weapon(2).SetField(weapon_field::FiringFrame, kFrame);
  std::vector<std::string> found;
  for (int k = 0; k < kPageCount; ++k) {
    const auto page = static_cast<EditorKind>(k);
    const PageView& v = qav.View(page);
    for (int item = 0; item <= v.last - v.first; ++item) {
      for (int f = 1; f <= FieldCount(page); ++f) {
        const std::optional<FieldReference> ref = ReferenceOf(qav, page, item, f);
        if (ref && ref->kind == ItemKind::Frame && ReferencedIndex(qav, *ref) == kFrame)
          found.push_back(std::string(PageNouns[static_cast<size_t>(k)]) + " " + std::to_string(item + v.first) +
                          " " + std::string(FieldInView(qav, page, f)->label));
      }
    }
  }
  EXPECT_EQ(found, (std::vector<std::string>{"Thing 4 Injury frame", "Thing 160 Initial frame",
                                             "Frame 10 Next frame", "Weapon 3 Firing frame"}));
}

TEST_F(PageFramework, LevelOneRepaintsOnlyTheCurrentRowAndItsNeighbours) {
  struct Case {
    int16_t level, top, current;
    int first, last;
  };
  static const Case kCases[] = {
      {1, 10, 10, 0, 1},    // current on the first list row
      {1, 10, 11, 0, 2},    //
      {1, 10, 30, 19, 21},  // in the middle
      {1, 10, 46, 35, 37},  //
      {1, 10, 47, 35, 37},  // current on the last list row
      {2, 10, 30, 0, 37},   {3, 10, 47, 0, 37},
  };
  for (const Case& c : kCases) {
    qav.redrawLevel = c.level;
    qav.View(EditorKind::Frame).top = c.top;
    qav.View(EditorKind::Frame).current = c.current;
    int first = -1, last = -1;
    ListRowsToPaint(qav, EditorKind::Frame, &first, &last);
    EXPECT_EQ(first, c.first) << "level " << c.level << " current " << c.current;
    EXPECT_EQ(last, c.last) << "level " << c.level << " current " << c.current;
  }
}

// What a level-1 paint leaves untouched really stays on the screen: a cell
// of every row's number column is marked after a full paint.
TEST_F(PageFramework, LevelOnePaintTouchesOnlyTheRowsItNames) {
  struct Case {
    EditorKind page;
    int16_t top, current;
    int probeColumn;  // the last digit of the row's number or offset
    std::set<int> repainted;
  };
  const Case kCases[] = {
      {EditorKind::Frame, 100, 100, 10, {0, 1}},
      {EditorKind::Frame, 100, 137, 10, {35, 36, 37}},
      {EditorKind::Sound, 0, 20, 22, {19, 20, 21}},
      {EditorKind::Text, 3, 40, 10, {35, 36, 37}},  // the Text page walks its rows itself
      {EditorKind::Text, 3, 3, 10, {0, 1}},
      {EditorKind::Text, 3, 20, 10, {16, 17, 18}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(PageIndex(c.page));
    qav.View(c.page).top = c.top;
    qav.View(c.page).current = c.current;
    Paint(c.page, 3);
    for (int r = 0; r < kListRowCount; ++r) s.machine.vga.Text().PutCell(c.probeColumn, ListScreenRow(r), '#', 0x07);
    Paint(c.page, 1);
    for (int r = 0; r < kListRowCount; ++r) {
      const bool painted = s.machine.vga.Text().CharAt(c.probeColumn, ListScreenRow(r)) != '#';
      EXPECT_EQ(painted, c.repainted.count(r) == 1) << "list row " << r;
    }
  }
}

// On the two form pages levels 1 and 2 repaint the values only: labels,
// brackets and boxes stay from the level-3 paint. The Thing page's arrows
// are repainted at every level, the Ammo/Weapon page's only at level 3.
TEST_F(PageFramework, FormPagesRepaintValuesOnlyBelowLevelThree) {
  struct Probe {
    EditorKind page;
    int column, row;
    bool repaintedBelow3;
  };
  static const Probe kProbes[] = {
      {EditorKind::Thing, 6, 13, false},    // "ID #" label
      {EditorKind::Thing, 21, 13, true},    // its value
      {EditorKind::Thing, 66, 5, false},    // "[" of a sound name
      {EditorKind::Thing, 67, 5, true},     // the name
      {EditorKind::Thing, 75, 16, false},   // "]" of a frame name
      {EditorKind::Thing, 12, 30, false},   // bit number
      {EditorKind::Thing, 15, 30, true},    // "[ ]" of a flag
      {EditorKind::Thing, 19, 45, false},   // flag name
      {EditorKind::Thing, 5, 5, false},     // "Thing Number:"
      {EditorKind::Thing, 19, 5, true},     // the number
      {EditorKind::Thing, 17, 6, true},     // the thing's name
      {EditorKind::Thing, 77, 5, true},     // up arrow
      {EditorKind::Thing, 77, 23, true},    // down arrow
      {EditorKind::Thing, 3, 11, false},    // a box corner
      {EditorKind::Weapon, 22, 20, false},  // "Weapon number" label
      {EditorKind::Weapon, 39, 20, true},   // its value
      {EditorKind::Weapon, 39, 21, true},   // weapon name
      {EditorKind::Weapon, 52, 26, false},  // "["
      {EditorKind::Weapon, 53, 26, true},   // frame name
      {EditorKind::Weapon, 60, 20, false},  // up arrow
      {EditorKind::Weapon, 60, 30, false},  // down arrow
  };
  for (const int16_t level : {int16_t{1}, int16_t{2}}) {
    for (const Probe& p : kProbes) {
      SCOPED_TRACE(testing::Message() << "level " << level << " page " << PageIndex(p.page) << " at " << p.column
                                      << "," << p.row);
      Paint(p.page, 3);
      s.machine.vga.Text().PutCell(p.column, p.row, '#', 0x07);
      Paint(p.page, level);
      EXPECT_EQ(s.machine.vga.Text().CharAt(p.column, p.row) != '#', p.repaintedBelow3);
    }
  }
}

TEST_F(PageFramework, SwitchPageScrollsOnlyWhenTheCurrentItemIsOffTheList) {
  struct Case {
    int16_t top, current, wantTop;
  };
  // Frame page: 1,204 frames, so the largest top is 1203 - 37 = 1166.
  static const Case kCases[] = {
      {10, 10, 10},     {10, 47, 10},     // visible: unchanged
      {100, 17, 0},     {100, 5, 0},      // near the start: from the top
      {0, 48, 30},      {0, 500, 482},    // current on list row 18
      {0, 1166, 1148},  {0, 1167, 1166},  {0, 1203, 1166},  // the list ends with the last item
      {1166, 1165, 1147},
  };
  for (const Case& c : kCases) {
    qav.currentPage = EditorKind::Frame;
    PageView& v = qav.View(EditorKind::Frame);
    v.top = c.top;
    v.current = c.current;
    SwitchPage(qav, EditorKind::Frame);
    EXPECT_EQ(v.top, c.wantTop) << "top " << c.top << " current " << c.current;
    EXPECT_EQ(v.current, c.current);
  }
}

TEST_F(PageFramework, SwitchPageRepaintsThePageOrTheWholeScreen) {
  qav.currentPage = EditorKind::Sound;
  SwitchPage(qav, EditorKind::Sound);
  EXPECT_EQ(qav.redrawLevel, 2);
  SwitchPage(qav, EditorKind::Text);
  EXPECT_EQ(qav.redrawLevel, 3);
  EXPECT_EQ(qav.currentPage, EditorKind::Text);
}

// A looked-up name's colour follows what the lookup found, not its text: a
// sound named "ERROR" or "none" is shown as the name it is.
TEST_F(PageFramework, NameColours) {
  std::memcpy(qav.tables.Sound(0).Name(), "ERROR", 6);
  std::memcpy(qav.tables.Sound(1).Name(), "none", 5);
  std::memcpy(qav.tables.Sound(2).Name(), "IMPX", 5);
  ThingRecord thing = qav.tables.Thing(0);
  thing.SetField(thing_field::AlertSound, 0);     // no sound
  thing.SetField(thing_field::AttackSound, 142);  // beyond the table
  thing.SetField(thing_field::PainSound, 1);
  thing.SetField(thing_field::DeathSound, 2);
  struct Case {
    EditorKind page;
    int column, row;
    const char* shown;
    uint8_t attr;
  };
  static const Case kCases[] = {
      {EditorKind::Thing, 67, 5, "none", 0x17},  {EditorKind::Thing, 67, 6, "ERROR", 0x1C},
      {EditorKind::Thing, 67, 7, "ERROR", 0x1F}, {EditorKind::Thing, 67, 8, "none", 0x1F},
      {EditorKind::Sound, 26, 8, "ERROR", 0x1F}, {EditorKind::Sound, 26, 9, "none", 0x1F},
      {EditorKind::Sound, 26, 10, "IMPX", 0x1F},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << PageIndex(c.page) << " row " << c.row);
    Paint(c.page, 3);
    const std::string shown = c.shown;
    EXPECT_EQ(At(c.column, c.row, static_cast<int>(shown.size())), shown);
    EXPECT_EQ(s.Attr(c.column, c.row), c.attr);
  }
}

// Names come from the tables and may hold bytes the console acts on; each
// page shows them as ~ inside the name's field, and nothing around the field
// (its brackets, the cells left of the box on the next row) is written.
TEST_F(PageFramework, LookedUpNamesShowControlBytesAsMarksInTheirField) {
  PutStrings({"A\nBC", "\bXYZ"});  // offsets 0 and 8
  qav.tables.SetSprite(0, 0);
  qav.tables.SetSprite(1, 8);
  qav.tables.Frame(1).SetField(frame_field::SpriteSubnumber, 0xC9);  // letter 65 + 201 = 10
  std::memcpy(qav.tables.Sound(0).Name(), "ab\rc\ad\0", 8);
  ThingRecord thing = qav.tables.Thing(0);
  thing.SetField(thing_field::AlertSound, 1);
  thing.SetField(thing_field::InitialFrame, 1);
  qav.tables.Weapon(0).SetField(weapon_field::DeselectFrame, 1);
  struct Case {
    EditorKind page;
    int column, row;
    const char* shown;  // from one column before the name to one after
  };
  static const Case kCases[] = {
      {EditorKind::Sprite, 45, 8, " A~BC "},     {EditorKind::Sprite, 45, 9, " ~XYZ "},
      {EditorKind::Frame, 15, 9, " A~BC~ "},     {EditorKind::Sound, 25, 8, " ab~c\ad  "},
      {EditorKind::Thing, 66, 5, "[ab~c\ad  ]"},  {EditorKind::Thing, 69, 16, "[A~BC~]"},
      {EditorKind::Weapon, 52, 26, "[A~BC~]"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << PageIndex(c.page) << " row " << c.row);
    for (int y = 2; y <= 49; ++y) s.machine.vga.Text().PutCell(1, y, '#', 0x07);
    Paint(c.page, 3);
    const std::string want = c.shown;
    EXPECT_EQ(At(c.column, c.row, static_cast<int>(want.size())), want);
    EXPECT_EQ(s.Attr(c.column + 1, c.row), 0x1F);
    for (int y = 2; y <= 49; ++y) EXPECT_EQ(s.machine.vga.Text().CharAt(1, y), '#') << "row " << y;
  }
}

TEST_F(PageFramework, AskNumberPromptsWithTheNameAndAColon) {
  auto prompt = std::make_shared<std::string>();
  s.front->Call([prompt](Machine& m) { *prompt = m.vga.Text().RowText(25); }).Text("-42").Key(13);
  int32_t value = 0;
  ASSERT_TRUE(AskNumber(qav, "Mass", &value));
  EXPECT_EQ(value, -42);
  EXPECT_NE(prompt->find("Mass:"), std::string::npos) << *prompt;

  s.front->Key(27);
  value = 7;
  EXPECT_FALSE(AskNumber(qav, "Mass", &value));
  EXPECT_EQ(value, 7);
}

}  // namespace
}  // namespace qav::test
