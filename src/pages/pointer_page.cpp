// SPDX-License-Identifier: GPL-2.0-or-later
// The Pointer page: each code pointer record's offset and its five bytes.
#include <optional>
#include <string>

#include "pages/page_helpers.h"
#include "pages/pages.h"
#include "ui/screen.h"

namespace qav {

namespace {

constexpr ListPageLayout kPointerList = {16, 3, 64, 47};

// The offset, then the five bytes after it, each labelled with its record
// field's name.
constexpr ListColumn kColumns[] = {
    {ColumnShows::ItemNumber, 19, 4, {"Pointer", 19}, {"Number", 19}},
    {ColumnShows::Field, 28, -11, {}, {"Offset", 28}, {.recordField = 0, .click = {28, 36}, .bar = {28, 36}}},
    {ColumnShows::Field, 38, -3, {}, {"1", 38}, {.recordField = 1, .click = {37, 41}, .bar = {37, 41}}},
    {ColumnShows::Field, 43, -3, {"Unknowns", 44}, {"2", 43}, {.recordField = 2, .click = {42, 46}, .bar = {42, 46}}},
    {ColumnShows::Field, 48, -3, {}, {"3", 48}, {.recordField = 3, .click = {47, 51}, .bar = {47, 51}}},
    {ColumnShows::Field, 53, -3, {}, {"4", 53}, {.recordField = 4, .click = {52, 56}, .bar = {52, 56}}},
    {ColumnShows::Field, 58, -3, {}, {"5", 58}, {.recordField = 5, .click = {57, 61}, .bar = {57, 61}}},
};
constexpr auto kFields = ListFields<kColumns, TableId::Pointer>();

}  // namespace

constinit const PageDeclaration kPointerPage = {
    .noun = "Pointer",
    .items = ItemKind::CodePointer,
    .table = TableId::Pointer,
    .firstNumber = 0,
    .list = &kPointerList,
    .fields = kFields,
    .columns = kColumns,
};

}  // namespace qav
