// The Thing page: every field of one thing record, with the names of the
// sounds and frames it refers to and one Bits word as 32 check boxes.
#include <string>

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

constexpr int kFirstFlagField = 25;
constexpr int kLastField = 56;

// The record field that holds the Bits word the flag boxes show.
int BitsFieldInView(const PageContext& pages) {
  return pages.showBits2 == 0 ? thing_field::Bits1 : thing_field::Bits2;
}

const char* FieldLabel(int order_index) {
  return kThingFieldNames[ThingFieldOrder[static_cast<size_t>(order_index)]].data();
}

// A box of fields that hold sound or frame numbers: each row shows the
// number and, in brackets, the name it refers to.
struct ReferenceBox {
  int left, top, right, bottom;
  int firstOrderIndex, count;  // ThingFieldOrder entries shown, one a row
  int labelColumn, numberColumn, openColumn;  // the name follows "[", "]" stands in column 75
  const char* nameFormat;
  std::string (*lookUp)(const GameContext&, int16_t);
};
// Sounds box: fields 12..16; frames box: fields 17..24.
constexpr ReferenceBox kSoundsBox = {39, 3, 77, 11, 11, 5, 41, 54, 66, "%-8s", SoundName};
constexpr ReferenceBox kFramesBox = {36, 14, 77, 25, 16, 8, 38, 57, 69, "%-5s", FrameName};

void PaintReferenceBox(PageContext& pages, const ThingRecord& thing, bool full, const ReferenceBox& box) {
  if (full) {
    DrawBox(pages, static_cast<int16_t>(BoxStyle::Double), kPageAttr, box.left, box.top, box.right,
            box.bottom);
  }
  for (int i = 0; i < box.count; ++i) {
    const int y = box.top + 2 + i;
    const int order_index = box.firstOrderIndex + i;
    const int32_t number = thing.Field(ThingFieldOrder[static_cast<size_t>(order_index)]);
    SetTextAttribute(pages, kPageAttr);
    if (full) {
      PrintAt(pages, box.labelColumn, y, FieldLabel(order_index));
      PrintAt(pages, box.openColumn, y, "[");
      PrintAt(pages, 75, y, "]");
    }
    PrintfAt(pages, box.numberColumn, y, "%-11ld", static_cast<long>(number));
    PrintLookedUpName(pages, box.openColumn + 1, y, box.nameFormat,
                      box.lookUp(pages, static_cast<int16_t>(number)));
  }
}

}  // namespace

int32_t ThingPageFieldValue(PageContext& pages, int field) {
  if (field < 1 || field > static_cast<int>(ThingFieldOrder.size())) return 0;
  const int current = pages.View(EditorKind::Thing).current;
  return pages.tables.Thing(current).Field(ThingFieldOrder[static_cast<size_t>(field - 1)]);
}

void PaintThingPage(PageContext& pages) {
  const bool full = pages.redrawLevel == 3;
  const int current = pages.View(EditorKind::Thing).current;
  const ThingRecord thing = pages.tables.Thing(current);
  SetTextAttribute(pages, kPageAttr);

  // Numbers box: fields 1..11.
  if (full) DrawBox(pages, static_cast<int16_t>(BoxStyle::Double), kPageAttr, 3, 11, 33, 25);
  for (int i = 0; i <= 10; ++i) {
    const int y = 13 + i;
    const int k = ThingFieldOrder[static_cast<size_t>(i)];
    SetTextAttribute(pages, kPageAttr);
    if (full) PrintAt(pages, 6, y, FieldLabel(i));
    int32_t value = thing.Field(k);
    if (ThingFieldScaled(pages, current, k)) value = FixedToWhole(value);
    PrintfAt(pages, 21, y, "%-11ld", static_cast<long>(value));
  }

  PaintReferenceBox(pages, thing, full, kSoundsBox);
  PaintReferenceBox(pages, thing, full, kFramesBox);

  // Bits box: bits 0..15 on the left, 16..31 on the right, rows 30..45.
  const uint32_t bits = static_cast<uint32_t>(thing.Field(BitsFieldInView(pages)));
  if (full) DrawBox(pages, static_cast<int16_t>(BoxStyle::Double), kPageAttr, 10, 28, 70, 47);
  for (int b = 0; b < 32; ++b) {
    const int y = 30 + (b & 15);
    const int column = b < 16 ? 12 : 42;
    SetTextAttribute(pages, kPageAttr);
    if (full) {
      PrintfAt(pages, column, y, "%2d", b);
      const FlagNames& names = kFlagNames[b];
      PrintAt(pages, column + 7, y, pages.showBits2 == 0 ? names.bits1 : names.bits2);
    }
    // "[ ]" first, so a check mark that is no longer set disappears.
    PrintAt(pages, column + 3, y, "[ ]");
    if ((bits >> b) & 1) PrintAt(pages, column + 4, y, "X");
  }

  // Header box.
  SetTextAttribute(pages, kPageAttr);
  if (full) {
    DrawBox(pages, static_cast<int16_t>(BoxStyle::Double), kPageAttr, 3, 3, 36, 8);
    PrintAt(pages, 5, 5, "Thing Number:");
    PrintAt(pages, 5, 6, "Thing Name:");
  }
  PrintfAt(pages, 19, 5, "%-5d", current + 1);
  const char* name = static_cast<size_t>(current) < kThingNames.size()
                         ? kThingNames[static_cast<size_t>(current)].data()
                         : "";
  PrintfAt(pages, 17, 6, "%-19s", name);

  // The arrows stand on the right frame lines of the sounds and frames boxes.
  const auto& arrows = ScrollArrows[PageIndex(EditorKind::Thing)];
  PrintAt(pages, arrows[0].column, arrows[0].row, "\x1E");
  PrintAt(pages, arrows[1].column, arrows[1].row, "\x1F");
}

int16_t EditThingField(PageContext& pages) {
  const PageView& v = pages.View(EditorKind::Thing);
  const int f = v.field;
  if (f < 1 || f > kLastField) return -1;
  ThingRecord thing = pages.tables.Thing(v.current);

  if (f >= kFirstFlagField) {
    // A check box: flip its bit at once, no prompt.
    const int k = BitsFieldInView(pages);
    const uint32_t flipped = static_cast<uint32_t>(thing.Field(k)) ^ (1u << (f - kFirstFlagField));
    thing.SetField(k, static_cast<int32_t>(flipped));
    return 0;
  }

  const int k = ThingFieldOrder[static_cast<size_t>(f - 1)];
  int32_t value = 0;
  if (!AskNumber(pages, std::string(kThingFieldNames[static_cast<size_t>(k)]), &value)) return -1;
  if (ThingFieldScaled(pages, v.current, k)) value = WholeToFixed(value);
  thing.SetField(k, value);
  return 0;
}

}  // namespace qav
