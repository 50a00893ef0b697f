// SPDX-License-Identifier: GPL-2.0-or-later
// The message window and the input line: the one way to report and the one
// way to ask.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/ui_context.h"

namespace qav {

enum class InputMode : int16_t { Text = 0, Number = 1, YesNo = 2 };

constexpr uint8_t kNoticeAttr = 0x3F;
constexpr uint8_t kErrorAttr = 0x4F;

// Shows the message and waits; 1 when dismissed with Esc or a right click.
// Before the editor screen is up it prints the message as a console line and
// returns 0 at once.
int16_t Printwindow(UiContext& ui, const std::string& message, uint8_t attribute);

// The same, telling which key dismissed it: the character typed (a letter
// in lower case), -1 for Esc or a right click, 0 for a left click or an
// extended key. Before the editor screen is up: the console line, and 0.
int16_t PrintwindowKey(UiContext& ui, const std::string& message, uint8_t attribute);

// Asks for an answer; 0 accepted (answer holds it), -1 cancelled (answer
// empty). Number mode allows 11 characters, YesNo 1.
int16_t InputWindow(UiContext& ui, std::string& answer, const std::string& prompt, InputMode mode,
                    int16_t maximum_length, uint8_t initial_character);
// The same with a whole text already typed (an answer offered again); it
// can be edited or taken as it is.
int16_t InputWindow(UiContext& ui, std::string& answer, const std::string& prompt, InputMode mode,
                    int16_t maximum_length, const std::string& initial_text);

int16_t EditLine(UiContext& ui, int prompt_length, std::string& answer, int maximum_length,
                 InputMode mode, int left, uint8_t initial_character, std::string_view initial_text = {});

// The conversion the field editors use: optional sign, then digits; stops
// at the first other character; an empty text is 0. Wraps like atol.
int32_t AnswerToNumber(const std::string& answer);

}  // namespace qav
