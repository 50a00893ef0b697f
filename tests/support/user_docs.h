// SPDX-License-Identifier: GPL-2.0-or-later
// The names the user documentation lists, read from the checkout's README
// and manual page, so that tests can hold them against the program's own
// tables (the commands, the qav.ini keys).
#pragma once

#include <set>
#include <string>

namespace qav::test {

// Every `name` in backticks in the first cell of the table rows under the
// README heading "## <heading>" (up to the next heading of that level).
std::set<std::string> ReadmeTableNames(const std::string& heading);

// The names of the tagged paragraphs (.TP) in the manual page's section
// ".SH <section>": each name of the tag line (.B, .BR, .BI: the words
// between the quoted separators); "F2 to F9" names F2, F3, ... F9.
std::set<std::string> ManualTagNames(const std::string& section);

}  // namespace qav::test
