// SPDX-License-Identifier: GPL-2.0-or-later
// The catalogue of the game tables compiled into Heretic's executable, one
// version profile for each version the editor knows: where each table lies,
// how many records it has, how a record is laid out, and the in-memory
// copies. Records stay byte for byte as in the executable;
// fields are read and written through the typed accessors below.
//
// This file is the one place that knows the tables. Table I/O, the patch
// writer and reader, qav.ini's offset keys and the demo generator loop over
// kTableCatalogue; a new table is its TableProfile entries (in every
// version's profile), a GameTables block (and kBlockCount), a TableId, its
// field list and a catalogue line; a new record field a line in its
// record's field list; a new game version one more entry in kVersionProfiles.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/bytes.h"
#include "platform/far_heap.h"

namespace qav {

// ---------------------------------------------------------------------------
// Record layouts

// How a field's bytes hold its value. Number fields narrower than 32 bits
// are widened by their signedness; a text field is characters, ended by a
// zero when shorter than the field.
enum class FieldKind : uint8_t { Signed, Unsigned, Text };

// One field of a record kind.
struct FieldSpec {
  std::string_view name;  // as the patch file and the pages' prompts spell it
  uint8_t offset;         // byte offset in the record
  uint8_t width;          // bytes: 1, 2 or 4 for numbers
  FieldKind kind;
  // Which of the table's blocks holds the field: the ammunition table's two
  // arrays make one record of two fields, the second in the second block.
  uint8_t block = 0;
};

constexpr FieldSpec S32(std::string_view name, uint8_t offset) { return {name, offset, 4, FieldKind::Signed}; }

inline constexpr std::array<FieldSpec, 24> kThingFields = {{
    S32("ID #", 0),           S32("Initial frame", 4),       S32("Hit points", 8),
    S32("First moving frame", 12), S32("Alert sound", 16),   S32("Reaction time", 20),
    S32("Attack sound", 24),  S32("Injury frame", 28),       S32("Pain chance", 32),
    S32("Pain sound", 36),    S32("Close attack frame", 40), S32("Far attack frame", 44),
    S32("Burning frame", 48), S32("Death frame", 52),        S32("Exploding frame", 56),
    S32("Death sound", 60),   S32("Speed", 64),              S32("Width", 68),
    S32("Height", 72),        S32("Mass", 76),               S32("Missile damage", 80),
    S32("Action sound", 84),  S32("Bits 1", 88),             S32("Bits 2", 92),
}};

inline constexpr std::array<FieldSpec, 7> kSoundFields = {{
    {"Name", 0, 8, FieldKind::Text},
    S32("Special", 8),
    S32("Value", 12),
    S32("Unknown 1", 16),
    S32("Unknown 2", 20),
    {"Unknown 3", 24, 2, FieldKind::Signed},
    S32("One/Two", 26),  // not 4-byte aligned
}};

inline constexpr std::array<FieldSpec, 7> kFrameFields = {{
    S32("Sprite number", 0), S32("Sprite subnumber", 4), S32("Duration", 8), S32("Action pointer", 12),
    S32("Next frame", 16),   S32("Unknown 1", 20),       S32("Unknown 2", 24),
}};

// A sprite entry: the offset of the sprite's name in the text section.
inline constexpr std::array<FieldSpec, 1> kSpriteFields = {{S32("Offset", 0)}};

// Ammunition type i: element i of the maximum array and of the per-item
// array behind it.
inline constexpr std::array<FieldSpec, 2> kAmmoFields = {{
    {"Max ammo", 0, 4, FieldKind::Signed, 0},
    {"Per ammo", 0, 4, FieldKind::Signed, 1},
}};

inline constexpr std::array<FieldSpec, 7> kWeaponFields = {{
    S32("Ammo type", 0),      S32("Deselect frame", 4), S32("Select frame", 8), S32("Bobbing frame", 12),
    S32("Shooting frame", 16), S32("Firing frame", 20), S32("Unknown frame", 24),
}};

// The offset is a code pointer value, shown unsigned by the pages; the patch
// file writes it, like every 32-bit field, as a signed number.
inline constexpr std::array<FieldSpec, 6> kCodePointerFields = {{
    {"Offset", 0, 4, FieldKind::Unsigned},
    {"Unknown 1", 4, 1, FieldKind::Unsigned},
    {"Unknown 2", 5, 1, FieldKind::Unsigned},
    {"Unknown 3", 6, 1, FieldKind::Unsigned},
    {"Unknown 4", 7, 1, FieldKind::Unsigned},
    {"Unknown 5", 8, 1, FieldKind::Unsigned},
}};

// Heretic v1.3's sound record: the priority ("Value") is 16 bits at 12 and
// the 32-bit word at 14 (0 in v1.0's file, -1 in v1.3's) is a field of its
// own; the fields after it follow on, so every byte of the record is one
// field's. The names are v1.0's, so patch lines keep them.
inline constexpr std::array<FieldSpec, 7> kSoundFieldsV13 = {{
    {"Name", 0, 8, FieldKind::Text},
    S32("Special", 8),
    {"Value", 12, 2, FieldKind::Signed},
    S32("Unknown 1", 14),
    S32("Unknown 2", 18),
    S32("Unknown 3", 22),
    S32("One/Two", 26),
}};

// Name lists, indexed as the program indexes them.
extern const std::array<std::string_view, 8> kAmmoNames;    // 0..7, 7 = "Unlimited"
extern const std::array<std::string_view, 8> kWeaponNames;
// By thing index (number - 1); the last is the memory-only clipboard.
extern const std::array<std::string_view, 160> kThingNames;     // v1.0
extern const std::array<std::string_view, 159> kThingNamesV13;  // v1.0's without "Phoenix Puff"

// Thing record field indexes (record order).
namespace thing_field {
constexpr int IdNumber = 0, InitialFrame = 1, HitPoints = 2, FirstMovingFrame = 3, AlertSound = 4,
              ReactionTime = 5, AttackSound = 6, InjuryFrame = 7, PainChance = 8, PainSound = 9,
              CloseAttackFrame = 10, FarAttackFrame = 11, BurningFrame = 12, DeathFrame = 13,
              ExplodingFrame = 14, DeathSound = 15, Speed = 16, Width = 17, Height = 18, Mass = 19,
              MissileDamage = 20, ActionSound = 21, Bits1 = 22, Bits2 = 23;
}
constexpr int32_t kProjectilesBit = 0x10000;  // bit 16 of Bits 1

namespace sound_field {
constexpr int Name = 0, Special = 1, Value = 2, Unknown1 = 3, Unknown2 = 4, Unknown3 = 5, OneTwo = 6;
}

// ---------------------------------------------------------------------------
// Version profiles

// The tables in catalogue order, which is also the order of the patch
// file's block words.
enum class TableId : int16_t { Thing = 0, Sound = 1, Frame = 2, Sprite = 3, Ammo = 4, Weapon = 5, Text = 6, Pointer = 7 };

// A check of the executable before its tables are read: what a record field
// of the untouched game holds. A version whose layout is taken from
// published facts is checked on the user's file, since no copy of it was
// at hand when its profile was written.
struct RecordCheck {
  TableId table;
  int16_t index;        // record index
  int16_t field;        // index in the table's field list (of this profile)
  int32_t number;       // the value of a number field
  std::string_view text;  // the value of a text field (a sprite entry: the name it points at)
};

// Bytes every code pointer record holds: field `field` (1..5) is `value`.
struct PointerConstant {
  int16_t field;
  uint8_t value;
};

// How a version's records are numbered against v1.0's: the v1.0 indexes
// that are gone and the indexes of this version's new records. Frames and
// things between them shift.
struct Renumbering {
  std::span<const int16_t> removedV10;  // ascending
  std::span<const int16_t> added;       // ascending, in this version's numbering
};

inline constexpr int16_t kV13RemovedThings[] = {87};  // "Phoenix Puff"
inline constexpr int16_t kV13RemovedFrames[] = {495, 496, 497};
inline constexpr int16_t kV13AddedFrames[] = {615, 616};  // two more frames of the player's fiery death

// One game version: its tables' counts, record sizes and file offsets, how
// the executable is recognised and checked, and the lists that differ
// between versions. The defaults are Heretic v1.0's.
struct TableProfile {
  int16_t thingCount = 160, thingSize = 96;
  int32_t thingOffset = 606956;
  int16_t soundCount = 141, soundSize = 30;
  int32_t soundOffset = 628910;
  int16_t frameCount = 1204, frameSize = 28;
  int32_t frameOffset = 573188;
  int16_t spriteCount = 128, spriteSize = 4;
  int32_t spriteOffset = 572676;
  int16_t ammoCount = 7, ammoSize = 4;
  int32_t ammoOffset = 625184;
  int16_t weaponCount = 8, weaponSize = 28;
  int32_t weaponOffset = 625608;
  int16_t textStringCount = 785;
  int16_t textSectionSize = 14770;
  int32_t textOffset = 554068;
  int16_t codePointerCount = 401, codePointerSize = 9;
  int32_t codePointerOffset = 257022;

