// SPDX-License-Identifier: GPL-2.0-or-later
// The Pointer page: each code pointer record's offset and its five bytes.
#include <optional>
#include <string>

#include "pages/page_helpers.h"
#include "pages/pages.h"
#include "ui/screen.h"

namespace qav {

namespace {

constexpr ListPageLayout kPointerList = {16, 3, 64, 47, 19, "Pointer                  Unknowns",
                                       "Number   Offset    1    2    3    4    5"};

// The offset, then the five bytes after it, each labelled with its record
// field's name.
constexpr FieldDeclaration Column(int8_t k, Columns click, Columns bar) {
  return {.label = kCodePointerFields[static_cast<size_t>(k)].name, .recordField = k, .click = click, .bar = bar};
}
constexpr FieldDeclaration kFields[] = {
    Column(0, {28, 36}, {28, 36}), Column(1, {37, 41}, {37, 41}), Column(2, {42, 46}, {42, 46}),
    Column(3, {47, 51}, {47, 51}), Column(4, {52, 56}, {52, 56}), Column(5, {57, 61}, {57, 61}),
};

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

void PaintPointerPage(PageContext& pages) { ListPageFrame(pages, EditorKind::Pointer, PaintPointerRow); }

int16_t EditPointerField(PageContext& pages) {
  const PageView& v = pages.View(EditorKind::Pointer);
  const std::optional<FieldDeclaration> f = FieldInView(pages, EditorKind::Pointer, v.field);
  if (!f) return -1;
  int32_t value = 0;
  if (!AskNumber(pages, f->label, &value)) return -1;
  // A byte field keeps the low 8 bits.
  pages.tables.CodePointer(v.current).SetField(f->recordField, value);
  return 0;
}

}  // namespace

constinit const PageDeclaration kPointerPage = {
    .kind = EditorKind::Pointer,
    .noun = "Pointer",
    .items = ItemKind::CodePointer,
    .table = TableId::Pointer,
    .firstNumber = 0,
    .lastNumber = [](const TableProfile& p) { return static_cast<int16_t>(p.codePointerCount - 1); },
    .list = &kPointerList,
    .arrows = {{{64, 8}, {64, 42}}},
    .paint = PaintPointerPage,
    .edit = EditPointerField,
    .fields = kFields,
};

}  // namespace qav
