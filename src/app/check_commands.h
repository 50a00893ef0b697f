// SPDX-License-Identifier: GPL-2.0-or-later
// The table checks as the program runs them: on the tables in memory, with
// the untouched executable's tables to mark the game's own findings and the
// WAD's lumps for the pictures, minus the rules qav.ini's nocheck turns off.
// -check prints them, k lists them, and w, s and l tell of new errors.
#pragma once

#include <vector>

#include "data/table_checks.h"

namespace qav {

struct Qav;

// Every finding on the tables in memory now. A name in nocheck that is no
// rule's is said when `tell_unknown_rules` (by -check and k, not by every
// w, s and l).
std::vector<Finding> FindProblems(Qav& qav, bool tell_unknown_rules);

// -check: one line a finding and the summary on the console; the exit
// status for warnings or errors of the tables' own.
void CheckOption(Qav& qav);

// k: the findings in a list popup.
void CheckListCommand(Qav& qav);

// After w, s and l: when the tables have errors of their own, a notice that
// says how many; k typed there opens the list at once.
void NoticeErrors(Qav& qav);

}  // namespace qav
