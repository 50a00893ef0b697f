// SPDX-License-Identifier: GPL-2.0-or-later
// d, the list of differences from the untouched executable: the same
// fields as the patch writer writes, in its order; the * of the values not
// written yet; Enter going to the field.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/name_lookup.h"
#include "editor_fixture.h"
#include "pages/difference_list.h"
#include "pages/value_marks.h"
#include "patch/patch_file.h"
#include "platform/keyboard.h"

namespace qav::test {
namespace {

// A line's columns, split at its tabs.
std::vector<std::string> Columns(const std::string& line) {
  std::vector<std::string> columns;
  size_t from = 0;
  for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
    columns.push_back(line.substr(from, tab - from));
  columns.push_back(line.substr(from));
  return columns;
}

// A quoted value without its quotes; a cut one keeps its "...".
std::string Unquoted(std::string value) {
  if (value.empty() || value.front() != '"') return value;
  value.erase(0, 1);
  if (!value.empty() && value.back() == '"') value.pop_back();
  return value;
}

// A listed setting names the saved one: the same, or a cut text that
// begins as the saved text does.
bool Names(const std::string& listed, const std::string& saved) {
  const size_t cut = listed.size() >= 3 ? listed.size() - 3 : 0;
  if (listed.compare(cut, 3, "...") == 0) return saved.compare(0, cut, listed, 0, cut) == 0;
  return listed == saved;
}

// What a patch sets, in its order: "Hit points=80" for a field line, "Text
// 1240=E1M1" for a text entry.
std::vector<std::string> PatchSettings(const std::string& patch) {
  std::vector<std::string> out;
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t end; (end = patch.find("\r\n", from)) != std::string::npos; from = end + 2)
    lines.push_back(patch.substr(from, end - from));
  for (size_t i = 7; i < lines.size(); ++i) {  // after the header
    const std::string& l = lines[i];
    if (l.rfind("Text ", 0) == 0) {
      out.push_back(l.substr(0, l.rfind(' ')) + "=" + lines[i + 1]);
      ++i;
    } else if (const size_t eq = l.find(" = "); eq != std::string::npos) {
      out.push_back(l.substr(0, eq) + "=" + l.substr(eq + 3));
    }
  }
  return out;
}

// The same from d's lines (no mark column): the field's name (the record
// for a text string) and the new value.
std::vector<std::string> ListSettings(const std::vector<ItemReference>& lines) {
  std::vector<std::string> out;
  for (const ItemReference& line : lines) {
    const std::vector<std::string> c = Columns(line.text);
    const std::string values = c.back();
    const std::string now = Unquoted(values.substr(values.find(" \x1A ") + 3));
    out.push_back((c.size() == 2 ? c[0] : c[1]) + "=" + now);
  }
  return out;
}

// Random edits of every table, the clipboard thing and text strings (kept
// in their slots) among them.
void EditAtRandom(Qav& q, uint32_t seed) {
  std::mt19937 random(seed);
  const TableProfile& p = q.Profile();
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  for (int edit = 0; edit < 40; ++edit) {
    const TableSpec& table = kTableCatalogue[static_cast<size_t>(pick(static_cast<int>(kTableCatalogue.size())))];
    if (IsByteSection(table)) {
      const int offset = TextStringOffset(q, pick(p.textStringCount));
      const int length = TextStringLength(q.tables.Text(), p.textSectionSize, offset);
      for (int i = 0; i < length; ++i) q.tables.Text()[offset + i] = static_cast<uint8_t>('a' + pick(26));
      continue;
    }
    const int record = pick(p.*table.count);  // the clipboard thing too
    const FieldSpec& field = table.fields[static_cast<size_t>(pick(static_cast<int>(table.fields.size())))];
    const TableRecord r(q.tables, p, table, record);
    if (field.kind == FieldKind::Text) r.SetText(field, std::string(static_cast<size_t>(1 + pick(8)), 'A' + static_cast<char>(pick(26))));
    else r.SetNumber(field, static_cast<int32_t>(random()) % 100000);
  }
}

TEST_F(EditorTest, TheDifferenceListNamesWhatAPatchSavesInItsOrder) {
  for (const uint32_t seed : {1u, 2u, 3u}) {
    Check([this, seed](Qav& q) {
      EditAtRandom(q, seed);
      std::string name = "random";
      ASSERT_EQ(SavePatch(q, name, 1), kPatchSuccess) << name;
      const std::vector<std::string> saved = PatchSettings(ReadFile(dir.File("random.qav")));
      const GameTables* untouched = UntouchedTables(q);
      ASSERT_NE(untouched, nullptr);
      const std::vector<ItemReference> lines = DifferenceLines(q, *untouched, nullptr);
      EXPECT_GT(saved.size(), 20u) << seed;
      const std::vector<std::string> listed = ListSettings(lines);
      ASSERT_EQ(listed.size(), saved.size()) << seed;
      for (size_t i = 0; i < listed.size(); ++i) EXPECT_TRUE(Names(listed[i], saved[i])) << listed[i] << " | " << saved[i];
      for (const ItemReference& line : lines) EXPECT_EQ(line.text.find("Clipboard"), std::string::npos);
    });
  }
  Key('z');  // the untouched tables back
  Key(' ');
  Key('d');
  ExpectMessage("No differences from heretic.exe.", 0x3F);
  Key(key::Esc);
  Key('y');
  Run();
}

// Three edits, a w and one more: four rows, the last edit's marked; Enter
// on the second row goes to its record and field.
TEST_F(EditorTest, TheDifferenceListMarksWhatIsNotWrittenAndGoesToTheField) {
  Ext(scan::Down);  // Thing 1, Hit points
  EnterValue("80");
  Ext(scan::F3);  // Frame 0: its duration (field 5), then frame 45's
  for (int i = 0; i < 4; ++i) Ext(scan::Right);
  EnterValue("7");
  Ext(scan::F5);  // Sound 1: its Special value (field 2)
  Ext(scan::Right);
  EnterValue("-3");
  Key('w');
  Key(' ');
  Ext(scan::F3);
  Check([](Qav& q) { q.View(EditorKind::Frame).current = 45; });
  EnterValue("9");
  Ext(scan::F2);
  Key('d');
  Check([this](Qav& q) {
    const std::vector<ItemReference> lines = DifferenceLines(q, *UntouchedTables(q), nullptr);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(Shows("Differences from heretic.exe (* not written yet):"));
    // Columns aligned; the arrow is code page 437's 0x1A.
    EXPECT_NE(s.Row(14).find("  Thing 1 " + std::string(kThingNames[0])), std::string::npos) << s.Row(14);
    EXPECT_NE(s.Row(14).find("Hit points"), std::string::npos);
    // In a patch's order: things, sounds, then frames.
    EXPECT_NE(s.Row(15).find("  Sound 1 "), std::string::npos) << s.Row(15);
    EXPECT_NE(s.Row(15).find("Special"), std::string::npos);
    EXPECT_NE(s.Row(16).find("  Frame 0 "), std::string::npos) << s.Row(16);
    EXPECT_NE(s.Row(17).find("*  Frame 45"), std::string::npos) << s.Row(17);
    EXPECT_NE(s.Row(17).find("Duration"), std::string::npos);
    EXPECT_NE(s.Row(17).find(" \x1A 9"), std::string::npos);
    EXPECT_EQ(s.Row(18).find('*'), std::string::npos);
    int marked = 0;
    for (int row = 14; row <= 17; ++row) marked += s.Row(row).find("*  ") != std::string::npos ? 1 : 0;
    EXPECT_EQ(marked, 1);
  });
  Ext(scan::Down);
  Key(key::Enter);
  Check([this](Qav& q) {
    EXPECT_EQ(q.currentPage, EditorKind::Sound);
    EXPECT_EQ(q.CurrentView().current, 0);
    EXPECT_EQ(q.CurrentView().field, 2);  // Special
    EXPECT_EQ(s.Attr(36, 8 - q.CurrentView().top), 0x2E);  // the bar on it
  });
  Key(key::Esc);
  Key('y');
  Run();
}

}  // namespace
// l twice: the fields the second patch sets otherwise than the first are
// listed after it, and Enter goes to the field.
TEST_F(EditorTest, ALoadThatDisagreesWithAnEarlierOneListsTheFields) {
  WriteFile(dir.File("a.qav"), "Patch File for QAV v1.0\r\n\r\nFrame 45\r\nDuration = 5\r\nNext frame = 3\r\n");
  WriteFile(dir.File("b.qav"), "Patch File for QAV v1.0\r\n\r\nFrame 45\r\nDuration = 8\r\nNext frame = 3\r\n");
  auto load = [this](const std::string& path) {
    Key('l');
    Script().Text(path).Key(key::Enter);
  };
  load(dir.File("a.qav"));
  Key(' ');  // "Patch file ... read."
  Check([this](Qav&) { EXPECT_FALSE(Shows("differently")); });
  load(dir.File("b.qav"));
  Key(' ');
  Check([this](Qav&) {
    EXPECT_TRUE(Shows("Patches that set a field differently:"));
    EXPECT_TRUE(Shows("Frame 45 Duration: a.qav 5, b.qav 8 (b.qav's kept)"));
  });
  Key(key::Enter);
  Check([](Qav& q) {
    EXPECT_EQ(q.currentPage, EditorKind::Frame);
    EXPECT_EQ(q.CurrentView().current, 45);
    EXPECT_EQ(q.CurrentView().field, 5);  // Duration
    EXPECT_EQ(q.tables.Frame(45).Field(frame_field::Duration), 8);
  });
  Key(key::Esc);
  Key('y');
  Run();
}

