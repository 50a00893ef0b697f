// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/popups.h"
#include "ui_rig.h"

namespace qav::test {
namespace {

// The Help screen's key list comes from the program's command table (its
// test is the app suite's); these lines stand in for it.
constexpr HelpLine kKeys[] = {{"Esc", "quit QAV"}, {"F9", "Thing List editor"}};
// Gives Help the one-argument signature About has, so that both can stand in one list of function
// pointers in the last test here.
void HelpWithKeys(UiContext& ui) { Help(ui, kKeys); }

// A key list longer than the rows down to the status bar lifts the whole
// box toward the menu bar, its text with it; the page comes back as it was.
TEST(Help, ALongKeyListLiftsTheBoxUnderTheMenuBar) {
  struct Case {
    int lines, top;
  };
  // Keys start ten rows below the top, so 29 keys from top 8 and 30 from top 7 both end on row 46,
  // with the frame's corner on row 48: one more key moves the top, not the bottom.
  for (const Case c : {Case{29, 8}, Case{30, 7}, Case{kHelpLinesMax, 2}}) {
    SCOPED_TRACE(c.lines);
    std::vector<std::string> names;
    for (int i = 0; i < c.lines; ++i) names.push_back("k" + std::to_string(i));
    std::vector<HelpLine> keys;
    // All names are in place before any c_str() is taken, since a growing vector moves its strings
    // and would leave such pointers dangling.
    for (const std::string& n : names) keys.push_back({n.c_str(), "a key"});
    UiRig rig;
    const std::vector<uint8_t> before = rig.Cells();
    const int last_key_row = c.top + 10 + c.lines - 1;
    // Queued ahead of the key, so the checks run while the box is open. Char takes column then
    // row; Span takes the row first, then the first and last column, all counted from 1.
    rig.During([&] {
      EXPECT_EQ(rig.Char(10, c.top), 0xDA);
      EXPECT_EQ(rig.Span(c.top + 2, 35, 45), "Help Screen");
      EXPECT_EQ(rig.Span(c.top + 10, 22, 32), "k0     - a ");
      EXPECT_EQ(rig.Span(last_key_row, 22, 24), names.back().substr(0, 3));
      EXPECT_EQ(rig.Char(70, last_key_row + 2), 0xD9);
    });
    rig.front->Key('h');
    Help(rig.qav, keys);
    EXPECT_EQ(rig.Cells(), before);
  }
}

TEST(About, ShowsTheSettingsInForce) {
  UiRig rig;
  rig.qav.settings.editname = "C:\\HERETIC\\qavedits.exe";
  rig.qav.settings.wadname = "C:\\HERETIC\\heretic.wad";
  rig.qav.settings.patchdir = "patches";
  std::vector<std::string> values;
  // Read while the box is open, because About itself takes heap memory: a figure taken before the
  // call would not match the one shown.
  uint32_t free_while_open = 0;
  rig.During([&] {
    for (int row = 32; row <= 39; ++row) values.push_back(rig.Span(row, 18, 64));
    free_while_open = rig.machine.heap.CoreLeft();
    EXPECT_EQ(rig.Span(14, 36, 42), "QAV 1.0");
    EXPECT_EQ(rig.Span(15, 27, 40), "The Quavermill");
    EXPECT_EQ(rig.Char(20, 12), 0xDA);
    EXPECT_EQ(rig.Char(65, 41), 0xD9);
  });
  rig.front->Key('a');
  About(rig.qav);
  // Builds the 47 characters of columns 18 to 64: a label padded to 17, which puts the value at
  // column 35, then blanks to the frame.
  auto line = [](const char* label, const std::string& value) {
    std::string s = label;
    s.resize(17, ' ');
    s += value;
    s.resize(47, ' ');
    return s;
  };
  // An assertion, not an expectation: had the During step not run, the indexing below would read
  // an empty vector.
  ASSERT_EQ(values.size(), 8u);
  EXPECT_EQ(values[0], line("Version:", "Heretic v1.0"));
  EXPECT_EQ(values[1], line("EXE name:", "C:\\HERETIC\\qavedits.exe"));
  EXPECT_EQ(values[2], line("WAD name:", "C:\\HERETIC\\heretic.wad"));
  EXPECT_EQ(values[3], line("Patch directory:", "patches"));
  EXPECT_EQ(values[4], line("SB Address:", "220"));
  EXPECT_EQ(values[5], line("SB IRQ:", "7"));
  EXPECT_EQ(values[6], line("SB DMA channel:", "-1"));
  EXPECT_EQ(values[7], line("Free Memory:", std::to_string(free_while_open)));
}

TEST(About, ValuesAreReadWhenItOpens) {
  UiRig rig;
  rig.qav.settings.sbaddress = 0x2A0;
  rig.qav.settings.sbdma = 1;
  rig.During([&] {
    // The address shows as hexadecimal without a prefix, and the blank after it proves that no
    // further digit follows.
    EXPECT_EQ(rig.Span(36, 35, 38), "2A0 ");
    EXPECT_EQ(rig.Span(38, 35, 36), "1 ");
  });
  rig.front->Key('a');
  About(rig.qav);
}

TEST(About, ALongPathStopsAtTheFrameSoNothingOutsideTheSavedAreasChanges) {
  UiRig rig;
  // The path is 1 + 57 + 13 = 71 characters for a field of 30 (columns 35 to 64), so it shows as 3
  // dots, 14 letters and the 13 of "/qavedits.exe".
  rig.qav.settings.editname = "/" + std::string(57, 'p') + "/qavedits.exe";
  const std::vector<uint8_t> before = rig.Cells();
  rig.During([&] {
    // The end of the path, with the file's name, is what shows.
    EXPECT_EQ(rig.Span(33, 35, 64), "..." + std::string(14, 'p') + "/qavedits.exe");
    EXPECT_EQ(rig.Char(65, 33), 0xB3);
    for (int column = 67; column <= 80; ++column)
      EXPECT_EQ(rig.Char(column, 33), before[static_cast<size_t>(32 * 80 + column - 1) * 2]) << column;
    // Uncut, 71 characters from column 35 would pass column 80 and run on at the start of row 34.
    // A cell is two bytes, character first, hence the doubled index.
    for (int column = 1; column <= 14; ++column)
      EXPECT_EQ(rig.Char(column, 34), before[static_cast<size_t>(33 * 80 + column - 1) * 2]) << column;
  });
  rig.front->Key('a');
  About(rig.qav);
  EXPECT_EQ(rig.Cells(), before);
}

TEST(HelpAndAbout, AnyKeyOrClickClosesAndThePageComesBackUnchanged) {
  struct Case {
    const char* name;
    std::function<void(HeadlessFrontEnd&)> script;
  };
  const Case cases[] = {
      {"a letter", [](HeadlessFrontEnd& f) { f.Key('q'); }},
      {"Esc", [](HeadlessFrontEnd& f) { f.Key(key::Esc); }},
      {"an extended key", [](HeadlessFrontEnd& f) { f.Extended(scan::F1); }},
      {"left click", [](HeadlessFrontEnd& f) { f.Click(40, 20); }},
      {"right click", [](HeadlessFrontEnd& f) { f.RightClick(3, 3); }},
  };
  for (const Case& c : cases) {
    for (void (*popup)(UiContext&) : {&HelpWithKeys, &About}) {
      SCOPED_TRACE(c.name);
      UiRig rig;
      const std::vector<uint8_t> before = rig.Cells();
      // Compared again after closing, so a popup that keeps its saved cells allocated fails here.
      const uint32_t free_before = rig.machine.heap.CoreLeft();
      c.script(*rig.front);
      popup(rig.qav);
      EXPECT_EQ(rig.front->StepsLeft(), 0u);
      EXPECT_EQ(rig.Cells(), before);
      EXPECT_EQ(rig.machine.heap.CoreLeft(), free_before);
    }
  }
}

}  // namespace
}  // namespace qav::test
