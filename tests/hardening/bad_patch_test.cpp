// SPDX-License-Identifier: GPL-2.0-or-later
// Patch files from other people, applied by the whole program from the
// command line. Each run loads the bad patch and then saves a patch of what
// the tables in memory hold: the saved patch lists every change the bad one
// made anywhere in the tables, so a stray store, a string that reaches the
// end of the text section, or a line read twice shows up there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/tables.h"
#include "hardening_fixture.h"
#include "platform/keyboard.h"

namespace qav::test {
namespace {

using namespace std::string_literals;

constexpr const char* kClean = "Patch file bad.qav read.";
constexpr const char* kErrors = "Patch file read, one or more errors detected.";

std::string ThingHeader(int number) {
  return "\nThing " + std::to_string(number) + " (" + std::string(kThingNames[static_cast<size_t>(number - 1)]) +
         ")\n";
}

struct BadPatch {
  const char* what;
  std::string body;                   // the lines after the signature line (line 1)
  std::vector<std::string> messages;  // in this order; a message may be only its "Line %d: " start
  const char* result;
  std::string changes;  // the blocks a patch saved afterwards holds
};

// Text after the 117 characters a line can hold: were any of it read as a
// line of its own, from wherever the cut fell, it would set Speed or be
// reported as an unknown line.
std::string LongLine(const std::string& start) {
  std::string line = start;
  line.resize(117, ' ');
  while (line.size() < 500) line += "Speed = 31337 ";
  line.resize(500);
  return line;
}

TEST(BadPatchFile, LoadsWhatItCanAndChangesNothingElse) {
  const BadPatch cases[] = {
      {"a 500-character line is cut, its rest neither stored nor read as lines",
       "Thing 1\n" + LongLine("Mass = 6161") + "\nHeight = 4242\n# " + LongLine("comment = 1") + "\nWidth = 5353\n",
       {},
       kClean,
       ThingHeader(1) + "Width = 5353\nHeight = 4242\nMass = 6161\n"},
      {"a NUL byte ends nothing: text after a number is ignored, a name with one is unknown",
       "Thing 2\nHit points = 7070\0 99\nSpe\0ed = 3\nMass = 5050\n"s,
       {"Line 4: "},
       kErrors,
       ThingHeader(2) + "Hit points = 7070\nMass = 5050\n"},
      {"a string that would run past the text section is skipped",
       // The ten characters look like an assignment; they are the string.
       "Text 14766 10\nMass=12345\nThing 3\nMass = 9090\nText 14769 1\nX\nBogus line here\n",
       {"Line 2: Text length runs past end of text section.", "Line 6: Text length runs past end of text section.",
        "Line 8: Unknown line."},
       kErrors,
       ThingHeader(3) + "Mass = 9090\n"},
      {"a negative text length stores and skips nothing",
       "Text 100 -5\nThing 3\nMass = 9090\nText -32768 -32768\nThing 4\nMass = 8080\n",
       {"Line 2: ", "Line 5: "},
       kErrors,
       ThingHeader(3) + "Mass = 9090\n" + ThingHeader(4) + "Mass = 8080\n"},
      {"block numbers beyond 16 bits are out of range and their fields go nowhere",
       "Thing 40000\nMass = 1\nSound 40000\nValue = 1\nFrame 40000\nDuration = 1\nSprite 40000\nOffset = 1\n"
       "Ammo 40000\nMax ammo = 1\nWeapon 40000\nAmmo type = 1\nPointer 40000\nOffset = 1\nText 40000 3\nabc\n"
       "Thing 5\nMass = 7171\n",
       {"Line 2: Thing number out of range.", "Line 4: Sound number out of range.",
        "Line 6: Frame number out of range.", "Line 8: Sprite number out of range.",
        "Line 10: Ammo number out of range.", "Line 12: Weapon number out of range.",
        "Line 14: Pointer number out of range.", "Line 16: Text number out of range."},
       kErrors,
       ThingHeader(5) + "Mass = 7171\n"},
      {"block numbers are never taken by their low 16 bits",
       "Thing 65537\nMass = 1\nThing -65535\nMass = 2\nFrame 66740\nDuration = 3\nText 65636 3\nabc\n",
       {"Line 2: Thing number out of range.", "Line 4: Thing number out of range.",
        "Line 6: Frame number out of range.", "Line 8: Text number out of range.",
        "Line 8: Text length runs past end of text section."},
       kErrors,
       ""},
      {"a field value that does not fit its field is reported and stores nothing",
       "Thing 6\nSpeed = 2147483648\nMass = -2147483649\nHeight = 99999999999999999999999\n"
       "Width = 2147483647\nMissile damage = -2147483648\n"
       "Sound 7\nUnknown 3 = 32768\nUnknown 2 = 4294967296\nUnknown 1 = -32768\n"
       "Pointer 8\nOffset = 4294967296\nUnknown 4 = -2147483649\nUnknown 5 = 4294967041\n",
       {"Line 3: Value out of range in a Thing field.", "Line 4: Value out of range in a Thing field.",
        "Line 5: Value out of range in a Thing field.", "Line 9: Value out of range in a Sound field.",
        "Line 10: Value out of range in a Sound field.", "Line 13: Value out of range in a Pointer field.",
        "Line 14: Value out of range in a Pointer field."},
       kErrors,
       // The byte fields keep the low 8 bits of what fits 32 bits.
       ThingHeader(6) + "Width = 2147483647\nMissile damage = -2147483648\n\nSound 7\nUnknown 1 = -32768\n\n"
       "Pointer 8\nUnknown 5 = 1\n"},
      {"a text length is checked as written, not as 16 or 32 bits",
       "Text 100 70000\nabc\nThing 1\nMass = 6\n",
       {"Line 2: Text length runs past end of text section.", "Line 2: Text runs past end of file."},
       kErrors,
       ""},
      {"a text length that wraps 32 bits to a small one",
       "Text 0 4294967299\nabc\nThing 1\nMass = 6\n",
       {"Line 2: Text length runs past end of text section.", "Line 2: Text runs past end of file."},
       kErrors,
       ""},
      {"text numbers of more digits than 64 bits hold",
       "Text 99999999999999999999999 99999999999999999999999\nabc\n",
       {"Line 2: Text number out of range.", "Line 2: Text length runs past end of text section.",
        "Line 2: Text runs past end of file."},
       kErrors,
       ""},
      {"a string the file does not hold whole stores nothing",
       "Thing 9\nMass = 99\nText 100 5\nab",
       {"Line 4: Text runs past end of file."},
       kErrors,
       ThingHeader(9) + "Mass = 99\n"},
      {"CR-only line ends after the header: where the string starts cannot be told",
       "Text 0 3\rabc\r",
       {"Line 2: Text header line does not end in a line feed."},
       kErrors,
       ""},
      {"line numbers past 16 bits",
       std::string(100000, '\n') + "Bogus line\n",
       {"Line 100002: Unknown line."},
       kErrors,
       ""},
  };
  for (const BadPatch& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteGameWithEditCopy(dir);
    const std::string game = ReadFile(dir.File("heretic.exe"));
    WriteFile(dir.File("bad.qav"), Crlf("Patch File for QAV v1.0\n" + c.body));
    {
      Session s;
      const bool clean = std::string(c.result) == kClean;
      EXPECT_EQ(s.Run({"-load", "bad", "-save", "out"}), clean ? 0 : ExitCode(ExitStatus::PatchErrors));
      const std::string& out = s.console->output;
      size_t at = out.find("Loading patch file:  bad\n\t");
      ASSERT_NE(at, std::string::npos) << out;
      for (const std::string& message : c.messages) {
        const size_t found = out.find(message, at);
        EXPECT_NE(found, std::string::npos) << "missing or out of order: " << message << "\n" << out;
        if (found != std::string::npos) at = found + message.size();
      }
      if (c.messages.empty()) {
        EXPECT_EQ(out.find("Line "), std::string::npos) << out;
      }
      EXPECT_NE(out.find(std::string(c.result) + "\n", at), std::string::npos) << out;
      EXPECT_EQ(PatchBody(ReadFile(dir.File("out.qav"))), c.changes);
    }
    // The edit copy takes a patch only when it was read without a problem;
    // then it holds exactly the patch's changes.
    if (std::string(c.result) == kClean) {
      Session s;
      EXPECT_EQ(s.Run({"-save", "copy"}), 0);
      EXPECT_EQ(PatchBody(ReadFile(dir.File("copy.qav"))), c.changes);
      EXPECT_EQ(ReadFile(dir.File("qavedits.exe")).size(), game.size());
    } else {
      EXPECT_TRUE(ReadFile(dir.File("qavedits.exe")) == game) << "the edit copy changed";
    }
  }
}

// A file saved with CR-only line ends has no line feed: read as lines, it
// would be its signature line alone and pass as read with nothing applied.
TEST(BadPatchFile, CrOnlyLineEndsAreRefusedNotReadAsNothing) {
  TempDir dir;
  WriteGameWithEditCopy(dir);
  const std::string edit = ReadFile(dir.File("qavedits.exe"));
  WriteFile(dir.File("mac.qav"), "Patch File for QAV v1.0\r\rThing 1\rMass = 6\rText 0 3\rabc\r");
  Session s;
  EXPECT_EQ(s.Run({"-load", "mac"}), ExitCode(ExitStatus::PatchErrors));
  EXPECT_TRUE(s.console->output.ends_with("\tLine 1: Line ends in a bare CR, aborting read.\n")) << s.console->output;
  EXPECT_TRUE(ReadFile(dir.File("qavedits.exe")) == edit) << "the edit copy changed";
}

// A patch may turn the first string into one that fills nearly the whole
// text section. The strings the pages count then lie partly past its end:
// the Text page paints them, the string editor opens on the last of them,
// and neither may read or write outside the section.
TEST(BadPatchFile, AStringFillingTheSectionKeepsTheTextEditorInside) {
  EditorRun run;
  const std::string game = ReadFile(run.dir.File("heretic.exe"));
  const TableProfile p;
  // No patch can put it there (its string must fit its place in
  // heretic.exe); an edit copy written by some other tool can.
  std::string edit = game;
  edit.replace(static_cast<size_t>(p.textOffset), 14701, std::string(14700, 'x') + '\0');
  WriteFile(run.dir.File("qavedits.exe"), edit);
  run.Script().Extended(scan::F7);
  run.Script().Extended(scan::End);
  run.Script().Key(key::Enter);
  run.Check([&run](Qav&) { EXPECT_TRUE(run.Shows("This is the current text string:")); });
  run.Script().Text("abcd");
  run.Script().Key(key::Esc);  // nothing could be typed: nothing to save
  run.Check([&](Qav& q) {
    EXPECT_FALSE(run.Shows("Save your text changes?"));
    const std::string text(reinterpret_cast<const char*>(q.tables.Text()), 14770);
    EXPECT_EQ(text.substr(0, 14701), std::string(14700, 'x') + '\0');
    EXPECT_EQ(text.substr(14701), game.substr(static_cast<size_t>(p.textOffset) + 14701, 14770 - 14701));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(q.tables.Bytes(TableBlock::CodePointers)), 401 * 9),
              game.substr(static_cast<size_t>(p.codePointerOffset), 401 * 9));
  });
  run.Script().Key(key::Esc);  // nothing changed: quits at once
  run.Run();
}

}  // namespace
}  // namespace qav::test