  std::string_view name = "Heretic v1.0";  // "Using Heretic v1.0."
  std::string_view number = "1.0";
  int16_t patchVersion = 10;  // a patch's "Heretic version": ten times the version
  int32_t exeSize = 717239;   // of the untouched heretic.exe
  // The MD5 of the untouched heretic.exe (lower-case hex), where another
  // version has the same size; empty where the size alone tells.
  std::string_view md5 = {};
  // A text section whose end is not published is measured in the file: the
  // run of strings from textOffset, at most this many bytes (0: the section
  // is textSectionSize bytes, as given).
  int16_t textSectionLimit = 0;
  std::span<const FieldSpec> soundFields = kSoundFields;
  std::span<const std::string_view> thingNames = kThingNames;
  std::span<const RecordCheck> checks = {};
  std::span<const PointerConstant> pointerConstants = {};
  // Against v1.0's numbering (empty for v1.0 itself).
  Renumbering things = {};
  Renumbering frames = {};
};

inline constexpr RecordCheck kV13Checks[] = {
    {TableId::Thing, 0, thing_field::IdNumber, 81, {}},
    {TableId::Sound, 0, sound_field::Name, 0, "gldhit"},
    {TableId::Sprite, 0, 0 /* its offset */, 0, "IMPX"},
};
// Inferred from the executable's relocation records, not published: checked
// on every record before the Pointer page is offered.
inline constexpr PointerConstant kV13PointerConstants[] = {{1, 7}, {2, 16}, {5, 1}};

constexpr TableProfile HereticV13() {
  TableProfile p;
  p.thingCount = 159;  // 158 records in the file and the clipboard
  p.thingOffset = 617600;
  p.soundOffset = 639734;
  p.frameCount = 1203;  // of 1205 records: the last two are the sound things'
  p.frameOffset = 583860;
  p.spriteOffset = 583348;
  p.ammoOffset = 635780;
  p.weaponOffset = 636204;
  p.textOffset = 563284;
  p.codePointerOffset = 258020;
  // Measured in the file (textSectionLimit): these are the most it may be.
  p.textSectionLimit = 16152;
  p.textSectionSize = 16152;
  p.textStringCount = 1;
  p.name = "Heretic v1.3";
  p.number = "1.3";
  p.patchVersion = 13;
  p.exeSize = 728031;
  p.md5 = "8f7b6ba0ca9f78f5f9004a3ec946acd1";
  p.soundFields = kSoundFieldsV13;
  p.thingNames = kThingNamesV13;
  p.checks = kV13Checks;
  p.pointerConstants = kV13PointerConstants;
  p.things = {kV13RemovedThings, {}};
  p.frames = {kV13RemovedFrames, kV13AddedFrames};
  return p;
}

// The known game versions, selected by versionIndex: 0 Heretic v1.0, 1
// Heretic v1.3. A third is one more entry.
constexpr int kProfileCount = 2;
inline constexpr std::array<TableProfile, kProfileCount> kVersionProfiles = {TableProfile{}, HereticV13()};
constexpr int32_t kHereticV10ExeSize = kVersionProfiles[0].exeSize;

// A version recognised by its executable whose tables the editor does not
// know yet: refused by name.
struct UnsupportedVersion {
  std::string_view name;
  int32_t exeSize;
  std::string_view md5;
};
inline constexpr UnsupportedVersion kUnsupportedVersions[] = {
    {"Heretic v1.2", 728031, "ebf05fc6af60aabe473b02bc8b3b47cd"},
};

// The index in `numbering`'s version of v1.0's record `v10_index`; -1 for a
// record that version does not have.
constexpr int FromV10(const Renumbering& numbering, int v10_index) {
  int index = v10_index;
  for (int16_t removed : numbering.removedV10) {
    if (removed == v10_index) return -1;
    if (removed < v10_index) --index;
  }
  for (int16_t added : numbering.added)
    if (added <= index) ++index;
  return index;
}

// A number field's value at its first byte `p`, widened to 32 bits.
inline int32_t ReadNumber(const uint8_t* p, const FieldSpec& f) {
  const bool is_signed = f.kind == FieldKind::Signed;
  switch (f.width) {
    case 1: return is_signed ? static_cast<int8_t>(p[0]) : p[0];
    case 2: return is_signed ? ReadS16(p) : ReadU16(p);
    default: return ReadS32(p);
  }
}
// Stores the low `width` bytes of `v`; the neighbouring bytes are not touched.
inline void WriteNumber(uint8_t* p, const FieldSpec& f, int32_t v) {
  switch (f.width) {
    case 1: p[0] = static_cast<uint8_t>(v & 0xFF); break;
    case 2: WriteS16(p, static_cast<int16_t>(v)); break;
    default: WriteS32(p, v); break;
  }
}
// A text field's characters up to its terminating zero, at most `width`.
inline std::string_view ReadText(const uint8_t* p, const FieldSpec& f) {
  const auto* text = reinterpret_cast<const char*>(p);
  size_t n = 0;
  while (n < f.width && text[n] != 0) ++n;
  return {text, n};
}
// Stores up to `width` characters of `text`, the rest of the field zero (a
// text that fills the field has no terminator).
inline void WriteText(uint8_t* p, const FieldSpec& f, std::string_view text) {
  for (size_t i = 0; i < f.width; ++i) p[i] = i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
}

namespace frame_field {
constexpr int SpriteNumber = 0, SpriteSubnumber = 1, Duration = 2, ActionPointer = 3, NextFrame = 4,
              Unknown1 = 5, Unknown2 = 6;
}
constexpr int32_t kBrightBit = 0x8000;

namespace weapon_field {
constexpr int AmmoType = 0, DeselectFrame = 1, SelectFrame = 2, BobbingFrame = 3, ShootingFrame = 4,
              FiringFrame = 5, UnknownFrame = 6;
}

// A view of one record inside a table block, its fields by their index in
// the record's field list. Cheap to copy; does not own. `Byte` is const for
// a read-only view (what a const GameTables gives), which has no setters.
template <const auto& kFields, int16_t TableProfile::*kSizeMember, typename Byte = uint8_t>
class RecordView {
 public:
  static constexpr int kSize = TableProfile{}.*kSizeMember;
  static constexpr bool kWritable = !std::is_const_v<Byte>;
  explicit RecordView(Byte* p) : p_(p) {}
  // A writable view reads as a read-only one.
  template <typename Other>
    requires(std::is_const_v<Byte> && std::is_same_v<Other, uint8_t>)
  RecordView(const RecordView<kFields, kSizeMember, Other>& other) : p_(other.Bytes()) {}
  int32_t Field(int k) const { return ReadNumber(p_ + FieldOf(k).offset, FieldOf(k)); }
  void SetField(int k, int32_t v) const
    requires kWritable
  {
    WriteNumber(p_ + FieldOf(k).offset, FieldOf(k), v);
  }
  Byte* Bytes() const { return p_; }