// marks = on: the values that differ from the untouched executable stand
// in yellow on blue; off (the default), the screen is byte for byte what it
// was: turning marks on changes only the attributes of the changed
// values' cells.
TEST_F(EditorTest, MarksColourTheChangedValuesAndNothingElse) {
  Ext(scan::Down);  // Thing 1, Hit points
  EnterValue("80");
  Ext(scan::F3);  // Frame 0's duration (field 5)
  for (int i = 0; i < 4; ++i) Ext(scan::Right);
  EnterValue("7");
  Ext(scan::Left);  // the bar off the duration
  auto cells = std::make_shared<std::vector<uint8_t>>();
  Check([this, cells](Qav& q) {
    EXPECT_EQ(q.settings.marks, 0);
    const uint8_t* m = s.machine.vga.Text().Memory();
    cells->assign(m, m + 80 * 50 * 2);
    for (size_t i = 1; i < cells->size(); i += 2) EXPECT_NE((*cells)[i], kMarkAttr) << i / 2;
    q.settings.marks = 1;
    q.redrawLevel = 2;
  });
  Key('v');  // no command: a pass of the main loop, which repaints
  Check([this, cells](Qav&) {
    const uint8_t* m = s.machine.vga.Text().Memory();
    for (int row = 1; row <= 50; ++row)
      for (int column = 1; column <= 80; ++column) {
        const size_t at = static_cast<size_t>(((row - 1) * 80 + column - 1) * 2);
        EXPECT_EQ(m[at], (*cells)[at]) << column << "," << row;  // every character as it was
        const bool duration = row == 8 && column >= 52 && column <= 60;
        EXPECT_EQ(m[at + 1], duration ? kMarkAttr : (*cells)[at + 1]) << column << "," << row;
      }
  });
  Ext(scan::F2);
  Check([this](Qav& q) {
    EXPECT_EQ(q.CurrentView().field, 2);  // the bar on Hit points
    EXPECT_EQ(s.Attr(21, 14), 0x2E);
    EXPECT_EQ(s.Attr(21, 13), 0x1F);  // ID #, unchanged
  });
  Ext(scan::Up);
  Check([this](Qav&) { EXPECT_EQ(s.Attr(21, 14), kMarkAttr); });  // the bar gone, the mark stays
  Key(key::Esc);
  Key('y');
  Run();
}

