// SPDX-License-Identifier: GPL-2.0-or-later
// A popup list to choose one line from, in the thing picker's style: a box
// of 26 rows that the arrows, PgUp/PgDn, Home/End and the scroll arrows on
// its frame move through.
#pragma once

#include <string>
#include <vector>

#include "ui/ui_context.h"

namespace qav {

// Shows `heading` and the lines; returns the index of the line chosen with
// Enter or a double click, -1 when closed with Esc or a right click (or
// when there are no lines).
int PrintListWindow(UiContext& ui, const std::string& heading, const std::vector<std::string>& lines);

}  // namespace qav