 protected:
  static const FieldSpec& FieldOf(int k) { return kFields[static_cast<size_t>(k)]; }
  Byte* p_;
};

using ThingRecord = RecordView<kThingFields, &TableProfile::thingSize>;
using FrameRecord = RecordView<kFrameFields, &TableProfile::frameSize>;
using WeaponRecord = RecordView<kWeaponFields, &TableProfile::weaponSize>;
using ConstThingRecord = RecordView<kThingFields, &TableProfile::thingSize, const uint8_t>;
using ConstFrameRecord = RecordView<kFrameFields, &TableProfile::frameSize, const uint8_t>;
using ConstWeaponRecord = RecordView<kWeaponFields, &TableProfile::weaponSize, const uint8_t>;

// A sound record, its fields by the list of the version it was read with
// (v1.0's unless another is given; see SoundIn).
template <typename Byte>
class BasicSoundRecord : public RecordView<kSoundFields, &TableProfile::soundSize, Byte> {
  using Base = RecordView<kSoundFields, &TableProfile::soundSize, Byte>;
  using Base::p_;

 public:
  static constexpr int kNameLength = kSoundFields[sound_field::Name].width;
  using Base::kWritable;
  explicit BasicSoundRecord(Byte* p, std::span<const FieldSpec> fields = kSoundFields) : Base(p), fields_(fields) {}
  template <typename Other>
    requires(std::is_const_v<Byte> && std::is_same_v<Other, uint8_t>)
  BasicSoundRecord(const BasicSoundRecord<Other>& other) : Base(other.Bytes()), fields_(other.Fields()) {}
  int32_t Field(int k) const { return ReadNumber(p_ + FieldAt(k).offset, FieldAt(k)); }
  void SetField(int k, int32_t v) const
    requires kWritable
  {
    WriteNumber(p_ + FieldAt(k).offset, FieldAt(k), v);
  }
  const FieldSpec& FieldAt(int k) const { return fields_[static_cast<size_t>(k)]; }
  std::span<const FieldSpec> Fields() const { return fields_; }
  // The name bytes (8, zero-terminated only when shorter).
  Byte* Name() const { return p_; }
  // The name's characters up to the terminating zero, at most 8.
  std::string_view NameText() const { return ReadText(p_, FieldAt(sound_field::Name)); }
  // Stores up to 8 characters of `name`, the rest of the 8 bytes zero.
  void SetName(std::string_view name) const
    requires kWritable
  {
    WriteText(p_, FieldAt(sound_field::Name), name);
  }
  // A name typed on the Sound page: up to 8 characters and, when shorter,
  // one terminator; the bytes behind the terminator keep their contents,
  // so an 8-character name has no terminator.
  void SetTypedName(std::string_view name) const
    requires kWritable
  {
    constexpr size_t kMax = kNameLength;
    const size_t length = name.size() < kMax ? name.size() : kMax;
    for (size_t i = 0; i < length; ++i) p_[i] = static_cast<uint8_t>(name[i]);
    if (length < kMax) p_[length] = 0;
  }
  int32_t Special() const { return Field(sound_field::Special); }
  void SetSpecial(int32_t v) const requires kWritable { SetField(sound_field::Special, v); }
  int32_t Value() const { return Field(sound_field::Value); }
  void SetValue(int32_t v) const requires kWritable { SetField(sound_field::Value, v); }
  int32_t Unknown1() const { return Field(sound_field::Unknown1); }
  void SetUnknown1(int32_t v) const requires kWritable { SetField(sound_field::Unknown1, v); }
  int32_t Unknown2() const { return Field(sound_field::Unknown2); }
  void SetUnknown2(int32_t v) const requires kWritable { SetField(sound_field::Unknown2, v); }
  int32_t Unknown3() const { return Field(sound_field::Unknown3); }
  void SetUnknown3(int32_t v) const requires kWritable { SetField(sound_field::Unknown3, v); }
  int32_t OneTwo() const { return Field(sound_field::OneTwo); }
  void SetOneTwo(int32_t v) const requires kWritable { SetField(sound_field::OneTwo, v); }

