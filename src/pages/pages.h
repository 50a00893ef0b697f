// The eight pages' painters and field editors, and the copy and go-to
// commands that work on item numbers of the current page.
#pragma once

#include <cstdint>

#include "pages/page_framework.h"

namespace qav {

void PaintThingPage(PageContext& pages);
int16_t EditThingField(PageContext& pages);
void PaintFramePage(PageContext& pages);
int16_t EditFrameField(PageContext& pages);
void PaintWeaponPage(PageContext& pages);
int16_t EditWeaponField(PageContext& pages);
void PaintSoundPage(PageContext& pages);
int16_t EditSoundField(PageContext& pages);
void PaintSpritePage(PageContext& pages);
int16_t EditSpriteOffset(PageContext& pages);
void PaintTextPage(PageContext& pages);
int16_t EditTextString(PageContext& pages);
void PaintPointerPage(PageContext& pages);
int16_t EditPointerField(PageContext& pages);
void PaintThingListPage(PageContext& pages);
int16_t EditThingListField(PageContext& pages);

// Thing field value shown on the Thing page for page field f (1..24),
// through ThingFieldOrder, unscaled (the raw 32-bit value).
int32_t ThingPageFieldValue(PageContext& pages, int field);

// c: copies one record of the current page's table over another.
int16_t CopyObject(PageContext& pages);
// g: makes a typed item number current. Thing page: returns the index.
int16_t GoToNumber(PageContext& pages, uint8_t initial_character);

}  // namespace qav
