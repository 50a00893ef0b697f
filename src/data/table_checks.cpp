// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/table_checks.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace qav {

namespace {

// Items are numbered as the editor's pages number them: things, sounds and
// weapons from 1, the rest from 0.
int FirstNumber(TableId table) {
  switch (table) {
    case TableId::Thing:
    case TableId::Sound:
    case TableId::Weapon: return 1;
    default: return 0;
  }
}

std::string Item(TableId table, int record) {
  return std::string(Table(table).name) + " " + std::to_string(record + FirstNumber(table));
}

std::string FieldName(TableId table, int field) { return std::string(Table(table).fields[static_cast<size_t>(field)].name); }

// The start offsets of the section's strings, walked by the slot rule.
std::vector<int> StringStarts(const uint8_t* text, int size) {
  std::vector<int> starts;
  for (int o = 0; o < size; o += TextSlotSize(TextStringLength(text, size, o))) starts.push_back(o);
  return starts;
}

class Checker {
 public:
  Checker(const TableProfile& p, const GameTables& t, const GameTables* untouched, const SpriteLumps* lumps,
          RuleSet rules)
      : p_(p), t_(t), untouched_(untouched), lumps_(lumps), rules_(rules) {}

  std::vector<Finding> Run() {
    if (rules_.Has(CheckRule::BadReference)) BadReferences();
    if (rules_.Has(CheckRule::ZeroLoop)) ZeroLoops();
    if (rules_.Has(CheckRule::UnknownAction)) UnknownActions();
    if (rules_.Has(CheckRule::MassZero) || rules_.Has(CheckRule::ZeroSpawn)) ThingRules();
    if (rules_.Has(CheckRule::MissingSprite) && lumps_ != nullptr) MissingSprites();
    if (rules_.Has(CheckRule::TextOverrun) && untouched_ != nullptr) TextOverruns();
    return std::move(found_);
  }

 private:
  void Add(CheckRule rule, TableId table, int record, int field, std::string text) {
    found_.push_back({rule, table, record, field, -1, std::move(text)});
  }
  void AddText(int record, int offset, std::string text) {
    found_.push_back({CheckRule::TextOverrun, TableId::Text, record, kNoField, offset, std::move(text)});
  }
  // "Thing 12, Initial frame 1300: " before the problem.
  static std::string At(TableId table, int record, int field, int32_t value) {
    return Item(table, record) + ", " + FieldName(table, field) + " " + std::to_string(value) + ": ";
  }

  bool IsFrame(int32_t v) const { return v >= 0 && v < p_.frameCount; }
  int Things() const { return RecordsInFile(p_, Table(TableId::Thing)); }

  void Reference(TableId table, int record, int field, int32_t value, bool ok, const char* what) {
    if (!ok) Add(CheckRule::BadReference, table, record, field, At(table, record, field, value) + "no such " + what);
  }

  void BadReferences() {
    using namespace thing_field;
    static constexpr int kThingFrames[] = {InitialFrame, FirstMovingFrame, InjuryFrame,  CloseAttackFrame,
                                           FarAttackFrame, BurningFrame,   DeathFrame,   ExplodingFrame};
    static constexpr int kThingSounds[] = {AlertSound, AttackSound, PainSound, DeathSound, ActionSound};
    for (int i = 0; i < Things(); ++i) {
      const auto r = t_.Thing(i);
      for (int f : kThingFrames) Reference(TableId::Thing, i, f, r.Field(f), IsFrame(r.Field(f)), "frame");
      // Sound 0 is no sound; sound n is record n - 1.
      for (int f : kThingSounds) {
        const int32_t v = r.Field(f);
        Reference(TableId::Thing, i, f, v, v >= 0 && v <= p_.soundCount, "sound");
      }
    }
    for (int i = 0; i < p_.frameCount; ++i) {
      const auto r = t_.Frame(i);
      const int32_t sprite = r.Field(frame_field::SpriteNumber);
      Reference(TableId::Frame, i, frame_field::SpriteNumber, sprite, sprite >= 0 && sprite < p_.spriteCount,
                "sprite");
      const int32_t next = r.Field(frame_field::NextFrame);
      Reference(TableId::Frame, i, frame_field::NextFrame, next, IsFrame(next), "frame");
    }
    for (int i = 0; i < p_.spriteCount; ++i) {
      const int32_t o = t_.Sprite(i);
      if (o < 0 || o >= p_.textSectionSize)
        Add(CheckRule::BadReference, TableId::Sprite, i, 0, At(TableId::Sprite, i, 0, o) + "outside the text section");
    }
    for (int i = 0; i < p_.weaponCount; ++i) {
      const auto r = t_.Weapon(i);
      // One past the last ammunition type is the weapon that needs none.
      const int32_t ammo = r.Field(weapon_field::AmmoType);
      Reference(TableId::Weapon, i, weapon_field::AmmoType, ammo, ammo >= 0 && ammo <= p_.ammoCount,
                "ammunition type");
      for (int f = weapon_field::DeselectFrame; f <= weapon_field::UnknownFrame; ++f)
        Reference(TableId::Weapon, i, f, r.Field(f), IsFrame(r.Field(f)), "frame");
    }
  }

