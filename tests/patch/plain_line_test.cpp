// SPDX-License-Identifier: GPL-2.0-or-later
// The quick path for plain number lines must read every line exactly as the
// general line reader does, or leave it to it.
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "patch/plain_line.h"
#include "patch_fixture.h"

namespace qav::test {
namespace {

// A line as Cut sees it, with enough bytes after it.
bool CutLine(const std::string& line, PlainLine& plain, std::string& storage) {
  storage = line + std::string(plain_line::kAhead, '#');
  return PlainLineCutter(storage).Cut(0, plain);
}

TEST(PlainLine, TakesNameAndDigitsOfAPlainLine) {
  struct Case {
    std::string line;
    std::string name;
    int64_t value;
  };
  const std::vector<Case> cases = {
      {"Hit points = 40\r\n", "Hit points", 40},
      {"Mass=7\n", "Mass", 7},
      {"Speed \t=\t 0012 and more\r\n", "Speed", 12},
      {"ID # = 0\r\n", "ID #", 0},
      {"Duration = 12345678\r\n", "Duration", 12345678},
      {"Width = 9\r\n", "Width", 9},
      {"Speed = -5\r\n", "Speed", -5},
      {"Speed = -12345678\r\n", "Speed", -12345678},
      // blank lines between blocks
      {"\r\n", "", 0},
      {"\n", "", 0},
      // the line end is the first line feed, a CR before it or not
      {"Next frame = 5x\rtail\n", "Next frame", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    PlainLine plain;
    std::string storage;
    ASSERT_TRUE(CutLine(c.line, plain, storage));
    EXPECT_EQ(plain.name, c.name);
    EXPECT_EQ(plain.value, c.value);
    EXPECT_EQ(plain.size, c.line.size());
  }
}

TEST(PlainLine, LeavesEveryOtherLineToTheLineReader) {
  const std::vector<std::string> lines = {
      "Thing 1\r\n",                   // a header
      "Speed = +5\r\n",                // a plus sign
      "Speed = -\r\n",                 // a minus sign without digits
      "Speed = - 5\r\n",
      "Speed = -123456789\r\n",
      "Speed = 123456789\r\n",         // nine digits
      "Speed = fast\r\n",              // no digits
      "Speed =\r\n",                   // no value
      "Speed = \r\n",
      " = 5\r\n",                      // no name
      "  Speed = 5\r\n",               // white space before the line
      "# Speed = 5\r\n",               // a comment
      "\r \r\n",                        // white space on a line
      "\r\r\n",
      "First moving frame and more stuff = 5\r\n",  // its "=" past the window
      "Speed = 5 but the line goes on far past the window\r\n",
      "Speed = 5",                     // no line end in the window
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    PlainLine plain;
    std::string storage;
    EXPECT_FALSE(CutLine(line, plain, storage));
  }
  // Too few bytes after the line to tell: the line reader reads it.
  PlainLine plain;
  EXPECT_FALSE(PlainLineCutter("Speed = 5\r\n").Cut(0, plain));
}

// Loads `body` after the signature into `w`'s tables as read from the
// game; returns the reports and the tables.
struct Outcome {
  std::string output;
  int16_t result;
  std::vector<std::string> tables;
};
Outcome Load(PatchWorld& w, const std::string& body) {
  w.Reload();
  const auto sizes = GameTables::BlockSizes(w.ui.Profile());
  const auto blocks = w.ui.tables.Blocks();
  // The clipboard thing, which the game's file does not hold, too.
  std::memset(blocks[0] + sizes[0] - ThingRecord::kSize, 0, ThingRecord::kSize);
  w.Output().clear();
  w.WritePatch("t.qav", body, true);
  std::string buffer = "t";
  const int16_t result = LoadPatch(w.ui, buffer, w.Reports());
  Outcome outcome{w.Output() + buffer, result, {}};
  for (size_t i = 0; i < blocks.size(); ++i)
    outcome.tables.emplace_back(reinterpret_cast<const char*>(blocks[i]), sizes[i]);
  return outcome;
}

// Each line once as the last of its patch, where the quick path never reads
// it (too few bytes follow), and once with comment lines after it, where it
// does when it can: the two loads must end alike, reports and tables.
void ExpectAlike(PatchWorld& w, const std::string& header, const std::string& line) {
  SCOPED_TRACE(testing::Message() << "v" << w.ui.versionIndex << " " << header << line);
  const std::string alone = header + line;
  const std::string padded = alone + "#" + std::string(plain_line::kAhead, '-') + "\r\n";
  const Outcome slow = Load(w, alone);
  const Outcome quick = Load(w, padded);
  EXPECT_EQ(quick.output, slow.output);
  EXPECT_EQ(quick.result, slow.result);
  EXPECT_EQ(quick.tables, slow.tables);
}

const std::vector<std::string> kHeaders = {
    "Thing 1\r\n", "Thing 160\r\n", "Frame 3\r\n", "Sound 2\r\n", "Sprite 5\r\n", "Ammo 1\r\n", "Weapon 2\r\n",
    "Pointer 2\r\n", "Thing 0\r\n",  // refused: its lines are unknown
    "",                              // no header: field lines are unknown
};

TEST(PlainLine, ReadsEachLineAsTheLineReaderDoes) {
  const std::vector<std::string> lines = {
      "Hit points = 40\r\n",    "HIT POINTS = 40\r\n",      "hit points=40\n",          "Mass = 12345678\r\n",
      "Mass = 99999999\r\n",    "Mass = 123456789\r\n",     "Mass = 00000000042\r\n",   "Mass = 7 cats\r\n",
      "Duration = 5\r\n",       "Next frame = 2147483647\r\n", "Unknown 3 = 32767\r\n", "Unknown 3 = 32768\r\n",
      "Unknown 3 = 99999999\r\n", "Unknown 5 = 300\r\n",     "Offset = 4294967295\r\n",  "Offset = 4294967296\r\n",
      "Offset = 77\r\n",        "Value = 70000\r\n",        "Value = 12\r\n",           "Name = 12345\r\n",
      "Max ammo = 50\r\n",      "Per ammo = 5\r\n",         "Ammo type = 3\r\n",        "Heretic version = 10\r\n",
      "Heretic version = 13\r\n", "Patch format = 1\r\n",   "Patch format = 2\r\n",     "Hit pointz = 4\r\n",
      "Speed = -5\r\n",         "Speed = x\r\n",            "Speed = -0\r\n",          "Speed = -2147483648\r\n",
      "Unknown 3 = -32768\r\n", "Unknown 3 = -32769\r\n",   "Unknown 5 = -1\r\n",      "\r\nMass = 5\r\n",
      "\n\r\n\nMass = 6\n",            "Speed =\r\n",              "Mas = 3\r\n",
  };
  for (const int version : {0, 1}) {
    PatchWorld w(FarHeap::kDefaultCapacity, version);
    for (const std::string& header : kHeaders)
      for (const std::string& line : lines) ExpectAlike(w, header, line);
  }
}

// Lines made at random from the fields' names and the forms a hand-written
// patch takes: case, blanks, digits, signs and text after the number.
TEST(PlainLine, ReadsRandomLinesAsTheLineReaderDoes) {
  std::vector<std::string_view> names = {"Heretic version", "Patch format", "Nothing"};
  for (const TableSpec& table : kTableCatalogue)
    for (const FieldSpec& field : table.fields) names.push_back(field.name);
  PatchWorld v10, v13(FarHeap::kDefaultCapacity, 1);
  std::mt19937 random(2027);
  const auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
  const std::vector<std::string> blanks = {"", " ", "  ", "\t", " \t "};
  const std::vector<std::string> signs = {"", "", "", "-", "+"};
  const std::vector<std::string> tails = {"", "", "", " x", "x", "\r", ".5"};
  const std::vector<std::string> ends = {"\r\n", "\r\n", "\n"};
  for (int i = 0; i < 2000; ++i) {
    std::string name(names[pick(names.size())]);
    if (pick(4) == 0)
      for (char& c : name) c = static_cast<char>(pick(2) ? std::toupper(static_cast<unsigned char>(c)) : c);
    std::string digits = std::to_string(random() % 1000000000u);
    digits = digits.substr(0, 1 + pick(digits.size()));
    if (pick(5) == 0) digits = std::string(pick(4), '0') + digits;
    const std::string line = name + blanks[pick(blanks.size())] + "=" + blanks[pick(blanks.size())] +
                             signs[pick(signs.size())] + digits + tails[pick(tails.size())] + ends[pick(ends.size())];
    const std::string blank_lines[] = {"", "", "\r\n", "\n", "\r\n\r\n"};
    ExpectAlike(pick(2) ? v13 : v10, kHeaders[pick(kHeaders.size())], blank_lines[pick(5)] + line);
  }
}

// Runs of plain lines across blocks and the input's buffer: the tables and
// the reports' line numbers come out as the line reader has them.
TEST(PlainLine, LongRunsKeepLineNumbersAndEveryValue) {
  std::string body;
  int lines = 1;  // the signature
  for (int block = 0; block < 3000; ++block) {
    body += "Frame " + std::to_string(block % 1200) + "\r\n";
    body += "Duration = " + std::to_string(block) + "\r\nNext frame = " + std::to_string(block % 1000) + "\r\n";
    lines += 3;
  }
  body += "Speed = 1\r\n";  // no Thing block in hand: reported with its line number
  PatchWorld w;
  const Outcome outcome = Load(w, body);
  EXPECT_EQ(outcome.output, "Line " + std::to_string(lines + 1) +
                                ": Unknown line.\nPatch file read, one or more errors detected.");
  for (int frame : {0, 1, 599, 1199}) {
    // The last block that named the frame set it.
    const int block = frame + 1200 * ((2999 - frame) / 1200);
    EXPECT_EQ(w.ui.tables.Frame(frame).Field(frame_field::Duration), block) << frame;
    EXPECT_EQ(w.ui.tables.Frame(frame).Field(frame_field::NextFrame), block % 1000) << frame;
  }
}

}  // namespace
}  // namespace qav::test
