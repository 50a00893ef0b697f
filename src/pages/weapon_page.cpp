// The Ammo/Weapon page: one weapon record with the two ammunition values of
// its ammunition type.
#include <string>

#include "data/name_lookup.h"
#include "pages/page_helpers.h"
#include "pages/pages.h"
#include "ui/screen.h"

namespace qav {

namespace {

// Labels of screen rows 20..30; fields 1..8 are rows 23..30.
constexpr const char* kRowLabels[11] = {"Weapon number",  "Weapon name",    "Ammo type",
                                        "Ammo number",    "Init. max ammo", "Ammo per item",
                                        "Deselect frame", "Select frame",   "Bobbing frame",
                                        "Shooting frame", "Firing frame"};
constexpr int kFirstRow = 20;
constexpr int kFirstFieldRowIndex = 3;
constexpr int kFirstFrameRowIndex = 6;
constexpr int kValueColumn = 39;

// "N/A" padded to the value column's width, so it covers a longer old text.
constexpr const char* kNotApplicable = "N/A        ";

bool HasAmmoName(const GameContext& game, int32_t type) {
  return type >= 0 && type <= game.Profile().ammoCount && static_cast<size_t>(type) < kAmmoNames.size();
}
bool HasAmmoEntries(const GameContext& game, int32_t type) {
  return type >= 0 && type < game.Profile().ammoCount;
}

}  // namespace

void PaintWeaponPage(PageContext& pages) {
  const bool full = pages.redrawLevel == 3;
  const int current = pages.View(EditorKind::Weapon).current;
  const WeaponRecord weapon = pages.tables.Weapon(current);
  const int32_t type = weapon.Field(weapon_field::AmmoType);

  SetTextAttribute(pages, kPageAttr);
  if (full) {
    DrawBox(pages, static_cast<int16_t>(BoxStyle::Double), kPageAttr, 20, 18, 60, 32);
    const auto& arrows = ScrollArrows[PageIndex(EditorKind::Weapon)];
    PrintAt(pages, arrows[0].column, arrows[0].row, "\x1E");
    PrintAt(pages, arrows[1].column, arrows[1].row, "\x1F");
  }

  for (int i = 0; i <= 10; ++i) {
    const int y = kFirstRow + i;
    SetTextAttribute(pages, kPageAttr);
    if (full) {
      PrintAt(pages, 22, y, kRowLabels[i]);
      if (i >= kFirstFrameRowIndex) {
        PrintAt(pages, 52, y, "[");
        PrintAt(pages, 58, y, "]");
      }
    }
    switch (i) {
      case 0:
        PrintfAt(pages, kValueColumn, y, "%-2d", current + 1);
        break;
      case 1: {
        const char* name = static_cast<size_t>(current) < kWeaponNames.size()
                               ? kWeaponNames[static_cast<size_t>(current)].data()
                               : "";
        PrintfAt(pages, kValueColumn, y, "%-16s", name);
        break;
      }
      case 2:
        if (HasAmmoName(pages, type)) {
          PrintfAt(pages, kValueColumn, y, "%-11s", kAmmoNames[static_cast<size_t>(type)].data());
        } else {
          PrintAt(pages, kValueColumn, y, kNotApplicable);
        }
        break;
      case 3:
        PrintfAt(pages, kValueColumn, y, "%-11ld", static_cast<long>(type));
        break;
      case 4:
      case 5:
        if (HasAmmoEntries(pages, type)) {
          const int32_t value = i == 4 ? pages.tables.AmmoMax(type) : pages.tables.AmmoPer(type);
          PrintfAt(pages, kValueColumn, y, "%-11ld", static_cast<long>(value));
        } else {
          PrintAt(pages, kValueColumn, y, kNotApplicable);
        }
        break;
      default: {
        const int32_t frame = weapon.Field(i - kFirstFrameRowIndex + weapon_field::DeselectFrame);
        PrintfAt(pages, kValueColumn, y, "%-11ld", static_cast<long>(frame));
        PrintLookedUpName(pages, 53, y, "%-5s", FrameName(pages, static_cast<int16_t>(frame)));
        break;
      }
    }
  }
}

int16_t EditWeaponField(PageContext& pages) {
  const PageView& v = pages.View(EditorKind::Weapon);
  const int f = v.field;
  if (f < 1 || f > 8) return -1;
  WeaponRecord weapon = pages.tables.Weapon(v.current);
  const int32_t type = weapon.Field(weapon_field::AmmoType);
  // Without ammunition entries there is nothing to edit, and no prompt.
  if ((f == 2 || f == 3) && !HasAmmoEntries(pages, type)) return -1;

  int32_t value = 0;
  if (!AskNumber(pages, kRowLabels[kFirstFieldRowIndex + f - 1], &value)) return -1;
  if (f == 1) {
    weapon.SetField(weapon_field::AmmoType, value);
  } else if (f == 2) {
    pages.tables.SetAmmoMax(type, value);
  } else if (f == 3) {
    pages.tables.SetAmmoPer(type, value);
  } else {
    weapon.SetField(f - 3, value);
  }
  return 0;
}

}  // namespace qav
