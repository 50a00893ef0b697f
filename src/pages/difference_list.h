// SPDX-License-Identifier: GPL-2.0-or-later
// d: every field whose value differs from the untouched game executable,
// in the order a patch lists them, each line going to its record and
// field. Built from the comparison the patch writer makes, so the list
// and a saved patch always name the same fields.
#pragma once

#include <vector>

#include "pages/item_list.h"
#include "pages/page_framework.h"

namespace qav {

// The untouched executable's tables, read from it the first time they are
// asked for (the file is only read, so they stay what they are); null when
// the game executable does not hold them all.
const GameTables* UntouchedTables(PageContext& pages);

// The list's lines: "*\tThing 3 Gargoyle\tHit points\t40 -> 80" (the arrow
// is the code page's 0x1A), the first column "*" where the value is not
// what `written` (the edit copy's tables) holds, " " where it is; no mark
// at all when `written` is null. Texts are quoted and cut to fit the row.
std::vector<ItemReference> DifferenceLines(const PageContext& pages, const GameTables& untouched,
                                           const GameTables* written);

// Where the list goes for a field of the tables: its page, item and field
// (0 where the page does not show the field: the cursor stays where it is).
ItemReference PlaceOf(const PageContext& pages, const TableDifference& difference);

// d: the list in a popup, and the chosen line's field under the cursor bar;
// "No differences from heretic.exe." when there are none.
void DifferenceList(PageContext& pages);

}  // namespace qav
