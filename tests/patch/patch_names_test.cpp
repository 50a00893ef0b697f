// SPDX-License-Identifier: GPL-2.0-or-later
// The names of a patch's lines: looked up with a guess (the name after the
// last one, as the writer orders them) they mean what the hash alone finds,
// whatever the guess, and a name never matches in another table's blocks.
#include "patch/patch_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qav {
namespace {

TEST(PatchNames, AGuessNeverChangesWhatANameMeans) {
  // Every match there is, each tried as the guess for every name of every
  // table, in the catalogue's spelling, in capitals and misspelt.
  std::vector<const NameMatch*> guesses{&LookUpBlockWord("")};
  for (const TableSpec& table : kTableCatalogue) {
    guesses.push_back(&LookUpBlockWord(table.name));
    for (const FieldSpec& field : table.fields)
      guesses.push_back(&LookUpAssignment(static_cast<TableId>(&table - kTableCatalogue.data()), field.name));
  }
  for (size_t t = 0; t < kTableCatalogue.size(); ++t) {
    const auto id = static_cast<TableId>(t);
    std::vector<std::string> names{"Heretic version", "Patch format", "Nonesuch", "", "Hit points x"};
    for (const TableSpec& other : kTableCatalogue)
      for (const FieldSpec& field : other.fields) {
        names.emplace_back(field.name);
        std::string upper(field.name);
        for (char& c : upper) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        names.push_back(upper);
        names.push_back(std::string(field.name) + "s");
      }
    for (const std::string& name : names) {
      const NameMatch& plain = LookUpAssignment(id, name);
      for (const NameMatch* guess : guesses)
        ASSERT_EQ(&LookUpAssignment(id, name, *guess), &plain) << kTableCatalogue[t].name << ": \"" << name << "\"";
    }
  }
  // The guess right after the Thing block's "Hit points" is the next field,
  // found as itself; in a Frame block the same name means nothing.
  const NameMatch& hit_points = LookUpAssignment(TableId::Thing, "Hit points");
  ASSERT_EQ(hit_points.what, PatchName::Field);
  const FieldSpec* next = hit_points.field + 1;
  EXPECT_EQ(LookUpAssignment(TableId::Thing, next->name, hit_points).field, next);
  EXPECT_EQ(LookUpAssignment(TableId::Frame, next->name, hit_points).what, PatchName::None);
}

}  // namespace
}  // namespace qav
