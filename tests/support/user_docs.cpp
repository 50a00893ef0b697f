// SPDX-License-Identifier: GPL-2.0-or-later
// Reads the lists of names out of README.md and docs/qav.1.
#include "support/user_docs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace qav::test {

namespace {

// An unreadable file fails the running test without stopping it: the callers then get no lines and
// return an empty set.
std::vector<std::string> Lines(const std::string& relative) {
  const std::string path = std::string(QAV_SOURCE_DIR) + "/" + relative;
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The words of a roff request's arguments: quoted arguments are separators
// between names, bare words are the names.
std::vector<std::pair<std::string, bool>> RoffArguments(const std::string& text) {
  std::vector<std::pair<std::string, bool>> args;  // (text, quoted)
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
    } else if (text[i] == '"') {
      const size_t end = text.find('"', i + 1);
      // Without a closing quote the length wraps to a huge count, which substr cuts to the rest of
      // the text; the next line then ends the loop.
      args.emplace_back(text.substr(i + 1, end - i - 1), true);
      i = end == std::string::npos ? text.size() : end + 1;
    } else {
      const size_t end = text.find_first_of(" \"", i);
      args.emplace_back(text.substr(i, end - i), false);
      i = end == std::string::npos ? text.size() : end;
    }
  }
  return args;
}

// "\-" is roff's minus sign.
std::string Unescape(std::string word) {
  for (size_t p; (p = word.find("\\-")) != std::string::npos;) word.replace(p, 2, "-");
  return word;
}

}  // namespace

std::set<std::string> ReadmeTableNames(const std::string& heading) {
  std::set<std::string> names;
  // The marker with its space: "## Keys" gives "## ", so a deeper "### " heading does not end the
  // section. The heading itself starts with it too, hence the `continue` before that test.
  const std::string level = heading.substr(0, heading.find(' ') + 1);
  bool inside = false;
  for (const std::string& line : Lines("README.md")) {
    if (line == heading) {
      inside = true;
      continue;
    }
    if (inside && StartsWith(line, level)) break;
    if (!inside || !StartsWith(line, "|") || StartsWith(line, "|---")) continue;
    // Only the first cell counts: "| `F1` | help |" gives " `F1` ", and backticks in later columns
    // are ignored.
    const std::string cell = line.substr(1, line.find('|', 1) - 1);
    for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
      const size_t close = cell.find('`', open + 1);
      if (close == std::string::npos) break;
      names.insert(cell.substr(open + 1, close - open - 1));
      // Steps past the closing backtick, or the next search would take it for an opening one.
      open = close + 1;
    }
  }
  EXPECT_TRUE(inside) << "README.md has no heading " << heading;
  return names;
}

// Names come only from the line right after a .TP, and only when it starts with ".B". Unlike
// ReadmeTableNames, a section that is not found gives an empty set without failing the test.
std::set<std::string> ManualTagNames(const std::string& section) {
  std::set<std::string> names;
  const std::vector<std::string> lines = Lines("docs/qav.1");
  bool inside = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (StartsWith(lines[i], ".SH ")) {
      inside = lines[i] == ".SH " + section;
      continue;
    }
    if (!inside || lines[i] != ".TP" || i + 1 >= lines.size()) continue;
    const std::string& tag = lines[i + 1];
    if (!StartsWith(tag, ".B")) continue;
    const auto args = RoffArguments(tag.substr(tag.find(' ') + 1));
    std::string previous;
    bool range = false;
    for (const auto& [text, quoted] : args) {
      if (quoted) {
        // Any other separator, such as ", ", clears the flag, so the names around it stay single.
        range = text == " to ";
        continue;
      }
      const std::string name = Unescape(text);
      // A range of numbered keys: F2 to F9.
      if (range && !previous.empty() && previous[0] == name[0]) {
        // Adds only the names between the ends: for F2 to F9 that is F3 to F8, as F2 went in on
        // its own turn and F9 follows below. Both names need digits after their first character,
        // since std::stoi throws without them.
        for (int n = std::stoi(previous.substr(1)) + 1; n < std::stoi(name.substr(1)); ++n)
          names.insert(name.substr(0, 1) + std::to_string(n));
      }
      names.insert(name);
      previous = name;
      range = false;
    }
  }
  return names;
}

}  // namespace qav::test
