// SPDX-License-Identifier: GPL-2.0-or-later
// A popup list to choose one line from, in the thing picker's style: a box
// of 26 rows that the arrows, PgUp/PgDn, Home/End and the scroll arrows on
// its frame move through.
#pragma once

#include <string>
#include <vector>

#include "ui/ui_context.h"

namespace qav {

// The width of the list's text, in cells, unless the caller asks for more.
constexpr int kListWindowWidth = 31;
constexpr int kWideListWindowWidth = 72;

// Shows `heading` and the lines; returns the index of the line chosen with
// Enter or a double click, -1 when closed with Esc or a right click (or
// when there are no lines). A tab in a line ends a column: each column is
// padded to its widest entry and followed by two blanks, so the columns
// stand aligned. `width` (31 to 72) is the text's width; the box is
// centred around it, and a longer line is cut at its edge.
int PrintListWindow(UiContext& ui, const std::string& heading, const std::vector<std::string>& lines,
                    int width = kListWindowWidth);

// The lines with their columns aligned as PrintListWindow shows them.
std::vector<std::string> AlignColumns(const std::vector<std::string>& lines);

}  // namespace qav
