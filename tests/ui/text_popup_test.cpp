// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "ui/popups.h"
#include "ui_rig.h"

namespace qav::test {
namespace {

// Exercises the popup that shows a text string and, in edit mode, replaces it within its slot. A
// test lays strings into the text section, queues keys, clicks and screen checks on the front end,
// and then calls Inputtext, which plays that script; whatever must happen while the popup is open
// has to be queued before the call. The second argument picks edit mode (0) or view mode (1), the
// third the string's index. Edit mode gives 0 when the text was replaced and -1 when it was left
// alone.
constexpr uint8_t kEsc = key::Esc;

TEST(Inputtext, PromptShowsTheLengthsThatKeepTheSlotSize) {
  struct Case {
    std::string text;
    const char* limits;
  };
  // A slot is a multiple of 4 bytes and includes the terminating zero. "Hello" needs 6 bytes and
  // gets 8, so 4 to 7 characters keep that size; "eight ch" needs 9 and gets 12, so 8 to 11 do.
  const Case cases[] = {{"Hello", "  4 chars min,   7 chars max"},
                        {"abcd", "  4 chars min,   7 chars max"},
                        {"", "  0 chars min,   3 chars max"},
                        {"eight ch", "  8 chars min,  11 chars max"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    UiRig rig;
    // The tested string sits at index 1, behind an 8-byte slot, so the popup must find it by index
    // and not at the start of the section.
    rig.SetTextStrings({"zero", c.text});
    const std::vector<uint8_t> before = rig.Cells();
    rig.During([&] {
      EXPECT_EQ(rig.Span(29, 3, 71),
                std::string("Enter new text. ESC quits, ") + c.limits + ". Current len:");
      EXPECT_EQ(rig.Span(29, 75, 77), "  0");
      EXPECT_EQ(rig.Span(3, 3, 34), "This is the current text string:");
      // The span is one cell longer than the text, to show that a blank follows it.
      EXPECT_EQ(rig.Span(5, 3, 3 + static_cast<int>(c.text.size())), c.text + " ");
    });
    // Esc with nothing typed closes at once: no save question waits for input.
    rig.front->Key(kEsc);
    EXPECT_EQ(Inputtext(rig.qav, 0, 1), -1);
    EXPECT_EQ(rig.front->StepsLeft(), 0u);
    EXPECT_EQ(rig.Cells(), before);
  }
}

TEST(Inputtext, TypingStopsAtTheMaximumAndTheCountFollows) {
  UiRig rig;
  rig.SetTextStrings({"Hello", "next"});
  // Eight characters against a maximum of 7: the "h" is dropped, and the cursor stops at column 3
  // + 7 = 10.
  rig.front->Text("abcdefgh");
  rig.During([&] {
    EXPECT_EQ(rig.Span(31, 3, 11), "abcdefg  ");
    EXPECT_EQ(rig.Span(29, 75, 77), "  7");
    EXPECT_EQ(rig.machine.vga.Text().WhereX(), 10);
  });
  rig.front->Key(kEsc).Key('n');  // the save question: no
  EXPECT_EQ(Inputtext(rig.qav, 0, 0), -1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(rig.qav.tables.Text())), "Hello");
}

TEST(Inputtext, APasteArrivesWholeAndKeysTypedBeforeDoNot) {
  UiRig rig;
  rig.SetTextStrings({"Hello", "next"});
  // This key is missing from the stored result, so input pending at opening is discarded. The
  // paste below is pushed from inside the script, when the popup is already waiting.
  rig.machine.keyboard.PushKey('z');  // typed before the popup opened
  rig.front->Call([](Machine& m) { m.keyboard.PushPasted("ab\rcd"); });
  rig.front->Key(kEsc).Key('y');
  EXPECT_EQ(Inputtext(rig.qav, 0, 0), 0);
  // The pasted carriage return is stored as a newline, one byte like any other: five characters,
  // within the 4 to 7 allowed.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(rig.qav.tables.Text())), "ab\ncd");
}

TEST(Inputtext, DeletingEverythingTypedLeavesWithoutTheQuestion) {
  UiRig rig;
  rig.SetTextStrings({"Hello"});
  // The third Backspace meets an empty text and changes nothing.
  rig.front->Text("ab").Key(key::Backspace).Key(key::Backspace).Key(key::Backspace).Key(kEsc);
  EXPECT_EQ(Inputtext(rig.qav, 0, 0), -1);
  EXPECT_EQ(rig.front->StepsLeft(), 0u);
}

TEST(Inputtext, BackspaceOverANewlineReturnsToTheEndOfThePreviousLine) {
  UiRig rig;
  rig.SetTextStrings({std::string(20, 's')});
  // Enter adds one byte but shows as a two-cell marker in its own colour, and the cursor moves to
  // the start of the next row.
  rig.front->Text("ab").Key(key::Enter);
  rig.During([&] {
    EXPECT_EQ(rig.Span(31, 3, 7), "ab\\n ");
    EXPECT_EQ(rig.Attr(5, 31), 0x28);
    EXPECT_EQ(rig.Attr(6, 31), 0x28);
    EXPECT_EQ(rig.machine.vga.Text().WhereX(), 3);
    EXPECT_EQ(rig.machine.vga.Text().WhereY(), 32);
  });
  // The first Backspace removes the "x", the second the newline. Both marker cells must be blanked
  // and the cursor must return to column 5, right after "ab".
  rig.front->Text("x").Key(key::Backspace).Key(key::Backspace);
  rig.During([&] {
    EXPECT_EQ(rig.Span(31, 3, 7), "ab   ");
    EXPECT_EQ(rig.Span(32, 3, 4), "  ");
    EXPECT_EQ(rig.machine.vga.Text().WhereX(), 5);
    EXPECT_EQ(rig.machine.vga.Text().WhereY(), 31);
    EXPECT_EQ(rig.Span(29, 75, 77), "  2");
  });
  rig.front->Text("c").Key(kEsc).Key('n');
  EXPECT_EQ(Inputtext(rig.qav, 0, 0), -1);
}

TEST(Inputtext, ShortReplacementIsRefusedAndEditingGoesOn) {
  UiRig rig;
  rig.SetTextStrings({"Hello", "next"});
  rig.front->Text("Hi").Key(kEsc).Key('y');
  rig.During([&] { EXPECT_NE(rig.Row(25).find("Text does not meet minimum length!"), std::string::npos); });
  rig.front->Key(key::Enter);  // dismisses the message
  rig.During([&] { EXPECT_EQ(rig.Span(31, 3, 4), "Hi"); });
  // Typing continues after the "Hi" that was kept, giving five characters, enough for the minimum
  // of 4. The capital answer counts as yes too.
  rig.front->Text("ya!").Key(kEsc).Key('Y');
  // Measured after the rig has allocated its tables, so the comparison covers just what the popup
  // and its message took.
  const uint32_t free_before = rig.machine.heap.CoreLeft();
  EXPECT_EQ(Inputtext(rig.qav, 0, 0), 0);
  EXPECT_EQ(rig.machine.heap.CoreLeft(), free_before);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(rig.qav.tables.Text())), "Hiya!");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(rig.qav.tables.Text() + 8)), "next");
}

