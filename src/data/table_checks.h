// SPDX-License-Identifier: GPL-2.0-or-later
// Checks of the tables for values the game stops, hangs or crashes on: a
// reference that names no item, a loop of frames that all last no time, an
// action that is no code pointer, a shootable thing without mass, and so on.
// Each rule has a short name, a severity and a line of text a finding. Pure
// functions of the tables (and of the WAD's lump names, for the pictures);
// -check and the editor's k list show what they find.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables.h"

namespace qav {

enum class Severity : uint8_t { Error, Warning };

enum class CheckRule : uint8_t {
  BadReference,
  ZeroLoop,
  UnknownAction,
  MassZero,
  ZeroSpawn,
  MissingSprite,
  TextOverrun,
};

struct CheckRuleInfo {
  CheckRule rule;
  std::string_view name;  // as -check prints it and qav.ini's nocheck names it
  Severity severity;
  std::string_view help;  // a few words, for the Help screen
};

inline constexpr std::array<CheckRuleInfo, 7> kCheckRules = {{
    {CheckRule::BadReference, "bad-reference", Severity::Error, "a reference that names no item"},
    {CheckRule::ZeroLoop, "zero-loop", Severity::Error, "frames that loop, all Duration 0"},
    {CheckRule::UnknownAction, "unknown-action", Severity::Error, "an Action that no code pointer has"},
    {CheckRule::MassZero, "mass-zero", Severity::Error, "a shootable thing with Mass 0"},
    {CheckRule::ZeroSpawn, "zero-spawn", Severity::Warning, "an Initial frame with Duration 0"},
    {CheckRule::MissingSprite, "missing-sprite", Severity::Warning, "a frame with no picture in the WAD"},
    {CheckRule::TextOverrun, "text-overrun", Severity::Error, "a string past its place in the exe"},
}};
// The Help screen's line of a rule has room for this much help.
constexpr size_t kRuleHelpMax = 34;
static_assert([] {
  for (const CheckRuleInfo& r : kCheckRules)
    if (r.help.size() > kRuleHelpMax) return false;
  return true;
}(), "a rule's help is longer than the Help screen has room for");

constexpr const CheckRuleInfo& RuleInfo(CheckRule rule) { return kCheckRules[static_cast<size_t>(rule)]; }
// The rule of that name; nullopt for none.
std::optional<CheckRule> RuleNamed(std::string_view name);

// The rules to run, one bit a rule.
class RuleSet {
 public:
  static RuleSet All() { return RuleSet((1u << kCheckRules.size()) - 1); }
  bool Has(CheckRule r) const { return (bits_ & Bit(r)) != 0; }
  void Remove(CheckRule r) { bits_ &= ~Bit(r); }

 private:
  explicit RuleSet(uint32_t bits) : bits_(bits) {}
  static uint32_t Bit(CheckRule r) { return 1u << static_cast<unsigned>(r); }
  uint32_t bits_;
};

// The rules turned off by a list of names (qav.ini's nocheck: names
// separated by blanks, tabs or commas). A name that is no rule's goes into
// `unknown`.
RuleSet RulesWithout(std::string_view names, std::vector<std::string>* unknown = nullptr);

constexpr int kNoField = -1;

struct Finding {
  CheckRule rule;
  TableId table;
  // The record's index in its table; for the text section the index of the
  // string (in the untouched executable's order of strings).
  int record;
  // The record field (index in the table's field list), kNoField for none.
  int field;
  // For the text section: the offset the finding is at (the page that
  // shows the section finds its string by it); -1 for the other tables.
  int offset = -1;
  // "Thing 12, Initial frame 1300: no such frame" (no final stop).
  std::string text;
  // The untouched executable has the same finding: the game's own value.
  bool alsoInGame = false;

  Severity severity() const { return RuleInfo(rule).severity; }
  // "error bad-reference: Thing 12, Initial frame 1300: no such frame."
  std::string Line() const;
};

// The picture lumps of the WAD(s), by sprite name and frame letter: a lump
// "VIALA0" gives VIAL's letter A, "PAIRA2C8" A and C.
class SpriteLumps {
 public:
  // `where` names the WADs in the findings' text.
  explicit SpriteLumps(std::span<const std::string> lump_names, std::string where = "heretic.wad");
  bool Has(std::string_view sprite, char letter) const;
  const std::string& Where() const { return where_; }

 private:
  std::string where_;
  std::vector<std::string> keys_;  // sorted: four name bytes and the letter
};

struct CheckInput {
  const TableProfile& profile;
  const GameTables& tables;
  // The untouched executable's tables: findings it has too are marked, and
  // the text section is checked against its strings. Null: neither.
  const GameTables* untouched = nullptr;
  // Null: no WAD was read, missing-sprite is not checked.
  const SpriteLumps* lumps = nullptr;
  RuleSet rules = RuleSet::All();
};

// Every finding, sorted by table (catalogue order), record, field and rule.
std::vector<Finding> CheckTables(const CheckInput& input);

struct FindingCounts {
  int errors = 0, warnings = 0;              // the tables' own
  int gameErrors = 0, gameWarnings = 0;      // also in the untouched executable
};
FindingCounts CountFindings(std::span<const Finding> findings);
// "2 errors, 1 warning." and, when some are the game's own, how many.
std::string FindingsSummary(const FindingCounts& counts);

}  // namespace qav
