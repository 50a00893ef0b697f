// SPDX-License-Identifier: GPL-2.0-or-later
// The Ammo/Weapon page: one weapon record with the two ammunition values of
// its ammunition type.
#include <iterator>
#include <optional>
#include <string>

#include "data/name_lookup.h"
#include "pages/page_helpers.h"
#include "pages/pages.h"
#include "ui/screen.h"

namespace qav {

namespace {

// The rows above the fields: the weapon's number and name, and the name of
// its ammunition type.
constexpr const char* kHeaderLabels[3] = {"Weapon number", "Weapon name", "Ammo type"};
// The header takes rows 20 to 22, one for each label, so the fields below start at row 23.
constexpr int kFirstRow = 20;
// One column right of the bar's start: an 11-character value fills columns 39 to 49 and leaves a
// blank at each end of the bar, 38 and 50.
constexpr int kValueColumn = 39;

// Fields 1..8 on rows 23..30. The frame fields are labelled with their
// record fields' names, the others have labels of their own. The two
// ammunition values are no fields of the weapon record: they belong to its
// ammunition type (field 1).
constexpr Columns kClick = {22, 51}, kBar = {38, 50}, kFrameName = {53, 58};
// Label and record field come from the same index, so a frame row can't show one field under
// another's name.
constexpr FieldDeclaration FrameField(int8_t record_field, uint8_t row) {
  return {.label = kWeaponFields[static_cast<size_t>(record_field)].name, .recordField = record_field, .row = row, .click = kClick, .bar = kBar,
          .name = kFrameName, .refersTo = ItemKind::Frame};
}
// Position in kFields counted from 1, as the cursor counts fields. Fields 2 and 3 both lack a
// record field, so painting and editing tell them apart by this number alone; moving the rows
// means changing it too.
constexpr int kInitMaxAmmoField = 2;  // field 3 is "Ammo per item"
constexpr FieldDeclaration kFields[] = {
    {.label = "Ammo number", .recordField = weapon_field::AmmoType, .row = 23, .click = kClick, .bar = kBar},
    {.label = "Init. max ammo", .row = 24, .click = kClick, .bar = kBar},
    {.label = "Ammo per item", .row = 25, .click = kClick, .bar = kBar},
    FrameField(weapon_field::DeselectFrame, 26),
    FrameField(weapon_field::SelectFrame, 27),
    FrameField(weapon_field::BobbingFrame, 28),
    FrameField(weapon_field::ShootingFrame, 29),
    FrameField(weapon_field::FiringFrame, 30),
};
constexpr FieldGroup kGroups[] = {{1, std::size(kFields)}};
// 20 + 3 header rows = 23: adding a header label without moving the fields down stops the build.
static_assert(kFields[0].row == kFirstRow + std::size(kHeaderLabels));

// "N/A" padded to the value column's width, so it covers a longer old text.
constexpr const char* kNotApplicable = "N/A        ";

// Accepts one type more than HasAmmoEntries: with an ammoCount of 4, type 4 can still have a name
// but has no ammunition values. The size test keeps the index inside kAmmoNames.
bool HasAmmoName(const GameContext& game, int32_t type) {
  return type >= 0 && type <= game.Profile().ammoCount && static_cast<size_t>(type) < kAmmoNames.size();
}
// Must hold before the ammunition tables are read or written for a type; the type comes straight
// from the weapon record and can be any number.
bool HasAmmoEntries(const GameContext& game, int32_t type) {
  return type >= 0 && type < game.Profile().ammoCount;
}

void PaintWeaponPage(PageContext& pages) {
  const bool full = pages.redrawLevel == 3;
  const int current = pages.View(EditorKind::Weapon).current;
  const WeaponRecord weapon = pages.tables.Weapon(current);
  const int32_t type = weapon.Field(weapon_field::AmmoType);

  SetTextAttribute(pages, kPageAttr);
  if (full) {
    DrawBox(pages, static_cast<int16_t>(BoxStyle::Double), kPageAttr, 20, 18, 60, 32);
    // Drawn after the box because they stand on its right frame line, column 60, which would
    // otherwise overwrite them.
    const auto& arrows = kWeaponPage.arrows;
    PrintAt(pages, arrows[0].column, arrows[0].row, "\x1E");
    PrintAt(pages, arrows[1].column, arrows[1].row, "\x1F");
  }

  for (int i = 0; i < static_cast<int>(std::size(kHeaderLabels)); ++i) {
    const int y = kFirstRow + i;
    SetTextAttribute(pages, kPageAttr);
    if (full) PrintAt(pages, kClick.first, y, kHeaderLabels[i]);
    if (i == 0) {
      // Padding wipes the old text when only values are repainted: going from weapon 10 to 9
      // leaves no stray 0.
      PrintfAt(pages, kValueColumn, y, "%-2d", current + 1);
    } else if (i == 1) {
      // An index past the name table gives an empty name, which still blanks the 16 columns of the
      // previous one.
      const char* name = static_cast<size_t>(current) < kWeaponNames.size()
                             ? kWeaponNames[static_cast<size_t>(current)].data()
                             : "";
      PrintfAt(pages, kValueColumn, y, "%-16s", name);
    } else if (HasAmmoName(pages, type)) {
      PrintfAt(pages, kValueColumn, y, "%-11s", kAmmoNames[static_cast<size_t>(type)].data());
    } else {
      PrintAt(pages, kValueColumn, y, kNotApplicable);
    }
  }

  for (int field = 1; field <= static_cast<int>(std::size(kFields)); ++field) {
    const FieldDeclaration& f = kFields[field - 1];
    SetTextAttribute(pages, kPageAttr);
    if (full) {
      PrintAt(pages, f.click.first, f.row, std::string(f.label).c_str());
      // The brackets go in columns 52 and 58, leaving 53 to 57 for the five-character frame name.
      if (f.refersTo == ItemKind::Frame) {
        PrintAt(pages, f.name.first - 1, f.row, "[");
        PrintAt(pages, f.name.last, f.row, "]");
      }
    }
    if (f.recordField != kNoRecordField) {
      const int32_t value = weapon.Field(f.recordField);
      PrintfAt(pages, kValueColumn, f.row, "%-11ld", static_cast<long>(value));
      if (f.refersTo == ItemKind::Frame)
        PrintLookedUpName(pages, f.name.first, f.row, "%-5s", FrameName(pages, static_cast<int16_t>(value)));
    } else if (HasAmmoEntries(pages, type)) {
      // Looked up by ammunition type, not by weapon, so weapons that share a type show the same
      // two values.
      const int32_t value = field == kInitMaxAmmoField ? pages.tables.AmmoMax(type) : pages.tables.AmmoPer(type);
      PrintfAt(pages, kValueColumn, f.row, "%-11ld", static_cast<long>(value));
    } else {
      PrintAt(pages, kValueColumn, f.row, kNotApplicable);
    }
  }
}

// The ammunition fields are the weapon's ammunition type's entries of the
// Ammo table; the other fields are numbers of the weapon's record.
int16_t EditWeaponField(PageContext& pages) {
  const PageView& v = pages.View(EditorKind::Weapon);
  const std::optional<FieldDeclaration> f = FieldInView(pages, EditorKind::Weapon, v.field);
  if (!f || f->recordField != kNoRecordField) return EditNumberField(pages);
  const int32_t type = pages.tables.Weapon(v.current).Field(weapon_field::AmmoType);
  // Without ammunition entries there is nothing to edit, and no prompt.
  if (!HasAmmoEntries(pages, type)) return -1;
  int32_t value = 0;
  if (!AskNumber(pages, f->label, &value)) return -1;
  if (v.field == kInitMaxAmmoField) {
    pages.tables.SetAmmoMax(type, value);
  } else {
    pages.tables.SetAmmoPer(type, value);
  }
  return 0;
}

}  // namespace

constinit const PageDeclaration kWeaponPage = {
    .noun = "Weapon",
    .items = ItemKind::Weapon,
    .table = TableId::Weapon,
    .firstNumber = 1,
    .arrows = {{{60, 20}, {60, 30}}},
    .paint = PaintWeaponPage,
    .edit = EditWeaponField,
    .fields = kFields,
    .groups = kGroups,
};

}  // namespace qav
