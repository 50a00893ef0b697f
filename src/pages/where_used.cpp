// SPDX-License-Identifier: GPL-2.0-or-later
#include "pages/where_used.h"

#include <algorithm>
#include <string>

#include "data/name_lookup.h"
#include "ui/list_window.h"
#include "ui/message_window.h"

namespace qav {

namespace {

// The index of the item a reference names on its home page; -1 for a value
// that names none. Frame 0 and sound 0 are the empty reference, and so is a
// code address of 0 (a frame that runs no code); sprite 0 is a sprite.
int NamedItem(const PageContext& pages, const FieldReference& ref) {
  const TableProfile& p = pages.Profile();
  const int32_t v = ref.value;
  switch (ref.kind) {
    case ItemKind::Frame:
      return v > 0 && v < p.frameCount ? v : -1;
    case ItemKind::Sound:
      return v > 0 && v <= p.soundCount ? v - 1 : -1;
    case ItemKind::Sprite:
      return v >= 0 && v < p.spriteCount ? v : -1;
    case ItemKind::TextString:
      return v >= 0 && v < p.textSectionSize ? TextStringHolding(pages, v) : -1;
    case ItemKind::CodePointer:
      return v != 0 ? ReferencedIndex(pages, ref) : -1;
    default:
      return -1;
  }
}

// Whether a reference names item `item` of its kind. A text offset names
// the string whose slot it lies in; a code address names every pointer
// with that offset.
bool Names(const PageContext& pages, const FieldReference& ref, int item) {
  if (ref.kind == ItemKind::CodePointer)
    return ref.value != 0 && pages.tables.CodePointer(item).Offset() == static_cast<uint32_t>(ref.value);
  if (ref.kind == ItemKind::TextString) {
    const int size = pages.Profile().textSectionSize;
    const int start = TextStringOffset(pages, item);
    if (start >= size || ref.value < start) return false;
    const int end = start + TextSlotSize(TextStringLength(pages.tables.Text(), size, start));
    return ref.value < std::min(end, size);
  }
  return NamedItem(pages, ref) == item;
}

// Whether any page declares a field whose value names items of this kind.
bool Referable(ItemKind kind) {
  for (int k = 0; k < kPageCount; ++k)
    for (const FieldDeclaration& f : Page(static_cast<EditorKind>(k)).fields)
      if (f.refersTo == kind) return true;
  return false;
}

std::string Named(EditorKind page, int item) {
  const PageDeclaration& p = Page(page);
  return std::string(p.noun) + " " + std::to_string(item + p.firstNumber);
}

std::string Label(const PageContext& pages, EditorKind page, int field) {
  return std::string(FieldInView(pages, page, field)->label);
}

// Every record field that names item `item` of `kind`, in page, number
// and field order. The Thing List page shows the Thing page's records and
// is not walked again.
std::vector<ItemReference> ReferencesTo(const PageContext& pages, ItemKind kind, int item) {
  std::vector<ItemReference> found;
  for (int k = 0; k < kPageCount; ++k) {
    const auto page = static_cast<EditorKind>(k);
    const PageDeclaration& declaration = Page(page);
    if (HomePage(declaration.items) != page) continue;
    const PageView& v = pages.pageViews[static_cast<size_t>(k)];
    const int fields = static_cast<int>(declaration.fields.size());
    for (int record = 0; record <= v.last - v.first; ++record) {
      for (int field = 1; field <= fields; ++field) {
        const FieldDeclaration& f = declaration.fields[static_cast<size_t>(field - 1)];
        // A field that shares another's reference (a frame's subnumber)
        // would list the record twice.
        if (f.refersTo != kind || f.referenceOf != 0) continue;
        const std::optional<FieldReference> ref = ReferenceOf(pages, page, record, field);
        if (ref && Names(pages, *ref, item))
          found.push_back({page, record, field, Named(page, record) + "\t" + Label(pages, page, field)});
      }
    }
  }
  return found;
}

// What the fields of record `item` (of the page that shows `kind`) name.
std::vector<ItemReference> ReferencesFrom(const PageContext& pages, ItemKind kind, int item) {
  const EditorKind home = HomePage(kind);
  std::vector<ItemReference> found;
  for (int field = 1; field <= FieldCount(home); ++field) {
    if (Page(home).fields[static_cast<size_t>(field - 1)].referenceOf != 0) continue;
    const std::optional<FieldReference> ref = ReferenceOf(pages, home, item, field);
    if (!ref) continue;
    const int named = NamedItem(pages, *ref);
    if (named < 0) continue;
    const EditorKind target = HomePage(ref->kind);
    found.push_back({target, named, 0, Named(target, named) + "\t" + Label(pages, home, field)});
  }
  std::stable_sort(found.begin(), found.end(), [](const ItemReference& a, const ItemReference& b) {
    return PageIndex(a.page) != PageIndex(b.page) ? PageIndex(a.page) < PageIndex(b.page) : a.item < b.item;
  });
  return found;
}

}  // namespace

WhereUsedList FindWhereUsed(const PageContext& pages, EditorKind page, int item) {
  const ItemKind kind = Page(page).items;
  if (Referable(kind)) return {Named(page, item) + " is used by:", ReferencesTo(pages, kind, item)};
  return {Named(page, item) + " refers to:", ReferencesFrom(pages, kind, item)};
}

void WhereUsed(PageContext& pages) {
  const WhereUsedList list = FindWhereUsed(pages, pages.currentPage, pages.CurrentView().current);
  if (list.references.empty()) {
    Printwindow(pages, "Not used anywhere.", kNoticeAttr);
    return;
  }
  ChooseAndGo(pages, list.heading, list.references);
}

}  // namespace qav
