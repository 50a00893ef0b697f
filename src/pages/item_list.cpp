// SPDX-License-Identifier: GPL-2.0-or-later
#include "pages/item_list.h"

namespace qav {

bool ChooseAndGo(PageContext& pages, const std::string& heading, const std::vector<ItemReference>& references,
                 int width) {
  std::vector<std::string> lines;
  lines.reserve(references.size());
  for (const ItemReference& r : references) lines.push_back(r.text);
  // The result is used as an index into `references`, so the lines must keep its order and length.
  const int chosen = PrintListWindow(pages, heading, lines, width);
  if (chosen < 0) return false;
  const ItemReference& r = references[static_cast<size_t>(chosen)];
  // The field is set in the view of r.page, which need not be the current page.
  if (r.field != 0) pages.View(r.page).field = static_cast<int16_t>(r.field);
  GoToItem(pages, r.page, r.item);
  return true;
}

}  // namespace qav
