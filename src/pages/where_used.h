// SPDX-License-Identifier: GPL-2.0-or-later
// Where an item is used: every record field whose value names it (the
// things and weapons that show a frame, the frames that go on to it, ...),
// or, for an item that nothing names (a thing, a weapon), what its own
// fields name. Found by walking the pages' field declarations.
#pragma once

#include <string>
#include <vector>

#include "pages/item_list.h"
#include "pages/page_framework.h"

namespace qav {

struct WhereUsedList {
  // "Frame 41 is used by:" or "Thing 3 refers to:"
  std::string heading;
  // Sorted by page, then number, then field.
  std::vector<ItemReference> references;
};

// The list for item `item` of `page`. A value that names no item (a frame
// number past the table) and an empty reference (frame or sound 0, a code
// address of 0) are no use of anything.
WhereUsedList FindWhereUsed(const PageContext& pages, EditorKind page, int item);

// x: the list for the current item in a popup, and the chosen record made
// current on its page; "Not used anywhere." when the list is empty.
void WhereUsed(PageContext& pages);

}  // namespace qav
