// SPDX-License-Identifier: GPL-2.0-or-later
#include "pages/find_by_name.h"

#include <algorithm>
#include <cctype>

#include "ui/message_window.h"

namespace qav {

namespace {

// The longest text the prompt takes: more than any looked-up name, enough
// for a telling piece of a text string.
constexpr int16_t kFindLength = 40;

// The cast keeps bytes above 127 from going negative, where tolower is undefined.
char Folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool ContainsFolded(std::string_view name, std::string_view text) {
  return std::search(name.begin(), name.end(), text.begin(), text.end(),
                     [](char a, char b) { return Folded(a) == Folded(b); }) != name.end();
}

}  // namespace

int FindNextByName(const PageContext& pages, EditorKind page, int after, std::string_view text) {
  const PageDeclaration& declaration = Page(page);
  // std::search finds an empty text at the start of a name, so without this check it would match
  // the next item that has one.
  if (declaration.searchName == nullptr || text.empty()) return -1;
  const PageView& v = pages.pageViews[static_cast<size_t>(PageIndex(page))];
  const int count = v.last - v.first + 1;
  for (int step = 1; step <= count; ++step) {
    // The remainder wraps past the last index: with 5 items and `after` 3 this tries 4, 0, 1, 2,
    // then 3.
    const int item = (after + step) % count;
    if (ContainsFolded(declaration.searchName(pages, item), text)) return item;
  }
  return -1;
}

void FindByName(PageContext& pages, std::string& last_text) {
  if (Page(pages.currentPage).searchName == nullptr) return;
  std::string typed;
  if (InputWindow(pages, typed, "Find:", InputMode::Text, kFindLength, last_text) == -1) return;
  // Stored before the search, so a text that finds nothing is still offered next time; a prompt
  // that returns -1 leaves the old one.
  last_text = typed;
  const int found = FindNextByName(pages, pages.currentPage, pages.CurrentView().current, typed);
  if (found < 0) {
    Printwindow(pages, "Not found.", kNoticeAttr);
    return;
  }
  GoToItem(pages, pages.currentPage, found);
}

}  // namespace qav