 private:
  std::span<const FieldSpec> fields_;
};
using SoundRecord = BasicSoundRecord<uint8_t>;
using ConstSoundRecord = BasicSoundRecord<const uint8_t>;

// Field 0 is the offset, fields 1..5 the bytes "Unknown 1".."Unknown 5".
template <typename Byte>
class BasicCodePointerRecord : public RecordView<kCodePointerFields, &TableProfile::codePointerSize, Byte> {
  using Base = RecordView<kCodePointerFields, &TableProfile::codePointerSize, Byte>;

 public:
  using Base::Base;
  using Base::Field;
  using Base::kWritable;
  using Base::SetField;
  template <typename Other>
    requires(std::is_const_v<Byte> && std::is_same_v<Other, uint8_t>)
  BasicCodePointerRecord(const BasicCodePointerRecord<Other>& other) : Base(other.Bytes()) {}
  uint32_t Offset() const { return static_cast<uint32_t>(Field(0)); }
  void SetOffset(uint32_t v) const requires kWritable { SetField(0, static_cast<int32_t>(v)); }
  uint8_t Unknown(int n) const { return static_cast<uint8_t>(Field(n)); }
  void SetUnknown(int n, uint8_t v) const requires kWritable { SetField(n, v); }
};
using CodePointerRecord = BasicCodePointerRecord<uint8_t>;
using ConstCodePointerRecord = BasicCodePointerRecord<const uint8_t>;

// ---------------------------------------------------------------------------
// The in-memory copies

// The blocks of a table set, in catalogue order (the ammunition table has
// two); None where a table has no second block.
enum class TableBlock : int8_t {
  None = -1,
  Things,
  Sounds,
  Frames,
  Sprites,
  AmmoMax,
  AmmoPer,
  Weapons,
  Text,
  CodePointers
};

// The nine in-memory table blocks, allocated from the far heap (zero-filled)
// at start and released at the end. Counts and sizes come from the profile.
class GameTables {
 public:
  static constexpr int kBlockCount = 9;

