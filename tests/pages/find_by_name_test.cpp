// SPDX-License-Identifier: GPL-2.0-or-later
#include <cstring>
#include <string>

#include "page_fixture.h"
#include "pages/find_by_name.h"

namespace qav::test {
namespace {

using FindByNameTest = PageTest;

// Names as each page shows them, found after the current item, letter case
// aside, wrapping at the end; the current item itself comes last.
TEST_F(FindByNameTest, FindsTheNextNameContainingTheText) {
  // Sprites 3 "TROO" and 4 "SKUL" at offsets 0 and 8; frames 10 and 700
  // show TROOA and TROOC, frame 20 SKULB; frame 0 is "none" and the frames
  // whose sprite points outside the text are "ERROR".
  const std::vector<int> offsets = PutStrings({"TROO", "SKUL", "Hello, World", "the end"});
  qav.tables.SetSprite(3, offsets[0]);
  qav.tables.SetSprite(4, offsets[1]);
  for (int sprite = 0; sprite < 128; ++sprite)
    if (sprite != 3 && sprite != 4) qav.tables.SetSprite(sprite, 99999);
  qav.tables.Frame(10).SetField(frame_field::SpriteNumber, 3);
  qav.tables.Frame(700).SetField(frame_field::SpriteNumber, 3);
  qav.tables.Frame(700).SetField(frame_field::SpriteSubnumber, 2 | kBrightBit);
  qav.tables.Frame(20).SetField(frame_field::SpriteNumber, 4);
  qav.tables.Frame(20).SetField(frame_field::SpriteSubnumber, 1);
  std::memcpy(qav.tables.Sound(4).Name(), "pistol\0", 7);
  std::memcpy(qav.tables.Sound(90).Name(), "PISTOL2", 7);

  struct Case {
    const char* what;
    EditorKind page;
    int after;
    const char* text;
    int found;
  };
  const Case kCases[] = {
      {"a thing name, any case", EditorKind::Thing, 0, "CHICKEN", 99},  // "Chicken, Player"
      {"the next one after it", EditorKind::Thing, 99, "chicken", 100},
      {"wraps past the end", EditorKind::Thing, 150, "crystal v", 0},
      {"the Thing List page has the same names", EditorKind::ThingList, 5, "Clipboard", 159},
      {"a frame's sprite name and letter", EditorKind::Frame, 0, "trooc", 700},
      {"after the last match, back to the first", EditorKind::Frame, 700, "TROO", 10},
      {"\"none\" and \"ERROR\" are no names", EditorKind::Frame, 5, "n", -1},
      {"a sound name", EditorKind::Sound, 0, "PISTOL", 4},
      {"wraps to a sound before the current one", EditorKind::Sound, 90, "pistol", 4},
      {"a sprite name", EditorKind::Sprite, 0, "kul", 4},
      {"a text string anywhere in it", EditorKind::Text, 0, ", wor", 2},
      {"only the current item matches: it is found", EditorKind::Text, 3, "END", 3},
      {"no match", EditorKind::Sound, 0, "nothing like it", -1},
      {"a page without names", EditorKind::Pointer, 0, "0", -1},
      {"a page without names", EditorKind::Weapon, 0, "Staff", -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FindNextByName(qav, c.page, c.after, c.text), c.found);
  }
}

}  // namespace
}  // namespace qav::test
