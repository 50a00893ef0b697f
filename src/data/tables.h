// The catalogue of the game tables compiled into Heretic v1.0's executable:
// where each lies, how many records it has, how a record is laid out, and
// the in-memory copies. Records stay byte for byte as in the executable;
// fields are read and written through the typed accessors below.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/bytes.h"
#include "platform/far_heap.h"

namespace qav {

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
};

// The known game versions; only entry 0, Heretic v1.0, exists.
constexpr int kProfileCount = 1;
constexpr int32_t kHereticV10ExeSize = 717239;
extern const std::array<std::string_view, kProfileCount> kGameVersionNames;  // "Heretic v1.0"

// Thing record field indexes (record order).
namespace thing_field {
constexpr int IdNumber = 0, InitialFrame = 1, HitPoints = 2, FirstMovingFrame = 3, AlertSound = 4,
              ReactionTime = 5, AttackSound = 6, InjuryFrame = 7, PainChance = 8, PainSound = 9,
              CloseAttackFrame = 10, FarAttackFrame = 11, BurningFrame = 12, DeathFrame = 13,
              ExplodingFrame = 14, DeathSound = 15, Speed = 16, Width = 17, Height = 18, Mass = 19,
              MissileDamage = 20, ActionSound = 21, Bits1 = 22, Bits2 = 23;
}
constexpr int32_t kProjectilesBit = 0x10000;  // bit 16 of Bits 1

// A view of one record inside a table block. Cheap to copy; does not own.
class ThingRecord {
 public:
  static constexpr int kSize = 96;
  explicit ThingRecord(uint8_t* p) : p_(p) {}
  int32_t Field(int k) const { return ReadS32(p_ + 4 * k); }
  void SetField(int k, int32_t v) { WriteS32(p_ + 4 * k, v); }
  uint8_t* Bytes() const { return p_; }

 private:
  uint8_t* p_;
};

class SoundRecord {
 public:
  static constexpr int kSize = 30;
  static constexpr int kNameLength = 8;
  explicit SoundRecord(uint8_t* p) : p_(p) {}
  // The name bytes (8, zero-terminated only when shorter).
  uint8_t* Name() const { return p_; }
  // The name's characters up to the terminating zero, at most 8.
  std::string_view NameText() const {
    const auto* name = reinterpret_cast<const char*>(p_);
    size_t n = 0;
    while (n < static_cast<size_t>(kNameLength) && name[n] != 0) ++n;
    return {name, n};
  }
  // Stores up to 8 characters of `name`, the rest of the 8 bytes zero.
  void SetName(std::string_view name) {
    for (size_t i = 0; i < static_cast<size_t>(kNameLength); ++i) p_[i] = i < name.size() ? static_cast<uint8_t>(name[i]) : 0;
  }
  int32_t Special() const { return ReadS32(p_ + 8); }
  void SetSpecial(int32_t v) { WriteS32(p_ + 8, v); }
  int32_t Value() const { return ReadS32(p_ + 12); }
  void SetValue(int32_t v) { WriteS32(p_ + 12, v); }
  int32_t Unknown1() const { return ReadS32(p_ + 16); }
  void SetUnknown1(int32_t v) { WriteS32(p_ + 16, v); }
  int32_t Unknown2() const { return ReadS32(p_ + 20); }
  void SetUnknown2(int32_t v) { WriteS32(p_ + 20, v); }
  int16_t Unknown3() const { return ReadS16(p_ + 24); }
  void SetUnknown3(int16_t v) { WriteS16(p_ + 24, v); }
  int32_t OneTwo() const { return ReadS32(p_ + 26); }  // not 4-byte aligned
  void SetOneTwo(int32_t v) { WriteS32(p_ + 26, v); }
  uint8_t* Bytes() const { return p_; }

 private:
  uint8_t* p_;
};

namespace frame_field {
constexpr int SpriteNumber = 0, SpriteSubnumber = 1, Duration = 2, ActionPointer = 3, NextFrame = 4,
              Unknown1 = 5, Unknown2 = 6;
}
constexpr int32_t kBrightBit = 0x8000;

class FrameRecord {
 public:
  static constexpr int kSize = 28;
  explicit FrameRecord(uint8_t* p) : p_(p) {}
  int32_t Field(int k) const { return ReadS32(p_ + 4 * k); }
  void SetField(int k, int32_t v) { WriteS32(p_ + 4 * k, v); }
  uint8_t* Bytes() const { return p_; }

 private:
  uint8_t* p_;
};

namespace weapon_field {
constexpr int AmmoType = 0, DeselectFrame = 1, SelectFrame = 2, BobbingFrame = 3, ShootingFrame = 4,
              FiringFrame = 5, UnknownFrame = 6;
}