TEST(Inputtext, CancelledQuestionKeepsEditing) {
  UiRig rig;
  rig.SetTextStrings({"abc"});
  rig.front->Text("xyz").Key(kEsc).Key(key::Enter);  // Enter with no answer: a cancel
  // Backspace drops the "z", so the later "w" makes "xyw", exactly the 3 characters that fit the
  // slot of "abc".
  rig.front->Key(key::Backspace).RightClick(5, 40).RightClick(40, 27);  // right click: leave, then cancel
  rig.front->Text("w").Key(kEsc).Key('y');
  EXPECT_EQ(Inputtext(rig.qav, 0, 0), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(rig.qav.tables.Text())), "xyw");
}

TEST(Inputtext, ReplacementKeepsTheRestOfTheSlotAndEveryOtherString) {
  UiRig rig;
  rig.SetTextStrings({"first", "sixchr", "after"});
  rig.qav.tables.Text()[8 + 7] = 0x55;  // the filler byte of "sixchr"'s slot
  rig.front->Text("abcd").Key(kEsc).Key('y');
  EXPECT_EQ(Inputtext(rig.qav, 0, 1), 0);
  const uint8_t* slot = rig.qav.tables.Text() + 8;
  // The new text and its zero take bytes 0 to 4. Byte 5 still holds the old "r", byte 6 the old
  // terminator and byte 7 the filler, so nothing past the new terminator is written.
  EXPECT_EQ(std::vector<uint8_t>(slot, slot + 8),
            (std::vector<uint8_t>{'a', 'b', 'c', 'd', 0, 'r', 0, 0x55}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(rig.qav.tables.Text())), "first");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(slot + 8)), "after");
}

TEST(Inputtext, ControlBytesShowAsMarkers) {
  UiRig rig;
  // The literal is split because a hex escape swallows every hex digit after it: "\x08D" would be
  // read as one escape.
  rig.SetTextStrings({"A\r\nB\tC\x08" "D\x0c" "E"});
  rig.During([&] {
    EXPECT_EQ(rig.Span(5, 3, 5), "A\\r");
    EXPECT_EQ(rig.Attr(3, 5), 0x3F);
    EXPECT_EQ(rig.Attr(4, 5), 0x38);
    EXPECT_EQ(rig.Attr(5, 5), 0x38);
    // Carriage return and newline each start a new display row, so "B" lands on row 7. Tab,
    // backspace and form feed show their markers in line.
    EXPECT_EQ(rig.Span(6, 3, 5), "\\n ");
    EXPECT_EQ(rig.Span(7, 3, 12), "B\\tC\\bD\\fE");
    EXPECT_EQ(rig.Attr(4, 7), 0x38);
    EXPECT_EQ(rig.Attr(6, 7), 0x3F);
  });
  rig.front->Key('v');  // view mode: any key closes
  EXPECT_EQ(Inputtext(rig.qav, 1, 0), 0);
}

