// SPDX-License-Identifier: GPL-2.0-or-later
// The command table against what it drives: the Help screen's key list,
// and the key lists of the README and the manual page.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/commands.h"
#include "data/table_checks.h"
#include "support/test_support.h"
#include "support/user_docs.h"
#include "ui/input.h"

namespace qav::test {
namespace {

// A set drops order and repeats, so the two documentation tests compare names only: a command
// missing from the text and a name the table lacks both fail them.
std::set<std::string> CommandNames() {
  std::set<std::string> names;
  for (const Command& c : Commands()) names.insert(c.name);
  return names;
}

TEST(Commands, TheReadmeListsEveryKeyOfTheTableAndNoOther) {
  EXPECT_EQ(ReadmeTableNames("## Keys"), CommandNames());
}

TEST(Commands, TheManualPageListsEveryKeyOfTheTableAndNoOther) {
  EXPECT_EQ(ManualTagNames("KEYS"), CommandNames());
}

TEST(Help, KeyRowsLineUpWithDescriptionsInColumn31) {
  Session rig;
  rig.machine.SetVideoMode(VideoMode::Text80x50);
  // Without this flag Printwindow would print a console line instead of drawing the window that
  // the checks below read.
  rig.qav.editorScreenUp = true;
  MouseStart(rig.qav);
  auto span = [&rig](int row, int first, int last) {
    // Screen columns count from 1 and the row string from 0, both ends included: columns 35 to 45
    // become substr(34, 11).
    return rig.Row(row).substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
  };
  auto chr = [&rig](int column, int row) { return rig.machine.vga.Text().CharAt(column, row); };
  std::vector<std::string> rows;
  // Queued here, run only once ShowHelp below takes its input, so the checks see the open window;
  // the h queued after it then closes Help.
  rig.front->Call([&](Machine&) {
    for (int row = 18; row <= 46; ++row) rows.push_back(rig.Row(row));
    EXPECT_EQ(span(10, 35, 45), "Help Screen");
    EXPECT_EQ(span(15, 12, 67), "and the right mouse button is Escape; the wheel scrolls.");
    EXPECT_EQ(span(16, 12, 66), "marks = on (qav.ini) shows changes; -diff A B compares.");
    EXPECT_EQ(span(17, 14, 46), "Here is a list of available keys:");
    // The box's corners in code page 437: 0xDA top left at column 10, row 8, and 0xD9 bottom right
    // at column 70, row 48.
    EXPECT_EQ(chr(10, 8), 0xDA);
    // The box holds every key row, the new keys' rows too.
    EXPECT_EQ(chr(70, 48), 0xD9);
    EXPECT_EQ(span(48, 11, 39), std::string(29, '\xC4'));
    EXPECT_EQ(span(48, 40, 67), " F1 again: the table checks ");
    EXPECT_EQ(span(47, 11, 69), std::string(59, ' '));
    EXPECT_EQ(rig.Attr(22, 18), 0x3F);
  });
  rig.front->Key('h');
  ShowHelp(rig.qav);
  // Rows 18 to 46 make 29; an empty vector would mean that the queued checks never ran.
  ASSERT_EQ(rows.size(), 29u);
  EXPECT_EQ(rows.front().substr(21, 17), "Esc    - quit QAV");
  EXPECT_EQ(rows.back().substr(21, 26), "F9     - Thing List editor");
  EXPECT_EQ(rows[6].substr(21, 46), "d      - list the differences from heretic.exe");
  EXPECT_EQ(rows[10].substr(21, 40), "k      - list what the table checks find");
  EXPECT_EQ(rows[18].substr(21, 45), "z      - zap all changes; reload original exe");
  EXPECT_EQ(rows[19].substr(21, 29), "Ctrl+Z - undo the last change");
  // String index 28 is screen column 29, the hyphen, and index 30 is column 31, where each
  // description must begin.
  for (const std::string& row : rows) {
    EXPECT_EQ(row.substr(28, 2), "- ") << row;
    EXPECT_NE(row[30], ' ') << row;
  }
}

// F1 on the Help screen turns to its page of the table checks, every rule
// with its severity; any key closes it.
TEST(Help, F1AgainListsTheTableChecks) {
  Session rig;
  rig.machine.SetVideoMode(VideoMode::Text80x50);
  rig.qav.editorScreenUp = true;
  MouseStart(rig.qav);
  std::vector<std::string> rows;
  // F1 goes in ahead of the checks, so they read the second page.
  rig.front->Extended(scan::F1);
  rig.front->Call([&](Machine&) {
    for (int row = 18; row < 18 + static_cast<int>(kCheckRules.size()); ++row) rows.push_back(rig.Row(row).substr(11, 58));
    EXPECT_NE(rig.Row(13).find("-check prints it; nocheck in qav.ini"), std::string::npos) << rig.Row(13);
    // Seven rules fill rows 18 to 24, so row 25 is the first below them, where the first page has
    // a key row.
    EXPECT_EQ(rig.Row(25).substr(11, 58), std::string(58, ' ')) << "the key list is gone";
  });
  rig.front->Key('h');
  // Taken before Help opens; row 30 lies within the box's rows 8 to 48.
  const std::string before = rig.Row(30);
  ShowHelp(rig.qav);
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[0], "bad-reference   error   a reference that names no item    ");
  EXPECT_EQ(rows[4], "zero-spawn      warning an Initial frame with Duration 0  ");
  EXPECT_EQ(rows[6], "text-overrun    error   a string past its place in the exe");
  EXPECT_EQ(rig.Row(30), before) << "the screen under Help is back";
}

}  // namespace
}  // namespace qav::test
