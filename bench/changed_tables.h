// SPDX-License-Identifier: GPL-2.0-or-later
// Changes to the demo game's tables that the benchmarks and scripts/bench
// share: every record of every table changed, in every field or in one.
#pragma once

#include "data/tables.h"

namespace qav::bench {

enum class Change { EveryField, OneFieldEach };

// Changes every record of every table (the clipboard thing aside) and the
// first character of every non-empty text string; each string keeps its
// length, so its slot. Values are inverted bitwise, so each one differs.
inline void ChangeEveryRecord(GameTables& t, const TableProfile& p, Change change) {
  const bool every = change == Change::EveryField;
  for (int i = 0; i < p.thingCount - 1; ++i)
    for (int k = 0; k < (every ? 24 : 1); ++k) t.Thing(i).SetField(k, ~t.Thing(i).Field(k));
  for (int i = 0; i < p.soundCount; ++i) {
    SoundRecord s = t.Sound(i);
    s.SetSpecial(~s.Special());
    if (!every) continue;
    s.Name()[0] = static_cast<uint8_t>(s.Name()[0] == 'Z' ? 'Y' : 'Z');
    s.SetValue(~s.Value());
    s.SetUnknown1(~s.Unknown1());
    s.SetUnknown2(~s.Unknown2());
    s.SetUnknown3(static_cast<int16_t>(~s.Unknown3()));
    s.SetOneTwo(~s.OneTwo());
  }
  for (int i = 0; i < p.frameCount; ++i)
    for (int k = 0; k < (every ? 7 : 1); ++k) t.Frame(i).SetField(k, ~t.Frame(i).Field(k));
  for (int i = 0; i < p.spriteCount; ++i) t.SetSprite(i, ~t.Sprite(i));
  for (int i = 0; i < p.ammoCount; ++i) {
    t.SetAmmoMax(i, ~t.AmmoMax(i));
    if (every) t.SetAmmoPer(i, ~t.AmmoPer(i));
  }
  for (int i = 0; i < p.weaponCount; ++i)
    for (int k = 0; k < (every ? 7 : 1); ++k) t.Weapon(i).SetField(k, ~t.Weapon(i).Field(k));
  for (int i = 0; i < p.codePointerCount; ++i) {
    CodePointerRecord c = t.CodePointer(i);
    c.SetOffset(~c.Offset());
    if (every)
      for (int n = 1; n <= 5; ++n) c.SetUnknown(n, static_cast<uint8_t>(~c.Unknown(n)));
  }
  for (int o = 0; o < p.textSectionSize - 4;) {
    const int length = TextStringLength(t.Text(), p.textSectionSize, o);
    if (length > 0) t.Text()[o] = static_cast<uint8_t>(t.Text()[o] == 'Q' ? 'R' : 'Q');
    o += TextSlotSize(length);
  }
}

}  // namespace qav::bench
