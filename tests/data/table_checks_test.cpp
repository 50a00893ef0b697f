// SPDX-License-Identifier: GPL-2.0-or-later
// The table checks' own edge cases, on zeroed tables (a frame 0 that goes
// nowhere, every reference 0): loops met from a chain into them, long
// loops, picture lumps that serve two letters, and the names of the rules.
#include <gtest/gtest.h>

#include "bench.h"
#include "data/table_checks.h"

namespace qav::test {
namespace {

std::vector<std::string> Texts(const std::vector<Finding>& findings) {
  std::vector<std::string> texts;
  for (const Finding& f : findings) texts.push_back(f.Line());
  return texts;
}

TEST(TableChecks, LoopsAreFoundOnceWhereverTheirChainsStart) {
  Bench b;
  ASSERT_TRUE(b.AllocateTables());
  GameTables& t = b.game.tables;
  // 10 leads into the loop 11 12 13; 20 leads into it too; 100..111 loop.
  auto link = [&t](int from, int to) { t.Frame(from).SetField(frame_field::NextFrame, to); };
  link(10, 11), link(11, 12), link(12, 13), link(13, 11), link(20, 12);
  for (int f = 100; f < 112; ++f) link(f, f == 111 ? 100 : f + 1);
  // A loop with one frame that lasts is no zero loop.
  link(30, 31), link(31, 30);
  t.Frame(31).SetField(frame_field::Duration, 1);
  const std::vector<Finding> found =
      CheckTables({.profile = b.game.Profile(), .tables = t, .rules = RulesWithout("zero-spawn")});
  EXPECT_EQ(Texts(found),
            (std::vector<std::string>{
                "error zero-loop: Frame 13, Next frame 11: frames 11, 12, 13 loop with Duration 0.",
                "error zero-loop: Frame 111, Next frame 100: frames 100, 101, 102, 103, 104, 105, 106, 107 and 4 "
                "more loop with Duration 0."}));
  // The finding's place: the frame closing the loop, its Next frame.
  EXPECT_EQ(found[0].table, TableId::Frame);
  EXPECT_EQ(found[0].record, 13);
  EXPECT_EQ(found[0].field, frame_field::NextFrame);
  EXPECT_FALSE(found[0].alsoInGame) << "no untouched tables were given";
}

TEST(TableChecks, PictureLumpsByNameAndLetter) {
  const std::vector<std::string> names = {"PAIRA2C8", "VIALB0", "PLAYPAL", "AB", "TROOA1", "SHRTA"};
  const SpriteLumps lumps(names);
  EXPECT_TRUE(lumps.Has("PAIR", 'A'));
  EXPECT_TRUE(lumps.Has("PAIR", 'C')) << "the second letter of a mirrored pair";
  EXPECT_FALSE(lumps.Has("PAIR", 'B'));
  EXPECT_TRUE(lumps.Has("VIAL", 'B'));
  EXPECT_TRUE(lumps.Has("TROO", 'A'));
  EXPECT_FALSE(lumps.Has("PLAY", 'P')) << "a name with no rotation is no picture";
  EXPECT_FALSE(lumps.Has("SHRT", 'A'));
  EXPECT_FALSE(lumps.Has("VIA", 'L')) << "a sprite name shorter than four characters";
}

TEST(TableChecks, RulesAreTurnedOffByName) {
  std::vector<std::string> unknown;
  const RuleSet rules = RulesWithout(" zero-spawn,bogus\tmass-zero ,", &unknown);
  EXPECT_EQ(unknown, std::vector<std::string>{"bogus"});
  EXPECT_FALSE(rules.Has(CheckRule::ZeroSpawn));
  EXPECT_FALSE(rules.Has(CheckRule::MassZero));
  for (CheckRule r : {CheckRule::BadReference, CheckRule::ZeroLoop, CheckRule::UnknownAction,
                      CheckRule::MissingSprite, CheckRule::TextOverrun})
    EXPECT_TRUE(rules.Has(r)) << RuleInfo(r).name;
  for (const CheckRuleInfo& r : kCheckRules) EXPECT_EQ(RuleNamed(r.name), r.rule);
  EXPECT_EQ(RuleNamed("Zero-Spawn"), std::nullopt) << "names are written as listed";
}

}  // namespace
}  // namespace qav::test
