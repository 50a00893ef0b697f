// The Pointer page: each code pointer record's offset and its five bytes.
#include <string>

#include "pages/page_helpers.h"
#include "pages/pages.h"
#include "ui/screen.h"

namespace qav {

namespace {

constexpr ListPageLayout kPointerList = {16, 3, 64, 47, 19, "Pointer                  Unknowns",
                                       "Number   Offset    1    2    3    4    5"};

void PaintPointerRow(PageContext& pages, int list_row) {
  const int y = ListScreenRow(list_row);
  const int n = pages.View(EditorKind::Pointer).top + list_row;
  const CodePointerRecord pointer = pages.tables.CodePointer(n);
  SetTextAttribute(pages, kPageAttr);
  PrintfAt(pages, 19, y, "%4d", n);
  PrintfAt(pages, 28, y, "%-11lu", static_cast<unsigned long>(pointer.Offset()));
  for (int b = 1; b <= 5; ++b) {
    PrintfAt(pages, 33 + 5 * b, y, "%-3u", static_cast<unsigned>(pointer.Unknown(b)));
  }
}

}  // namespace

void PaintPointerPage(PageContext& pages) {
  ListPageFrame(pages, EditorKind::Pointer, kPointerList, PaintPointerRow);
}

int16_t EditPointerField(PageContext& pages) {
  const PageView& v = pages.View(EditorKind::Pointer);
  const int f = v.field;
  if (f < 1 || f > 6) return -1;
  int32_t value = 0;
  if (!AskNumber(pages, std::string(kCodePointerFieldNames[static_cast<size_t>(f - 1)]), &value)) return -1;
  // Page field f is record field f - 1; a byte field keeps the low 8 bits.
  pages.tables.CodePointer(v.current).SetField(f - 1, value);
  return 0;
}

}  // namespace qav