  // No blocks: a set to move an allocated one into.
  GameTables() = default;
  // Allocates the nine blocks of the profile's sizes from `heap`; see
  // Complete for whether every one was had. The set gives its blocks back
  // to the heap when it ends, whatever it holds.
  static GameTables Allocate(FarHeap& heap, const TableProfile& profile);
  ~GameTables() { Release(); }
  GameTables(GameTables&& other) noexcept { *this = std::move(other); }
  GameTables& operator=(GameTables&& other) noexcept;
  GameTables(const GameTables&) = delete;
  GameTables& operator=(const GameTables&) = delete;

  // Every block was allocated (a block of no bytes counts as had).
  bool Complete() const { return complete_; }

  // A block's bytes: to change, and through a const set only to read.
  // Table I/O and the catalogue reach them by the catalogue's TableBlock;
  // the pages through the record views below.
  uint8_t* Bytes(TableBlock block) { return blocks_[static_cast<size_t>(block)]; }
  const uint8_t* Bytes(TableBlock block) const { return blocks_[static_cast<size_t>(block)]; }
  // A set laid over blocks in the host's memory (a copy of the tables),
  // which it does not own.
  static GameTables Over(const std::array<uint8_t*, kBlockCount>& blocks);

  // Records to change; through a const set, records to read only.
  ThingRecord Thing(int index) { return ThingRecord(Bytes(TableBlock::Things) + index * ThingRecord::kSize); }
  SoundRecord Sound(int index) { return SoundRecord(Bytes(TableBlock::Sounds) + index * SoundRecord::kSize); }
  FrameRecord Frame(int index) { return FrameRecord(Bytes(TableBlock::Frames) + index * FrameRecord::kSize); }
  WeaponRecord Weapon(int index) { return WeaponRecord(Bytes(TableBlock::Weapons) + index * WeaponRecord::kSize); }
  CodePointerRecord CodePointer(int index) {
    return CodePointerRecord(Bytes(TableBlock::CodePointers) + index * CodePointerRecord::kSize);
  }
  ConstThingRecord Thing(int index) const {
    return ConstThingRecord(Bytes(TableBlock::Things) + index * ThingRecord::kSize);
  }
  ConstSoundRecord Sound(int index) const {
    return ConstSoundRecord(Bytes(TableBlock::Sounds) + index * SoundRecord::kSize);
  }
  ConstFrameRecord Frame(int index) const {
    return ConstFrameRecord(Bytes(TableBlock::Frames) + index * FrameRecord::kSize);
  }
  ConstWeaponRecord Weapon(int index) const {
    return ConstWeaponRecord(Bytes(TableBlock::Weapons) + index * WeaponRecord::kSize);
  }
  ConstCodePointerRecord CodePointer(int index) const {
    return ConstCodePointerRecord(Bytes(TableBlock::CodePointers) + index * CodePointerRecord::kSize);
  }
  // The text section's bytes.
  const uint8_t* Text() const { return Bytes(TableBlock::Text); }
  uint8_t* Text() { return Bytes(TableBlock::Text); }
  int32_t Sprite(int index) const { return ReadS32(Bytes(TableBlock::Sprites) + 4 * index); }
  void SetSprite(int index, int32_t v) { WriteS32(Bytes(TableBlock::Sprites) + 4 * index, v); }
  int32_t AmmoMax(int type) const { return ReadS32(Bytes(TableBlock::AmmoMax) + 4 * type); }
  void SetAmmoMax(int type, int32_t v) { WriteS32(Bytes(TableBlock::AmmoMax) + 4 * type, v); }
  int32_t AmmoPer(int type) const { return ReadS32(Bytes(TableBlock::AmmoPer) + 4 * type); }
  void SetAmmoPer(int type, int32_t v) { WriteS32(Bytes(TableBlock::AmmoPer) + 4 * type, v); }

