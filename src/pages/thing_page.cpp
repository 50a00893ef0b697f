// SPDX-License-Identifier: GPL-2.0-or-later
// The Thing page: every field of one thing record, with the names of the
// sounds and frames it refers to and one Bits word as 32 check boxes.
#include <array>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/name_lookup.h"
#include "pages/page_helpers.h"
#include "pages/pages.h"
#include "ui/screen.h"

namespace qav {

namespace {

struct FlagNames {
  const char* bits1;
  const char* bits2;
};

constexpr FlagNames kFlagNames[32] = {
    {"Gettable Thing", "Subject to Inertia"},
    {"Obstacle", "Blown by Wind"},
    {"Shootable Thing", "Bounces"},
    {"Total Invisibility", "Goes Through Invis."},
    {"'Automatics'", "Pushable Up Cliffs"},
    {"Semi-Deaf", "Walks IN Liquids"},
    {"In Pain", "Starts on Floor"},
    {"Unknown", "Does Not Teleport"},
    {"Hangs from Ceiling", "Dragon Claw Spikes (?)"},
    {"No Gravity", "Pushable"},
    {"Travels Up Cliffs", "Only Hits Monsters"},
    {"Can pick up items", "Unknown"},
    {"No Clipping", "Unknown"},
    {"Unknown", "Particles (?)"},
    {"Floating", "Unknown"},
    {"Semi-No Clipping", "Varying Damage"},
    {"Projectiles", "Causes Burning Death"},
    {"Disappearing Item", "Does Not Push Things"},
    {"Partial Invisibility", "Telefrags"},
    {"Puffs (vs. bleeds)", "Bobbing"},
    {"Sliding Helpless", "Unknown"},
    {"Unknown", "Unknown"},
    {"Counts for Kills", "Unknown"},
    {"Counts for Items", "Unknown"},
    {"Running", "Unknown"},
    {"Not in Deathmatch", "Unknown"},
    {"Color 1 (yel./blue)", "Unknown"},
    {"Color 2 (red/blue)", "Unknown"},
    {"Unused", "Unknown"},
    {"Unused", "Unknown"},
    {"Unused", "Unknown"},
    {"Unused", "Unknown"},
};

// A run of fields shown one a row from `firstRow`, with the same cells on
// every row; each run is one of the cursor's groups.
struct FieldRun {
  uint8_t firstRow;
  Columns click, bar, name;
  ItemKind refersTo;
};
// The label starts the click cells and the value starts the cursor bar.
constexpr FieldRun kNumbersRun = {13, {6, 31}, {21, 31}, {}, ItemKind::Nothing};
constexpr FieldRun kSoundsRun = {5, {41, 63}, {54, 64}, {65, 75}, ItemKind::Sound};
constexpr FieldRun kFramesRun = {16, {38, 67}, {57, 67}, {68, 75}, ItemKind::Frame};
// A flag's bit number starts the click cells and its "[ ]" is the bar.
constexpr FieldRun kLowBitsRun = {30, {12, 38}, {15, 17}, {}, ItemKind::Nothing};
constexpr FieldRun kHighBitsRun = {30, {42, 68}, {45, 47}, {}, ItemKind::Nothing};

// The record fields of the numbers, sounds and frames boxes, each labelled
// with the field's own name.
constexpr int8_t kNumberFields[] = {
    thing_field::IdNumber, thing_field::HitPoints,     thing_field::Speed,      thing_field::Width,
    thing_field::Height,   thing_field::MissileDamage, thing_field::ReactionTime, thing_field::PainChance,
    thing_field::Mass,     thing_field::Bits1,         thing_field::Bits2,
};
constexpr int8_t kSoundReferenceFields[] = {
    thing_field::AlertSound, thing_field::AttackSound, thing_field::PainSound, thing_field::DeathSound,
    thing_field::ActionSound,
};
constexpr int8_t kFrameReferenceFields[] = {
    thing_field::InitialFrame,  thing_field::FirstMovingFrame, thing_field::InjuryFrame,
    thing_field::CloseAttackFrame, thing_field::FarAttackFrame, thing_field::DeathFrame,
    thing_field::ExplodingFrame, thing_field::BurningFrame,
};
constexpr size_t kWholeFieldCount =
    std::size(kNumberFields) + std::size(kSoundReferenceFields) + std::size(kFrameReferenceFields);

// The 56 fields in their groups: numbers, sounds, frames, then the 32 flag
// boxes of the Bits word in view (declared as Bits 1; see FlagInView).
struct ThingLayout {
  std::array<FieldDeclaration, kWholeFieldCount + 32> fields{};
  std::array<FieldGroup, 5> groups{};
  size_t fieldCount = 0, groupCount = 0;

