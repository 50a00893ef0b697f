// SPDX-License-Identifier: GPL-2.0-or-later
// What each editor page declares about itself, once, in its own file: its
// noun, what its items are and how they are numbered, whether it is a form
// (one item) or a list (38 items a screen), and a table of its fields. A
// field names its label, the record field it shows, its row and cells (for
// the cursor bar, for clicks, for the looked-up name beside it) and what its
// value refers to. The framework's page tables, the cursor bar, Space, j and
// the mouse are all read from these declarations, so a field is added to a
// page in that page's file alone.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/name_lookup.h"
#include "data/tables.h"
#include "pages/page_table.h"

namespace qav {

struct GameContext;
struct PageContext;


using PagePainter = void (*)(PageContext&);
using FieldEditor = int16_t (*)(PageContext&);

// What the items of a page are, and what a field's value names. A text
// string is named by its offset in the text section, every other item by
// its number (index + the first number of the page that lists it).
enum class ItemKind : uint8_t { Nothing, Thing, Frame, Weapon, Sound, Sprite, TextString, CodePointer };

// Cells of one screen row, columns counted from 1 as PrintAt takes them.
// A first column of 0 means no cells.
struct Columns {
  uint8_t first = 0, last = 0;
  constexpr bool Holds(int column) const { return first != 0 && column >= first && column <= last; }
};

struct ScreenPosition {
  int16_t column;
  int16_t row;
};

constexpr int8_t kNoRecordField = -1;

struct FieldDeclaration {
  // The label as the page spells it; the field editor prompts with it and
  // a colon. Most pages label a field with its record field's name.
  std::string_view label = {};
  // The record field shown, numbered as the field-name list of the page's
  // record kind numbers it (thing field 2 is "Hit points"); kNoRecordField
  // for a value that is no field of the page's record.
  int8_t recordField = kNoRecordField;
  // A check box for this bit of the record field; -1 for the whole field.
  int8_t bit = -1;
  // Screen row (from 1) on a form page; 0 on a list page, where the field
  // stands on every list row.
  uint8_t row = 0;
  Columns click = {};  // a click here selects the field
  Columns bar = {};    // the cursor bar
  Columns name = {};   // the looked-up name beside the value; a click views it
  ItemKind refersTo = ItemKind::Nothing;
  // Space and j follow the reference of this field (counted from 1)
  // instead: a frame's subnumber is a letter of field 1's sprite. 0: the
  // field's own.
  uint8_t referenceOf = 0;
};

// A list page's box. The scroll arrows stand on its right edge, five rows
// inside its top and bottom; the header lines come from its columns.
struct ListPageLayout {
  int boxLeft, boxTop, boxRight, boxBottom;
};

// What a list column shows on each row: the item's number (index + the
// page's first number), its name, a record field's value, or a check box
// for a bit of a record field.
enum class ColumnShows : uint8_t { ItemNumber, ItemName, Field, CheckBox };

// One heading line's text over a column, and where it starts (from 1).
struct Heading {
  const char* text = nullptr;
  uint8_t column = 0;
};

// A list page's column, declared once: its headings, where and how its
// value is printed on every row and, for a column the cursor stands on, its
// field (the record field, the click and cursor-bar cells, what it refers
// to). The page's header lines, its fields and its row painter all follow
// from its table of columns.
struct ListColumn {
  ColumnShows shows;
  uint8_t column;  // the value's first cell on each row
  int8_t width;    // printed width; negative: left-aligned
  Heading heading1 = {}, heading2 = {};
  // The column's field, for ColumnShows Field and CheckBox; a field whose
  // label is empty is labelled with its record field's name.
  FieldDeclaration field = {};
  // A value shown otherwise than it is held (a subnumber's letter, a
  // scaled speed); null: as held, unsigned where its record field is.
  int32_t (*shown)(const PageContext& pages, int item, int32_t held) = nullptr;
  // The name of ColumnShows ItemName, looked up by the item's number.
  LookedUpName (*name)(const GameContext& game, int16_t number) = nullptr;
  // A column the cursor stands on has click cells.
  constexpr bool IsField() const { return field.click.first != 0; }
};

// Fields the cursor keys treat as one group on a form page: Up and Down
// wrap inside a group, Left and Right step to the first field of the
// neighbouring group.
struct FieldGroup {
  uint8_t firstField;
  uint8_t lastField;
};

// Cells showing the current item's own name. On a form page (row given) a
// click there opens the go-to command; on a list page (row 0) a click on
// them on any list row views that row's item.
struct ItemNameCells {
  uint8_t row = 0;
  Columns cells = {};
};

// A page's kind is its line in the page table (pages/page_table.h).
struct PageDeclaration {
  const char* noun;  // in prompts and messages: "Enter a new %s number:"
  ItemKind items;    // the Thing List page lists things
  TableId table;     // the table whose records the items are
  int16_t firstNumber;  // the number of item index 0
  // The number of the last item; null: the first number + the table's
  // record count - 1.
  int16_t (*lastNumber)(const TableProfile&) = nullptr;
  const ListPageLayout* list = nullptr;  // null on a form page
  std::array<ScreenPosition, 2> arrows = {};  // up, down; a list page's follow from its box
  // Null on a list page painted from its columns alone.
  PagePainter paint = nullptr;
  // Null: EditNumberField, the field editor of every page whose fields are
  // numbers and check boxes of its own records.
  FieldEditor edit = nullptr;
  std::span<const FieldDeclaration> fields = {};  // field f is fields[f - 1]
  std::span<const ListColumn> columns = {};  // a list page's columns, fields among them
  std::span<const FieldGroup> groups = {};  // form pages only
  ItemNameCells itemName = {};
  // Record field k of item `item` as a 32-bit number; null: read from the
  // page's table through the catalogue.
  int32_t (*recordValue)(const GameContext& game, int item, int record_field) = nullptr;
  // The value stored for a number typed into field `field` of item `item`
  // (a whole number scaled to 16.16, a subnumber that keeps its bright
  // bit); null: the number as typed.
  int32_t (*typedValue)(const PageContext& pages, int item, const FieldDeclaration& field, int32_t typed) = nullptr;
  // A field as the page shows it now, for a page whose fields follow a view
  // setting (the Thing page's flag boxes show Bits 1 or Bits 2); null:
  // every field as declared.
  FieldDeclaration (*inView)(const PageContext& pages, FieldDeclaration field) = nullptr;
  // The name f finds item `item` by, as the page shows it; empty for an
  // item without one (a frame whose name is "none" or "ERROR"). Null on a
  // page whose items are not found by name.
  std::string (*searchName)(const PageContext& pages, int item) = nullptr;
};

// The fields of a table of list columns, in column order, each labelled
// with its record field's name (in `table`) where it has no label of its
// own: a list page's `fields`.
template <const auto& kColumns>
constexpr size_t ListFieldCount() {
  size_t n = 0;
  for (const ListColumn& c : kColumns) n += c.IsField() ? 1 : 0;
  return n;
}
template <const auto& kColumns, TableId kTable>
constexpr auto ListFields() {
  std::array<FieldDeclaration, ListFieldCount<kColumns>()> fields{};
  size_t n = 0;
  for (const ListColumn& c : kColumns) {
    if (!c.IsField()) continue;
    FieldDeclaration f = c.field;
    if (f.label.empty() && f.recordField != kNoRecordField)
      f.label = kTableCatalogue[static_cast<size_t>(kTable)].fields[static_cast<size_t>(f.recordField)].name;
    fields[n++] = f;
  }
  return fields;
}

const PageDeclaration& Page(EditorKind kind);
inline bool IsListPage(EditorKind kind) { return Page(kind).list != nullptr; }
inline int FieldCount(EditorKind kind) { return static_cast<int>(Page(kind).fields.size()); }

// Field f (from 1) of the page as it is shown now; nullopt outside the
// page's fields.
std::optional<FieldDeclaration> FieldInView(const PageContext& pages, EditorKind kind, int field);

// The first page that lists items of `kind` (the Thing page for things).
EditorKind HomePage(ItemKind kind);

// What a field's value names: a frame, sound or sprite number, or a text
// offset.
struct FieldReference {
  ItemKind kind;
  int32_t value;
};
// The reference of field f of item `item` on the page (following a field
// that shares another's reference); nullopt when it refers to nothing.
std::optional<FieldReference> ReferenceOf(const PageContext& pages, EditorKind kind, int item, int field);
// The index, on HomePage(reference.kind), of the item the reference names,
// from the value's low 16 bits as a signed number. Not checked against the
// table: a value that names no item gives an index outside it (a sound
// number 0 gives -1). A code address names the first code pointer whose
// offset it is, -1 when there is none.
int ReferencedIndex(const PageContext& pages, const FieldReference& reference);

}  // namespace qav
