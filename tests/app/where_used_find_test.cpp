// SPDX-License-Identifier: GPL-2.0-or-later
// x, j and f in editor sessions on the demo game: the list of references
// and going to one of them, jumping to a referenced item, and finding items
// by name.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/tables.h"
#include "demo_game.h"
#include "editor_fixture.h"
#include "platform/keyboard.h"

namespace qav::test {
namespace {

using WhereUsedSession = EditorTest;
using FindSession = EditorTest;

std::string ListLine(const Session& s, int row) {
  std::string line = s.Row(row).substr(24, 31);
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

// Thing 1 refers to frames with pictures and to sounds (facts of the demo
// game); the list is by page, then number; Enter goes to the one selected
// as j would.
TEST_F(WhereUsedSession, AThingListsWhatItRefersToAndEnterGoesThere) {
  Key('x');
  Check([this](Qav&) {
    EXPECT_TRUE(Shows("Thing 1 refers to:"));
    const std::vector<std::string> expected = {
        // The second column aligned after the widest first one.
        "Frame 1   Initial frame",     "Frame 5   First moving frame", "Frame 9   Close attack frame",
        "Frame 10  Far attack frame",  "Frame 11  Injury frame",       "Frame 12  Death frame",
        "Frame 13  Burning frame",     "Frame 14  Exploding frame",    "Sound 1   Death sound",
        "Sound 5   Alert sound",       "Sound 7   Attack sound",       "Sound 9   Pain sound"};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(ListLine(s, 14 + static_cast<int>(i)), expected[i]);
    EXPECT_EQ(ListLine(s, 14 + static_cast<int>(expected.size())), "");
  });
  Ext(scan::Down);
  Ext(scan::Down);
  Key(key::Enter);
  Check([this](Qav& q) {
    EXPECT_EQ(q.currentPage, EditorKind::Frame);
    EXPECT_EQ(q.CurrentView().current, 9);
    EXPECT_FALSE(Shows("refers to:"));
    EXPECT_EQ(s.Attr(22, 8 + 9 - q.CurrentView().top), 0x2E);  // the bar on frame 9's row
  });

  // Frame 9 is the close attack frame of things 1 and 98; Enter on the
  // second goes to that thing's field.
  Key('x');
  Check([this](Qav&) {
    EXPECT_TRUE(Shows("Frame 9 is used by:"));
    EXPECT_EQ(ListLine(s, 14), "Thing 1   Close attack frame");
    EXPECT_EQ(ListLine(s, 15), "Thing 98  Close attack frame");
  });
  Ext(scan::Down);
  Key(key::Enter);
  Check([](Qav& q) {
    EXPECT_EQ(q.currentPage, EditorKind::Thing);
    EXPECT_EQ(q.CurrentView().current, 97);
    EXPECT_EQ(q.CurrentView().field, 20);  // "Close attack frame"
  });

  // Esc and a right click close the list where they are.
  Ext(scan::F3);
  Key('x');
  Key(key::Esc);
  Check([this](Qav& q) {
    EXPECT_FALSE(Shows("is used by:"));
    EXPECT_EQ(q.currentPage, EditorKind::Frame);
  });
  Key('x');
  Script().RightClick(10, 10);
  Check([this](Qav&) { EXPECT_FALSE(Shows("is used by:")); });
  Key(key::Esc);
  Run();
}

// A double click on a line goes there; the other kinds of item list their
// users; an item nobody uses says so.
TEST_F(WhereUsedSession, DoubleClickGoesAndUnusedItemsSaySo) {
  // Sprite 21 (ARRW) in frames 5 to 12.
  Ext(scan::F6);
  Check([](Qav& q) { q.View(EditorKind::Sprite).current = demo::facts::kEightRotationSprite; });
  Key('x');
  Check([this](Qav&) {
    EXPECT_TRUE(Shows("Sprite 21 is used by:"));
    EXPECT_EQ(ListLine(s, 14), "Frame 5   Sprite number");  // aligned with "Frame 12"
    EXPECT_EQ(ListLine(s, 21), "Frame 12  Sprite number");
  });
  Script().Click(30, 14).Click(30, 14);  // "Frame 6", screen row 15
  Check([](Qav& q) {
    EXPECT_EQ(q.currentPage, EditorKind::Frame);
    EXPECT_EQ(q.CurrentView().current, 6);
    EXPECT_EQ(q.CurrentView().field, 1);
  });
  // Frame 0 is no frame: nothing refers to it. Neither does a code pointer
  // of offset 0.
  Ext(scan::Home);
  Key('x');
  ExpectMessage("Not used anywhere.", 0x3F);
  Ext(scan::F8);
  Key('x');
  ExpectMessage("Not used anywhere.", 0x3F);
  // The first sprite's name in the text section is used by its sprite entry.
  Ext(scan::F7);
  Check([](Qav& q) { q.View(EditorKind::Text).current = demo::facts::kFirstSpriteNameString; });
  Key('x');
  Check([this](Qav&) { EXPECT_EQ(ListLine(s, 14), "Sprite 0  Offset"); });
  Key(key::Enter);
  Check([](Qav& q) {
    EXPECT_EQ(q.currentPage, EditorKind::Sprite);
    EXPECT_EQ(q.CurrentView().current, 0);
  });
  Key(key::Esc);
  Run();
}

// f looks from the item after the current one, wraps at the end, offers the
// last text again, and says when nothing matches.
TEST_F(FindSession, FindsNamesWrapsAndOffersTheLastText) {
  Key('f');
  Check([this](Qav&) {
    EXPECT_TRUE(Shows("Find:"));
    EXPECT_EQ(s.Attr(40, 25), 0x2F);
  });
  Script().Text("chicken");
  Key(key::Enter);
  Check([this](Qav& q) {
    EXPECT_EQ(q.CurrentView().current, 99);  // "Chicken, Player"
    EXPECT_EQ(s.Row(6).substr(16, 15), "Chicken, Player");
  });
  Key('f');
  Check([this](Qav&) { EXPECT_TRUE(Shows("chicken")); });  // offered again
  Key(key::Enter);
  Check([](Qav& q) { EXPECT_EQ(q.CurrentView().current, 100); });
  Key('F');
  Key(key::Enter);
  Key('f');
  Key(key::Enter);  // past "Chicken Feather", round to the first again
  Check([](Qav& q) { EXPECT_EQ(q.CurrentView().current, 99); });
  // An offered text can be changed; no match leaves the item current.
  Key('f');
  for (int i = 0; i < 3; ++i) Key(key::Backspace);
  Script().Text("zzz");
  Key(key::Enter);
  ExpectMessage("Not found.", 0x3F);
  Check([](Qav& q) { EXPECT_EQ(q.CurrentView().current, 99); });
  // Esc at the prompt: nothing happens, and the last text stays.
  Key('f');
  Key(key::Esc);
  Key('f');
  Check([this](Qav&) { EXPECT_TRUE(Shows("chiczzz")); });
  Key(key::Esc);

  // The Frame page finds the names it shows: the demo's VIAL frames are 1..4.
  Ext(scan::F3);
  Check([](Qav& q) { q.View(EditorKind::Frame).current = 3; });
  Key('f');
  for (int i = 0; i < 8; ++i) Key(key::Backspace);
  Script().Text("viala");
  Key(key::Enter);
  Check([this](Qav& q) {
    EXPECT_EQ(q.CurrentView().current, 1);  // round the end to frame 1
    EXPECT_EQ(s.Attr(22, 8 + 1 - q.CurrentView().top), 0x2E);
  });
  // Pages without names ask nothing.
  Ext(scan::F8);
  Key('f');
  Check([this](Qav&) { EXPECT_FALSE(Shows("Find:")); });
  Key(key::Esc);
  Run();
}

// j and f reach the last item of a table and work from it: frame 1203,
// sound 141, thing 160 (the clipboard, on the Thing page and the Thing
// List). f starts on the item before the last, so a search that stops one
// short wraps past it.
struct LastItemCase {
  const char* what;
  uint8_t page_key;
  bool end;  // End first: the page shows its last item
  std::function<void(Qav&)> setup;
  uint8_t command;
  const char* text;  // typed at f's prompt
  EditorKind expected_page;
  int expected_current;
};

TEST_F(FindSession, JAndFReachTheLastItemOfEachTable) {
  auto thing_value = [](int page_field, int record_field, int32_t value) {
    return [=](Qav& q) {
      const int current = q.View(EditorKind::Thing).current;
      q.View(EditorKind::Thing).field = static_cast<int16_t>(page_field);
      q.tables.Thing(current).SetField(record_field, value);
    };
  };
  const LastItemCase cases[] = {
      {"j to sound 141", scan::F2, false, thing_value(12, thing_field::AlertSound, 141), 'j', "",
       EditorKind::Sound, 140},
      {"j to frame 1203", scan::F2, false, thing_value(17, thing_field::InitialFrame, 1203), 'j', "",
       EditorKind::Frame, 1203},
      {"j from thing 160", scan::F2, true, thing_value(17, thing_field::InitialFrame, 9), 'j', "",
       EditorKind::Frame, 9},
      {"j from frame 1203", scan::F3, true,
       [](Qav& q) {
         q.View(EditorKind::Frame).field = 4;
         q.tables.Frame(1203).SetField(frame_field::NextFrame, 7);
       },
       'j', "", EditorKind::Frame, 7},
      {"j from the Thing List's thing 160", scan::F9, true, [](Qav&) {}, 'j', "", EditorKind::Thing, 159},
      {"f finds thing 160", scan::F2, false, [](Qav& q) { q.View(EditorKind::Thing).current = 158; }, 'f',
       "clipboard", EditorKind::Thing, 159},
      {"f finds the Thing List's thing 160", scan::F9, true,
       [](Qav& q) { q.View(EditorKind::ThingList).current = 158; }, 'f', "clipboard", EditorKind::ThingList,
       159},
      {"f finds sound 141", scan::F5, true,
       [](Qav& q) {
         q.View(EditorKind::Sound).current = 139;
         q.tables.Sound(140).SetName("LASTONE");
       },
       'f', "lastone", EditorKind::Sound, 140},
      {"f finds frame 1203", scan::F3, true,
       [](Qav& q) {
         q.View(EditorKind::Frame).current = 1202;
         q.tables.Frame(1203).SetField(frame_field::SpriteNumber, demo::facts::kRotationZeroSprite);
       },
       'f', "vial", EditorKind::Frame, 1203},
  };
  for (const LastItemCase& c : cases) {
    Ext(c.page_key);
    if (c.end) Ext(scan::End);
    Check(c.setup);
    Check([](Qav& q) { q.lastFindText.clear(); });
    Key(c.command);
    if (c.command == 'f') {
      Script().Text(c.text);
      Key(key::Enter);
    }
    Check([this, &c](Qav& q) {
      EXPECT_EQ(q.currentPage, c.expected_page) << c.what;
      EXPECT_EQ(q.CurrentView().current, c.expected_current) << c.what;
      EXPECT_FALSE(Shows("Not found.")) << c.what;
    });
  }
  Key(key::Esc);
  Run();
}

}  // namespace
}  // namespace qav::test
