// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <filesystem>
#include <functional>

#include "patch_fixture.h"
#include "ui/ui_context.h"

namespace qav::test {
namespace {

using Check = std::function<void(PatchWorld&)>;

// The index counts from 0 while a patch counts things from 1, so "Thing 1" in a case body is
// checked as ThingField(w, 0, ...).
int32_t ThingField(PatchWorld& w, int index, int field) { return w.ui.tables.Thing(index).Field(field); }

// Expects every block except the named ones to be as read from the game.
void OnlyChanged(PatchWorld& w, const std::vector<std::string>& before, std::vector<size_t> changed) {
  // Both snapshots list the tables' blocks in the same order, so the position in the vector
  // identifies the block. A block listed in `changed` is left out of the comparison and need not
  // differ; the caller has to check its contents itself.
  const auto after = w.Snapshot();
  for (size_t i = 0; i < after.size(); ++i)
    if (std::find(changed.begin(), changed.end(), i) == changed.end()) {
      EXPECT_EQ(after[i], before[i]) << "block " << i;
    }
}

// One patch and everything LoadPatch should give back for it: the report lines, the result and the
// state of the tables. The cases run in the loop at the end of the test, each in a world of its
// own.
struct BadLineCase {
  const char* what;
  std::string body;                   // after the signature line (line 1)
  std::vector<std::string> messages;  // in order, as printed in batch mode
  int16_t result;
  // Null means that the patch must leave the tables exactly as they were: the loop then compares
  // the whole snapshot instead. A case that changes something needs a check, or that comparison
  // fails.
  Check check;
};

// Blocks by index in GameTables::Blocks order.
constexpr size_t kSounds = 1, kPointers = 8;

TEST(LoadPatch, LinesAndTheirReports) {
  const std::string errors = "Patch file read, one or more errors detected.";
  const std::vector<BadLineCase> cases = {
      {"names without regard to case", "Thing 1\nHIT POINTS = 5\n", {}, kPatchSuccess,
       [](PatchWorld& w) { EXPECT_EQ(ThingField(w, 0, thing_field::HitPoints), 5); }},
      {"names of every length, block words too, in any case",
       "tHING 1\nid # = 11\nMASS = 12\nhIT pOINTS = 13\nfirst MOVING frame = 14\nSPRITE 5\noFfSeT = 15\n", {},
       kPatchSuccess,
       [](PatchWorld& w) {
         EXPECT_EQ(ThingField(w, 0, thing_field::IdNumber), 11);
         EXPECT_EQ(ThingField(w, 0, thing_field::Mass), 12);
         EXPECT_EQ(ThingField(w, 0, thing_field::HitPoints), 13);
         EXPECT_EQ(ThingField(w, 0, thing_field::FirstMovingFrame), 14);
         // Sprites are numbered from 0 in a patch, unlike things, so "SPRITE 5" is Sprite(5) with
         // nothing subtracted.
         EXPECT_EQ(w.ui.tables.Sprite(5), 15);
       }},
      // Each differs from a field name in one byte, in its length, or in a
      // non-letter that equals the field's but for bit 5 ("ID #" and "ID \x03").
      {"a name one byte away from a field's is unknown",
       "Thing 1\nMas = 1\nMassy = 2\nHit pointz = 3\nHit Xoints = 4\nID \x03 = 5\n" +
           std::string("Hit\0points = 6\n", 15) +
           "First moving framf = 7\nFirst moving frame and more = 8\nSprite nomber = 9\nPointer 1\nOffset 1 = 10\n",
       {"Line 3: Unknown line.", "Line 4: Unknown line.", "Line 5: Unknown line.", "Line 6: Unknown line.",
        "Line 7: Unknown line.", "Line 8: Unknown line.", "Line 9: Unknown line.", "Line 10: Unknown line.",
        "Line 11: Unknown line.", "Line 13: Unknown line."},
       kPatchFailure, nullptr},
      {"numbers of many leading zeros are their value; past 64 bits they are out of range",
       "Thing 1\nMass = 000000000000000042\nSpeed = -0000000000000000007\nHeight = 000000000000000000000000000009\n"
       "Width = 9223372036854775807\nMissile damage = -9223372036854775808\nHit points = 92233720368547758070\n",
       {"Line 6: Value out of range in a Thing field.", "Line 7: Value out of range in a Thing field.",
        "Line 8: Value out of range in a Thing field."},
       kPatchFailure,
       [](PatchWorld& w) {
         // The three good lines keep their effect although the three after them are refused: a
         // value out of range costs its own line and does not end the block. Width's
         // 9223372036854775807 still fits 64 bits but not the 32 of the field, and Hit points'
         // number does not fit 64 bits either; both get the same report.
         EXPECT_EQ(ThingField(w, 0, thing_field::Mass), 42);
         EXPECT_EQ(ThingField(w, 0, thing_field::Speed), -7);
         EXPECT_EQ(ThingField(w, 0, thing_field::Height), 9);
       }},
      {"no blanks around =", "Thing 2\nHit points=6\n", {}, kPatchSuccess,
       [](PatchWorld& w) { EXPECT_EQ(ThingField(w, 1, thing_field::HitPoints), 6); }},
      {"comments, blanks and indents between lines",
       "\n  \t\n# Thing 1\n\t  Thing 1\n   # Mass = 3\n  Mass = 9 # not a comment\n", {}, kPatchSuccess,
       [](PatchWorld& w) { EXPECT_EQ(ThingField(w, 0, thing_field::Mass), 9); }},
      {"nothing after =", "Thing 1\nHit points =\n", {"Line 3: No value after equal sign."}, kPatchFailure,
       nullptr},
      {"nothing before =", "Thing 1\n = 5\n", {"Line 3: No value before equal sign."}, kPatchFailure, nullptr},
      {"single word", "Thing\n", {"Line 2: Invalid single word line."}, kPatchFailure, nullptr},
      {"unknown block word", "Monster 1\n", {"Line 2: Unknown line."}, kPatchFailure, nullptr},
      {"unknown field name", "Thing 1\nArmour = 1\n", {"Line 3: Unknown line."}, kPatchFailure, nullptr},
      {"field before any header", "Hit points = 5\n", {"Line 2: Unknown line."}, kPatchFailure, nullptr},
      {"Thing 0 is out of range, and its fields go nowhere", "Thing 0\nHit points = 5\n",
       {"Line 2: Thing number out of range.", "Line 3: Unknown line."}, kPatchFailure, nullptr},
      {"a bad header ends the previous block", "Thing 1\nMass = 4\nFrame 1204\nMass = 5\n",
       {"Line 4: Frame number out of range.", "Line 5: Unknown line."}, kPatchFailure,
       [](PatchWorld& w) { EXPECT_EQ(ThingField(w, 0, thing_field::Mass), 4); }},
      {"unreadable block number", "Sound x1\nValue = 3\n",
       {"Line 2: Unreadable Sound number.", "Line 3: Unknown line."}, kPatchFailure, nullptr},
      {"Thing 160 is the clipboard", "Thing 160\nHit points = 7\n", {}, kPatchSuccess,
       [](PatchWorld& w) { EXPECT_EQ(ThingField(w, 159, thing_field::HitPoints), 7); }},
      {"unreadable value", "Thing 1\nSpeed = fast\n", {"Line 3: Unreadable value in a Thing field."},
       kPatchFailure, nullptr},
      {"text after a number is ignored", "Thing 1\nSpeed = 12abc\n", {}, kPatchSuccess,
       [](PatchWorld& w) { EXPECT_EQ(ThingField(w, 0, thing_field::Speed), 12); }},
      {"wrong version and format go on", "Heretic version = 11\nPatch format = x\nThing 3\nMass = 1\n",
       {"Line 2: Invalid Heretic version number, assuming 1.0.",
        "Line 3: Invalid patch format number, assuming format 1."},
       kPatchFailure, [](PatchWorld& w) { EXPECT_EQ(ThingField(w, 2, thing_field::Mass), 1); }},
      {"sound field of the named record only", "Sound 2\nUnknown 2 = 7\n", {}, kPatchSuccess,
       [](PatchWorld& w) { EXPECT_EQ(w.ui.tables.Sound(1).Unknown2(), 7); }},
      {"sound name longer than 8 is cut, no terminator", "Sound 3\nName = ABCDEFGHIJ\n", {}, kPatchSuccess,
       [](PatchWorld& w) {
         // The name fills its 8 bytes with no zero after it, so the length is given to the string;
         // without it the constructor would read on past the name.
         EXPECT_EQ(std::string(reinterpret_cast<char*>(w.ui.tables.Sound(2).Name()), 8), "ABCDEFGH");
       }},
      {"an empty sound name; other fields without a value are reported",
       "Sound 2\nName =\nSound 3\nName = \r\nValue = \n", {"Line 6: No value after equal sign."}, kPatchFailure,
       [](PatchWorld& w) {
         for (int i : {1, 2}) EXPECT_EQ(std::string(reinterpret_cast<char*>(w.ui.tables.Sound(i).Name()), 8),
                                        std::string(8, '\0'));
       }},
      {"pointer byte keeps its low 8 bits", "Pointer 1\nUnknown 5 = 300\n", {}, kPatchSuccess,
       [](PatchWorld& w) { EXPECT_EQ(w.ui.tables.CodePointer(0).Unknown(5), 44); }},
      {"sprite offset name in lower case", "Sprite 127\noffset = -3\n", {}, kPatchSuccess,
       [](PatchWorld& w) { EXPECT_EQ(w.ui.tables.Sprite(127), -3); }},
      {"last line without a line end is still read", "Thing 1\nMass = 5", {}, kPatchSuccess,
       [](PatchWorld& w) { EXPECT_EQ(w.ui.tables.Thing(0).Field(thing_field::Mass), 5); }},
      {"a last text string without a line end is read whole", "Text 24 3\nxyz", {}, kPatchSuccess,
       [](PatchWorld& w) { EXPECT_EQ(std::string(reinterpret_cast<char*>(w.ui.tables.Text() + 24), 3), "xyz"); }},
      // A string goes where heretic.exe has one, and fits its place there
      // (string 0 has 21 characters in a slot of 24); one that does not is
      // skipped, and the lines after it are read.
      {"text inside a string of heretic.exe is skipped", "Text 4 3\nxyz\nThing 1\nMass = 2\n",
       {"Line 2: Text 4 does not start a string of heretic.exe (a patch for another game version?)."}, kPatchFailure,
       [](PatchWorld& w) {
         EXPECT_EQ(w.TextAt(0), "QAV demo text section");
         // The Mass shows that reading went on at the right place: the three characters of the
         // refused string were stepped over. Read as a line, "xyz" would have brought a report of
         // its own.
         EXPECT_EQ(ThingField(w, 0, thing_field::Mass), 2);
       }},
      {"text longer than its place in heretic.exe is skipped", "Text 0 24\n" + std::string(24, 'y') + "\n",
       {"Line 2: Text 0 has 24 characters where heretic.exe has room for 23."}, kPatchFailure,
       [](PatchWorld& w) { EXPECT_EQ(w.TextAt(0), "QAV demo text section"); }},
      {"text that fills its place is taken", "Text 0 23\n" + std::string(23, 'y') + "\n", {}, kPatchSuccess,
       [](PatchWorld& w) { EXPECT_EQ(w.TextAt(0), std::string(23, 'y')); }},
      {"text header without two numbers aborts", "Text 5\nxxxxx\nThing 1\nMass = 5\n", {},
       kPatchFailure, nullptr},
      {"text past the end of the section is skipped",
       "Text 14770 5\nab\ncd\nThing 1\nSpeed = fast\n",
       {"Line 2: Text length runs past end of text section.", "Line 6: Unreadable value in a Thing field."},
       kPatchFailure, nullptr},
      {"text offset out of range gives two reports", "Text 20000 3\nabc\n",
       {"Line 2: Text number out of range.", "Line 2: Text length runs past end of text section."},
       kPatchFailure, nullptr},
      {"negative text offset is skipped", "Text -4 3\n#ab\nThing 1\nMass = 2\n",
       {"Line 2: Text number out of range."}, kPatchFailure,
       [](PatchWorld& w) { EXPECT_EQ(ThingField(w, 0, thing_field::Mass), 2); }},
      {"negative text length stores and skips nothing", "Text 0 -1\nThing 1\nMass = 3\n",
       {"Line 2: Unreadable value in a Text field."}, kPatchFailure,
       [](PatchWorld& w) { EXPECT_EQ(ThingField(w, 0, thing_field::Mass), 3); }},
      {"fields after a text entry go nowhere", "Text 0 3\nabc\nMass = 5\n", {"Line 4: Unknown line."},
       kPatchFailure, [](PatchWorld& w) { EXPECT_EQ(w.TextAt(0), "abc"); }},
      {"the string may look like a comment or a blank line", "Text 0 6\n# a\n\nbThing 1\nMass = 8\n", {},
       kPatchSuccess,
       [](PatchWorld& w) {
         // The count in the header decides where the string ends, not its lines: "# a", two line
         // ends and "b" make 6 characters. "Thing 1" follows directly on the same line and is read
         // as a header.
         EXPECT_EQ(w.TextAt(0), "# a\n\nb");
         EXPECT_EQ(ThingField(w, 0, thing_field::Mass), 8);
       }},
      {"a line break in the string keeps later line numbers true", "Text 0 5\nab\ncd\nThing 1\nSpeed = x\n",
       {"Line 6: Unreadable value in a Thing field."}, kPatchFailure,
       [](PatchWorld& w) { EXPECT_EQ(w.TextAt(0), "ab\ncd"); }},
      // A line longer than the buffer is cut; its rest is not a line of its own.
      {"long line", "Thing 1\nMass = 6" + std::string(120, ' ') + "Speed = 31337\nHeight = 4\n", {}, kPatchSuccess,
       [](PatchWorld& w) {
         // "Mass = 6" and 120 blanks put the word Speed 128 characters into the line. Were the
         // cut-off rest taken as the next line, Speed would become 31337; Height then shows that
         // the real next line is found again.
         EXPECT_EQ(ThingField(w, 0, thing_field::Mass), 6);
         EXPECT_NE(ThingField(w, 0, thing_field::Speed), 31337);
         EXPECT_EQ(ThingField(w, 0, thing_field::Height), 4);
       }},
  };
  for (const BadLineCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh world for each case keeps one patch's changes and output from showing up in the
    // next.
    PatchWorld w;
    const auto before = w.Snapshot();
    w.WritePatch("t.qav", c.body);
    // The buffer goes both ways: it brings the patch's name without the extension and comes back
    // with the text of the result. That is why it is set anew before each call.
    std::string buffer = "t";
    const int16_t result = LoadPatch(w.ui, buffer, w.Reports());
    // The reports are compared as one text, so their order counts and an extra report fails the
    // case as a missing one does.
    std::string expected_output;
    for (const std::string& m : c.messages) expected_output += m + "\n";
    EXPECT_EQ(w.Output(), expected_output);
    EXPECT_EQ(result, c.result);
    if (c.result == kPatchSuccess) {
      EXPECT_EQ(buffer, "Patch file t.qav read.");
    } else if (c.messages.empty()) {
      EXPECT_EQ(buffer, "Line 2: Unreadable text values, aborting read.");
    } else {
      EXPECT_EQ(buffer, errors);
    }
    if (c.check) {
      c.check(w);
    } else {
      // For the aborted read this also shows that "Thing 1" and "Mass = 5" after the bad Text
      // header were not applied.
      EXPECT_EQ(w.Snapshot(), before);
    }
  }
}

// What a patch refuses or skips changes no table, not only the report
// lines say so: a Text entry at a negative offset stores nothing before the
// section (in whatever lies there), and the field lines after a refused
// header go nowhere, not into the record of the header before it.
TEST(LoadPatch, RefusedEntriesChangeNoTable) {
  // The things' place in the snapshot, which follows the same block order as kSounds and
  // kPointers.
  constexpr size_t kThings = 0;
  struct Case {
    const char* what;
    std::string body;
    std::vector<std::string> messages;
  };
  // Both patches fail, yet both contain a valid "Mass = 2" for Thing 1, so the same checks serve
  // for both. In the second, "Mass = 9" follows the refused Thing 999; if the block of Thing 1
  // were still open, its Mass would end as 9 instead of 2.
  const Case cases[] = {
      {"negative text offset", "Text -4 3\n#ab\nThing 1\nMass = 2\n", {"Line 2: Text number out of range."}},
      {"refused header", "Thing 1\nMass = 2\nThing 999\nMass = 9\nHit points = 9\n",
       {"Line 4: Thing number out of range.", "Line 5: Unknown line.", "Line 6: Unknown line."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PatchWorld w;
    const auto before = w.Snapshot();
    // The game's own values, taken before the read: Hit points to compare with, Mass to put back
    // afterwards.
    const int32_t hit_points = ThingField(w, 0, thing_field::HitPoints);
    const int32_t mass = ThingField(w, 0, thing_field::Mass);
    w.WritePatch("t.qav", c.body);
    std::string buffer = "t";
    EXPECT_EQ(LoadPatch(w.ui, buffer, w.Reports()), kPatchFailure);
    std::string expected;
    for (const std::string& m : c.messages) expected += m + "\n";
    EXPECT_EQ(w.Output(), expected);
    // Thing 1's Mass, and nothing else of any table.
    OnlyChanged(w, before, {kThings});
    EXPECT_EQ(ThingField(w, 0, thing_field::Mass), 2);
    EXPECT_EQ(ThingField(w, 0, thing_field::HitPoints), hit_points);
    // With the one permitted change undone, the block must equal its first snapshot byte for byte.
    // That covers every field of every thing without naming them, which OnlyChanged cannot do as
    // it leaves the whole block out.
    w.ui.tables.Thing(0).SetField(thing_field::Mass, mass);
    EXPECT_EQ(w.Snapshot()[kThings], before[kThings]) << "another field of the things changed";
  }
}

// Where OnlyChanged looks at whole blocks, this test goes down to bytes: it takes two small writes
// and compares everything around them in the two blocks they touch.
TEST(LoadPatch, FieldsLandOnlyWhereNamed) {
  PatchWorld w;
  const auto before = w.Snapshot();
  w.WritePatch("t.qav", "Sound 2\nUnknown 2 = 7\nPointer 1\nUnknown 5 = 300\n");
  std::string buffer = "t";
  // ASSERT, not EXPECT: after a failed read the byte comparisons below would say nothing.
  ASSERT_EQ(LoadPatch(w.ui, buffer, w.Reports()), kPatchSuccess);
  OnlyChanged(w, before, {kSounds, kPointers});
  const auto after = w.Snapshot();
  // Sound record 1 bytes 20..23 and pointer record 0 byte 8, nothing else.
  for (size_t i = 0; i < after[kSounds].size(); ++i)
    if (i < 30 + 20 || i >= 30 + 24) {
      // A sound record is 30 bytes here, so "Sound 2" is record 1 at byte 30, and its Unknown 2
      // covers bytes 50 to 53 of the block. Those four are left out because the patch sets them.
      EXPECT_EQ(after[kSounds][i], before[kSounds][i]) << i;
    }
  for (size_t i = 0; i < after[kPointers].size(); ++i)
    if (i != 8) {
      EXPECT_EQ(after[kPointers][i], before[kPointers][i]) << i;
    }
  // 300 is 256 + 44, and one byte keeps the 44. A wider store would have spilled the 1 into byte
  // 9, which the loop above would catch.
  EXPECT_EQ(static_cast<uint8_t>(after[kPointers][8]), 44);
}

TEST(LoadPatch, BareLineFeedsReadLikeCrLf) {
  // With raw set the line feeds go into the file as they are; otherwise each becomes CR LF. The
  // expectations are the same for both.
  for (bool raw : {false, true}) {
    SCOPED_TRACE(raw ? "LF" : "CR LF");
    PatchWorld w;
    // The length in a Text header counts a line end as one character in either form: "ab", the
    // line end and "cd" make 5, though with CR LF they take 6 bytes. Counted in bytes, the string
    // would end one character early.
    w.WritePatch("t.qav", "Sound 1\nName = ab\nText 0 5\nab\ncd\nThing 1\nSpeed = x\n", raw);
    std::string buffer = "t";
    LoadPatch(w.ui, buffer, w.Reports());
    // All 8 bytes are compared, so a CR left at the end of the name would show behind "ab". The
    // expected string needs its length too, or it would stop at the first zero.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(w.ui.tables.Sound(0).Name()), 8), std::string("ab\0\0\0\0\0\0", 8));
    EXPECT_EQ(w.TextAt(0), "ab\ncd");
    // The string's lines count as lines of the file: the signature is 1, the Text header 4, the
    // string 5 and 6, "Thing 1" 7 and the bad Speed 8.
    EXPECT_EQ(w.Output(), "Line 8: Unreadable value in a Thing field.\n");
  }
}

// The file is read in blocks; a Text string, its CR LF pairs and the line
// numbers after it come out the same wherever a block ends inside it.
TEST(LoadPatch, TextStringsAcrossTheEndOfABlock) {
  std::string text;
  for (int i = 0; i < 50; ++i) text += "abcd\n";  // 250 characters, 300 bytes in the file
  const std::string entry = "Text 0 250\n" + text + "Thing 1\nSpeed = x\n";
  PatchWorld w;
  // Without the untouched executable to hold the string against its place
  // there, any string that fits the section is taken.
  w.ui.files.gameExe.reset();
  // Held as an int so that the sums with `at` below stay signed.
  const int block = static_cast<int>(LineInput::kFirstBlockSize);
  // The comment line puts the Text header `at` bytes into the file: the
  // string runs over the block's end for these starts.
  const int signature = 25;  // "Patch File for QAV v1.0\r\n"
  // The header takes 12 bytes and the string 300. At block - 320 the string ends 8 bytes before
  // the block does; at block - 101 it starts 89 bytes before that end. Moving by one byte at a
  // time puts the border at each place within a 6-byte line, between CR and LF as well.
  for (int at = block - 320; at < block - 100; ++at) {
    SCOPED_TRACE(at);
    // The filler line is the #, the x's and CR LF, that is 1 + (at - 25 - 3) + 2 = at - 25 bytes.
    // With the 25 of the signature before it, the Text header starts at byte `at`.
    w.WritePatch("t.qav", "#" + std::string(static_cast<size_t>(at - signature - 3), 'x') + "\n" + entry);
    // The world is shared by all the starts, so the report of the round before has to go first.
    w.Output().clear();
    std::string buffer = "t";
    LoadPatch(w.ui, buffer, w.Reports());
    ASSERT_EQ(w.TextAt(0), text);
    ASSERT_EQ(w.Output(), "Line 55: Unreadable value in a Thing field.\n");
  }
}

// The refusals come in the order in which a file can fail: it is missing, it cannot be read, or
// its first line is not a signature. The reason is handed back in the buffer; no line of the patch
// is looked at.
TEST(LoadPatch, FileRefusals) {
  PatchWorld w;
  const auto before = w.Snapshot();
  std::string buffer = "absent";
  EXPECT_EQ(LoadPatch(w.ui, buffer, w.Reports()), kPatchFailure);
  EXPECT_EQ(buffer, "File absent.qav does not exist!");

  // A directory under the patch's name exists but cannot be read as a file, which brings the read
  // error instead of the "does not exist" text.
  std::filesystem::create_directory(w.dir.File("dir.qav"));
  buffer = "dir";
  EXPECT_EQ(LoadPatch(w.ui, buffer, w.Reports()), kPatchFailure);
  EXPECT_EQ(buffer, "Error reading dir.qav.");

  // One letter is missing from the signature, while the lines after it are valid. They must not be
  // applied, which the snapshot below confirms.
  WriteFile(w.dir.File("other.qav"), "Patch Fil for QAV v1.0\r\nThing 1\r\nMass = 1\r\n");
  buffer = "other";
  EXPECT_EQ(LoadPatch(w.ui, buffer, w.Reports()), kPatchFailure);
  EXPECT_EQ(buffer, "This is not an QAV patch file!");
  // The file ends in the middle of the signature, so there is no complete first line to judge.
  WriteFile(w.dir.File("short.qav"), "Patch File");
  buffer = "short";
  EXPECT_EQ(LoadPatch(w.ui, buffer, w.Reports()), kPatchFailure);
  EXPECT_EQ(buffer, "This is not an QAV patch file!");
  EXPECT_EQ(w.Snapshot(), before);
  // A refused file sends nothing through the report function; that is for the lines of an accepted
  // patch.
  EXPECT_EQ(w.Output(), "");

  // A long path is shortened in the result text to fit the caller's buffer.
  w.ui.settings.patchdir = std::string(130, 'd');
  buffer = "long";
  EXPECT_EQ(LoadPatch(w.ui, buffer, w.Reports()), kPatchFailure);
  // Strictly less, which leaves room for a terminating zero in a buffer of that size.
  EXPECT_LT(buffer.size(), kResultBufferSize);
  EXPECT_EQ(buffer.substr(0, 8), "File ...");
  // The path loses its beginning and keeps its end, so the file's name stays readable. The 26
  // characters are one "d", the separator and the 24 of "long.qav does not exist!".
  EXPECT_EQ(buffer.substr(buffer.size() - 26), std::string("d") + host::kSeparator + "long.qav does not exist!");
}

// The first line names the tool that wrote the patch and its version; any
// tool's patch is read like QAV's own. Everything else is no patch.
TEST(LoadPatch, SignatureLines) {
  struct Case {
    // A view made from an sv literal knows its length, so the cases with a NUL inside reach the
    // file whole instead of ending at it.
    std::string_view first_line;
    bool accepted;
  };
  using namespace std::literals;
  // The accepted lines share one shape: the fixed words in any case, a name that is not empty,
  // then a v with numbers joined by dots, with at most blanks behind it. The name may itself
  // contain numbers, as "Tool 2.0 Beta" does, so the version is what stands last. Most refused
  // lines break this shape in one place.
  const Case cases[] = {
      {"Patch File for QAV v1.0\r\n"sv, true},
      {"Patch File for Other Tool v1.1\r\n"sv, true},
      {"patch file for other tool V2\r\n"sv, true},
      {"PATCH FILE FOR QAV V9.9\r\n"sv, true},
      {"Patch File for Other Tool v1.1\n"sv, true},     // LF line end
      {"Patch File for Other Tool v1.1  \r\n"sv, true},  // blanks trail it
      {"Patch File for Tool 2.0 Beta v3.10.2\r\n"sv, true},
      {"Patch File for Outil \xc3\x89lev\xc3\xa9 v2.0\r\n"sv, true},  // a name in UTF-8
      {"\xef\xbb\xbfPatch File for Other Tool v1.1\r\n"sv, true},  // UTF-8's byte order mark before it
      {"\xef\xbb\xbf\xef\xbb\xbfPatch File for Other Tool v1.1\r\n"sv, false},  // only one
      {"\xef\xbbPatch File for Other Tool v1.1\r\n"sv, false},
      {"Patch File for Other Tool 1.1\r\n"sv, false},    // no v
      {"Patch File for Other Tool v\r\n"sv, false},      // no digit
      {"Patch File for Other Tool v1.\r\n"sv, false},
      {"Patch File for Other Tool v.1\r\n"sv, false},
      {"Patch File for Other Tool v1.1 and more\r\n"sv, false},
      {"Patch File for  v1.1\r\n"sv, false},  // an empty name
      {"Patch File for v1.1\r\n"sv, false},
      {"Patch File forQAV v1.0\r\n"sv, false},
      {"Patch File\r\n"sv, false},
      {"Patch File for Other\x01Tool v1.1\r\n"sv, false},
      {"Patch File for Other\x7fTool v1.1\r\n"sv, false},
      {"Patch File for QAV\0 v1.0\r\n"sv, false},  // a NUL (a C string would end there)
      {"Patch File for \xff\xfe\x00\x00 v1\r\n"sv, false},  // binary
      {"PWAD\x01\x00\x00\x00\x0c\x00\x00\x00"sv, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first_line));
    PatchWorld w;
    // The body's line ends are those of the signature line.
    const std::string crlf = c.first_line.ends_with("\r\n") ? "\r\n" : "\n";
    // Written with WriteFile because WritePatch would add a signature of its own. The body has one
    // good line and one bad one: Mass shows that the patch was read, and the report on Speed shows
    // how its lines are numbered.
    WriteFile(w.dir.File("t.qav"),
              std::string(c.first_line) + "Thing 1" + crlf + "Mass = 1" + crlf + "Speed = x" + crlf);
    std::string buffer = "t";
    LoadPatch(w.ui, buffer, w.Reports());
    if (c.accepted) {
      EXPECT_EQ(ThingField(w, 0, thing_field::Mass), 1);
      EXPECT_EQ(buffer, "Patch file read, one or more errors detected.");
      EXPECT_EQ(w.Output(), "Line 4: Unreadable value in a Thing field.\n");  // numbered as in the file
    } else {
      EXPECT_EQ(buffer, "This is not an QAV patch file!");
      EXPECT_EQ(w.Output(), "");
      // Works as a check because the demo game's own Mass for this thing is not 1.
      EXPECT_NE(ThingField(w, 0, thing_field::Mass), 1);
    }
  }
}

TEST(LoadPatch, NoLineBufferEndsTheProgram) {
  PatchWorld w;
  w.WritePatch("t.qav", "Thing 1\nMass = 1\n");
  FarHeap& heap = w.session.machine.heap;
  // Takes all but 100 bytes of the heap, too little for the line buffer. This has to come after
  // the world is built, since its tables need memory as well.
  ASSERT_NE(heap.Alloc(heap.CoreLeft() - 100), nullptr);
  std::string buffer = "t";
  try {
    LoadPatch(w.ui, buffer, w.Reports());
    // Reached if LoadPatch comes back at all; running out of memory here must leave through
    // ProgramExit, not through a result code.
    FAIL() << "LoadPatch returned";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 1);
  }
  // The message has to be in the output by the time the exit is thrown, as nothing after LoadPatch
  // could print it.
  EXPECT_NE(w.Output().find("Out of memory in LoadPatch!"), std::string::npos) << w.Output();
}

// In the editor each report waits in the message window; Esc there stops
// the read after that line, any other key goes on.
TEST(LoadPatch, EscOnAReportStopsTheRead) {
  struct Case {
    // 27 is Esc, 13 is Enter, which stands for any other key.
    uint8_t key;
    bool rest_applied;
  };
  for (const Case c : {Case{27, false}, Case{13, true}}) {
    SCOPED_TRACE(c.key);
    PatchWorld w;
    w.session.machine.SetVideoMode(VideoMode::Text80x50);
    // Sends the reports to the message window, where each waits for a key, instead of to the
    // printed output the other tests compare.
    w.ui.editorScreenUp = true;
    w.WritePatch("t.qav", "Thing 1\nMass = 5\nSpeed = fast\nHeight = 9\n");
    std::string shown;
    // Queued before the key and before LoadPatch is called, so it runs while the report is waiting
    // and reads the window's rows before the key closes it. Queued after the key, it could find
    // the window gone.
    w.session.front->Call([&](Machine& m) {
      for (int row = 23; row <= 27; ++row) shown += m.vga.Text().RowText(row);
    });
    // The key must be waiting before the read starts: LoadPatch stops at the report until it gets
    // one.
    w.session.front->Key(c.key);
    std::string buffer = "t";
    EXPECT_EQ(LoadPatch(w.ui, buffer, w.Reports()), kPatchFailure);
    EXPECT_EQ(buffer, "Patch file read, one or more errors detected.");
    EXPECT_NE(shown.find("Line 4: Unreadable value in a Thing field."), std::string::npos) << shown;
    // Stopping takes nothing back: the lines before the report stay applied, and the result text
    // is the same for both keys.
    EXPECT_EQ(ThingField(w, 0, thing_field::Mass), 5);
    EXPECT_EQ(ThingField(w, 0, thing_field::Height) == 9, c.rest_applied);
  }
}

// The version line against the tables' version: the other version's patch
// is reported and goes on loading (its numbers are its own); an unknown
// number assumes the tables' version. On v1.3's tables a sound's Value is
// 16 bits, and a value beyond them is out of range.
TEST(LoadPatch, TheVersionLineOnEachVersion) {
  struct Case {
    // The index of the version profile: 0 is v1.0 and 1 is v1.3.
    int version;
    std::string body;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {1, "Heretic version = 10\nThing 1\nMass = 9\n",
       {"Line 2: This patch was made for Heretic v1.0; thing and frame numbers differ in v1.3."}},
      {0, "Heretic version = 13\nThing 1\nMass = 9\n",
       {"Line 2: This patch was made for Heretic v1.3; thing and frame numbers differ in v1.0."}},
      {1, "Heretic version = 11\nThing 1\nMass = 9\n", {"Line 2: Invalid Heretic version number, assuming 1.3."}},
      {1, "Heretic version = 13\nThing 1\nMass = 9\n", {}},
      {1, "Heretic version = 13\nThing 1\nMass = 9\nSound 1\nValue = 32768\n",
       {"Line 6: Value out of range in a Sound field."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    PatchWorld w(FarHeap::kDefaultCapacity, c.version);
    w.WritePatch("v.qav", c.body);
    std::vector<std::string> reports;
    std::string buffer = "v";
    // This report function collects the bare lines, without the line ends that the printed output
    // has, and answers GoOn so that no report stops the read.
    LoadPatch(w.ui, buffer, [&](const std::string& line) {
      reports.push_back(line);
      return AfterReport::GoOn;
    });
    EXPECT_EQ(reports, c.reports);
    // Holds for each case: neither the report on the version line before it nor the one on the
    // Sound after it keeps the Mass from being set.
    EXPECT_EQ(ThingField(w, 0, thing_field::Mass), 9);
  }
  // In range, Value lands in its 16 bits and the word at 14 keeps its -1.
  PatchWorld w(FarHeap::kDefaultCapacity, 1);
  w.WritePatch("v.qav", "Sound 2\nValue = -32768\nUnknown 1 = 7\nSound 3\nValue = 500\n");
  std::string buffer = "v";
  EXPECT_EQ(LoadPatch(w.ui, buffer, w.Reports()), kPatchSuccess) << w.Output();
  // -32768 is the lowest value that 16 bits hold; the case above has 32768, one past the highest,
  // refused.
  EXPECT_EQ(SoundIn(w.ui.tables, w.ui.Profile(), 1).Value(), -32768);
  EXPECT_EQ(SoundIn(w.ui.tables, w.ui.Profile(), 1).Unknown1(), 7);
  EXPECT_EQ(SoundIn(w.ui.tables, w.ui.Profile(), 2).Value(), 500);
  // Sound 3 names no Unknown 1, so its -1 must survive the line "Value = 500". Stored as 32 bits,
  // 500 would have put zeros into the two bytes after the Value.
  EXPECT_EQ(SoundIn(w.ui.tables, w.ui.Profile(), 2).Unknown1(), -1);
}

// Tables saved and loaded back into freshly read tables come out equal, on
// each version's demo game (v1.3's sound record lays its fields out
// otherwise, and its last thing and frame are lower).
TEST(PatchRoundTrip, SavedChangesLoadBack) {
  // The last slot, thingCount - 1, is the clipboard, which a patch does not carry; the last real
  // thing is the one before it. With 160 slots that is index 158. Frames have no such slot, so the
  // last frame is frameCount - 1.
  auto last_thing = [](PatchWorld& w) { return w.ui.Profile().thingCount - 2; };
  auto last_frame = [](PatchWorld& w) { return w.ui.Profile().frameCount - 1; };
  // Sounds are reached through the profile because the place and width of their fields depend on
  // the version; the other records are taken straight from the tables.
  auto sound = [](PatchWorld& w, int i) { return SoundIn(w.ui.tables, w.ui.Profile(), i); };
  struct Change {
    const char* what;
    std::function<void(PatchWorld&)> apply;
  };
  const std::vector<Change> changes = {
      {"thing fields, negative values, the last thing",
       [&](PatchWorld& w) {
         // The 24 fields get -1000 down to -1023, each a different value, so two fields swapped on
         // saving or loading would show.
         for (int k = 0; k < 24; ++k) w.ui.tables.Thing(0).SetField(k, -1000 - k);
         w.ui.tables.Thing(last_thing(w)).SetField(thing_field::Bits1, INT32_MIN);
       }},
      {"sound names of 8 and 1 characters, every sound field",
       [&](PatchWorld& w) {
         SoundRecord s = sound(w, 0);
         std::memcpy(s.Name(), "EIGHTCHR", 8);
         s.SetSpecial(-1);
         s.SetValue(2);
         sound(w, 2).SetValue(-2);
         // The values used for Value stay within 16 bits, so that the same change is valid on
         // v1.3's tables too.
         sound(w, 3).SetValue(INT16_MAX);
         s.SetUnknown1(-3);
         s.SetUnknown2(4);
         s.SetUnknown3(INT16_MIN);
         s.SetOneTwo(INT32_MAX);
         std::memset(sound(w, 1).Name(), 0, 8);  // a sound without a name
         SoundRecord last = sound(w, 140);
         // Clears the old name first: a short name loads with zeros up to its 8 bytes, so the rest
         // has to be zero here for the blocks to compare equal.
         std::memset(last.Name(), 0, 8);
         last.Name()[0] = 'q';
       }},
      {"frames", [&](PatchWorld& w) {
         for (int k = 0; k < 7; ++k) w.ui.tables.Frame(last_frame(w)).SetField(k, -k - 1);
         // Has bit 15 set beside the low 5, 32773 in all; the number must come back whole, not cut
         // down to the 5 or turned negative.
         w.ui.tables.Frame(0).SetField(frame_field::SpriteSubnumber, 0x8005);
       }},
      {"sprites", [](PatchWorld& w) {
         w.ui.tables.SetSprite(0, -8);
         w.ui.tables.SetSprite(127, 14000);
       }},
      {"ammunition arrays", [](PatchWorld& w) {
         for (int i = 0; i < 7; ++i) {
           w.ui.tables.SetAmmoMax(i, 500 + i);
           w.ui.tables.SetAmmoPer(i, -i - 1);
         }
       }},
      {"weapons", [](PatchWorld& w) {
         for (int k = 0; k < 7; ++k) w.ui.tables.Weapon(7).SetField(k, 1200 - k);
       }},
      {"pointer offset and bytes", [](PatchWorld& w) {
         CodePointerRecord p = w.ui.tables.CodePointer(400);
         // Above INT32_MAX, 2147483649 as a number, so the offset has to be written and read
         // without being taken for a negative or out-of-range value.
         p.SetOffset(0x80000001u);
         // The bytes become 40, 80, 120, 160 and 255. Those above 127 would come out negative if
         // they were saved as signed.
         for (int n = 1; n <= 5; ++n) p.SetUnknown(n, static_cast<uint8_t>(n == 5 ? 255 : n * 40));
       }},
      {"text strings with line breaks", [](PatchWorld& w) {
         const int first = w.FindString(6);
         const size_t n = w.TextAt(first).size();
         // Keeps the string at its old length n, so it fits its place in heretic.exe. The
         // beginning has 5 characters, and FindString is asked for at least 6, so some z follows
         // the line ends; with n = 6 the result is "x\ny\n\nz".
         w.SetText(first, ("x\ny\n\n" + std::string(n, 'z')).substr(0, n));
         // The search goes on behind the first string's slot, which is larger than the string (21
         // characters take 24), so the second one is a different string.
         const int second = w.FindString(1, first + TextSlotSize(static_cast<int>(n)));
         w.SetText(second, std::string(w.TextAt(second).size(), '\n'));
       }},
      {"a short string emptied", [](PatchWorld& w) { w.SetText(w.FindString(1, 0, 3), ""); }},
  };
  // Changes the tables, saves them, reads the game's tables afresh and loads the patch over them;
  // what comes out must equal what was saved. ASSERT inside the lambda leaves the lambda, not the
  // test, so the remaining changes are still tried.
  auto round_trip = [](const std::vector<const Change*>& apply, int version) {
    PatchWorld w(FarHeap::kDefaultCapacity, version);
    for (const Change* c : apply) c->apply(w);
    w.ui.tables.Thing(w.ui.Profile().thingCount - 1).SetField(0, 1);  // the clipboard is not part of a patch
    const auto user = w.Snapshot();
    std::string buffer = "rt";
    ASSERT_EQ(SavePatch(w.ui, buffer, 0), kPatchSuccess);
    w.Reload();
    // Makes sure that the reload really dropped the changes. If they were still there, the
    // comparison below would hold even if LoadPatch did nothing.
    ASSERT_NE(w.Snapshot(), user);
    // SavePatch has left its result text in the buffer, so the name is set again for the load.
    buffer = "rt";
    EXPECT_EQ(LoadPatch(w.ui, buffer, w.Reports()), kPatchSuccess) << w.Output();
    EXPECT_EQ(buffer, "Patch file rt.qav read.");
    const auto loaded = w.Snapshot();
    for (size_t i = 0; i < loaded.size(); ++i) EXPECT_EQ(loaded[i], user[i]) << "block " << i;
  };
  for (int version = 0; version < kProfileCount; ++version) {
    SCOPED_TRACE(kVersionProfiles[static_cast<size_t>(version)].name);
    std::vector<const Change*> all;
    for (const Change& c : changes) {
      SCOPED_TRACE(c.what);
      // Each change first goes alone, so a failure names the kind of record behind it; all of them
      // together then show that the blocks of one patch do not disturb each other.
      round_trip({&c}, version);
      all.push_back(&c);
    }
    SCOPED_TRACE("all together");
    round_trip(all, version);
  }
}

}  // namespace
}  // namespace qav::test
