// SPDX-License-Identifier: GPL-2.0-or-later
// Finding an item of the current page by its name: the thing names, the
// frame, sound and sprite names the pages look up, the text strings.
#pragma once

#include <string>
#include <string_view>

#include "pages/page_framework.h"

namespace qav {

// The index of the first item after `after` whose name contains `text`
// (letter case aside), going on from the first item after the last one;
// `after` itself is tried last. -1 when none does, or the page's items have
// no names.
int FindNextByName(const PageContext& pages, EditorKind page, int after, std::string_view text);

// f: asks "Find:" (offering `last_text`, which then becomes the typed
// text) and makes the item found current; "Not found." when there is none.
// Does nothing on a page whose items have no names.
void FindByName(PageContext& pages, std::string& last_text);

}  // namespace qav
