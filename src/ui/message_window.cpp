// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/message_window.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "ui/input.h"
#include "ui/popup_memory.h"
#include "ui/screen.h"

namespace qav {

namespace {

constexpr int kWindowTop = 23;
constexpr uint8_t kInputAttr = 0x2F;
constexpr uint8_t kButtonAttr = 0x3F;
constexpr uint8_t kButtonLetterAttr = 0x3E;
constexpr int kNumberLength = 11;
constexpr int kButtonRow = 27;

void PrintCharAt(UiContext& ui, int column, int row, uint8_t c) {
  const char text[2] = {static_cast<char>(c), '\0'};
  PrintAt(ui, column, row, text);
}

bool NumberCharacterAllowed(uint8_t c, size_t count) {
  if (c >= '0' && c <= '9') return true;
  return (c == '+' || c == '-') && count == 0;
}

// Whether a typed number (sign and at most 11 characters) is a signed 32-bit
// value. The digit rule stops most overflows while typing, but ten digits
// can still reach 2,147,483,649.
bool AnswerFitsInt32(const std::string& answer) {
  size_t i = 0;
  bool negative = false;
  if (i < answer.size() && (answer[i] == '+' || answer[i] == '-')) negative = answer[i++] == '-';
  int64_t value = 0;
  for (; i < answer.size() && answer[i] >= '0' && answer[i] <= '9'; ++i) {
    value = value * 10 + (answer[i] - '0');
    if (value > int64_t{INT32_MAX} + 1) return false;
  }
  return negative ? -value >= INT32_MIN : value <= INT32_MAX;
}

}  // namespace

namespace {

// Draws the message window, waits with `wait` and puts the screen back.
template <typename Wait>
int16_t ShowMessage(UiContext& ui, const std::string& message, uint8_t attribute, Wait wait) {
  // A message of two lines (a failure and the system's reason for it,
  // FailureText) has them on rows 25 and 26.
  const size_t feed = message.find('\n');
  const std::string first = message.substr(0, feed);
  const std::string second = feed == std::string::npos ? std::string() : message.substr(feed + 1);
  const int n = static_cast<int>(std::max(first.size(), second.size()));
  const int w = (n + 4) / 2;
  int left = 40 - w;
  int right = 40 + w;
  if (left < 1) {
    left = 1;
    right = 80;
  }
  // Rows 23 to 28 whole: the box and its shadow, 960 bytes.
  const SavedScreenArea saved(ui, 1, kWindowTop, 80, kWindowTop + 5, "in Printwindow");
  DrawBox(ui, static_cast<int16_t>(BoxStyle::Single), attribute, left, kWindowTop, right, kWindowTop + 4);
  SetTextAttribute(ui, attribute);
  // A message too long for one row of the full-width box (a long path in an
  // error) goes on in the box's next row instead of running over its frame
  // and wrapping onto the screen edge: from the last blank the first row
  // holds, when the rest then fits the second row, so that no word is split;
  // otherwise from the first row's end, so that the most of it shows. What
  // would not fit there either is cut. Shorter messages always fit on row 25.
  const size_t row_width = static_cast<size_t>(right - 1 - (left + 2) + 1);
  size_t cut = std::min(first.size(), row_width);
  size_t resume = cut;
  if (first.size() > row_width) {
    if (const size_t blank = first.rfind(' ', row_width);
        blank != std::string::npos && blank > 0 && first.size() - (blank + 1) <= row_width) {
      cut = blank;
      resume = blank + 1;
    }
  }
  PrintAt(ui, left + 2, 25, first.substr(0, cut).c_str());
  const std::string next = feed != std::string::npos ? second : first.substr(resume);
  if (!next.empty()) PrintAt(ui, left + 2, 26, next.substr(0, row_width).c_str());
  return wait();
}

}  // namespace

int16_t Printwindow(UiContext& ui, const std::string& message, uint8_t attribute) {
  if (!ui.editorScreenUp) {
    ui.machine.Print(ConsoleLine(message) + "\n");
    return 0;
  }
  return ShowMessage(ui, message, attribute, [&ui] { return PollInput(ui, 1); });
}

int16_t PrintwindowKey(UiContext& ui, const std::string& message, uint8_t attribute) {
  if (!ui.editorScreenUp) {
    ui.machine.Print(ConsoleLine(message) + "\n");
    return 0;
  }
  return ShowMessage(ui, message, attribute, [&ui]() -> int16_t {
    const int key = WaitForDismissal(ui);
    if (key == kCancelled) return -1;
    if (key >= kExtendedKey) return 0;
    return static_cast<int16_t>(std::tolower(key));
  });
}

namespace {

int16_t OpenInputWindow(UiContext& ui, std::string& answer, const std::string& prompt, InputMode mode,
                        int16_t maximum_length, uint8_t initial_character, std::string_view initial_text) {
  int m = maximum_length;
  if (mode == InputMode::Number) m = kNumberLength;
  if (mode == InputMode::YesNo) m = 1;
  const int n = static_cast<int>(prompt.size());

  const int bottom = mode == InputMode::Number ? 27 : mode == InputMode::Text ? 28 : 29;
  int left, right;
  if (mode == InputMode::Text) {
    const int half = (n > m ? n : m) / 2;
    left = 38 - half;
    right = 42 + half;
  } else {
    const int w = (n + m + 6) / 2;
    left = 40 - w;
    right = 40 + w;
  }
  // A prompt too wide for the screen gets the full width rather than a box
  // that starts or ends off the screen.
  if (left < 1) left = 1;
  if (right > 80) right = 80;

  const SavedScreenArea saved(ui, left, kWindowTop, right + 1, bottom + 1, "in Printwindow");
  DrawBox(ui, static_cast<int16_t>(BoxStyle::Single), kInputAttr, left, kWindowTop, right, bottom);
  SetTextAttribute(ui, kInputAttr);
  PrintAt(ui, left + 2, 25, prompt.c_str());
  if (mode == InputMode::YesNo) {
    // The buttons stand at fixed columns, whatever the width of the box;
    // their key letters show in yellow, and so does the typed answer.
    SetTextAttribute(ui, kButtonAttr);
    PrintAt(ui, 30, kButtonRow, "  Yes  ");
    PrintAt(ui, 44, kButtonRow, "  No  ");
    SetTextAttribute(ui, kButtonLetterAttr);
    PrintAt(ui, 32, kButtonRow, "Y");
    PrintAt(ui, 46, kButtonRow, "N");
  }
  return EditLine(ui, n, answer, m, mode, left, initial_character, initial_text);
}

}  // namespace

int16_t InputWindow(UiContext& ui, std::string& answer, const std::string& prompt, InputMode mode,
                    int16_t maximum_length, uint8_t initial_character) {
  return OpenInputWindow(ui, answer, prompt, mode, maximum_length, initial_character, {});
}

int16_t InputWindow(UiContext& ui, std::string& answer, const std::string& prompt, InputMode mode,
                    int16_t maximum_length, const std::string& initial_text) {
  return OpenInputWindow(ui, answer, prompt, mode, maximum_length, 0, initial_text);
}

int16_t EditLine(UiContext& ui, int prompt_length, std::string& answer, int maximum_length,
                 InputMode mode, int left, uint8_t initial_character, std::string_view initial_text) {
  Keyboard& keyboard = ui.machine.keyboard;
  TextScreen& text = ui.machine.vga.Text();
  const int row = mode == InputMode::Text ? 26 : 25;
  int column = mode == InputMode::Text ? left + 2 : left + prompt_length + 4;

  answer.clear();
  if (initial_character != 0) {
    answer.push_back(static_cast<char>(initial_character));
    PrintCharAt(ui, column, row, initial_character);
    ++column;
  }
  // An offered text stands as if typed, as far as the line takes it.
  for (const char c : initial_text.substr(0, static_cast<size_t>(std::max(maximum_length, 0)))) {
    answer.push_back(c);
    PrintCharAt(ui, column++, row, static_cast<uint8_t>(c));
  }

  bool cancelled = false;
  // A yes or no must be typed after the question is shown; a file name or
  // number takes what is typed or pasted into it once the line is up.
  WaitFor wait_for = mode == InputMode::YesNo ? WaitFor::Command : WaitFor::LineStart;
  for (bool done = false; !done;) {
    text.GotoXY(column, row);
    ShowCursor(ui);
    const int16_t key_waiting = PollInput(ui, 0, wait_for);
    if (wait_for == WaitFor::LineStart) wait_for = WaitFor::LineText;
    HideCursor(ui);

    if (key_waiting == 1) {
      const uint8_t c = keyboard.GetCh();
      if (c == 0) {
        if (keyboard.KbHit()) keyboard.GetCh();  // extended keys do nothing here
        continue;
      }
      if (c == key::Esc) {
        cancelled = done = true;
        continue;
      }
      if (c == key::Enter) {
        if (mode == InputMode::Number && !AnswerFitsInt32(answer)) {
          // Refused where it was typed: the text stays for correcting, and
          // nothing reaches the field until the number fits.
          Printwindow(ui, "Numbers run from -2147483648 to 2147483647!", kErrorAttr);
          continue;
        }
        cancelled = answer.empty();
        done = true;
        continue;
      }
      if (c == key::Backspace) {
        if (!answer.empty()) {
          answer.pop_back();
          --column;
          PrintAt(ui, column, row, " ");
        }
        continue;
      }
      switch (mode) {
        case InputMode::Text:
        case InputMode::Number: {
          if (mode == InputMode::Text && (c < 0x20 || c > 0x7F)) break;
          if (mode == InputMode::Number && !NumberCharacterAllowed(c, answer.size())) break;
          if (maximum_length <= 0) break;
          bool replace = static_cast<int>(answer.size()) >= maximum_length;
          if (mode == InputMode::Number) {
            // A number takes no further digit once one more could overflow
            // a signed 32-bit value: the last character is replaced instead.
            const int32_t value = AnswerToNumber(answer);
            if (value > 214748364 || value < -214748364) replace = true;
          }
          if (replace) {
            answer.back() = static_cast<char>(c);
            PrintCharAt(ui, column - 1, row, c);
          } else {
            answer.push_back(static_cast<char>(c));
            PrintCharAt(ui, column, row, c);
            ++column;
          }
          break;
        }
        case InputMode::YesNo:
          if (c == 'y' || c == 'Y' || c == 'n' || c == 'N') {
            PrintCharAt(ui, column, row, c);
            answer.assign(1, static_cast<char>(c));
            done = true;
          }
          break;
      }
      continue;
    }

    const MouseReading reading = MouseRead(ui);
    if (RightClickEnded(ui)) {
      cancelled = done = true;
    } else if (mode == InputMode::YesNo && LeftClickEnded(ui) && reading.row == kButtonRow - 1) {
      // Mouse columns count from 0: "  Yes  " covers screen columns 30-36,
      // "  No  " 44-49.
      const int screen_column = reading.column + 1;
      if (screen_column >= 30 && screen_column <= 36) {
        answer = "y";
        done = true;
      } else if (screen_column >= 44 && screen_column <= 49) {
        answer = "n";
        done = true;
      }
    }
  }

  if (cancelled) {
    answer.clear();
    return -1;
  }
  return 0;
}

int32_t AnswerToNumber(const std::string& answer) {
  size_t i = 0;
  while (i < answer.size() && (answer[i] == ' ' || answer[i] == '\t')) ++i;
  bool negative = false;
  if (i < answer.size() && (answer[i] == '+' || answer[i] == '-')) negative = answer[i++] == '-';
  uint32_t value = 0;
  for (; i < answer.size() && answer[i] >= '0' && answer[i] <= '9'; ++i)
    value = value * 10u + static_cast<uint32_t>(answer[i] - '0');
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

}  // namespace qav
