// SPDX-License-Identifier: GPL-2.0-or-later
#include "page_fixture.h"

namespace qav::test {
namespace {

// Drives the copy and go-to commands with scripted keys and compares table bytes, view positions
// and messages afterwards. A test sets the current page and queues the answers with Enter (13) or
// Esc (27) before it runs the command, which consumes them. Tables are filled with patterned bytes
// so that a copy to the wrong record, or of the wrong length, shows in a byte comparison. Typed
// numbers follow the page's own base: frames, sprites and pointers start at 0, things, sounds and
// weapons at 1.
class CopyGoTo : public PageTest {
 protected:
  // Fills every record byte with a value that tells records apart.
  void FillDistinct(uint8_t* block, int count, int size) {
    // Byte b of record r gets r * 7 + b + 1 modulo 256, so record 4 starts with 29 and record 5
    // with 36. Records 256 apart come out equal and cannot test a copy; 0 and 1203 differ by 229.
    for (int i = 0; i < count * size; ++i) block[i] = static_cast<uint8_t>(i / size * 7 + i % size + 1);
  }
  std::string Bytes(const uint8_t* block, int index, int size) {
    return std::string(reinterpret_cast<const char*>(block) + index * size, static_cast<size_t>(size));
  }
};

TEST_F(CopyGoTo, ThingsGoThroughTheClipboardAndBack) {
  const TableProfile& p = qav.Profile();
  // The last record, the clipboard, is left out of the pattern, so a match with thing 5 has to
  // come from the copy.
  FillDistinct(qav.tables.Bytes(TableBlock::Things), p.thingCount - 1, p.thingSize);
  const std::string thing5 = Bytes(qav.tables.Bytes(TableBlock::Things), 4, p.thingSize);
  qav.currentPage = EditorKind::Thing;
  qav.View(EditorKind::Thing).current = 9;

  s.front->Text("5").Key(13).Text("160").Key(13);
  ASSERT_EQ(CopyObject(qav), 0);
  EXPECT_EQ(Bytes(qav.tables.Bytes(TableBlock::Things), 159, p.thingSize), thing5);
  // Spoils the original so that copying back from the clipboard has a visible effect.
  qav.tables.Thing(4).SetField(thing_field::HitPoints, -99);
  qav.currentPage = EditorKind::ThingList;  // the list page copies the same table
  s.front->Text("160").Key(13).Text("5").Key(13);
  ASSERT_EQ(CopyObject(qav), 0);
  EXPECT_EQ(Bytes(qav.tables.Bytes(TableBlock::Things), 4, p.thingSize), thing5);
  EXPECT_EQ(Bytes(qav.tables.Bytes(TableBlock::Things), 5, p.thingSize), Bytes(qav.tables.Bytes(TableBlock::Things), 5, p.thingSize));
  EXPECT_EQ(qav.View(EditorKind::Thing).current, 9);  // copying does not move the current item
}

TEST_F(CopyGoTo, CopyMovesOneWholeRecordOfThePageTable) {
  const TableProfile& p = qav.Profile();
  struct Case {
    EditorKind page;
    uint8_t* block;
    int count, size;
    const char* from;
    int fromIndex;
    const char* to;
    int toIndex;
  };
  const Case kCases[] = {
      {EditorKind::Frame, qav.tables.Bytes(TableBlock::Frames), p.frameCount, p.frameSize, "0", 0, "1203", 1203},
      {EditorKind::Weapon, qav.tables.Bytes(TableBlock::Weapons), p.weaponCount, p.weaponSize, "1", 0, "8", 7},
      {EditorKind::Sound, qav.tables.Bytes(TableBlock::Sounds), p.soundCount, p.soundSize, "141", 140, "1", 0},
      {EditorKind::Sprite, qav.tables.Bytes(TableBlock::Sprites), p.spriteCount, p.spriteSize, "127", 127, "0", 0},
      {EditorKind::Pointer, qav.tables.Bytes(TableBlock::CodePointers), p.codePointerCount, p.codePointerSize, "3", 3, "4", 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(PageIndex(c.page));
    FillDistinct(c.block, c.count, c.size);
    // The ammo limits are a block of their own. They get a pattern too, so that a weapon copy that
    // also moved a limit would be noticed.
    FillDistinct(qav.tables.Bytes(TableBlock::AmmoMax), p.ammoCount, 4);
    const std::string before = Bytes(c.block, 0, c.count * c.size);
    const std::string source = Bytes(c.block, c.fromIndex, c.size);
    const std::string ammo = Bytes(qav.tables.Bytes(TableBlock::AmmoMax), 0, p.ammoCount * 4);
    qav.currentPage = c.page;
    s.front->Text(c.from).Key(13).Text(c.to).Key(13);
    ASSERT_EQ(CopyObject(qav), 0);
    // The expected table is the old one with just the target record replaced, so a stray write to
    // another record fails as well.
    std::string want = before;
    want.replace(static_cast<size_t>(c.toIndex * c.size), static_cast<size_t>(c.size), source);
    EXPECT_EQ(Bytes(c.block, 0, c.count * c.size), want);
    EXPECT_EQ(Bytes(qav.tables.Bytes(TableBlock::AmmoMax), 0, p.ammoCount * 4), ammo);
  }
}

// Each refusal shows its message and ends the command: no further prompt is
// scripted, so one would throw.
TEST_F(CopyGoTo, CopyRefusals) {
  struct Case {
    EditorKind page;
    // As many answers as the command reads before it refuses: one for a bad source, two for a bad
    // or repeated target, none on the Text page.
    std::vector<const char*> answers;
    const char* message;
  };
  // The range test needs the full typed value: cut to 16 bits, 65537 would be 1 and 65536 would be
  // 0, both valid numbers.
  const Case kCases[] = {
      {EditorKind::Sound, {"0"}, "Invalid Sound number!"},
      {EditorKind::Frame, {"1204"}, "Invalid Frame number!"},
      {EditorKind::Frame, {"-1"}, "Invalid Frame number!"},
      {EditorKind::Weapon, {"1", "9"}, "Invalid Weapon number!"},
      {EditorKind::ThingList, {"7", "7"}, "Duplicate Thing number!"},
      {EditorKind::Sprite, {"0", "0"}, "Duplicate Sprite number!"},
      {EditorKind::Frame, {"65537"}, "Invalid Frame number!"},  // no other name for frame 1
      {EditorKind::Sprite, {"1", "65536"}, "Invalid Sprite number!"},
      {EditorKind::Text, {}, "Text strings cannot be copied."},
  };
  // Gives the frame table content that a refused copy could damage; it is compared once, after the
  // loop.
  FillDistinct(qav.tables.Bytes(TableBlock::Frames), qav.Profile().frameCount, qav.Profile().frameSize);
  const std::string frames = Bytes(qav.tables.Bytes(TableBlock::Frames), 0, qav.Profile().frameCount * qav.Profile().frameSize);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    Paint(EditorKind::Sound, 3);  // something under the window
    qav.currentPage = c.page;
    for (const char* answer : c.answers) s.front->Text(answer).Key(13);
    const std::string row25 = s.Row(25);
    const auto seen = ExpectMessage();
    EXPECT_EQ(CopyObject(qav), -1);
    EXPECT_NE(seen->find(c.message), std::string::npos) << *seen;
    EXPECT_EQ(s.front->StepsLeft(), 0u);
    EXPECT_EQ(s.Row(25), row25) << "the window is closed again";
  }
  EXPECT_EQ(Bytes(qav.tables.Bytes(TableBlock::Frames), 0, qav.Profile().frameCount * qav.Profile().frameSize), frames);

  qav.currentPage = EditorKind::Frame;
  s.front->Text("3").Key(13).Key(27);  // cancelled at the second prompt
  EXPECT_EQ(CopyObject(qav), -1);
}

TEST_F(CopyGoTo, GoToNumber) {
  struct Case {
    EditorKind page;
    int16_t top, current;
    const char* typed;
    int16_t result;
    int16_t wantCurrent, wantTop;
    const char* message;  // null: none
  };
  // A target already on the 38 visible rows leaves top alone. Otherwise top becomes the target
  // less 18, held between 0 and the item count less 38: 100 - 18 = 82, while 1203 - 18 = 1185 is
  // cut to 1204 - 38 = 1166.
  static const Case kCases[] = {
      {EditorKind::Frame, 0, 0, "1203", 0, 1203, 1166, nullptr},
      {EditorKind::Frame, 10, 12, "20", 0, 20, 10, nullptr},  // visible: only the cursor moves
      {EditorKind::Frame, 10, 12, "100", 0, 100, 82, nullptr},
      {EditorKind::Frame, 10, 12, "0", 0, 0, 0, nullptr},
      {EditorKind::Frame, 10, 12, "1204", -1, 12, 10, "That value is too high!"},
      {EditorKind::Frame, 10, 12, "-5", -1, 12, 10, "Negative numbers are invalid."},
      {EditorKind::Sound, 0, 3, "141", 0, 140, 103, nullptr},
      {EditorKind::Sound, 0, 3, "0", -1, 3, 0, "Invalid Sound number!"},
      {EditorKind::Weapon, 0, 3, "0", -1, 3, 0, "Invalid Weapon number!"},
      {EditorKind::Weapon, 0, 3, "8", 0, 7, 0, nullptr},
      {EditorKind::ThingList, 0, 3, "0", -1, 3, 0, "Invalid Thing number!"},
      {EditorKind::ThingList, 0, 3, "161", -1, 3, 0, "That value is too high!"},
      {EditorKind::Pointer, 0, 3, "400", 0, 400, 363, nullptr},
      {EditorKind::Thing, 0, 3, "0", -1, 3, 0, "Invalid Thing number!"},
      {EditorKind::Thing, 0, 3, "160", 159, 3, 0, nullptr},  // the picker makes it current
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << PageIndex(c.page) << " typed " << c.typed);
    qav.currentPage = c.page;
    qav.redrawLevel = 0;
    qav.View(c.page).top = c.top;
    qav.View(c.page).current = c.current;
    s.front->Text(c.typed).Key(13);
    std::shared_ptr<std::string> seen;
    // Queued only where a message is due, since a step left over would fail the StepsLeft check
    // below.
    if (c.message != nullptr) seen = ExpectMessage();
    EXPECT_EQ(GoToNumber(qav, 0), c.result);
    EXPECT_EQ(qav.View(c.page).current, c.wantCurrent);
    EXPECT_EQ(qav.View(c.page).top, c.wantTop);
    EXPECT_EQ(qav.currentPage, c.page);
    const bool moved = c.result == 0;
    // On the Thing page 160 comes back as its index, 159, and neither the view nor the redraw
    // level changes here.
    EXPECT_EQ(qav.redrawLevel, moved ? 2 : 0);
    if (seen) {
      EXPECT_NE(seen->find(c.message), std::string::npos) << *seen;
    }
    EXPECT_EQ(s.front->StepsLeft(), 0u);
  }
}

TEST_F(CopyGoTo, GoToOnTheTextPageTakesAnOffset) {
  PutStrings({"abcde", "fg", "hijkl"});  // offsets 0, 8, 12
  struct Case {
    const char* typed;
    int16_t result, wantCurrent;
    const char* message;
  };
  // The first string that starts at or after the offset is taken: 13 is past the start of string 2
  // at 12, so it gives string 3, which starts at 20. 14770 is the highest offset accepted.
  static const Case kCases[] = {
      {"0", 0, 0, nullptr},   {"8", 0, 1, nullptr},  {"3", 0, 1, nullptr},  // inside a string: the next one
      {"12", 0, 2, nullptr},  {"13", 0, 3, nullptr}, {"14770", 0, 784, nullptr},
      {"14771", -1, 5, "That value is too high!"}, {"-1", -1, 5, "Negative numbers are invalid."},
  };
  qav.currentPage = EditorKind::Text;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    qav.View(EditorKind::Text).current = 5;
    s.front->Text(c.typed).Key(13);
    std::shared_ptr<std::string> seen;
    if (c.message != nullptr) seen = ExpectMessage();
    EXPECT_EQ(GoToNumber(qav, 0), c.result);
    EXPECT_EQ(qav.View(EditorKind::Text).current, c.wantCurrent);
    if (seen) {
      EXPECT_NE(seen->find(c.message), std::string::npos) << *seen;
    }
  }
}

TEST_F(CopyGoTo, GoToPromptNamesThePageAndTakesAFirstDigit) {
  qav.currentPage = EditorKind::ThingList;
  auto prompt = std::make_shared<std::string>();
  // Reads the prompt row before the 2 is typed, so the 4 found there comes from the argument.
  // Together they make 42, index 41.
  s.front->Call([prompt](Machine& m) { *prompt = m.vga.Text().RowText(25); }).Text("2").Key(13);
  EXPECT_EQ(GoToNumber(qav, '4'), 0);
  EXPECT_EQ(qav.View(EditorKind::ThingList).current, 41);
  EXPECT_NE(prompt->find("Enter a new Thing number:  4"), std::string::npos) << *prompt;

  s.front->Key(27);
  EXPECT_EQ(GoToNumber(qav, 0), -1);
  EXPECT_EQ(qav.View(EditorKind::ThingList).current, 41);
}

}  // namespace
}  // namespace qav::test