  // The frames form chains through Next frame; the game steps through a
  // chain without waiting while the Durations are 0, and frame 0 ends it.
  // A loop of such frames never ends: each is found once, reported at the
  // frame whose Next frame goes back to the loop's lowest frame.
  void ZeroLoops() {
    const int n = p_.frameCount;
    auto duration = [&](int f) { return t_.Frame(f).Field(frame_field::Duration); };
    auto next = [&](int f) { return t_.Frame(f).Field(frame_field::NextFrame); };
    // 0 unseen, 1 on the path being walked, 2 done.
    std::vector<uint8_t> state(static_cast<size_t>(n), 0);
    std::vector<int> path;
    for (int start = 1; start < n; ++start) {
      path.clear();
      int f = start;
      while (f > 0 && f < n && state[static_cast<size_t>(f)] == 0 && duration(f) == 0) {
        state[static_cast<size_t>(f)] = 1;
        path.push_back(f);
        f = next(f);
      }
      if (f > 0 && f < n && state[static_cast<size_t>(f)] == 1) {
        const auto at = std::find(path.begin(), path.end(), f);
        ReportLoop(std::vector<int>(at, path.end()));
      }
      for (int g : path) state[static_cast<size_t>(g)] = 2;
    }
  }

  void ReportLoop(std::vector<int> loop) {
    std::rotate(loop.begin(), std::min_element(loop.begin(), loop.end()), loop.end());
    constexpr size_t kNamed = 8;
    std::string frames;
    for (size_t i = 0; i < loop.size() && i < kNamed; ++i) frames += (i == 0 ? "" : ", ") + std::to_string(loop[i]);
    if (loop.size() > kNamed) frames += " and " + std::to_string(loop.size() - kNamed) + " more";
    const int closing = loop.back();
    const std::string what = loop.size() == 1 ? "frame " + frames + " repeats itself" : "frames " + frames + " loop";
    Add(CheckRule::ZeroLoop, TableId::Frame, closing, frame_field::NextFrame,
        At(TableId::Frame, closing, frame_field::NextFrame, loop.front()) + what + " with Duration 0");
  }

  void UnknownActions() {
    std::vector<uint32_t> offsets;
    offsets.reserve(static_cast<size_t>(p_.codePointerCount));
    for (int i = 0; i < p_.codePointerCount; ++i) offsets.push_back(t_.CodePointer(i).Offset());
    std::sort(offsets.begin(), offsets.end());
    for (int i = 0; i < p_.frameCount; ++i) {
      const int32_t v = t_.Frame(i).Field(frame_field::ActionPointer);
      if (v == 0 || std::binary_search(offsets.begin(), offsets.end(), static_cast<uint32_t>(v))) continue;
      Add(CheckRule::UnknownAction, TableId::Frame, i, frame_field::ActionPointer,
          At(TableId::Frame, i, frame_field::ActionPointer, v) + "no code pointer has this offset");
    }
  }

  void ThingRules() {
    using namespace thing_field;
    constexpr int32_t kShootableBit = 0x4;  // bit 2 of Bits 1
    for (int i = 0; i < Things(); ++i) {
      const auto r = t_.Thing(i);
      if (rules_.Has(CheckRule::MassZero) && (r.Field(Bits1) & kShootableBit) != 0 && r.Field(Mass) == 0)
        Add(CheckRule::MassZero, TableId::Thing, i, Mass, At(TableId::Thing, i, Mass, 0) + "the thing is shootable");
      const int32_t initial = r.Field(InitialFrame);
      if (rules_.Has(CheckRule::ZeroSpawn) && IsFrame(initial) &&
          t_.Frame(initial).Field(frame_field::Duration) == 0)
        Add(CheckRule::ZeroSpawn, TableId::Thing, i, InitialFrame,
            At(TableId::Thing, i, InitialFrame, initial) + "its Duration is 0");
    }
  }

