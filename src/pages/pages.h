// SPDX-License-Identifier: GPL-2.0-or-later
// What the pages offer besides their declarations (page_declaration.h): the
// Thing page's field values, and the copy and go-to commands that work on
// item numbers of the current page.
#pragma once

#include <cstdint>

#include "pages/page_framework.h"

namespace qav {

// Thing field value shown on the Thing page for page field f (1..24),
// through ThingFieldOrder, unscaled (the raw 32-bit value).
int32_t ThingPageFieldValue(PageContext& pages, int field);

// c: copies one record of the current page's table over another.
int16_t CopyObject(PageContext& pages);
// g: makes a typed item number current. Thing page: returns the index.
int16_t GoToNumber(PageContext& pages, uint8_t initial_character);

}  // namespace qav