  constexpr void Group(const FieldRun& run, std::span<const int8_t> record_fields) {
    StartGroup();
    for (const int8_t k : record_fields) Add(run, kThingFields[static_cast<size_t>(k)].name, k, -1);
  }
  constexpr void FlagGroup(const FieldRun& run, int first_bit) {
    StartGroup();
    for (int b = first_bit; b < first_bit + 16; ++b) Add(run, kFlagNames[b].bits1, thing_field::Bits1, b);
  }
  constexpr void StartGroup() {
    groups[groupCount++] = {static_cast<uint8_t>(fieldCount + 1), static_cast<uint8_t>(fieldCount)};
  }
  constexpr void Add(const FieldRun& run, std::string_view label, int8_t record_field, int bit) {
    FieldGroup& group = groups[groupCount - 1];
    const int row = run.firstRow + static_cast<int>(fieldCount) - (group.firstField - 1);
    fields[fieldCount++] = {.label = label,
                            .recordField = record_field,
                            .bit = static_cast<int8_t>(bit),
                            .row = static_cast<uint8_t>(row),
                            .click = run.click,
                            .bar = run.bar,
                            .name = run.name,
                            .refersTo = run.refersTo};
    group.lastField = static_cast<uint8_t>(fieldCount);
  }
};

constexpr ThingLayout MakeThingLayout() {
  ThingLayout t;
  t.Group(kNumbersRun, kNumberFields);
  t.Group(kSoundsRun, kSoundReferenceFields);
  t.Group(kFramesRun, kFrameReferenceFields);
  t.FlagGroup(kLowBitsRun, 0);
  t.FlagGroup(kHighBitsRun, 16);
  return t;
}
constexpr ThingLayout kLayout = MakeThingLayout();
static_assert(kLayout.fieldCount == kLayout.fields.size() && kLayout.groupCount == kLayout.groups.size());

constexpr std::array<uint8_t, kWholeFieldCount> kFieldOrder = [] {
  std::array<uint8_t, kWholeFieldCount> order{};
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint8_t>(kLayout.fields[i].recordField);
  return order;
}();

constexpr int kNumbersGroup = 0, kSoundsGroup = 1, kFramesGroup = 2;

// The thing's name, on the header box's second row: a click on it opens the
// thing picker.
constexpr ItemNameCells kThingNameCells = {6, {5, 35}};

// The record field that holds the Bits word the flag boxes show.
int BitsFieldInView(const PageContext& pages) {
  return pages.showBits2 == 0 ? thing_field::Bits1 : thing_field::Bits2;
}

// In the Bits 2 view a flag box is that bit of Bits 2, under its Bits 2 name.
FieldDeclaration FlagInView(const PageContext& pages, FieldDeclaration field) {
  if (field.bit >= 0 && pages.showBits2 != 0) {
    field.recordField = thing_field::Bits2;
    field.label = kFlagNames[field.bit].bits2;
  }
  return field;
}

FieldDeclaration Shown(const PageContext& pages, int field) {
  return FlagInView(pages, kLayout.fields[static_cast<size_t>(field - 1)]);
}

// The fields of cursor group g, as shown now.
template <typename Visit>
void ForEachFieldOf(const PageContext& pages, int g, Visit visit) {
  const FieldGroup& group = kLayout.groups[static_cast<size_t>(g)];
  for (int f = group.firstField; f <= group.lastField; ++f) visit(Shown(pages, f));
}

// A box of fields that hold sound or frame numbers: each row shows the
// number and, in brackets, the name it refers to.
struct ReferenceBox {
  int left, top, right, bottom;
  int group;
  int openColumn, closeColumn;  // "[" and "]"; the name follows "["
  const char* nameFormat;
  LookedUpName (*lookUp)(const GameContext&, int16_t);
};
constexpr ReferenceBox kSoundsBox = {39, 3, 77, 11, kSoundsGroup, 66, 75, "%-8s", SoundName};
constexpr ReferenceBox kFramesBox = {36, 14, 77, 25, kFramesGroup, 69, 75, "%-5s", FrameName};

void PaintReferenceBox(PageContext& pages, const ThingRecord& thing, bool full, const ReferenceBox& box) {
  if (full) {
    DrawBox(pages, static_cast<int16_t>(BoxStyle::Double), kPageAttr, box.left, box.top, box.right,
            box.bottom);
  }
  ForEachFieldOf(pages, box.group, [&](const FieldDeclaration& f) {
    const int32_t number = thing.Field(f.recordField);
    SetTextAttribute(pages, kPageAttr);
    if (full) {
      PrintAt(pages, f.click.first, f.row, std::string(f.label).c_str());
      PrintAt(pages, box.openColumn, f.row, "[");
      PrintAt(pages, box.closeColumn, f.row, "]");
    }
    PrintfAt(pages, f.bar.first, f.row, "%-11ld", static_cast<long>(number));
    PrintLookedUpName(pages, box.openColumn + 1, f.row, box.nameFormat,
                      box.lookUp(pages, static_cast<int16_t>(number)));
  });
}

void PaintThingPage(PageContext& pages) {
  const bool full = pages.redrawLevel == 3;
  const int current = pages.View(EditorKind::Thing).current;
  const ThingRecord thing = pages.tables.Thing(current);
  SetTextAttribute(pages, kPageAttr);

  // Numbers box.
  if (full) DrawBox(pages, static_cast<int16_t>(BoxStyle::Double), kPageAttr, 3, 11, 33, 25);
  ForEachFieldOf(pages, kNumbersGroup, [&](const FieldDeclaration& f) {
    SetTextAttribute(pages, kPageAttr);
    if (full) PrintAt(pages, f.click.first, f.row, std::string(f.label).c_str());
    int32_t value = thing.Field(f.recordField);
    if (ThingFieldScaled(pages, current, f.recordField)) value = FixedToWhole(value);
    PrintfAt(pages, f.bar.first, f.row, "%-11ld", static_cast<long>(value));
  });

  PaintReferenceBox(pages, thing, full, kSoundsBox);
  PaintReferenceBox(pages, thing, full, kFramesBox);

  // Bits box: bits 0..15 on the left, 16..31 on the right. The bit number
  // starts a row, the flag's name follows its "[ ]" after a blank.
  const uint32_t bits = static_cast<uint32_t>(thing.Field(BitsFieldInView(pages)));
  if (full) DrawBox(pages, static_cast<int16_t>(BoxStyle::Double), kPageAttr, 10, 28, 70, 47);
  for (int g = kFramesGroup + 1; g < static_cast<int>(kLayout.groups.size()); ++g) {
    ForEachFieldOf(pages, g, [&](const FieldDeclaration& f) {
      SetTextAttribute(pages, kPageAttr);
      if (full) {
        PrintfAt(pages, f.click.first, f.row, "%2d", f.bit);
        PrintAt(pages, f.bar.last + 2, f.row, std::string(f.label).c_str());
      }
      // "[ ]" first, so a check mark that is no longer set disappears.
      PrintAt(pages, f.bar.first, f.row, "[ ]");
      if ((bits >> f.bit) & 1) PrintAt(pages, f.bar.first + 1, f.row, "X");
    });
  }

  // Header box.
  SetTextAttribute(pages, kPageAttr);
  if (full) {
    DrawBox(pages, static_cast<int16_t>(BoxStyle::Double), kPageAttr, 3, 3, 36, 8);
    PrintAt(pages, 5, kThingNameCells.row - 1, "Thing Number:");
    PrintAt(pages, 5, kThingNameCells.row, "Thing Name:");
  }
  PrintfAt(pages, 19, kThingNameCells.row - 1, "%-5d", current + 1);
  const auto names = pages.Profile().thingNames;
  const char* name = static_cast<size_t>(current) < names.size() ? names[static_cast<size_t>(current)].data() : "";
  PrintfAt(pages, 17, kThingNameCells.row, "%-19s", name);

  // The arrows stand on the right frame lines of the sounds and frames boxes.
  const auto& arrows = kThingPage.arrows;
  PrintAt(pages, arrows[0].column, arrows[0].row, "\x1E");
  PrintAt(pages, arrows[1].column, arrows[1].row, "\x1F");
}

// Width, Height and a projectile's Speed are typed in whole units.
int32_t TypedValue(const PageContext& pages, int item, const FieldDeclaration& field, int32_t typed) {
  return ThingFieldScaled(pages, item, field.recordField) ? WholeToFixed(typed) : typed;
}

}  // namespace

constinit const PageDeclaration kThingPage = {
    .noun = "Thing",
    .items = ItemKind::Thing,
    .table = TableId::Thing,
    .firstNumber = 1,
    .arrows = {{{77, 5}, {77, 23}}},  // on the sounds box and the frames box
    .paint = PaintThingPage,
    .fields = kLayout.fields,
    .groups = kLayout.groups,
    .itemName = kThingNameCells,
    .typedValue = TypedValue,
    .inView = FlagInView,
    .searchName = ThingSearchName,
};

constinit const std::span<const FieldGroup> ThingSections = kLayout.groups;
constinit const std::span<const uint8_t> ThingFieldOrder = kFieldOrder;

int32_t ThingPageFieldValue(PageContext& pages, int field) {
  if (field < 1 || field > static_cast<int>(ThingFieldOrder.size())) return 0;
  const int current = pages.View(EditorKind::Thing).current;
  return pages.tables.Thing(current).Field(ThingFieldOrder[static_cast<size_t>(field - 1)]);
}

}  // namespace qav
