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

constexpr ListPageLayout kSoundList = {16, 3, 64, 47, 19, "Sound",
                                     "Number  Name    Special   \"Value\"    1 / 2"};

// Each field is labelled with its record field's name ("Unknown 1" to
// "Unknown 3" are not shown).
constexpr FieldDeclaration Column(int8_t k, Columns click, Columns bar) {
  return {.label = kSoundFields[static_cast<size_t>(k)].name, .recordField = k, .click = click, .bar = bar};
}
constexpr FieldDeclaration kFields[] = {
    Column(sound_field::Name, {25, 34}, {24, 33}),
    Column(sound_field::Special, {35, 42}, {35, 42}),
    Column(sound_field::Value, {44, 50}, {44, 50}),
    Column(sound_field::OneTwo, {53, 62}, {53, 62}),
};

// The sound's name: a click on it plays the row's sound.
constexpr ItemNameCells kNameCells = {0, {26, 32}};

std::string SearchName(const PageContext& pages, int item) {
  LookedUpName name = SoundName(pages, static_cast<int16_t>(item + 1));
  return name.kind == NameKind::Found ? std::move(name.text) : std::string();
}

void PaintSoundRow(PageContext& pages, int list_row) {
  const int y = ListScreenRow(list_row);
  const int i = pages.View(EditorKind::Sound).top + list_row;
  const int s = i + 1;
  const SoundRecord sound = SoundIn(pages.tables, pages.Profile(), i);
  PrintLookedUpName(pages, kNameCells.cells.first, y, "%-8s", SoundName(pages, static_cast<int16_t>(s)));
  PrintfAt(pages, 19, y, "%4d", s);
  PrintfAt(pages, 36, y, "%5ld", static_cast<long>(sound.Special()));
  PrintfAt(pages, 45, y, "%4ld", static_cast<long>(sound.Value()));
  PrintfAt(pages, 55, y, "%4ld", static_cast<long>(sound.OneTwo()));
}

void PaintSoundPage(PageContext& pages) { ListPageFrame(pages, EditorKind::Sound, PaintSoundRow); }

int16_t EditSoundField(PageContext& pages) {
  const PageView& v = pages.View(EditorKind::Sound);
  const std::optional<FieldDeclaration> f = FieldInView(pages, EditorKind::Sound, v.field);
  if (!f) return -1;
  const std::string name(f->label);
  SoundRecord sound = SoundIn(pages.tables, pages.Profile(), v.current);

  if (f->recordField == sound_field::Name) {
    std::string answer;
    if (InputWindow(pages, answer, name + ":", InputMode::Text, SoundRecord::kNameLength, 0) == -1) return -1;
    // A patch holds a name after "Name = " and its blanks, so a name that
    // began with a blank would not load back as it was saved (one of blanks
    // alone not at all). Lump names never begin with one: they are dropped.
    answer.erase(0, answer.find_first_not_of(' '));
    if (answer.empty()) return -1;
    sound.SetTypedName(answer);
    return 0;
  }

  int32_t value = 0;
  if (!AskNumber(pages, name, &value)) return -1;
  sound.SetField(f->recordField, value);
  return 0;
}

}  // namespace

constinit const PageDeclaration kSoundPage = {
    .kind = EditorKind::Sound,
    .noun = "Sound",
    .items = ItemKind::Sound,
    .table = TableId::Sound,
    .firstNumber = 1,
    .lastNumber = [](const TableProfile& p) { return p.soundCount; },
    .list = &kSoundList,
    .arrows = {{{64, 8}, {64, 42}}},
    .paint = PaintSoundPage,
    .edit = EditSoundField,
    .fields = kFields,
    .itemName = kNameCells,
    .searchName = SearchName,
};

}  // namespace qav
