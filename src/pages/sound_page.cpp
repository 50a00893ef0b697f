// SPDX-License-Identifier: GPL-2.0-or-later
// The Sound page: one sound record a row, numbered from 1.
#include <optional>
#include <string>

#include "data/name_lookup.h"
#include "pages/page_helpers.h"
#include "pages/pages.h"
#include "ui/message_window.h"
#include "ui/screen.h"

namespace qav {

namespace {

constexpr ListPageLayout kSoundList = {16, 3, 64, 47};

// Each field is labelled with its record field's name ("Unknown 1" to
// "Unknown 3" are not shown). The name column shows the sound's name as
// looked up by its number, and is its Name field.
constexpr ListColumn kColumns[] = {
    {ColumnShows::ItemNumber, 19, 4, {"Sound", 19}, {"Number", 19}},
    {ColumnShows::ItemName, 26, -8, {}, {"Name", 27},
     {.recordField = sound_field::Name, .click = {25, 34}, .bar = {24, 33}}, nullptr, SoundName},
    {ColumnShows::Field, 36, 5, {}, {"Special", 35}, {.recordField = sound_field::Special, .click = {35, 42}, .bar = {35, 42}}},
    {ColumnShows::Field, 45, 4, {}, {"\"Value\"", 45}, {.recordField = sound_field::Value, .click = {44, 50}, .bar = {44, 50}}},
    {ColumnShows::Field, 55, 4, {}, {"1 / 2", 56}, {.recordField = sound_field::OneTwo, .click = {53, 62}, .bar = {53, 62}}},
};
constexpr auto kFields = ListFields<kColumns, TableId::Sound>();

// The sound's name: a click on it plays the row's sound.
constexpr ItemNameCells kNameCells = {0, {26, 32}};

std::string SearchName(const PageContext& pages, int item) {
  LookedUpName name = SoundName(pages, static_cast<int16_t>(item + 1));
  return name.kind == NameKind::Found ? std::move(name.text) : std::string();
}

// The name is text; the other fields are numbers.
int16_t EditSoundField(PageContext& pages) {
  const PageView& v = pages.View(EditorKind::Sound);
  const std::optional<FieldDeclaration> f = FieldInView(pages, EditorKind::Sound, v.field);
  if (!f || f->recordField != sound_field::Name) return EditNumberField(pages);
  std::string answer;
  if (InputWindow(pages, answer, std::string(f->label) + ":", InputMode::Text, SoundRecord::kNameLength, 0) == -1)
    return -1;
  // A patch holds a name after "Name = " and its blanks, so a name that
  // began with a blank would not load back as it was saved (one of blanks
  // alone not at all). Lump names never begin with one: they are dropped.
  answer.erase(0, answer.find_first_not_of(' '));
  if (answer.empty()) return -1;
  SoundIn(pages.tables, pages.Profile(), v.current).SetTypedName(answer);
  return 0;
}

}  // namespace

constinit const PageDeclaration kSoundPage = {
    .noun = "Sound",
    .items = ItemKind::Sound,
    .table = TableId::Sound,
    .firstNumber = 1,
    .list = &kSoundList,
    .edit = EditSoundField,
    .fields = kFields,
    .columns = kColumns,
    .itemName = kNameCells,
    .searchName = SearchName,
};

}  // namespace qav
