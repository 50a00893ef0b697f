// SPDX-License-Identifier: GPL-2.0-or-later
// The larger popups: the text string editor, the thing picker, Help and
// About.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "ui/ui_context.h"

namespace qav {

// Shows text string `string_index` (mode 1 view, 0 edit). Edit mode returns
// 0 when a replacement was written into the text section, else -1.
int16_t Inputtext(UiContext& ui, int16_t mode, int string_index);

// The go-to-number prompt the picker opens with a typed digit: returns the
// thing index for the number typed, or -1.
using GoToNumberFn = std::function<int16_t(uint8_t first_digit)>;
// The index of the chosen thing, or -1 when cancelled.
int16_t PrintGoWindow(UiContext& ui, const GoToNumberFn& go_to_number);

// One line of the Help screen's key list: the key as it is named there and
// what it does. The lines come from the program's command table.
struct HelpLine {
  const char* key;
  const char* text;
};
// The key list's rows start at row 18 and the box ends two rows below the
// last, its shadow above the status bar; a longer list lifts the box toward
// the menu bar: at most this many lines.
constexpr int kHelpLinesMax = 35;
// One line of Help's second page, the table checks (F1 again): the rule's
// name, its severity and what it finds (at most 34 characters).
struct HelpCheck {
  const char* name;
  const char* severity;
  const char* text;
};
// The key list; with checks, F1 there turns to the page of the checks, and
// any other key or a click closes it.
void Help(UiContext& ui, std::span<const HelpLine> keys, std::span<const HelpCheck> checks = {});
void About(UiContext& ui);

}  // namespace qav