  // The sprite's name as the section holds it: up to four characters;
  // nullopt for an offset outside the section (a bad reference).
  std::optional<std::string> SpriteText(int sprite) const {
    const int32_t o = t_.Sprite(sprite);
    if (o < 0 || o >= p_.textSectionSize) return std::nullopt;
    std::string name;
    for (int32_t i = o; i < p_.textSectionSize && name.size() < 4 && t_.Text()[i] != 0; ++i)
      name.push_back(static_cast<char>(t_.Text()[i]));
    return name;
  }

  void MissingSprites() {
    std::vector<std::optional<std::string>> names(static_cast<size_t>(std::max<int16_t>(p_.spriteCount, 0)));
    for (int s = 0; s < p_.spriteCount; ++s) names[static_cast<size_t>(s)] = SpriteText(s);
    for (int i = 0; i < p_.frameCount; ++i) {
      const auto r = t_.Frame(i);
      const int32_t sprite = r.Field(frame_field::SpriteNumber);
      // A frame whose sprite is a bad reference has no name to look for.
      if (sprite < 0 || sprite >= p_.spriteCount || !names[static_cast<size_t>(sprite)]) continue;
      const std::string& name = *names[static_cast<size_t>(sprite)];
      // The game takes the 15 bits below the bright bit as the letter's
      // place after A; a lump's name holds the letters A to ] (29 places).
      constexpr int32_t kLetterBits = kBrightBit - 1;
      constexpr int kLumpLetters = 29;
      const int32_t place = r.Field(frame_field::SpriteSubnumber) & kLetterBits;
      const char letter = static_cast<char>('A' + std::min<int32_t>(place, kLumpLetters));
      if (place < kLumpLetters && lumps_->Has(name, letter)) continue;
      const std::string shown = place < kLumpLetters ? std::string(1, letter) : "A+" + std::to_string(place);
      Add(CheckRule::MissingSprite, TableId::Frame, i, frame_field::SpriteNumber,
          At(TableId::Frame, i, frame_field::SpriteNumber, sprite) + name + " letter " + shown +
              " has no picture in " + lumps_->Where());
    }
  }

  // Against the untouched section: each of its strings must still end
  // before the next one starts, and no string may start in the middle of
  // one of its slots (bytes after a zero that are not what it holds there).
  // Behind a string that was set anew, such bytes may be the rest of a
  // longer text set before it (the editor and patches keep the slot's
  // bytes behind the terminator): no string of its own. Behind the game's
  // own string no Text entry of its own put them.
  void TextOverruns() {
    const int size = p_.textSectionSize;
    const uint8_t* game = untouched_->Text();
    const uint8_t* text = t_.Text();
    const std::vector<int> starts = StringStarts(game, size);
    for (size_t k = 0; k < starts.size(); ++k) {
      const int start = starts[k];
      const int end = k + 1 < starts.size() ? starts[k + 1] : size;
      const int length = TextStringLength(text, size, start);
      const std::string item = Item(TableId::Text, static_cast<int>(k)) + ", offset " + std::to_string(start) + ": ";
      if (start + length >= end) {
        const std::string into = k + 1 < starts.size() ? "run into string " + std::to_string(k + 1) + " at " +
                                                             std::to_string(end)
                                                       : "run past the end of the section";
        AddText(static_cast<int>(k), start, item + "its " + std::to_string(length) + " characters " + into);
        continue;
      }
      const bool set_anew = length != TextStringLength(game, size, start) ||
                            std::memcmp(text + start, game + start, static_cast<size_t>(length)) != 0;
      if (set_anew) continue;
      for (int o = start + length + 1; o < end; ++o) {
        if (text[o - 1] != 0 || text[o] == 0 || text[o] == game[o]) continue;
        AddText(static_cast<int>(k), o,
                Item(TableId::Text, static_cast<int>(k)) + ", offset " + std::to_string(o) +
                ": a string starts where heretic.exe has none");
        break;
      }
    }
  }

