// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/message_window.h"

#include <gtest/gtest.h>

#include "ui/input.h"
#include "ui/popups.h"
#include "ui_rig.h"

namespace qav::test {
namespace {

TEST(Printwindow, BoxFollowsTheMessageLengthAndTheScreenComesBack) {
  struct Case {
    size_t length;
    int left, right;
  };
  // The edges stand (length + 4) / 2 columns, rounded down, either side of column 40. Length 20
  // gives 12, so 28 and 52; length 75 gives 39, so 1 and 79. Length 76 gives 40, which would put
  // the left edge at column 0, so it is held at 1.
  const Case cases[] = {{20, 28, 52}, {0, 38, 42}, {75, 1, 79}, {76, 1, 80}, {77, 1, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    UiRig rig;
    const std::vector<uint8_t> before = rig.Cells();
    std::string message;
    for (size_t i = 0; i < c.length; ++i) message.push_back(static_cast<char>('a' + i % 26));
    rig.During([&] {
      EXPECT_EQ(rig.Char(c.left, 23), 0xDA);
      EXPECT_EQ(rig.Char(c.right, 23), 0xBF);
      EXPECT_EQ(rig.Char(c.left, 27), 0xC0);
      EXPECT_EQ(rig.Char(c.right, 27), 0xD9);
      EXPECT_EQ(rig.Attr(c.left, 25), 0x3F);
      // No horizontal line to the left of the corner: the box is no wider than expected. At column
      // 1 there is no neighbour to look at.
      if (c.left > 1) { EXPECT_NE(rig.Char(c.left - 1, 23), 0xC4); }
      // Row returns a string indexed from 0, so index left + 1 is column left + 2: the text starts
      // after the frame and one blank.
      EXPECT_EQ(rig.Row(25).substr(static_cast<size_t>(c.left + 1), c.length), message);
      if (c.right < 80) {
        // The cell right of the box is in its shadow, which keeps the low three bits of the old
        // foreground and drops brightness and background. The index is for row 25 and column right
        // + 1, and the final + 1 picks the attribute byte. A box that reaches column 80 has no
        // such cell.
        EXPECT_EQ(rig.Attr(c.right + 1, 25), before[static_cast<size_t>(((24 * 80) + c.right) * 2 + 1)] & 0x07);
      }
    });
    rig.front->Key('x');
    EXPECT_EQ(Printwindow(rig.qav, message, 0x3F), 0);
    EXPECT_EQ(rig.Cells(), before);
  }
}

TEST(Printwindow, AMessageTooLongForOneRowGoesOnInTheNextRowInsideTheFrame) {
  struct Case {
    size_t length;
    size_t second_row;  // characters shown on row 26
  };
  const Case cases[] = {{77, 0}, {78, 1}, {101, 24}, {154, 77}, {200, 77}};
  // A row holds 77 characters, columns 3 to 79. So 78 leaves 1 for row 26, 101 leaves 24, and 154
  // fills both rows; of 200 the last 46 are not shown. The letters have no blanks, so the break
  // falls exactly at 77.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    UiRig rig;
    const std::vector<uint8_t> before = rig.Cells();
    std::string message;
    for (size_t i = 0; i < c.length; ++i) message.push_back(static_cast<char>('a' + i % 26));
    rig.During([&] {
      for (int row = 24; row <= 26; ++row) {
        EXPECT_EQ(rig.Char(1, row), 0xB3) << row;
        EXPECT_EQ(rig.Char(80, row), 0xB3) << row;
        EXPECT_EQ(rig.Char(2, row), ' ') << row;
      }
      EXPECT_EQ(rig.Span(23, 2, 79), std::string(78, '\xC4'));
      EXPECT_EQ(rig.Span(27, 2, 79), std::string(78, '\xC4'));
      EXPECT_EQ(rig.Span(25, 3, 79), message.substr(0, 77));
      const std::string second = message.substr(std::min<size_t>(77, c.length), c.second_row);
      // The padding to 77 also checks that the rest of the row is blank, which for length 77 means
      // the whole of row 26.
      EXPECT_EQ(rig.Span(26, 3, 79), second + std::string(77 - second.size(), ' '));
    });
    rig.front->Key('x');
    Printwindow(rig.qav, message, 0x4F);
    EXPECT_EQ(rig.Cells(), before);
  }
}

// A message of words goes on at the word that did not fit, when the rest
// then fits the second row; when it would not, the first row is filled, so
// that the most of the message shows.
TEST(Printwindow, ALongMessageGoesOnAtAWordWhenTheRestFits) {
  struct Case {
    std::string message;
    std::string first_row, second_row;
  };
  // These are 79 characters, so the last word "and" takes places 77 to 79 and straddles the edge.
  // The first row therefore ends at "so", and the second is "and more.".
  const std::string words = "The patch could not be written into the PWAD, because its directory says so and";
  const std::string path = "/home/player/games/heretic/mods/" + std::string(30, 'm') + "/patches/monster-tweaks.qav";
  // The message has 125 characters. Breaking before the path would leave 111 for a row of 77, so
  // the first row is filled to 77 and the remaining 48 go below.
  const std::string error = "Error reading " + path + ". (Input/output error)";
  const Case cases[] = {
      {words + " more.", words.substr(0, words.rfind(' ')), words.substr(words.rfind(' ') + 1) + " more."},
      {error, error.substr(0, 77), error.substr(77)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Guards the cases themselves: a message of 77 or fewer would stand on one row and test no
    // break.
    ASSERT_GT(c.message.size(), 77u);
    UiRig rig;
    rig.During([&] {
      EXPECT_EQ(rig.Span(25, 3, 79), c.first_row + std::string(77 - c.first_row.size(), ' '));
      EXPECT_EQ(rig.Span(26, 3, 79), c.second_row + std::string(77 - c.second_row.size(), ' '));
    });
    rig.front->Key('x');
    Printwindow(rig.qav, c.message, 0x4F);
  }
}

TEST(Printwindow, TwentyCharacterMessageStandsInColumns30To49) {
  UiRig rig;
  // With the left edge at column 28 for 20 characters, the frame, one blank and then the text put
  // the first letter at column 30.
  rig.During([&] {
    EXPECT_EQ(rig.Span(25, 28, 53).substr(0, 2), "\xB3 ");
    EXPECT_EQ(rig.Span(25, 30, 49), "No changes made!!!!!");
    EXPECT_EQ(rig.Char(50, 25), ' ');
    EXPECT_EQ(rig.Attr(30, 25), 0x4F);
  });
  rig.front->Key(key::Enter);
  Printwindow(rig.qav, "No changes made!!!!!", 0x4F);
}

TEST(Printwindow, EscAndRightClickReportOneOtherAnswersZero) {
  struct Case {
    const char* name;
    std::function<void(HeadlessFrontEnd&)> script;
    int16_t result;
  };
  const Case cases[] = {
      {"Esc", [](HeadlessFrontEnd& f) { f.Key(key::Esc); }, 1},
      {"right click", [](HeadlessFrontEnd& f) { f.RightClick(40, 24); }, 1},
      {"a letter", [](HeadlessFrontEnd& f) { f.Key('n'); }, 0},
      {"an extended key", [](HeadlessFrontEnd& f) { f.Extended(scan::PgDn); }, 0},
      {"left click anywhere", [](HeadlessFrontEnd& f) { f.Click(2, 2); }, 0},
      {"moves, then Esc", [](HeadlessFrontEnd& f) { f.Mouse(1, 1, 0).Mouse(9, 9, 0).Key(key::Esc); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiRig rig;
    c.script(*rig.front);
    // Each script holds just enough to close the window, so StepsLeft being 0 shows both that it
    // closed and that mere moves before the Esc did not close it.
    EXPECT_EQ(Printwindow(rig.qav, "Heretic exe data reloaded.", 0x3F), c.result);
    EXPECT_EQ(rig.front->StepsLeft(), 0u);
  }
}

TEST(Printwindow, KeysTypedBeforeItOpensDoNotDismissIt) {
  UiRig rig;
  rig.machine.keyboard.PushKey(key::Esc);
  rig.machine.keyboard.PushKey('y');
  bool shown = false;
  // Records that the window really waited with its text up. If the stale Esc had closed it, this
  // step would not have run and the result would be 1.
  rig.During([&] { shown = rig.Span(25, 30, 36) == "Patched"; });
  rig.front->Key('k');
  EXPECT_EQ(Printwindow(rig.qav, "Patched it well here", 0x3F), 0);
  EXPECT_TRUE(shown);
}

// Without an open screen there is nothing to draw on or wait for: the text goes to the console
// with a line end, the answer is 0, and a caller needs no case of its own for this.
TEST(Printwindow, BeforeTheEditorScreenItPrintsAConsoleLine) {
  Session session;
  EXPECT_EQ(Printwindow(session.qav, "Patch file x.qav written.", 0x3F), 0);
  EXPECT_EQ(session.console->output, "Patch file x.qav written.\n");
  EXPECT_FALSE(session.front->Opened());
  EXPECT_EQ(session.front->Waits(), 0u);
}

// Runs InputWindow with the script and returns (result, answer).
std::pair<int16_t, std::string> Ask(UiRig& rig, const std::string& prompt, InputMode mode, int16_t max,
                                    uint8_t initial = 0) {
  // Starts with text in it, so that a cancelled prompt must clear the answer: the cases that
  // return -1 expect an empty string, not "stale".
  std::string answer = "stale";
  const int16_t result = InputWindow(rig.qav, answer, prompt, mode, max, initial);
  return {result, answer};
}

TEST(InputWindow, GeometryOfTheThreeModes) {
  struct Case {
    const char* prompt;
    InputMode mode;
    int left, right, bottom;
    int typeColumn, typeRow;
  };
  // In the Number and YesNo modes the cursor stands three columns after the prompt's last
  // character: "Offset:" fills columns 30 to 36, giving 39, and the 23 characters from column 27
  // end at 49, giving 52. Text mode types on the row below the prompt instead, to have the width
  // of the box.
  const Case cases[] = {
      {"Enter patch file to load:", InputMode::Text, 3, 77, 28, 5, 26},
      {"Offset:", InputMode::Number, 28, 52, 27, 39, 25},
      {"Save your text changes?", InputMode::YesNo, 25, 55, 29, 52, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    UiRig rig;
    const std::vector<uint8_t> before = rig.Cells();
    rig.During([&] {
      EXPECT_EQ(rig.Char(c.left, 23), 0xDA);
      EXPECT_EQ(rig.Char(c.right, c.bottom), 0xD9);
      EXPECT_EQ(rig.Attr(c.left + 1, 24), 0x2F);
      EXPECT_EQ(rig.Row(25).substr(static_cast<size_t>(c.left + 1), std::strlen(c.prompt)), c.prompt);
      EXPECT_EQ(rig.machine.vga.Text().WhereX(), c.typeColumn);
      EXPECT_EQ(rig.machine.vga.Text().WhereY(), c.typeRow);
      EXPECT_EQ(rig.machine.vga.Text().Shape(), CursorShape::Underline);
      // The shadow's far corner belongs to the saved area.
      EXPECT_EQ(rig.Attr(c.right + 1, c.bottom + 1),
                before[static_cast<size_t>((c.bottom * 80) + c.right) * 2 + 1] & 0x07);
    });
    if (c.mode == InputMode::YesNo) {
      rig.During([&] {
        EXPECT_EQ(rig.Span(27, 30, 36), "  Yes  ");
        EXPECT_EQ(rig.Span(27, 44, 49), "  No  ");
        // Only the letters Y and N of the buttons, at columns 32 and 46, have the attribute 0x3E;
        // the blank beside the Y shows the button's plain 0x3F.
        EXPECT_EQ(rig.Attr(31, 27), 0x3F);
        EXPECT_EQ(rig.Attr(32, 27), 0x3E);
        EXPECT_EQ(rig.Attr(46, 27), 0x3E);
      });
      // A yes or no is answered by the letter alone, with no Enter; an Enter queued here would
      // stay in the script.
      rig.front->Key('y');
    } else {
      rig.front->Key('1');
      // Runs at the wait after the '1', so it sees the echoed digit and the cursor moved on by
      // one.
      rig.During([&] {
        EXPECT_EQ(rig.Char(c.typeColumn, c.typeRow), '1');
        EXPECT_EQ(rig.machine.vga.Text().WhereX(), c.typeColumn + 1);
      });
      rig.front->Key(key::Enter);
    }
    const std::string typed = c.mode == InputMode::YesNo ? "y" : "1";
    EXPECT_EQ(Ask(rig, c.prompt, c.mode, 70), std::make_pair(int16_t{0}, typed));
    EXPECT_EQ(rig.Cells(), before);
    EXPECT_EQ(rig.machine.vga.Text().Shape(), CursorShape::Hidden);
  }
}

TEST(InputWindow, TextModeKeepsPrintableBytesAndReplacesTheLastAtTheMaximum) {
  UiRig rig;
  // The literal is split because a hex escape takes every hex digit that follows, and "def" would
  // become part of it. The control byte, the arrow key and 0xF0 are ignored; at 8 characters the
  // 'i' replaces the 'h'.
  rig.front->Text("abc\x01" "defgh").Extended(scan::Left).Text("i\xF0").Key(key::Enter);
  EXPECT_EQ(Ask(rig, "Name:", InputMode::Text, 8), std::make_pair(int16_t{0}, std::string("abcdefgi")));

  UiRig rig2;
  rig2.front->Text("ab").Key(key::Backspace).Text("c").Key(key::Enter);
  EXPECT_EQ(Ask(rig2, "Name:", InputMode::Text, 8), std::make_pair(int16_t{0}, std::string("ac")));
}

TEST(InputWindow, TakesWhatIsTypedOrPastedIntoItHoweverQuicklyButNothingTypedBefore) {
  struct Case {
    const char* name;
    InputMode mode;
    const char* typed_before;  // waiting when the prompt opens ("s" then "abc" quickly)
    const char* pasted;        // arriving together while the prompt waits,
    const char* typed;         // pasted text first
    std::pair<int16_t, std::string> result;
    std::string left;  // keys still waiting afterwards
  };
  const Case cases[] = {
      {"a burst of typed keys", InputMode::Number, "abc", "", "4242\r", {0, "4242"}, ""},
      {"a paste, with what follows its line end left over", InputMode::Text, "abc", "my patch\rzw", "",
       {0, "my patch"}, "zw"},
      {"a paste and then typed keys", InputMode::Text, "", "my", "fix\r", {0, "myfix"}, ""},
      {"a yes or no is never pasted", InputMode::YesNo, "y", "y", "n", {0, "n"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiRig rig;
    // These keys are waiting before the prompt opens and must not reach the answer.
    for (const char* k = c.typed_before; *k != 0; ++k) rig.machine.keyboard.PushKey(static_cast<uint8_t>(*k));
    // One delivery puts all keys in the buffer before the prompt reads again. The first Enter
    // among them ends the line, and what follows stays for the next reader, as "zw" does; in YesNo
    // mode the pasted 'y' is dropped and the typed 'n' answers.
    rig.front->Call([&c](Machine& m) {
      m.keyboard.PushPasted(c.pasted);
      for (const char* k = c.typed; *k != 0; ++k) m.keyboard.PushKey(static_cast<uint8_t>(*k));
    });
    EXPECT_EQ(Ask(rig, "Name:", c.mode, 70), c.result);
    std::string left;
    while (rig.machine.keyboard.KbHit()) left += static_cast<char>(rig.machine.keyboard.GetCh());
    EXPECT_EQ(left, c.left);
  }
}

// A sign counts only as the first character, so "5-3+" gives "53". Once the nine digits typed
// exceed 214748364, a further digit replaces the last one: "214748365" then '7' becomes
// "214748367". An Enter on an empty line cancels, also when Backspace emptied it.
TEST(InputWindow, NumberModeRules) {
  struct Case {
    const char* typed;  // ends with Enter or Esc
    int16_t result;
    const char* answer;
  };
  const Case cases[] = {
      {"-5\r", 0, "-5"},
      {"5-3+\r", 0, "53"},
      {"+\r", 0, "+"},
      {"x1a 2\r", 0, "12"},
      {"\r", -1, ""},
      {"12\x1b", -1, ""},
      {"1\b\r", -1, ""},
      {"2147483657\r", 0, "214748367"},       // 214748365 is past the limit
      {"2147483647\r", 0, "2147483647"},      // 214748364 still takes a tenth digit
      {"21474836471\r", 0, "2147483641"},
      {"-2147483651\r", 0, "-214748361"},
      {"-2147483648\r", 0, "-2147483648"},
      {"000000000000007\r", 0, "00000000007"},  // never more than 11 characters
      {"-00000000000007\r", 0, "-0000000007"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    UiRig rig;
    rig.front->Text(c.typed);
    // The maximum of 70 does not matter in Number mode: the zeros still stop at 11 characters, a
    // sign included, with the last one replaced by the '7'.
    EXPECT_EQ(Ask(rig, "Offset:", InputMode::Number, 70), std::make_pair(c.result, std::string(c.answer)));
    EXPECT_EQ(rig.front->StepsLeft(), 0u);
  }
}

// Ten digits can still pass the 32-bit range; Enter then shows why the
// number is not taken, and the typed text waits for correcting.
TEST(InputWindow, ANumberPastThirtyTwoBitsIsRefusedWhereItWasTyped) {
  struct Case {
    const char* typed;
    const char* corrected;
  };
  // All three get past the digit rule, since their first nine digits are exactly 214748364 and a
  // tenth is then allowed whatever it is. Only the check at Enter can refuse them.
  const Case cases[] = {{"2147483648", "2147483647"}, {"-2147483649", "-2147483648"}, {"+2147483649", "+2147483647"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    UiRig rig;
    const std::string typed = c.typed;
    rig.front->Text(typed).Key(key::Enter);
    rig.During([&] {
      EXPECT_NE(rig.Row(25).find("Numbers run from -2147483648 to 2147483647!"), std::string::npos) << rig.Row(25);
      EXPECT_EQ(rig.Attr(40, 25), 0x4F);
    });
    rig.front->Key(key::Enter);  // dismisses the message
    // The prompt is back with the refused text where it was, which shows that the message put its
    // cells back and that the typed characters were kept.
    rig.During([&] { EXPECT_EQ(rig.Span(25, 39, 38 + static_cast<int>(typed.size())), typed); });
    // Only the last digit differs between the two texts, so one Backspace and one character
    // correct it: "2147483648" loses its '8' and takes a '7'.
    rig.front->Key(key::Backspace).Text(std::string(1, c.corrected[typed.size() - 1])).Key(key::Enter);
    EXPECT_EQ(Ask(rig, "Offset:", InputMode::Number, 0), std::make_pair(int16_t{0}, std::string(c.corrected)));
    EXPECT_EQ(rig.front->StepsLeft(), 0u);
  }
  // Esc after the message cancels, as always.
  UiRig rig;
  // The first Enter brings up the message, the second dismisses it, and the Esc then reaches the
  // prompt, which drops the typed digits.
  rig.front->Text("2147483648").Key(key::Enter).Key(key::Enter).Key(key::Esc);
  EXPECT_EQ(Ask(rig, "Offset:", InputMode::Number, 0), std::make_pair(int16_t{-1}, std::string()));
}

TEST(InputWindow, ReplacedDigitIsShownInPlace) {
  UiRig rig;
  rig.front->Text("2147483657");
  // The tenth digit overwrote the ninth on the screen too, so the tenth place, column 48, must
  // still be blank.
  rig.During([&] { EXPECT_EQ(rig.Span(25, 39, 48), "214748367 "); });
  rig.front->Key(key::Enter);
  Ask(rig, "Offset:", InputMode::Number, 0);
}

TEST(InputWindow, InitialCharacterIsAlreadyTyped) {
  UiRig rig;
  // Queued before any key, so the '7' seen here comes from the initial argument. It counts as
  // typed text, and the '3' is appended to it.
  rig.During([&] { EXPECT_EQ(rig.Char(39, 25), '7'); });
  rig.front->Text("3\r");
  EXPECT_EQ(Ask(rig, "Offset:", InputMode::Number, 0, '7'), std::make_pair(int16_t{0}, std::string("73")));
}

// The answer keeps the case of the key, while a click gives a small letter. The gap between the
// buttons, the row above them and other keys are ignored; Enter, Esc and a right click cancel, the
// last even when it is over Yes.
TEST(InputWindow, YesNoKeysAndButtons) {
  struct Case {
    const char* name;
    std::function<void(HeadlessFrontEnd&)> script;
    int16_t result;
    const char* answer;
  };
  // Mouse columns and rows count from 0: "  Yes  " is 29-35 on row 26.
  const Case cases[] = {
      {"n", [](HeadlessFrontEnd& f) { f.Key('n'); }, 0, "n"},
      {"Y as typed", [](HeadlessFrontEnd& f) { f.Key('Y'); }, 0, "Y"},
      {"other keys ignored", [](HeadlessFrontEnd& f) { f.Text("x1 ").Extended(scan::Up).Key('N'); }, 0, "N"},
      {"Enter at once", [](HeadlessFrontEnd& f) { f.Key(key::Enter); }, -1, ""},
      {"Esc", [](HeadlessFrontEnd& f) { f.Key(key::Esc); }, -1, ""},
      {"Yes button left edge", [](HeadlessFrontEnd& f) { f.Click(29, 26); }, 0, "y"},
      {"Yes button right edge", [](HeadlessFrontEnd& f) { f.Click(35, 26); }, 0, "y"},
      {"No button", [](HeadlessFrontEnd& f) { f.Click(48, 26); }, 0, "n"},
      {"between the buttons",
       [](HeadlessFrontEnd& f) { f.Click(36, 26).Click(42, 26).Key(key::Esc); }, -1, ""},
      {"row above the buttons", [](HeadlessFrontEnd& f) { f.Click(31, 25).Key('n'); }, 0, "n"},
      {"right click", [](HeadlessFrontEnd& f) { f.RightClick(31, 26); }, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiRig rig;
    c.script(*rig.front);
    // The prompt has 23 characters, as many as the one in the geometry test, so the buttons stand
    // in the same columns; a prompt of another length could move them away from the clicks.
    EXPECT_EQ(Ask(rig, "File exists! Overwrite?", InputMode::YesNo, 1),
              std::make_pair(c.result, std::string(c.answer)));
    EXPECT_EQ(rig.front->StepsLeft(), 0u);
  }
}

TEST(InputWindow, HeldButtonsAndMovesChangeNothing) {
  for (InputMode mode : {InputMode::Text, InputMode::Number}) {
    UiRig rig;
    rig.front->Text("12");
    std::string line;
    // Text mode shows the typed characters on row 26 and Number mode on row 25, so joining both
    // rows covers either mode.
    rig.During([&] { line = rig.Row(26) + rig.Row(25); });
    rig.front->Mouse(40, 25, 1).Ticks(3).Mouse(41, 24, 1).Mouse(41, 24, 0).Mouse(45, 30, 0).Click(30, 26);
    rig.During([&] { EXPECT_EQ(rig.Row(26) + rig.Row(25), line); });
    rig.front->Text("3\r");
    EXPECT_EQ(Ask(rig, "Offset:", mode, 8), std::make_pair(int16_t{0}, std::string("123")));
  }
}

TEST(AnswerToNumber, ConvertsLikeAtolWrappingTo32Bits) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // The conversion stops at the first character that is no digit, and a lone sign gives 0. Values
  // wrap by 2^32: 4294967297 is 2^32 + 1 and gives 1, and -2147483649 comes round to 2147483647.
  const Case cases[] = {{"", 0},   {"+", 0},   {"-", 0},          {"12", 12},
                        {"-12", -12}, {"+7", 7}, {"12x3", 12},       {"2147483647", 2147483647},
                        {"2147483648", INT32_MIN}, {"4294967297", 1}, {"-2147483649", 2147483647}};
  for (const Case& c : cases) EXPECT_EQ(AnswerToNumber(c.text), c.value) << c.text;
}

TEST(OutOfMemory, EveryPopupStopsTheProgramNamingItsPlace) {
  struct Case {
    const char* where;
    std::function<void(UiRig&)> open;
  };
  const Case cases[] = {
      {"in Printwindow", [](UiRig& r) { Printwindow(r.qav, "x", 0x3F); }},
      {"in Printwindow",
       [](UiRig& r) {
         std::string a;
         InputWindow(r.qav, a, "Offset:", InputMode::Number, 0, 0);
       }},
      {"in Inputtext", [](UiRig& r) { Inputtext(r.qav, 1, 0); }},
      {"in PrintGoWindow", [](UiRig& r) { PrintGoWindow(r.qav, [](uint8_t) -> int16_t { return -1; }); }},
      {"in Help", [](UiRig& r) { Help(r.qav, std::span<const HelpLine>{}); }},
      {"in About", [](UiRig& r) { About(r.qav); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    UiRig rig;
    // Takes the whole heap, so that the first block a popup asks for is refused. No input is
    // queued: the popup has to stop before it waits.
    rig.machine.heap.Alloc(rig.machine.heap.CoreLeft());
    try {
      c.open(rig);
      ADD_FAILURE() << "the popup returned";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.code, 1);
    }
    // The 15 is "Out of memory " with its 14 characters plus the exclamation mark. InputWindow
    // reports itself as "in Printwindow", so its case expects that name.
    EXPECT_EQ(rig.Row(1).substr(0, 15 + std::strlen(c.where)), std::string("Out of memory ") + c.where + "!");
  }
}

// When a popup's first block (its saved screen cells) was granted and a
// later one is refused, the report must stay on the screen: the cells
// already saved are not put back over it.
TEST(OutOfMemory, ALaterRefusalLeavesTheReportOnTheScreen) {
  struct Case {
    const char* where;
    uint32_t firstBlock;  // bytes the heap keeps free: the first block only
    std::function<void(UiRig&)> open;
  };
  // The sizes are cells times two bytes: 80 x 25 gives 4000, 42 x 16 gives 1344, and 29 x 34 gives
  // 1972, which goes up to 1984 = 124 x 16. They must follow any change in the area a popup saves,
  // or the refusal would hit another block than the one meant.
  const Case cases[] = {
      {"in Inputtext", 80 * 25 * 2, [](UiRig& r) { Inputtext(r.qav, 1, 0); }},
      {"in Inputtext", 80 * 25 * 2, [](UiRig& r) { Inputtext(r.qav, 0, 0); }},
      {"in PrintGoWindow", 1984,  // 29 x 34 cells, rounded up to whole paragraphs
       [](UiRig& r) { PrintGoWindow(r.qav, [](uint8_t) -> int16_t { return -1; }); }},
      {"in About", 42 * 16 * 2, [](UiRig& r) { About(r.qav); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    UiRig rig;
    rig.SetTextStrings({"Some text"});
    rig.machine.heap.Alloc(rig.machine.heap.CoreLeft() - c.firstBlock);
    // Confirms that exactly the first block still fits. If more were free, a later request could
    // succeed and the case would not reach the refusal it is for.
    ASSERT_EQ(rig.machine.heap.CoreLeft(), c.firstBlock);
    EXPECT_THROW(c.open(rig), ProgramExit);
    EXPECT_EQ(rig.Row(1).substr(0, 15 + std::strlen(c.where)), std::string("Out of memory ") + c.where + "!");
    EXPECT_EQ(rig.Row(2).substr(0, 17), "Current coreleft:");
    // Saved cells put back on the way out would bring the earlier page into these rows, so they
    // have to be blank below the report.
    for (int row = 5; row <= 25; ++row) EXPECT_EQ(rig.Row(row), std::string(80, ' ')) << "row " << row;
  }
}

}  // namespace
}  // namespace qav::test
