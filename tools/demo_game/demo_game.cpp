// SPDX-License-Identifier: GPL-2.0-or-later
// The demo game: a synthetic heretic.exe with every table at its default
// offset and a small heretic.wad with a palette, pictures and sounds. All
// values are generated here; nothing is taken from the real game. Field
// values are spread over distinct ranges so that a reader or writer that
// mixes up two fields shows it.
#include "demo_game.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string_view>

#include "data/tables.h"
#include "platform/bytes.h"

namespace qav::demo {
namespace {

constexpr TableProfile kProfile{};
constexpr int kThingsInFile = kProfile.thingCount - 1;  // the clipboard is memory-only
constexpr int kSampleRateHz = 11025;
constexpr double kPi = std::numbers::pi;

// ---------------------------------------------------------------------------
// Sprites

constexpr std::string_view kPictureSpriteNames[facts::kPictureSpriteCount] = {
    "VIAL", "ARRW", "PAIR", "WPNA", "WPNB", "WPNC", "WPND", "WPNE", "WPNF", "WPNG", "WPNH"};

bool IsPictureSprite(int s) {
  return s >= facts::kFirstPictureSprite && s < facts::kFirstPictureSprite + facts::kPictureSpriteCount;
}

std::vector<std::string> SpriteNames() {
  // The sprites without pictures: consonant, vowel, consonant, consonant,
  // never starting like a picture sprite.
  static constexpr std::string_view kFirst = "BDGKMRSTZ";
  static constexpr std::string_view kVowel = "AEIOU";
  static constexpr std::string_view kLast = "BCDFGHKLMNRSTXYZ";
  std::vector<std::string> generated;
  for (int i = 0; static_cast<int>(generated.size()) < kProfile.spriteCount; ++i) {
    std::string n;
    n += kFirst[static_cast<size_t>(i) % kFirst.size()];
    n += kVowel[static_cast<size_t>(i / 9) % kVowel.size()];
    n += kLast[static_cast<size_t>(i / 45 + i) % kLast.size()];
    n += kLast[static_cast<size_t>(i * 7 + 3) % kLast.size()];
    if (std::find(generated.begin(), generated.end(), n) == generated.end()) generated.push_back(n);
  }
  std::vector<std::string> names;
  for (int s = 0; s < kProfile.spriteCount; ++s)
    names.push_back(IsPictureSprite(s)
                        ? std::string(kPictureSpriteNames[s - facts::kFirstPictureSprite])
                        : generated[static_cast<size_t>(s)]);
  return names;
}

// ---------------------------------------------------------------------------
// Text section

std::string Pad(std::string text, size_t length, char fill) {
  text.resize(length, fill);
  return text;
}

// Readable filler of exactly `length` characters.
std::string Filler(int number, int length) {
  static constexpr std::string_view kWords[] = {
      "the",   "demo",  "gate",   "opens",  "slowly", "beneath", "a",      "stone", "tower",
      "torch", "glows", "you",    "found",  "small",  "silver",  "key",    "in",    "dark",
      "hall",  "wind",  "howls", "across", "empty",  "courts",   "of",     "old",   "keep",
      "quiet", "bells", "ring",  "twice",  "then",   "nothing", "moves"};
  char head[16];
  std::snprintf(head, sizeof head, "Msg %03d: ", number);
  std::string s = length >= 12 ? head : "";
  size_t w = static_cast<size_t>(number) * 5;
  while (static_cast<int>(s.size()) < length) {
    s += kWords[w % std::size(kWords)];
    s += ' ';
    w += 3;
  }
  s.resize(static_cast<size_t>(length));
  if (!s.empty() && s.back() == ' ') s.back() = '.';
  return s;
}

struct TextLayout {
  std::vector<std::string> strings;  // 785
  std::vector<int> offsets;          // where each starts
};

TextLayout BuildTextStrings(const std::vector<std::string>& sprite_names) {
  const int count = kProfile.textStringCount;
  const int section = kProfile.textSectionSize;
  std::vector<std::string> fixed(static_cast<size_t>(count));
  std::vector<bool> is_fixed(static_cast<size_t>(count), false);
  auto put = [&](int index, std::string s) {
    fixed[static_cast<size_t>(index)] = std::move(s);
    is_fixed[static_cast<size_t>(index)] = true;
  };
  put(0, "QAV demo text section");
  put(facts::kEmptyString, "");
  put(facts::kLineBreakString, "First line\nSecond line");
  put(facts::kCrLfString, "A DOS line\r\nbreak");
  put(facts::kTabString, "Name\tValue\tNote");
  put(facts::k59CharString, Pad("This string is exactly fifty-nine characters long", 59, '.'));
  put(facts::k60CharString, Pad("This string is exactly sixty characters long", 60, '.'));
  put(7, "");
  put(8, "Three\nline\nbreaks\n");
  put(9, "abc");   // length 3: a 4-byte slot
  put(10, "abcd");  // length 4: an 8-byte slot
  put(11, "\tLeading tab");
  for (int i = 0; i < kProfile.spriteCount; ++i)
    put(facts::kFirstSpriteNameString + i, sprite_names[static_cast<size_t>(i)]);
  put(300, "");
  put(400, "Press a key.\n");
  put(500, "Ready\n\nSet\n\nGo");

  // The last string runs to the end of the section: the section's size is
  // 2 more than a multiple of 4, so no sequence of whole slots fills it, and
  // the last string's slot absorbs the remainder instead.
  constexpr int kLastLength = facts::kLastStringLength;
  const int last = count - 1;
  const int before_last = section - (kLastLength + 1);  // a multiple of 4
  static_assert((kProfile.textSectionSize - (kLastLength + 1)) % 4 == 0);

  // Slot sizes of the filler strings: a spread of sizes, then nudged by 4
  // bytes at a time until the slots before the last string fill exactly
  // `before_last` bytes.
  int used = 0;
  std::vector<int> slot(static_cast<size_t>(count), 0);
  std::vector<int> fillers;
  for (int i = 0; i < last; ++i) {
    if (is_fixed[static_cast<size_t>(i)]) {
      used += TextSlotSize(static_cast<int>(fixed[static_cast<size_t>(i)].size()));
    } else {
      slot[static_cast<size_t>(i)] = 4 * (2 + (i * 7) % 12);  // 8..52 bytes
      used += slot[static_cast<size_t>(i)];
      fillers.push_back(i);
    }
  }
  for (size_t k = 0; used != before_last; k = (k + 1) % fillers.size()) {
    int& s = slot[static_cast<size_t>(fillers[k])];
    if (used < before_last && s < 76) {
      s += 4;
      used += 4;
    } else if (used > before_last && s > 8) {
      s -= 4;
      used -= 4;
    }
  }

  TextLayout layout;
  layout.strings.resize(static_cast<size_t>(count));
  layout.offsets.resize(static_cast<size_t>(count));
  int offset = 0;
  for (int i = 0; i < count; ++i) {
    std::string s;
    if (i == last) {
      s = "Last string: ends the section";
      static_assert(sizeof "Last string: ends the section" == kLastLength + 1);
    } else if (is_fixed[static_cast<size_t>(i)]) {
      s = fixed[static_cast<size_t>(i)];
    } else {
      // Any length from slot - 4 to slot - 1 takes the same slot.
      s = Filler(i, slot[static_cast<size_t>(i)] - 1 - i % 4);
    }
    layout.offsets[static_cast<size_t>(i)] = offset;
    offset += TextSlotSize(static_cast<int>(s.size()));
    layout.strings[static_cast<size_t>(i)] = std::move(s);
  }
  assert(layout.offsets[static_cast<size_t>(last)] == before_last);
  return layout;
}

// ---------------------------------------------------------------------------
// Sounds

std::vector<std::string> SoundNames(int version_index = 0) {
  static constexpr std::string_view kBases[] = {"BLIP", "BOOM",  "BUZZ", "CLANK", "DING", "FIZZ",
                                                "HUM",  "KNOCK", "POP",  "RASP",  "SWISH", "THUD",
                                                "TICK", "WHIR",  "ZAP",  "ZING"};
  static constexpr std::string_view kSuffixes[] = {"LO", "HI", "UP", "DN", "FX", "SM", "BG", "ON", "OF"};
  // No base is a prefix of another and every suffix has two letters, so no
  // name is a prefix of another name: each finds exactly its own lump.
  std::vector<std::string> names;
  for (size_t k = 0; static_cast<int>(names.size()) < kProfile.soundCount; ++k) {
    const int number = static_cast<int>(names.size()) + 1;
    if (number == 1 && version_index == 1) {
      names.emplace_back(facts::kV13FirstSoundName);  // what v1.3's check looks for
    } else if (number == facts::kLowerCaseSound) {
      names.emplace_back("chirp");
    } else if (number == facts::kDashSound) {
      names.emplace_back("-GONG");
    } else if (number == facts::kEightCharSound) {
      names.emplace_back("RUMBLING");
    } else {
      const size_t g = names.size();
      names.push_back(std::string(kBases[g % std::size(kBases)]) +
                      std::string(kSuffixes[(g / std::size(kBases)) % std::size(kSuffixes)]));
    }
  }
  return names;
}

std::string SoundLumpName(std::string name) {
  if (!name.empty() && name[0] == '-') name.erase(0, 1);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// A short generated sound: tone, square, rising chirp or noise burst, with
// a decaying envelope.
std::vector<uint8_t> SoundSamples(int index) {
  const int count = 300 + (index * 97) % 2700;
  const double freq = 180.0 + (index * 53) % 1100;
  std::vector<uint8_t> out(static_cast<size_t>(count));
  uint32_t noise = 0x1234567u + static_cast<uint32_t>(index);
  for (int i = 0; i < count; ++i) {
    const double t = i / static_cast<double>(kSampleRateHz);
    const double envelope = 1.0 - i / static_cast<double>(count);
    double v = 0;
    switch (index % 4) {
      case 0: v = std::sin(2 * kPi * freq * t); break;
      case 1: v = std::sin(2 * kPi * freq * t) >= 0 ? 0.6 : -0.6; break;
      case 2: v = std::sin(2 * kPi * (freq + 2000.0 * t) * t); break;
      default:
        noise = noise * 1103515245u + 12345u;
        v = static_cast<double>((noise >> 16) & 0xFF) / 127.5 - 1.0;
        break;
    }
    out[static_cast<size_t>(i)] = static_cast<uint8_t>(std::lround(128.0 + 120.0 * envelope * v));
  }
  return out;
}

// ---------------------------------------------------------------------------
// Frames

struct FrameGroup {
  int first = 0;  // frame number
  int count = 0;
};

// Frames 1..64 belong to the picture sprites (see facts); frames 65..1203
// are shared out among the other sprites in groups of varied sizes.
// Indexed by sprite number.
std::vector<FrameGroup> FrameGroups() {
  std::vector<FrameGroup> groups(static_cast<size_t>(kProfile.spriteCount));
  auto picture = [&](int sprite) -> FrameGroup& { return groups[static_cast<size_t>(sprite)]; };
  picture(facts::kRotationZeroSprite) = {facts::kFirstVialFrame, facts::kVialFrameCount};
  picture(facts::kEightRotationSprite) = {facts::kFirstArrowFrame, facts::kArrowFrameCount};
  picture(facts::kPairedRotationSprite) = {facts::kFirstPairFrame, facts::kPairFrameCount};
  for (int w = 0; w < kProfile.weaponCount; ++w)
    picture(facts::kFirstWeaponSprite + w) = {facts::kFirstWeaponFrame + w * facts::kWeaponFramesEach,
                                              facts::kWeaponFramesEach};
  const int generic = kProfile.spriteCount - facts::kPictureSpriteCount;
  const int frames = kProfile.frameCount - 1 - facts::kLastPictureFrame;
  std::vector<int> sizes(static_cast<size_t>(generic));
  int total = 0;
  for (int k = 0; k < generic; ++k) total += sizes[static_cast<size_t>(k)] = 3 + (k * 5) % 14;
  for (int k = 0; total != frames; k = (k + 1) % generic) {
    int& s = sizes[static_cast<size_t>(k)];
    if (total < frames) {
      ++s;
      ++total;
    } else if (s > 1) {
      --s;
      --total;
    }
  }
  int next = facts::kLastPictureFrame + 1;
  for (int s = 0, k = 0; s < kProfile.spriteCount; ++s) {
    if (IsPictureSprite(s)) continue;
    groups[static_cast<size_t>(s)] = {next, sizes[static_cast<size_t>(k)]};
    next += sizes[static_cast<size_t>(k++)];
  }
  assert(next == kProfile.frameCount);
  return groups;
}

std::vector<int> GenericSprites() {
  std::vector<int> out;
  for (int s = 0; s < kProfile.spriteCount; ++s)
    if (!IsPictureSprite(s)) out.push_back(s);
  return out;
}

uint32_t CodePointerValue(int index) {
  if (index == 0) return 0;
  if (index == kProfile.codePointerCount - 1) return 0x80001234u;  // shows whether it is read unsigned
  return 0x00021000u + static_cast<uint32_t>(index) * 52u + static_cast<uint32_t>(index % 3) * 2u;
}

void WriteFrames(GameTables& tables, const std::vector<FrameGroup>& groups) {
  auto frame = [&](int n) { return tables.Frame(n); };
  // Frame 0 is the null frame: sprite 0, letter A, forever, no successor.
  for (int k = 0; k < 7; ++k) frame(0).SetField(k, 0);
  frame(0).SetField(frame_field::Duration, -1);

  for (size_t s = 0; s < groups.size(); ++s) {
    const FrameGroup& g = groups[s];
    for (int i = 0; i < g.count; ++i) {
      const int f = g.first + i;
      FrameRecord r = frame(f);
      r.SetField(frame_field::SpriteNumber, static_cast<int32_t>(s));
      int32_t sub = i;
      if ((s % 4 == 1 && i % 2 == 0) || f % 11 == 0) sub |= kBrightBit;
      r.SetField(frame_field::SpriteSubnumber, sub);
      r.SetField(frame_field::Duration, 2 + (f * 7) % 13);
      r.SetField(frame_field::ActionPointer,
                 f % 3 == 0 ? 0 : static_cast<int32_t>(CodePointerValue(1 + (f * 13) % 399)));
      r.SetField(frame_field::NextFrame, i + 1 < g.count ? f + 1 : 0);
      const bool picture = f <= facts::kLastPictureFrame;
      r.SetField(frame_field::Unknown1, picture || f % 5 == 0 ? 100000 + f : 0);
      r.SetField(frame_field::Unknown2, picture || f % 7 == 0 ? -(f + 7) : 0);
    }
    // Sprites without pictures: every third group loops back to its start,
    // every fifth (from the third) is split into two chains.
    if (!IsPictureSprite(static_cast<int>(s))) {
      const int last = g.first + g.count - 1;
      if (s % 3 == 0) frame(last).SetField(frame_field::NextFrame, g.first);
      if (s % 5 == 2 && g.count >= 4) frame(g.first + g.count / 2 - 1).SetField(frame_field::NextFrame, 0);
      if (frame(last).Field(frame_field::NextFrame) == 0) frame(last).SetField(frame_field::Duration, -1);
    }
  }

  // The picture sprites' chains.
  const int v = facts::kFirstVialFrame;
  frame(v + 3).SetField(frame_field::NextFrame, v);  // A B C D A ... (a loop)
  const int a = facts::kFirstArrowFrame;             // A..D walk, E F attack, G pain, H death
  frame(a + 3).SetField(frame_field::NextFrame, a);
  frame(a + 5).SetField(frame_field::NextFrame, a);
  frame(a + 6).SetField(frame_field::NextFrame, a);
  frame(a + 7).SetField(frame_field::NextFrame, 0);
  frame(a + 7).SetField(frame_field::Duration, -1);
  for (int i = 4; i <= 5; ++i)
    frame(a + i).SetField(frame_field::SpriteSubnumber, i | kBrightBit);
  // PAIR: A B C D then end (already so).
  for (int w = 0; w < kProfile.weaponCount; ++w) {
    const int f0 = facts::kFirstWeaponFrame + w * facts::kWeaponFramesEach;
    frame(f0 + 0).SetField(frame_field::NextFrame, f0 + 0);  // deselect: repeats itself
    frame(f0 + 1).SetField(frame_field::NextFrame, f0 + 1);  // select
    frame(f0 + 2).SetField(frame_field::NextFrame, f0 + 2);  // bobbing
    frame(f0 + 3).SetField(frame_field::NextFrame, f0 + 4);  // shooting -> firing
    frame(f0 + 4).SetField(frame_field::NextFrame, f0 + 2);  // firing -> bobbing
    frame(f0 + 4).SetField(frame_field::SpriteSubnumber, 4 | kBrightBit);
    frame(f0 + 5).SetField(frame_field::NextFrame, 0);
  }
}

// ---------------------------------------------------------------------------
// Things

void WriteThings(GameTables& tables, const std::vector<FrameGroup>& groups) {
  using namespace thing_field;
  static constexpr int kFrameFields[] = {InitialFrame,   FirstMovingFrame, InjuryFrame,
                                         CloseAttackFrame, FarAttackFrame, BurningFrame,
                                         DeathFrame,     ExplodingFrame};
  static constexpr int kSoundFields[] = {AlertSound, AttackSound, PainSound, DeathSound, ActionSound};
  const std::vector<int> generic = GenericSprites();
  for (int t = 0; t < kThingsInFile; ++t) {
    ThingRecord r = tables.Thing(t);
    const bool item = t % 4 == 2;
    const bool projectile = t % 5 == 1;
    r.SetField(IdNumber, t % 9 == 4 ? -1 : 3000 + t * 3);
    const FrameGroup& g =
        groups[static_cast<size_t>(generic[static_cast<size_t>(t * 7) % generic.size()])];
    for (int j = 0; j < 8; ++j)
      r.SetField(kFrameFields[j], item && j > 0 ? 0 : g.first + (j * 3) % g.count);
    for (int j = 0; j < 5; ++j)
      r.SetField(kSoundFields[j], item ? 0 : (t * (5 + 6 * j) + 3 * j + 1) % (kProfile.soundCount + 1));
    r.SetField(HitPoints, 10 + t * 13);
    r.SetField(ReactionTime, t % 10);
    r.SetField(PainChance, (t * 37) % 256);
    const int32_t width = 8 + t % 25;
    r.SetField(Speed, projectile ? (12 + t % 20) << 16 : t % 16);
    r.SetField(Width, width << 16);
    r.SetField(Height, (width + 10 + t % 7) << 16);
    r.SetField(Mass, 50 + t * 5);
    r.SetField(MissileDamage, projectile ? 1 + t % 12 : 0);
    int32_t bits1 = t % 3 == 0 ? 0x6 : 0x400006;  // solid, shootable; some "count kill"-like bit
    if (item) bits1 = 0x1;
    if (projectile) bits1 = kProjectilesBit | 0x200 | 0x10;
    r.SetField(Bits1, bits1);
    r.SetField(Bits2, t % 6 == 0 ? 0 : (1 << (t % 31)) | 0x100);
  }

  // Thing 1 and thing 98 ("Player") use frames that have pictures and the
  // sounds with special names, so trying the viewer and the preview on them
  // shows every picture naming and every sound naming.
  for (int t : {0, 97}) {
    ThingRecord r = tables.Thing(t);
    const int a = facts::kFirstArrowFrame;
    r.SetField(InitialFrame, t == 0 ? facts::kFirstVialFrame : a);
    r.SetField(FirstMovingFrame, a);
    r.SetField(InjuryFrame, a + 6);
    r.SetField(CloseAttackFrame, a + 4);
    r.SetField(FarAttackFrame, a + 5);
    r.SetField(BurningFrame, facts::kFirstPairFrame);
    r.SetField(DeathFrame, a + 7);
    r.SetField(ExplodingFrame, facts::kFirstPairFrame + 1);
    r.SetField(AlertSound, facts::kLowerCaseSound);
    r.SetField(AttackSound, facts::kDashSound);
    r.SetField(PainSound, facts::kEightCharSound);
    r.SetField(DeathSound, 1);
    r.SetField(ActionSound, 0);
    // Distinct values in the plain number fields too.
    r.SetField(HitPoints, 25);
    r.SetField(ReactionTime, 8);
    r.SetField(PainChance, 200);
    r.SetField(Speed, 12);
    r.SetField(Width, 20 << 16);
    r.SetField(Height, 40 << 16);
    r.SetField(Mass, 75);
    r.SetField(MissileDamage, 3);
    r.SetField(Bits1, 0x400006);
    r.SetField(Bits2, 0x140);
  }
}

// ---------------------------------------------------------------------------
// Pictures

// A picture under construction: palette indices, -1 where transparent.
class Canvas {
 public:
  Canvas(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<size_t>(width * height), -1) {}
  void Set(int x, int y, int color) {
    if (x >= 0 && x < width_ && y >= 0 && y < height_) pixels_[static_cast<size_t>(y * width_ + x)] = color;
  }
  void Disc(int cx, int cy, int radius, int fill, int rim) {
    for (int y = -radius; y <= radius; ++y)
      for (int x = -radius; x <= radius; ++x) {
        const int d = x * x + y * y;
        if (d <= radius * radius) Set(cx + x, cy + y, d >= (radius - 2) * (radius - 2) ? rim : fill);
      }
  }
  void Line(double x0, double y0, double x1, double y1, int color) {
    const int steps = static_cast<int>(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)) * 2)) + 1;
    for (int i = 0; i <= steps; ++i) {
      const double t = i / static_cast<double>(steps);
      const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
      const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
      for (int dy = 0; dy <= 1; ++dy)
        for (int dx = 0; dx <= 1; ++dx) Set(x + dx, y + dy, color);
    }
  }
  // An arrow from (cx, cy) of `length` pixels at `angle` (radians, screen
  // coordinates: 0 points right, pi/2 points down).
  void Arrow(double cx, double cy, double angle, double length, int color) {
    const double tx = cx + length * std::cos(angle), ty = cy + length * std::sin(angle);
    Line(cx, cy, tx, ty, color);
    for (double side : {-1.0, 1.0}) {
      const double back = angle + kPi + side * 0.6;
      Line(tx, ty, tx + 7 * std::cos(back), ty + 7 * std::sin(back), color);
    }
  }
  // Text in a 3x5 font scaled by 2, so that a mirrored picture shows
  // mirrored characters.
  void Label(int x, int y, std::string_view text, int color) {
    for (char c : text) {
      const char* const* glyph = Glyph(c);
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
          if (glyph[row][col] == '#')
            for (int d = 0; d < 4; ++d) Set(x + col * 2 + d % 2, y + row * 2 + d / 2, color);
      x += 8;
    }
  }
  // Columns of posts: each run of opaque pixels becomes one post.
  std::vector<std::vector<PicturePost>> Columns() const {
    std::vector<std::vector<PicturePost>> columns(static_cast<size_t>(width_));
    for (int x = 0; x < width_; ++x) {
      for (int y = 0; y < height_;) {
        if (At(x, y) < 0) {
          ++y;
          continue;
        }
        PicturePost post{static_cast<uint8_t>(y), {}};
        while (y < height_ && At(x, y) >= 0) post.pixels.push_back(static_cast<uint8_t>(At(x, y++)));
        columns[static_cast<size_t>(x)].push_back(std::move(post));
      }
    }
    return columns;
  }