TEST(Inputtext, ViewModeCoversOnlyTheTopHalfAndRestoresIt) {
  UiRig rig;
  rig.SetTextStrings({"shown"});
  const std::vector<uint8_t> before = rig.Cells();
  const uint32_t free_before = rig.machine.heap.CoreLeft();
  rig.During([&] {
    EXPECT_EQ(rig.Char(1, 1), 0xDA);
    EXPECT_EQ(rig.Char(80, 24), 0xD9);
    // The comparison begins at row 26; row 25, directly under the frame, is left out.
    for (int row = 26; row <= 50; ++row)
      for (int column = 1; column <= 80; ++column)
        ASSERT_EQ(rig.Char(column, row), before[static_cast<size_t>((row - 1) * 80 + column - 1) * 2]);
  });
  rig.front->Click(10, 10);
  EXPECT_EQ(Inputtext(rig.qav, 1, 0), 0);
  EXPECT_EQ(rig.Cells(), before);
  EXPECT_EQ(rig.machine.heap.CoreLeft(), free_before);
}

TEST(Inputtext, LongTextIsCutAtTheBoxesButKeptWhole) {
  UiRig rig;
  // 1,600 characters would need 22 display rows; the box holds 19.
  rig.SetTextStrings({std::string(1600, 'L'), std::string(80, 'e')});
  rig.During([&] {
    // Rows 5 to 23 hold 76 characters each, and the last of them is still full.
    EXPECT_EQ(rig.Span(23, 3, 78), std::string(76, 'L'));
    EXPECT_EQ(rig.Span(24, 2, 79), std::string(78, '\xC4'));  // the frame stays whole
    EXPECT_EQ(rig.Char(79, 5), ' ');
    EXPECT_EQ(rig.Char(80, 5), 0xB3);
  });
  rig.front->Key(kEsc);
  EXPECT_EQ(Inputtext(rig.qav, 0, 0), -1);

  // An 80-character string takes 80 to 83 characters; the echo wraps after
  // 76 like the string above it, so everything typed stays in view.
  std::string typed;
  // Repeating digits make a lost or doubled character visible at the wrap.
  for (int i = 0; i < 81; ++i) typed.push_back(static_cast<char>('0' + i % 10));
  rig.front->Text(typed.substr(0, 76));
  rig.During([&] {
    EXPECT_EQ(rig.Span(31, 3, 79), typed.substr(0, 76) + " ");
    EXPECT_EQ(rig.machine.vga.Text().WhereX(), 3);  // the next byte's cell
    EXPECT_EQ(rig.machine.vga.Text().WhereY(), 32);
  });
  rig.front->Text(typed.substr(76));
  rig.During([&] {
    EXPECT_EQ(rig.Span(31, 3, 79), typed.substr(0, 76) + " ");
    EXPECT_EQ(rig.Char(80, 31), 0xB3);
    EXPECT_EQ(rig.Span(32, 1, 8), "\xB3 " + typed.substr(76) + " ");
    EXPECT_EQ(rig.Span(29, 75, 77), " 81");
  });
  // Backspace walks back over the wrap; the first row's end is typed again.
  for (int i = 0; i < 6; ++i) rig.front->Key(key::Backspace);
  // Six Backspaces leave 75 characters: five come off row 32 and one off the end of row 31. The
  // "x" becomes the 76th.
  rig.front->Text("x");
  rig.During([&] {
    EXPECT_EQ(rig.Span(31, 3, 79), typed.substr(0, 75) + "x ");
    EXPECT_EQ(rig.Span(32, 3, 8), "      ");
  });
  rig.front->Key(key::Backspace).Text(typed.substr(75));
  rig.front->Key(kEsc).Key('y');
  EXPECT_EQ(Inputtext(rig.qav, 0, 1), 0);
  // The 1600-character string needs 1601 bytes and so fills a slot of 1604.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(rig.qav.tables.Text() + 1600 + 4)), typed);

  // Lines past the last row of the bottom box are not drawn over its frame.
  rig.front->Text(std::string(25, '\r'));
  rig.During([&] {
    EXPECT_EQ(rig.Char(3, 48), '\\');
    EXPECT_EQ(rig.Char(3, 49), 0xC4);
    EXPECT_EQ(rig.Attr(3, 50) & 0xF0, 0);  // still the shadow
  });
  rig.front->Key(kEsc).Key('n');
  EXPECT_EQ(Inputtext(rig.qav, 0, 1), -1);
}

}  // namespace
}  // namespace qav::test
