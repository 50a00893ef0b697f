// SPDX-License-Identifier: GPL-2.0-or-later
// The editor's list of what the table checks found (k): each finding on the
// page, item and field that show it.
#pragma once

#include <vector>

#include "data/table_checks.h"
#include "pages/item_list.h"

namespace qav {

// Where a finding is shown: its record's page and item (for a string, the
// one that holds its offset in the section as it is now), and the page's field
// for its record field (0 when the page shows none, as for a weapon's
// Unknown frame); its line in the list, with a first column that says "exe"
// for what heretic.exe holds too when `mark_column`.
ItemReference FindingReference(const GameContext& game, const Finding& finding, bool mark_column);

// The findings in a list popup, under a heading that counts them; Enter
// goes to the chosen one. "No problems found." when there are none.
void ShowFindings(PageContext& pages, const std::vector<Finding>& findings);

}  // namespace qav