 private:
  int At(int x, int y) const { return pixels_[static_cast<size_t>(y * width_ + x)]; }
  static const char* const* Glyph(char c) {
    static const char* const kLetters[8][5] = {
        {".#.", "#.#", "###", "#.#", "#.#"}, {"##.", "#.#", "##.", "#.#", "##."},
        {".##", "#..", "#..", "#..", ".##"}, {"##.", "#.#", "#.#", "#.#", "##."},
        {"###", "#..", "##.", "#..", "###"}, {"###", "#..", "##.", "#..", "#.."},
        {".##", "#..", "#.#", "#.#", ".##"}, {"#.#", "#.#", "###", "#.#", "#.#"}};
    static const char* const kDigits[10][5] = {
        {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
        {"##.", "..#", ".#.", "#..", "###"}, {"##.", "..#", ".#.", "..#", "##."},
        {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "##.", "..#", "##."},
        {".##", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."},
        {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "##."}};
    static const char* const kBlock[5] = {"###", "###", "###", "###", "###"};
    if (c >= 'A' && c <= 'H') return kLetters[c - 'A'];
    if (c >= '0' && c <= '9') return kDigits[c - '0'];
    return kBlock;
  }

  int width_, height_;
  std::vector<int> pixels_;
};

constexpr int kPictureWidth = 40, kPictureHeight = 56;

// Palette indices used by the pictures (see BuildPalette).
constexpr int kWhite = 1, kYellow = 5;
int RampColor(int ramp, int shade) { return 16 + 16 * (ramp % 15) + shade; }

// One figure: a disc in the frame letter's colour with an arrow showing the
// way it faces, and its letter and rotation in the top-left corner.
// rotation 0 faces right; rotations 1..8 face down, down-left, left,
// up-left, up, up-right, right, down-right, so that each rotation's mirror
// image is the picture of its partner (2/8, 3/7, 4/6).
std::vector<uint8_t> FigurePicture(int letter, int rotation, int ramp, bool weapon) {
  Canvas c(kPictureWidth, kPictureHeight);
  const int body = RampColor(ramp + letter, 9), rim = RampColor(ramp + letter, 4);
  if (weapon) {
    for (int y = 18; y < 52; ++y)
      for (int x = 15; x < 25; ++x) c.Set(x, y, (x == 15 || x == 24 || y == 18) ? rim : body);
    c.Disc(20, 48, 7, rim, body);
  } else {
    c.Disc(20, 34, 14, body, rim);
  }
  const double angle = rotation == 0 ? 0.0 : kPi / 2 + (rotation - 1) * kPi / 4;
  c.Arrow(20, weapon ? 30 : 34, angle, 17, kWhite);
  std::string label(1, static_cast<char>('A' + letter));
  if (rotation != 0) label += static_cast<char>('0' + rotation);
  c.Label(1, 1, label, kYellow);
  return BuildPicture(kPictureWidth, kPictureHeight, kPictureWidth / 2, kPictureHeight - 4, c.Columns());
}

void AddPictures(WadBuilder& wad, const std::vector<std::string>& sprite_names) {
  auto lump = [&](int sprite, int letter, const std::string& rotations) {
    return sprite_names[static_cast<size_t>(sprite)] + static_cast<char>('A' + letter) + rotations;
  };
  for (int l = 0; l < facts::kVialFrameCount; ++l)
    wad.Add(lump(facts::kRotationZeroSprite, l, "0"), FigurePicture(l, 0, 0, false));
  for (int l = 0; l < facts::kArrowFrameCount; ++l)
    for (int r = 1; r <= 8; ++r)
      wad.Add(lump(facts::kEightRotationSprite, l, std::string(1, static_cast<char>('0' + r))),
              FigurePicture(l, r, 4, false));
  static constexpr std::string_view kPairs[] = {"1", "2?8", "3?7", "4?6", "5"};
  for (int l = 0; l < facts::kPairFrameCount; ++l)
    for (std::string_view p : kPairs) {
      std::string rotations(p);
      // "2?8" names rotation 2 and, mirrored, rotation 8 of the same letter.
      if (rotations.size() == 3) rotations[1] = static_cast<char>('A' + l);
      wad.Add(lump(facts::kPairedRotationSprite, l, rotations), FigurePicture(l, p[0] - '0', 8, false));
    }
  for (int w = 0; w < kProfile.weaponCount; ++w)
    for (int l = 0; l < facts::kWeaponFramesEach; ++l)
      wad.Add(lump(facts::kFirstWeaponSprite + w, l, "0"), FigurePicture(l, 0, 2 * w + 1, true));
}

// ---------------------------------------------------------------------------
// The executable's filler

// An "MZ" header that describes the file's size, then rows of 16 bytes that
// name their own offset, so a table read from or written to the wrong place
// shows in a dump.
void WriteFiller(std::vector<uint8_t>& exe) {
  const uint32_t size = static_cast<uint32_t>(exe.size());
  for (uint32_t o = 0; o + 16 <= size; o += 16) {
    char row[17];
    std::snprintf(row, sizeof row, "QAVDEMO %08X", static_cast<unsigned>(o));
    std::copy(row, row + 16, exe.begin() + o);
  }
  for (uint32_t o = size & ~15u; o < size; ++o) exe[o] = '.';
  uint8_t* p = exe.data();
  p[0] = 'M';
  p[1] = 'Z';
  WriteU16(p + 2, static_cast<uint16_t>(size % 512));        // bytes in the last page
  WriteU16(p + 4, static_cast<uint16_t>((size + 511) / 512));  // pages
  WriteU16(p + 6, 0);                                          // relocations
  WriteU16(p + 8, 32);                                         // header paragraphs
  WriteU16(p + 10, 0x100);                                     // minimum extra paragraphs
  WriteU16(p + 12, 0xFFFF);                                    // maximum extra paragraphs
  WriteU16(p + 14, 0);                                         // SS
  WriteU16(p + 16, 0x1000);                                    // SP
  WriteU16(p + 18, 0);                                         // checksum
  WriteU16(p + 20, 0);                                         // IP
  WriteU16(p + 22, 0);                                         // CS
  WriteU16(p + 24, 0x1C);                                      // relocation table
  WriteU16(p + 26, 0);                                         // overlay
  static constexpr std::string_view kNote = "QAV demo executable: synthetic tables, not a program.";
  std::copy(kNote.begin(), kNote.end(), exe.begin() + 0x20);
}

// The tables as they lie in the executable's bytes, at the profile's
// offsets; a table's second block (the per-item ammunition) lies directly
// behind its first.
GameTables TablesIn(std::vector<uint8_t>& exe, const TableProfile& profile = kProfile) {
  std::array<uint8_t*, GameTables::kBlockCount> blocks{};
  for (const TableSpec& table : kTableCatalogue) {
    uint8_t* at = exe.data() + profile.*table.offset;
    for (const TableBlock block : table.blocks) {
      if (block == TableBlock::None) continue;
      blocks[static_cast<size_t>(block)] = at;
      at += GameTables::BlockBytes(RecordsInFile(profile, table), RecordSize(profile, table));
    }
  }
  return GameTables::Over(blocks);
}

bool WriteWhole(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (out) out.close();
  if (!out) {
    if (error) *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The v1.3-shaped executable

// The text strings of the v1.3 demo: v1.0's, with sprite 0's name "IMPX"
// (what v1.3's check looks for), and new ones for the two new episodes.
std::vector<std::string> TextStringsV13(const std::vector<std::string>& v10_strings) {
  std::vector<std::string> strings = v10_strings;
  strings[facts::kFirstSpriteNameString] = std::string(facts::kV13FirstSpriteName);
  static constexpr std::string_view kNew[] = {
      "E4M1: Demo Crypt",  "E4M2: Demo Causeway", "E4M3: Demo Ossuary", "E5M1: Demo Harbour",
      "E5M2: Demo Lagoon", "E5M3: Demo Ramparts", "The fourth demo episode ends here.\nThe gate closes behind you.",
      "The fifth demo episode ends here.\n\nNothing of it is the game's.",
  };
  for (std::string_view s : kNew) strings.emplace_back(s);
  return strings;
}

// v1.0's frame number `f` in v1.3's numbering; a frame v1.3 does not have
// gives way to the one before it.
int32_t FrameV13(int32_t f) {
  const TableProfile v13 = HereticV13();
  if (f <= 0 || f >= kProfile.frameCount) return f;
  while (FromV10(v13.frames, f) < 0) --f;
  return FromV10(v13.frames, f);
}

std::vector<uint8_t> BuildDemoExeV13() {
  // The v1.0 demo's tables, renumbered and re-laid as v1.3 has them.
  std::vector<uint8_t> v10_exe = BuildDemoExe(0);
  const GameTables from = TablesIn(v10_exe);
  const std::vector<std::string> sprite_names = SpriteNames();
  const TextLayout v10_text = BuildTextStrings(sprite_names);
  const std::vector<std::string> strings = TextStringsV13(v10_text.strings);

  TableProfile p = HereticV13();
  std::vector<int> offsets;
  int size = 0;
  for (const std::string& s : strings) {
    offsets.push_back(size);
    size += TextSlotSize(static_cast<int>(s.size()));
  }
  assert(size == facts::kV13TextSectionSize && static_cast<int>(strings.size()) == facts::kV13TextStringCount);
  p.textSectionSize = static_cast<int16_t>(size);
  p.textStringCount = static_cast<int16_t>(strings.size());

  std::vector<uint8_t> exe(static_cast<size_t>(p.exeSize));
  WriteFiller(exe);
  GameTables to = TablesIn(exe, p);

  // Text section, then a character table of class bytes, which no string
  // holds: the measurement ends the section there.
  std::fill(to.Text(), to.Text() + p.textSectionLimit, uint8_t{0});
  for (size_t i = 0; i < strings.size(); ++i) std::copy(strings[i].begin(), strings[i].end(), to.Text() + offsets[i]);
  for (int i = 0; i < 256; ++i) to.Text()[size + i] = static_cast<uint8_t>(i < 32 ? 0x01 : i < 128 ? 0x10 : 0x00);
  for (int s = 0; s < p.spriteCount; ++s)
    to.SetSprite(s, offsets[static_cast<size_t>(facts::kFirstSpriteNameString + s)]);

  // Frames: v1.0's without 495..497, two new ones at 615 and 616, every
  // frame number renumbered.
  for (int f = 0; f < kProfile.frameCount; ++f) {
    const int g = FromV10(p.frames, f);
    if (g < 0) continue;
    std::copy_n(from.Frame(f).Bytes(), FrameRecord::kSize, to.Frame(g).Bytes());
    FrameRecord r = to.Frame(g);
    r.SetField(frame_field::NextFrame, FrameV13(r.Field(frame_field::NextFrame)));
  }
  for (int16_t g : kV13AddedFrames) {
    FrameRecord r = to.Frame(g);
    std::copy_n(to.Frame(g - 1).Bytes(), FrameRecord::kSize, r.Bytes());
    r.SetField(frame_field::SpriteSubnumber, (to.Frame(g - 1).Field(frame_field::SpriteSubnumber) + 1) & 0xFF);
    r.SetField(frame_field::NextFrame, g + 1 < p.frameCount ? g + 1 : 0);
  }
  to.Frame(facts::kV13FirstNewFrame - 1).SetField(frame_field::NextFrame, facts::kV13FirstNewFrame);
  to.Frame(facts::kV13FirstNewFrame + 1).SetField(frame_field::NextFrame, 0);
  to.Frame(facts::kV13FirstNewFrame + 1).SetField(frame_field::Duration, -1);

  // Things: v1.0's without thing 88, frame fields renumbered; thing 1 has
  // the ID # v1.3's check looks for. Behind the records read, the two sound
  // things (ID # 42 and 41), which the editor does not read.
  static constexpr int kFrameFields[] = {thing_field::InitialFrame,   thing_field::FirstMovingFrame,
                                         thing_field::InjuryFrame,    thing_field::CloseAttackFrame,
                                         thing_field::FarAttackFrame, thing_field::BurningFrame,
                                         thing_field::DeathFrame,     thing_field::ExplodingFrame};
  for (int t = 0; t < kThingsInFile; ++t) {
    const int u = FromV10(p.things, t);
    if (u < 0) continue;
    std::copy_n(from.Thing(t).Bytes(), ThingRecord::kSize, to.Thing(u).Bytes());
    for (int k : kFrameFields) to.Thing(u).SetField(k, FrameV13(to.Thing(u).Field(k)));
  }
  to.Thing(0).SetField(thing_field::IdNumber, facts::kV13FirstThingId);
  for (int k = 0; k < 2; ++k) {
    ThingRecord r(to.Bytes(TableBlock::Things) + (p.thingCount - 1 + k) * ThingRecord::kSize);
    std::fill_n(r.Bytes(), ThingRecord::kSize, uint8_t{0});
    r.SetField(thing_field::IdNumber, 42 - k);
  }

  // Sounds: the same values in v1.3's layout, the 32-bit word at 14 -1.
  const std::vector<std::string> sound_names = SoundNames(1);
  for (int i = 0; i < p.soundCount; ++i) {
    const ConstSoundRecord a = from.Sound(i);
    const SoundRecord b = SoundIn(to, p, i);
    std::fill_n(b.Bytes(), SoundRecord::kSize, uint8_t{0});
    b.SetName(sound_names[static_cast<size_t>(i)]);
    b.SetSpecial(a.Special());
    b.SetValue(facts::kV13FirstPriority + i % 200);
    b.SetUnknown1(-1);
    b.SetUnknown2(a.Unknown2());
    b.SetUnknown3(a.Unknown3());
    b.SetOneTwo(a.OneTwo());
  }

  for (int a = 0; a < p.ammoCount; ++a) {
    to.SetAmmoMax(a, from.AmmoMax(a));
    to.SetAmmoPer(a, from.AmmoPer(a));
  }
  for (int w = 0; w < p.weaponCount; ++w) {
    std::copy_n(from.Weapon(w).Bytes(), WeaponRecord::kSize, to.Weapon(w).Bytes());
    for (int k = weapon_field::DeselectFrame; k <= weapon_field::UnknownFrame; ++k)
      to.Weapon(w).SetField(k, FrameV13(to.Weapon(w).Field(k)));
  }

  // Code pointers: v1.0's offsets, and the constant bytes v1.3's are
  // expected to hold.
  for (int i = 0; i < p.codePointerCount; ++i) {
    std::copy_n(from.CodePointer(i).Bytes(), CodePointerRecord::kSize, to.CodePointer(i).Bytes());
    for (const PointerConstant& c : p.pointerConstants) to.CodePointer(i).SetUnknown(c.field, c.value);
  }
  return exe;
}

}  // namespace

// ---------------------------------------------------------------------------

std::vector<uint8_t> BuildDemoExe(int version_index) {
  if (version_index == 1) return BuildDemoExeV13();
  std::vector<uint8_t> exe(static_cast<size_t>(kHereticV10ExeSize));
  WriteFiller(exe);
  GameTables tables = TablesIn(exe);

  // Text section and sprite names.
  const std::vector<std::string> sprite_names = SpriteNames();
  const TextLayout text = BuildTextStrings(sprite_names);
  std::fill(tables.Text(), tables.Text() + kProfile.textSectionSize, uint8_t{0});
  for (size_t i = 0; i < text.strings.size(); ++i)
    std::copy(text.strings[i].begin(), text.strings[i].end(), tables.Text() + text.offsets[i]);
  for (int s = 0; s < kProfile.spriteCount; ++s)
    tables.SetSprite(s, text.offsets[static_cast<size_t>(facts::kFirstSpriteNameString + s)]);

  // Frames, things.
  const std::vector<FrameGroup> groups = FrameGroups();
  WriteFrames(tables, groups);
  WriteThings(tables, groups);

  // Sounds.
  const std::vector<std::string> sound_names = SoundNames();
  for (int i = 0; i < kProfile.soundCount; ++i) {
    SoundRecord r = tables.Sound(i);
    std::fill_n(r.Bytes(), SoundRecord::kSize, uint8_t{0});
    r.SetName(sound_names[static_cast<size_t>(i)]);  // 8 characters leave no terminator
    r.SetSpecial(100 + i);
    r.SetValue(2000 + 3 * i);
    r.SetUnknown1(i % 4 == 0 ? -1 : 40000 + i);
    r.SetUnknown2(-500 - i);
    r.SetUnknown3(static_cast<int16_t>(i % 2 == 0 ? 300 + i : -300 - i));
    r.SetOneTwo(1 + i % 2);
  }

  // Ammunition: maximum, then per item, directly behind.
  for (int a = 0; a < kProfile.ammoCount; ++a) {
    tables.SetAmmoMax(a, 100 + 50 * a);
    tables.SetAmmoPer(a, 5 + 3 * a);
  }

  // Weapons: weapon 1 has unlimited ammunition, weapons 2..8 types 0..6.
  for (int w = 0; w < kProfile.weaponCount; ++w) {
    WeaponRecord r = tables.Weapon(w);
    r.SetField(weapon_field::AmmoType, w + 1 == facts::kUnlimitedWeapon ? 7 : w - 1);
    for (int k = 0; k < 6; ++k)
      r.SetField(weapon_field::DeselectFrame + k, facts::kFirstWeaponFrame + w * facts::kWeaponFramesEach + k);
  }

  // Code pointers.
  for (int i = 0; i < kProfile.codePointerCount; ++i) {
    CodePointerRecord r = tables.CodePointer(i);
    r.SetOffset(CodePointerValue(i));
    for (int n = 1; n <= 5; ++n) r.SetUnknown(n, static_cast<uint8_t>((i * (2 * n + 1) + 10 * n) & 0xFF));
  }
  return exe;
}

std::vector<uint8_t> BuildDemoWad(int version_index) {
  WadBuilder wad;
  wad.Add("PLAYPAL", BuildPalette());
  const std::vector<std::string> sound_names = SoundNames(version_index);
  for (int i = 0; i < kProfile.soundCount; ++i)
    wad.Add(SoundLumpName(sound_names[static_cast<size_t>(i)]),
            BuildSoundLump(static_cast<uint16_t>(kSampleRateHz), SoundSamples(i)));
  wad.Add("S_START", {});
  AddPictures(wad, SpriteNames());
  wad.Add("S_END", {});
  return wad.Build();
}

bool WriteDemoGame(const std::string& directory, std::string* error, int version_index) {
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  if (ec) {
    if (error) *error = "cannot create " + directory + ": " + ec.message();
    return false;
  }
  const std::filesystem::path dir(directory);
  return WriteWhole(dir / "heretic.exe", BuildDemoExe(version_index), error) &&
         WriteWhole(dir / "heretic.wad", BuildDemoWad(version_index), error);
}

// ---------------------------------------------------------------------------

// Index 0 black; 1..15 distinct plain colours (1 white, 2 red, 3 green,
// 4 blue, 5 yellow, ...); 16..255 fifteen ramps of 16 shades, each from
// near black through the hue to near white. Values use the whole byte
// range, so the division by 4 for the DAC is visible.
std::vector<uint8_t> BuildPalette() {
  static constexpr uint8_t kPlain[16][3] = {
      {0, 0, 0},       {255, 255, 255}, {230, 30, 30},  {30, 200, 60},   {40, 80, 230},  {250, 230, 40},
      {40, 220, 230},  {220, 50, 210},  {250, 140, 20}, {130, 50, 190},  {250, 150, 190}, {170, 250, 70},
      {20, 140, 140},  {130, 80, 30},   {128, 128, 128}, {110, 180, 250}};
  std::vector<uint8_t> pal(768);
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) pal[static_cast<size_t>(3 * i + c)] = kPlain[i][c];
  for (int ramp = 0; ramp < 15; ++ramp) {
    const double h = ramp * 24.0;  // hue in degrees
    double rgb[3];
    for (int c = 0; c < 3; ++c) {
      const double k = std::fmod((c == 0 ? 5.0 : c == 1 ? 3.0 : 1.0) + h / 60.0, 6.0);
      rgb[c] = 1.0 - std::max(0.0, std::min({k, 4.0 - k, 1.0}));
    }
    for (int shade = 0; shade < 16; ++shade) {
      const double t = shade / 15.0;  // 0 dark .. 1 light
      for (int c = 0; c < 3; ++c) {
        const double v = t < 0.6 ? rgb[c] * (t / 0.6) : rgb[c] + (1.0 - rgb[c]) * ((t - 0.6) / 0.4);
        pal[static_cast<size_t>(3 * (16 + 16 * ramp + shade) + c)] =
            static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
      }
    }
  }
  return pal;
}

}  // namespace qav::demo
