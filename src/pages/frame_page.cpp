// The Frame page: one frame record a row, with the frame's name, the
// subnumber split into its letter and its bright bit.
#include <string>

#include "data/name_lookup.h"
#include "pages/page_helpers.h"
#include "pages/pages.h"
#include "ui/screen.h"

namespace qav {

namespace {

constexpr ListPageLayout kFrameList = {
    4, 3, 76, 47, 7,
    "Frame             Sprite   Bright   Next                 Code",
    "Number   Name     # sub#   Sprite  Frame #   Duration   Pointer"};

constexpr int kBrightField = 3;
// The record field behind page fields 1..6 (field 3, the bright box, is a
// bit of the subnumber).
constexpr int kRecordFieldOf[7] = {-1,
                                   frame_field::SpriteNumber,
                                   frame_field::SpriteSubnumber,
                                   frame_field::SpriteSubnumber,
                                   frame_field::NextFrame,
                                   frame_field::Duration,
                                   frame_field::ActionPointer};

void PaintFrameRow(PageContext& pages, int list_row) {
  const int y = ListScreenRow(list_row);
  const int n = pages.View(EditorKind::Frame).top + list_row;
  const FrameRecord frame = pages.tables.Frame(n);
  SetTextAttribute(pages, kPageAttr);
  PrintfAt(pages, 7, y, "%4d", n);
  PrintLookedUpName(pages, 16, y, "%-5s", FrameName(pages, static_cast<int16_t>(n)));

  const int32_t subnumber = frame.Field(frame_field::SpriteSubnumber);
  PrintfAt(pages, 22, y, "%5ld", static_cast<long>(frame.Field(frame_field::SpriteNumber)));
  PrintfAt(pages, 28, y, "%3ld", static_cast<long>(subnumber & 0xFF));
  PrintAt(pages, 35, y, "[ ]");
  if ((subnumber & kBrightBit) != 0) PrintAt(pages, 36, y, "X");
  PrintfAt(pages, 42, y, "%5ld", static_cast<long>(frame.Field(frame_field::NextFrame)));
  PrintfAt(pages, 52, y, "%8ld", static_cast<long>(frame.Field(frame_field::Duration)));
  PrintfAt(pages, 61, y, "%8ld", static_cast<long>(frame.Field(frame_field::ActionPointer)));
}

}  // namespace

void PaintFramePage(PageContext& pages) { ListPageFrame(pages, EditorKind::Frame, kFrameList, PaintFrameRow); }

int16_t EditFrameField(PageContext& pages) {
  const PageView& v = pages.View(EditorKind::Frame);
  const int f = v.field;
  if (f < 1 || f > 6) return -1;
  FrameRecord frame = pages.tables.Frame(v.current);
  const int32_t subnumber = frame.Field(frame_field::SpriteSubnumber);

  if (f == kBrightField) {
    frame.SetField(frame_field::SpriteSubnumber, subnumber ^ kBrightBit);
    return 0;
  }

  const int k = kRecordFieldOf[f];
  int32_t value = 0;
  if (!AskNumber(pages, std::string(kFrameFieldNames[static_cast<size_t>(k)]), &value)) return -1;
  // A bright frame stays bright when a plain subnumber is typed; a typed
  // bright bit toggles it.
  if (k == frame_field::SpriteSubnumber && (subnumber & kBrightBit) != 0) value ^= kBrightBit;
  frame.SetField(k, value);
  return 0;
}

}  // namespace qav