  // The nine blocks in catalogue order with their sizes, for code that
  // treats them alike (the undo history, tests).
  std::array<uint8_t*, kBlockCount> Blocks() { return blocks_; }
  std::array<const uint8_t*, kBlockCount> Blocks() const {
    std::array<const uint8_t*, kBlockCount> blocks{};
    std::ranges::copy(blocks_, blocks.begin());
    return blocks;
  }
  static std::array<uint32_t, kBlockCount> BlockSizes(const TableProfile& p);
  // Bytes of `count` records of `size` bytes; 0 when either is not positive.
  static uint32_t BlockBytes(int count, int size) {
    return count > 0 && size > 0 ? static_cast<uint32_t>(count) * static_cast<uint32_t>(size) : 0u;
  }

 private:
  void Release();
  std::array<uint8_t*, kBlockCount> blocks_{};
  FarHeap* heap_ = nullptr;
  bool complete_ = false;
};

// Sound record `index` of `tables`, its fields as version `p` lays them out.
inline SoundRecord SoundIn(GameTables& tables, const TableProfile& p, int index) {
  return SoundRecord(tables.Bytes(TableBlock::Sounds) + index * SoundRecord::kSize, p.soundFields);
}
inline ConstSoundRecord SoundIn(const GameTables& tables, const TableProfile& p, int index) {
  return ConstSoundRecord(tables.Bytes(TableBlock::Sounds) + index * SoundRecord::kSize, p.soundFields);
}

// ---------------------------------------------------------------------------
// The table catalogue

// Where a table lies in the executable and how it is held in memory.
struct TableSpec {
  std::string_view name;       // the patch file's block word
  std::string_view offsetKey;  // qav.ini's key for the file offset
  int16_t TableProfile::*count;
  int16_t TableProfile::*recordSize;  // null for the text section, held as `count` bytes
  int32_t TableProfile::*offset;
  // The table's blocks; a second one lies directly behind the first in the
  // executable and is moved without a seek of its own.
  std::array<TableBlock, 2> blocks;
  std::span<const FieldSpec> fields;  // empty for the text section
  // The patch file numbers record 0 of some tables 1.
  int16_t firstPatchNumber = 0;
  // Records at the end that exist only in memory (the clipboard thing):
  // never read, written or saved to a patch.
  int16_t memoryOnlyRecords = 0;
  // Names shown after the number in a patch block header, by record index.
  std::span<const std::string_view> recordNames = {};
  // Where a version's profile gives the table's field list or record names
  // in place of those above (v1.0's): the sound record, the thing names.
  std::span<const FieldSpec> TableProfile::*profileFields = nullptr;
  std::span<const std::string_view> TableProfile::*profileRecordNames = nullptr;
};

// Its size is the number of tables.
inline constexpr auto kTableCatalogue = std::to_array<TableSpec>({
    {"Thing", "thingoff", &TableProfile::thingCount, &TableProfile::thingSize, &TableProfile::thingOffset,
     {TableBlock::Things, TableBlock::None}, kThingFields, 1, 1, kThingNames, nullptr, &TableProfile::thingNames},
    {"Sound", "soundoff", &TableProfile::soundCount, &TableProfile::soundSize, &TableProfile::soundOffset,
     {TableBlock::Sounds, TableBlock::None}, kSoundFields, 1, 0, {}, &TableProfile::soundFields},
    {"Frame", "frameoff", &TableProfile::frameCount, &TableProfile::frameSize, &TableProfile::frameOffset,
     {TableBlock::Frames, TableBlock::None}, kFrameFields},
    {"Sprite", "spriteoff", &TableProfile::spriteCount, &TableProfile::spriteSize, &TableProfile::spriteOffset,
     {TableBlock::Sprites, TableBlock::None}, kSpriteFields},
    {"Ammo", "ammooff", &TableProfile::ammoCount, &TableProfile::ammoSize, &TableProfile::ammoOffset,
     {TableBlock::AmmoMax, TableBlock::AmmoPer}, kAmmoFields, 0, 0, kAmmoNames},
    {"Weapon", "weaponoff", &TableProfile::weaponCount, &TableProfile::weaponSize, &TableProfile::weaponOffset,
     {TableBlock::Weapons, TableBlock::None}, kWeaponFields, 0, 0, kWeaponNames},
    {"Text", "textoff", &TableProfile::textSectionSize, nullptr, &TableProfile::textOffset,
     {TableBlock::Text, TableBlock::None}, {}},
    {"Pointer", "codepoff", &TableProfile::codePointerCount, &TableProfile::codePointerSize,
     &TableProfile::codePointerOffset, {TableBlock::CodePointers, TableBlock::None}, kCodePointerFields, 1},
});

constexpr const TableSpec& Table(TableId id) { return kTableCatalogue[static_cast<size_t>(id)]; }
constexpr bool IsByteSection(const TableSpec& t) { return t.recordSize == nullptr; }
constexpr int RecordSize(const TableProfile& p, const TableSpec& t) { return IsByteSection(t) ? 1 : p.*t.recordSize; }
// The records (for the text section: the bytes) the executable holds.
constexpr int RecordsInFile(const TableProfile& p, const TableSpec& t) { return p.*t.count - t.memoryOnlyRecords; }
// The table's fields and record names in version `p`.
constexpr std::span<const FieldSpec> FieldsOf(const TableProfile& p, const TableSpec& t) {
  return t.profileFields != nullptr ? p.*t.profileFields : t.fields;
}
constexpr std::span<const std::string_view> RecordNamesOf(const TableProfile& p, const TableSpec& t) {
  return t.profileRecordNames != nullptr ? p.*t.profileRecordNames : t.recordNames;
}
// Version `p`'s form of a field of the catalogue's list (v1.0's): the
// field of the same place in the profile's list, which has the same name.
inline const FieldSpec& FieldIn(const TableProfile& p, const TableSpec& t, const FieldSpec& catalogued) {
  const std::span<const FieldSpec> fields = FieldsOf(p, t);
  const auto k = static_cast<size_t>(&catalogued - t.fields.data());
  return k < t.fields.size() && k < fields.size() ? fields[k] : catalogued;
}

// One record of any table, its fields addressed by their FieldSpec.
template <typename Byte>
class BasicTableRecord {
 public:
  using Tables = std::conditional_t<std::is_const_v<Byte>, const GameTables, GameTables>;
  BasicTableRecord(Tables& tables, const TableProfile& profile, const TableSpec& table, int index) {
    const int at = index * RecordSize(profile, table);
    for (size_t b = 0; b < table.blocks.size(); ++b)
      if (table.blocks[b] != TableBlock::None) starts_[b] = tables.Bytes(table.blocks[b]) + at;
  }
  int32_t Number(const FieldSpec& f) const { return ReadNumber(At(f), f); }
  std::string_view Text(const FieldSpec& f) const { return ReadText(At(f), f); }
  void SetNumber(const FieldSpec& f, int32_t v) const
    requires(!std::is_const_v<Byte>)
  {
    WriteNumber(At(f), f, v);
  }
  void SetText(const FieldSpec& f, std::string_view text) const
    requires(!std::is_const_v<Byte>)
  {
    WriteText(At(f), f, text);
  }