  const TableProfile& p_;
  const GameTables& t_;
  const GameTables* untouched_;
  const SpriteLumps* lumps_;
  RuleSet rules_;
  std::vector<Finding> found_;
};

auto Key(const Finding& f) {
  return std::make_tuple(static_cast<int>(f.table), f.record, f.field, static_cast<int>(f.rule));
}

}  // namespace

std::optional<CheckRule> RuleNamed(std::string_view name) {
  for (const CheckRuleInfo& r : kCheckRules)
    if (r.name == name) return r.rule;
  return std::nullopt;
}

RuleSet RulesWithout(std::string_view names, std::vector<std::string>* unknown) {
  RuleSet rules = RuleSet::All();
  constexpr std::string_view kSeparators = " \t,\r\n";
  for (size_t at = names.find_first_not_of(kSeparators); at != std::string_view::npos;
       at = names.find_first_not_of(kSeparators, at)) {
    const size_t end = std::min(names.find_first_of(kSeparators, at), names.size());
    const std::string_view name = names.substr(at, end - at);
    if (const auto rule = RuleNamed(name)) rules.Remove(*rule);
    else if (unknown != nullptr) unknown->emplace_back(name);
    at = end;
  }
  return rules;
}

std::string Finding::Line() const {
  const CheckRuleInfo& info = RuleInfo(rule);
  return std::string(info.severity == Severity::Error ? "error " : "warning ") + std::string(info.name) + ": " + text +
         (alsoInGame ? " (also in heretic.exe)." : ".");
}

SpriteLumps::SpriteLumps(std::span<const std::string> lump_names, std::string where) : where_(std::move(where)) {
  for (const std::string& n : lump_names) {
    // NAME, a letter, a rotation, and for a picture that serves two
    // rotations a second letter and rotation. A rotation is a digit, 0
    // (every direction) or 1 to 8; a lump of another kind (PLAYPAL) has no
    // digit there.
    auto rotation = [&n](size_t i) { return n.size() > i && n[i] >= '0' && n[i] <= '8'; };
    if (rotation(5)) keys_.push_back(n.substr(0, 5));
    if (rotation(5) && rotation(7)) keys_.push_back(n.substr(0, 4) + n[6]);
  }
  std::sort(keys_.begin(), keys_.end());
}

bool SpriteLumps::Has(std::string_view sprite, char letter) const {
  // A sprite name shorter than four characters would take a part of the
  // lump's letter for its own; no lump is found for it.
  if (sprite.size() != 4) return false;
  std::string key(sprite);
  key.push_back(letter);
  return std::binary_search(keys_.begin(), keys_.end(), key);
}

std::vector<Finding> CheckTables(const CheckInput& input) {
  std::vector<Finding> found =
      Checker(input.profile, input.tables, input.untouched, input.lumps, input.rules).Run();
  if (input.untouched != nullptr) {
    // The game's own findings, checked against itself (so no text overrun).
    std::vector<Finding> game = Checker(input.profile, *input.untouched, nullptr, input.lumps, input.rules).Run();
    auto order = [](const Finding& a, const Finding& b) {
      return std::tie(a.rule, a.table, a.record, a.field, a.text) < std::tie(b.rule, b.table, b.record, b.field, b.text);
    };
    std::sort(game.begin(), game.end(), order);
    for (Finding& f : found) f.alsoInGame = std::binary_search(game.begin(), game.end(), f, order);
  }
  std::stable_sort(found.begin(), found.end(), [](const Finding& a, const Finding& b) { return Key(a) < Key(b); });
  return found;
}

FindingCounts CountFindings(std::span<const Finding> findings) {
  FindingCounts c;
  for (const Finding& f : findings) {
    const bool error = f.severity() == Severity::Error;
    if (f.alsoInGame) ++(error ? c.gameErrors : c.gameWarnings);
    else ++(error ? c.errors : c.warnings);
  }
  return c;
}

std::string FindingsSummary(const FindingCounts& c) {
  auto count = [](int n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); };
  std::string s = count(c.errors, "error") + ", " + count(c.warnings, "warning");
  const int game = c.gameErrors + c.gameWarnings;
  if (game > 0) s += "; " + std::to_string(game) + " more also in heretic.exe";
  return s + ".";
}

}  // namespace qav
