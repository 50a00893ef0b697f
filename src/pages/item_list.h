// SPDX-License-Identifier: GPL-2.0-or-later
// A list of records to go to, shown in a list popup: the chosen one becomes
// the current item of its page, with the cursor bar on its field. x's list
// of uses and d's list of differences are such lists.
#pragma once

#include <string>
#include <vector>

#include "pages/page_framework.h"
#include "ui/list_window.h"

namespace qav {

// One line of the list: the record to go to and how it is shown.
struct ItemReference {
  EditorKind page;  // the page that shows the record
  int item;         // its index there
  int field;        // the field to put the cursor on; 0 keeps the page's field
  std::string text;  // "Thing 3\tInitial frame": a tab between the columns
};

// Shows the lines under `heading` (PrintListWindow, `width` cells of text)
// and goes to the line chosen; false when the list was closed (or empty).
bool ChooseAndGo(PageContext& pages, const std::string& heading, const std::vector<ItemReference>& references,
                 int width = kListWindowWidth);

}  // namespace qav