 private:
  Byte* At(const FieldSpec& f) const { return starts_[f.block] + f.offset; }
  std::array<Byte*, 2> starts_{};
};
// A record of any table to change, and one only to read.
using TableRecord = BasicTableRecord<uint8_t>;
using ConstTableRecord = BasicTableRecord<const uint8_t>;

// The field names of a record kind, in record order.
template <size_t N>
constexpr std::array<std::string_view, N> FieldNames(const std::array<FieldSpec, N>& fields) {
  std::array<std::string_view, N> names{};
  for (size_t i = 0; i < N; ++i) names[i] = fields[i].name;
  return names;
}
inline constexpr auto kThingFieldNames = FieldNames(kThingFields);
inline constexpr auto kSoundFieldNames = FieldNames(kSoundFields);
inline constexpr auto kFrameFieldNames = FieldNames(kFrameFields);
inline constexpr auto kWeaponFieldNames = FieldNames(kWeaponFields);
inline constexpr auto kCodePointerFieldNames = FieldNames(kCodePointerFields);

// The block words, in catalogue order: "Thing" ... "Pointer".
inline constexpr auto kTableNames = [] {
  std::array<std::string_view, kTableCatalogue.size()> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = kTableCatalogue[i].name;
  return names;
}();

// The text section rule: a string of length L occupies (L & ~3) + 4 bytes.
inline int TextSlotSize(int length) { return (length & ~3) + 4; }
// Length of the zero-terminated string at `offset`, never reading past
// `section_size` (a string that runs to the end counts up to the end).
int TextStringLength(const uint8_t* text, int section_size, int offset);

}  // namespace qav