// As a person has it: marks = on in qav.ini, read by the start-up that
// reads everything else, and an edit copy a patch has already changed. The
// marks stand from the first screen on, on the Thing page, after the item
// is left and come back to, on a list page and on the Text page.
TEST_F(EditorTest, MarksFromQavIniShowAnEditCopysChangesFromTheStart) {
  WriteFile("qav.ini", "marks = on\n");
  WriteFile("m.qav",
            "Patch File for QAV v1.0\r\n\r\nThing 1\r\nHit points = 999\r\n"
            "Frame 1\r\nDuration = 77\r\nText 0 3\r\nxyz\r\n");
  {
    Session load;
    ASSERT_EQ(load.Run({"-load", dir.File("m.qav")}), 0);
  }
  auto marked = [this] {
    int cells = 0;
    for (int row = 1; row <= 50; ++row)
      for (int column = 1; column <= 80; ++column) cells += s.Attr(column, row) == kMarkAttr;
    return cells;
  };
  Check([this, marked](Qav& q) {
    EXPECT_EQ(q.settings.marks, 1);
    EXPECT_EQ(s.Attr(21, 14), kMarkAttr);  // Thing 1's 999, right after the About box
    EXPECT_EQ(s.Attr(21, 15), 0x1F);       // its speed, unchanged
    EXPECT_EQ(marked(), 11);               // the Hit points value and nothing else
  });
  Ext(scan::PgDn);  // Thing 2: nothing of it changed
  Check([marked](Qav&) { EXPECT_EQ(marked(), 0); });
  Ext(scan::PgUp);
  Check([this](Qav&) { EXPECT_EQ(s.Attr(21, 14), kMarkAttr); });
  Ext(scan::F3);  // Frame 1's duration, a row below frame 0's
  Check([this, marked](Qav&) {
    EXPECT_EQ(s.Attr(55, 9), kMarkAttr);
    EXPECT_EQ(s.Attr(55, 8), 0x1F);
    EXPECT_EQ(marked(), 9);
  });
  Ext(scan::F7);  // the text "xyz", on the first row
  Ext(scan::Down);  // the bar off it
  Check([this, marked](Qav&) {
    EXPECT_EQ(s.Attr(14, 8), kMarkAttr);
    EXPECT_NE(s.Attr(14, 9), kMarkAttr);
    EXPECT_GT(marked(), 0);
  });
  Ext(scan::F2);
  Check([this](Qav&) { EXPECT_EQ(s.Attr(21, 14), kMarkAttr); });
  Key(key::Esc);  // nothing pending: no question
  Run();
}

}  // namespace qav::test
