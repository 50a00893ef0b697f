// SPDX-License-Identifier: GPL-2.0-or-later
// The larger popups: the text string editor, the thing picker, Help and
// About.
#pragma once

#include <cstdint>
#include <functional>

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

void Help(UiContext& ui);
void About(UiContext& ui);

}  // namespace qav