class WeaponRecord {
 public:
  static constexpr int kSize = 28;
  explicit WeaponRecord(uint8_t* p) : p_(p) {}
  int32_t Field(int k) const { return ReadS32(p_ + 4 * k); }
  void SetField(int k, int32_t v) { WriteS32(p_ + 4 * k, v); }
  uint8_t* Bytes() const { return p_; }

 private:
  uint8_t* p_;
};

class CodePointerRecord {
 public:
  static constexpr int kSize = 9;
  explicit CodePointerRecord(uint8_t* p) : p_(p) {}
  uint32_t Offset() const { return ReadU32(p_); }
  void SetOffset(uint32_t v) { WriteU32(p_, v); }
  // Unknown 1..5: the bytes at 4..8.
  uint8_t Unknown(int n) const { return p_[3 + n]; }
  void SetUnknown(int n, uint8_t v) { p_[3 + n] = v; }
  uint8_t* Bytes() const { return p_; }

 private:
  uint8_t* p_;
};

// The nine in-memory table blocks, allocated from the far heap (zero-filled)
// at start and released at the end. Counts and sizes come from the profile.
struct GameTables {
  uint8_t* things = nullptr;
  uint8_t* sounds = nullptr;
  uint8_t* frames = nullptr;
  uint8_t* sprites = nullptr;
  uint8_t* ammoMax = nullptr;
  uint8_t* ammoPer = nullptr;
  uint8_t* weapons = nullptr;
  uint8_t* text = nullptr;
  uint8_t* codePointers = nullptr;

  ThingRecord Thing(int index) const { return ThingRecord(things + index * ThingRecord::kSize); }
  SoundRecord Sound(int index) const { return SoundRecord(sounds + index * SoundRecord::kSize); }
  FrameRecord Frame(int index) const { return FrameRecord(frames + index * FrameRecord::kSize); }
  WeaponRecord Weapon(int index) const { return WeaponRecord(weapons + index * WeaponRecord::kSize); }
  CodePointerRecord CodePointer(int index) const {
    return CodePointerRecord(codePointers + index * CodePointerRecord::kSize);
  }
  int32_t Sprite(int index) const { return ReadS32(sprites + 4 * index); }
  void SetSprite(int index, int32_t v) { WriteS32(sprites + 4 * index, v); }
  int32_t AmmoMax(int type) const { return ReadS32(ammoMax + 4 * type); }
  void SetAmmoMax(int type, int32_t v) { WriteS32(ammoMax + 4 * type, v); }
  int32_t AmmoPer(int type) const { return ReadS32(ammoPer + 4 * type); }
  void SetAmmoPer(int type, int32_t v) { WriteS32(ammoPer + 4 * type, v); }

  // The nine blocks in allocation order with their sizes, for code that
  // treats them alike (allocation, the patch writer's scratch copies).
  static constexpr int kBlockCount = 9;
  std::array<uint8_t**, kBlockCount> Blocks() {
    return {&things, &sounds, &frames, &sprites, &ammoMax, &ammoPer, &weapons, &text, &codePointers};
  }
  static std::array<uint32_t, kBlockCount> BlockSizes(const TableProfile& p);
  // Bytes of `count` records of `size` bytes; 0 when either is not positive.
  static uint32_t BlockBytes(int count, int size) {
    return count > 0 && size > 0 ? static_cast<uint32_t>(count) * static_cast<uint32_t>(size) : 0u;
  }

  // Allocates all nine blocks; false if any allocation failed (the ones that
  // succeeded stay allocated and are released by Release).
  bool Allocate(FarHeap& heap, const TableProfile& profile);
  void Release(FarHeap& heap);
};

// Name lists, indexed as the program indexes them.
extern const std::array<std::string_view, 8> kTableNames;       // "Thing" ... "Pointer"
extern const std::array<std::string_view, 8> kObjectNames;      // by EditorKind
extern const std::array<std::string_view, 24> kThingFieldNames;
extern const std::array<std::string_view, 7> kSoundFieldNames;
extern const std::array<std::string_view, 7> kFrameFieldNames;
extern const std::array<std::string_view, 7> kWeaponFieldNames;
extern const std::array<std::string_view, 6> kCodePointerFieldNames;
extern const std::array<std::string_view, 8> kAmmoNames;        // 0..7, 7 = "Unlimited"
extern const std::array<std::string_view, 8> kWeaponNames;
extern const std::array<std::string_view, 160> kThingNames;     // by thing index (number - 1)

// The text section rule: a string of length L occupies (L & ~3) + 4 bytes.
inline int TextSlotSize(int length) { return (length & ~3) + 4; }
// Length of the zero-terminated string at `offset`, never reading past
// `section_size` (a string that runs to the end counts up to the end).
int TextStringLength(const uint8_t* text, int section_size, int offset);

}  // namespace qav
