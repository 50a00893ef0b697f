// SPDX-License-Identifier: GPL-2.0-or-later
// Marks on the pages (qav.ini's marks = on): a value that differs from the
// untouched executable is drawn in kMarkAttr, yellow on the page's blue,
// which both front ends show plainly; with marks off nothing here changes
// a cell.
#pragma once

#include <cstdint>

#include "pages/page_framework.h"

namespace qav {

constexpr uint8_t kMarkAttr = 0x1E;

// Whether field `field` of item `item` on page `kind` shows a value that
// differs from `untouched`: the record field (the one bit of a check box),
// the string of a Text page row, the ammunition value of the weapon's type.
bool ValueDiffers(const PageContext& pages, EditorKind kind, int item, int field, const GameTables& untouched);

// The attribute of the field's cursor-bar cells when the bar is not on
// them: kMarkAttr for a differing value with marks on, else kPageAttr.
uint8_t ValueAttr(PageContext& pages, EditorKind kind, int item, int field);

// Recolours the cursor-bar cells of the current page's shown values that
// differ (nothing with marks off). The main loop calls it after painting.
void PaintMarks(PageContext& pages);

}  // namespace qav
