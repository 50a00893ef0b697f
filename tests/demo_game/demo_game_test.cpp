// SPDX-License-Identifier: GPL-2.0-or-later
// The demo game must be internally consistent: every reference in its
// tables leads somewhere real, and every name the editor looks up in the
// WAD is there.
#include "demo_game.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "data/tables.h"
#include "platform/bytes.h"

namespace qav::demo {
namespace {

// Reads the demo game's executable and WAD back from memory and checks them against each other.
// The fixture builds the executable for each test, and its accessors turn a table index into a
// record at the offsets of `kP`, the default profile, used here as the v1.0 layout. The WAD tests
// take sound names and frame prefixes from that executable and look them up through
// `ReadDirectory` and `Find`, which share no code with the builder. The later tests compare small
// built lumps with bytes written out by hand, write the game to disk, and compare the v1.3 demo
// with the v1.0 one.
constexpr TableProfile kP{};

// ---------------------------------------------------------------------------
// A minimal WAD reader for checking what the builder produced.

struct Lump {
  std::string name;
  // Points into the vector given to `ReadDirectory`, so that vector must stay alive and unchanged
  // while the lump is in use.
  const uint8_t* data;
  int32_t size;
};

// Takes the count from byte 4 and the directory's offset from byte 8, then walks 16-byte entries:
// offset, size, eight name bytes. The checks are EXPECTs because a function that returns a value
// cannot use ASSERT.
std::vector<Lump> ReadDirectory(const std::vector<uint8_t>& wad) {
  std::vector<Lump> lumps;
  EXPECT_GE(wad.size(), 12u);
  EXPECT_EQ(std::string(wad.begin(), wad.begin() + 4), "IWAD");
  const int32_t count = ReadS32(wad.data() + 4), dir = ReadS32(wad.data() + 8);
  // The directory has to be the last thing in the file: with three lumps and the directory at 16,
  // the file is 16 + 48 = 64 bytes long.
  EXPECT_EQ(static_cast<size_t>(dir) + 16u * static_cast<size_t>(count), wad.size());
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = wad.data() + dir + 16 * i;
    const int32_t offset = ReadS32(e), size = ReadS32(e + 4);
    // Lump data lies between the 12-byte header and the directory. Empty marker lumps are held to
    // this too, so their offsets must be real ones.
    EXPECT_GE(offset, 12);
    EXPECT_LE(static_cast<size_t>(offset) + static_cast<size_t>(size), static_cast<size_t>(dir));
    // A name of eight characters has no terminator in the file, so exactly eight bytes are copied
    // first; the string's own terminator then bounds the strlen that cuts off the zero padding.
    std::string name(reinterpret_cast<const char*>(e + 8), 8);
    name.resize(std::strlen(name.c_str()));
    lumps.push_back({name, wad.data() + offset, size});
  }
  return lumps;
}

// The first lump whose name begins with `prefix`, as the editor finds lumps.
std::optional<Lump> Find(const std::vector<Lump>& lumps, const std::string& prefix) {
  // Directory order decides between lumps that share a prefix. Callers that need one exact lump
  // have to compare the name of the result as well.
  for (const Lump& l : lumps)
    if (l.name.compare(0, prefix.size(), prefix) == 0) return l;
  return std::nullopt;
}

// Checks the picture format: header, column offsets inside the lump, posts
// inside the picture and every column ended by 255 inside the lump.
void ExpectValidPicture(const Lump& l) {
  // A failed ASSERT below returns from this function only; the calling test goes on with its next
  // picture. The trace puts the lump's name in each message.
  SCOPED_TRACE(l.name);
  ASSERT_GE(l.size, 8);
  const int width = ReadS16(l.data), height = ReadS16(l.data + 2);
  ASSERT_GT(width, 0);
  ASSERT_GT(height, 0);
  // The column offsets, four bytes each, follow the 8-byte header, so a picture three wide needs
  // 20 bytes before its first post. This must hold before the loop reads the offsets.
  ASSERT_GE(l.size, 8 + 4 * width);
  // The format itself allows negative offsets, and the `BuildPicture` test below uses a left of
  // -1; the demo's own pictures are held to zero or more.
  EXPECT_GE(ReadS16(l.data + 4), 0);
  EXPECT_GE(ReadS16(l.data + 6), 0);
  int opaque = 0;
  for (int x = 0; x < width; ++x) {
    // Column offsets count from the start of the lump, not from the end of the offset table.
    uint32_t at = ReadU32(l.data + 8 + 4 * x);
    for (;;) {
      // Tested again before each post, so a column that lacks its 255 ends in a failure instead of
      // walking on through the WAD.
      ASSERT_LT(at, static_cast<uint32_t>(l.size)) << "column " << x;
      if (l.data[at] == 0xFF) break;
      const int top = l.data[at], length = l.data[at + 1];
      EXPECT_LE(top + length, height) << "column " << x;
      opaque += length;
      // A post is its top, its length, a pad byte, the pixels and another pad byte, hence length +
      // 4. A post of two pixels at 20 puts the next post, or the 255, at 26.
      at += static_cast<uint32_t>(length) + 4;
    }
  }
  // Single columns may be empty, but a picture without one opaque pixel would pass the checks
  // above and show nothing.
  EXPECT_GT(opaque, 0);
}

// The offset counts from the start of the text section. The search stops at the section's end, so
// a string without a terminator comes back as the rest of the section and is not read beyond it.
std::string TextAt(const uint8_t* section, int offset) {
  const uint8_t* end =
      std::find(section + offset, section + kP.textSectionSize, uint8_t{0});
  return std::string(section + offset, end);
}

// Indexes here count from 0 while things and sounds are numbered from 1: thing 1 is `Thing(0)` and
// sound 1 is `Sound(0)`. Frames are numbered from 0 and need no shift. Pointers from `At` lead
// into `exe` and hold only as long as it is not resized.
class DemoExeTest : public ::testing::Test {
 protected:
  void SetUp() override { exe = BuildDemoExe(); }
  uint8_t* At(int32_t offset) { return exe.data() + offset; }
  const uint8_t* Text() { return At(kP.textOffset); }
  ThingRecord Thing(int index) { return ThingRecord(At(kP.thingOffset + index * ThingRecord::kSize)); }
  FrameRecord Frame(int number) { return FrameRecord(At(kP.frameOffset + number * FrameRecord::kSize)); }
  WeaponRecord Weapon(int index) { return WeaponRecord(At(kP.weaponOffset + index * WeaponRecord::kSize)); }
  SoundRecord Sound(int index) { return SoundRecord(At(kP.soundOffset + index * SoundRecord::kSize)); }
  // A sprite entry is no name but the offset of its name in the text section; pass it to `TextAt`.
  int32_t Sprite(int index) { return ReadS32(At(kP.spriteOffset + 4 * index)); }
  std::string SoundName(int index) {
    // The name field may be full with no terminator, as with "RUMBLING", so the length is bounded
    // by the field's size.
    const char* n = reinterpret_cast<const char*>(Sound(index).Name());
    return std::string(n, strnlen(n, SoundRecord::kNameLength));
  }
  // Sprite name and frame letter, as the editor names a frame's pictures.
  std::string FramePrefix(int number) {
    // The subnumber also carries `kBrightBit`, so only its low byte makes the letter: 0 gives 'A',
    // 2 gives 'C'.
    const int32_t sub = Frame(number).Field(frame_field::SpriteSubnumber);
    return TextAt(Text(), Sprite(Frame(number).Field(frame_field::SpriteNumber))).substr(0, 4) +
           static_cast<char>('A' + (sub & 0xFF));
  }
  std::vector<uint8_t> exe;
};

TEST_F(DemoExeTest, HasTheVersionSizeAndAnMzHeader) {
  EXPECT_EQ(exe.size(), static_cast<size_t>(kHereticV10ExeSize));
  EXPECT_EQ(exe[0], 'M');
  EXPECT_EQ(exe[1], 'Z');
  // The byte after the 159 thing records in the file is filler, not a
  // 160th record: the clipboard exists only in memory.
  EXPECT_NE(std::string(At(kP.thingOffset + 159 * 96), At(kP.thingOffset + 159 * 96) + 16),
            std::string(16, '\0'));
}

// Steps from slot to slot by each string's own length, without help from any table. One wrong slot
// would shift every string after it, which is why the bounds are ASSERTs.
TEST_F(DemoExeTest, TextSectionHolds785SlotAlignedStringsThatFillItExactly) {
  int offset = 0;
  std::vector<std::string> strings;
  for (int i = 0; i < kP.textStringCount; ++i) {
    ASSERT_LT(offset, kP.textSectionSize) << "string " << i;
    strings.push_back(TextAt(Text(), offset));
    const int length = static_cast<int>(strings.back().size());
    ASSERT_LT(offset + length, kP.textSectionSize) << "string " << i << " has no terminator";
    // Between a string's terminator and the next slot there are only zeros.
    const int end = std::min(offset + TextSlotSize(length), static_cast<int>(kP.textSectionSize));
    // Starts at the terminator itself, so that byte is checked along with the padding. The end is
    // capped because the last string's slot may reach past the section.
    for (int b = offset + length; b < end; ++b) ASSERT_EQ(Text()[b], 0) << "string " << i;
    if (i + 1 == kP.textStringCount) {
      // The last string gets no padding: its terminator is the section's final byte.
      EXPECT_EQ(offset + length + 1, kP.textSectionSize) << "the last string ends the section";
    }
    offset += TextSlotSize(length);
  }

  EXPECT_EQ(strings[facts::kEmptyString], "");
  EXPECT_NE(strings[facts::kLineBreakString].find('\n'), std::string::npos);
  EXPECT_NE(strings[facts::kCrLfString].find("\r\n"), std::string::npos);
  EXPECT_NE(strings[facts::kTabString].find('\t'), std::string::npos);
  EXPECT_EQ(strings[facts::k59CharString].size(), 59u);
  EXPECT_EQ(strings[facts::k60CharString].size(), 60u);
  // Lengths of every remainder modulo 4 occur, so slot rounding is exercised.
  std::set<size_t> remainders;
  for (const std::string& s : strings) remainders.insert(s.size() % 4);
  EXPECT_EQ(remainders.size(), 4u);
}

TEST_F(DemoExeTest, SpritesNameDistinctFourLetterStringsInsideTheTextSection) {
  std::set<std::string> names;
  for (int s = 0; s < kP.spriteCount; ++s) {
    SCOPED_TRACE(s);
    const int32_t offset = Sprite(s);
    ASSERT_GE(offset, 0);
    // Four letters and the terminator make the five bytes that must fit.
    ASSERT_LE(offset + 5, kP.textSectionSize);
    EXPECT_EQ(offset % 4, 0);
    const std::string name = TextAt(Text(), offset);
    ASSERT_EQ(name.size(), 4u);
    EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) << name;
    names.insert(name);
  }
  // A set drops duplicates, so a smaller size means that two sprites share a name and would find
  // the same lumps.
  EXPECT_EQ(names.size(), static_cast<size_t>(kP.spriteCount));
}

TEST_F(DemoExeTest, EveryReferenceInTheTablesLeadsToAnExistingItem) {
  using namespace thing_field;
  // The offsets found in the code pointer table; each frame's action pointer must be one of them.
  std::set<uint32_t> code_pointers;
  for (int i = 0; i < kP.codePointerCount; ++i)
    code_pointers.insert(CodePointerRecord(At(kP.codePointerOffset + 9 * i)).Offset());

  int chains_ending = 0, loops = 0, bright = 0;
  for (int f = 0; f < kP.frameCount; ++f) {
    SCOPED_TRACE(f);
    FrameRecord r = Frame(f);
    const int32_t sprite = r.Field(frame_field::SpriteNumber);
    EXPECT_TRUE(sprite >= 0 && sprite < kP.spriteCount);
    const int32_t next = r.Field(frame_field::NextFrame);
    EXPECT_TRUE(next >= 0 && next < kP.frameCount);
    EXPECT_EQ(code_pointers.count(static_cast<uint32_t>(r.Field(frame_field::ActionPointer))), 1u);
    if (r.Field(frame_field::SpriteSubnumber) & kBrightBit) ++bright;
    // Frame 0 is the end of a chain, not the start of one, and would be counted as a chain that
    // ends.
    if (f == 0) continue;
    // Follow the chain: it either ends in frame 0 or comes round again.
    std::set<int> seen;
    // Stops at frame 0, at a frame already seen, or at a link outside the table, which the range
    // test keeps from being followed. 5 -> 6 -> 0 counts as ending, 5 -> 6 -> 5 as a loop; a frame
    // that merely leads into a loop counts as a loop too.
    int g = f;
    while (g > 0 && g < kP.frameCount && seen.insert(g).second) g = Frame(g).Field(frame_field::NextFrame);
    ++(g == 0 ? chains_ending : loops);
  }
  EXPECT_GT(chains_ending, 0);
  EXPECT_GT(loops, 0);
  EXPECT_GT(bright, 0);

  int projectiles = 0, no_sound = 0;
  // The count includes the clipboard thing, which has no record in the file, so the last one is
  // left out.
  for (int t = 0; t < kP.thingCount - 1; ++t) {
    SCOPED_TRACE(t);
    ThingRecord r = Thing(t);
    for (int k : {InitialFrame, FirstMovingFrame, InjuryFrame, CloseAttackFrame, FarAttackFrame, BurningFrame,
                  DeathFrame, ExplodingFrame})
      EXPECT_TRUE(r.Field(k) >= 0 && r.Field(k) < kP.frameCount) << k;
    // Sound references count from 1 and 0 means no sound, so `soundCount` itself is a valid value
    // here, unlike the frame limits above.
    for (int k : {AlertSound, AttackSound, PainSound, DeathSound, ActionSound}) {
      EXPECT_TRUE(r.Field(k) >= 0 && r.Field(k) <= kP.soundCount) << k;
      if (r.Field(k) == 0) ++no_sound;
    }
    // Sizes are 16.16 numbers and must be whole: 20.0 is 0x140000 and passes, 20.5 is 0x148000 and
    // fails.
    EXPECT_EQ(r.Field(Width) & 0xFFFF, 0);
    EXPECT_EQ(r.Field(Height) & 0xFFFF, 0);
    EXPECT_GT(r.Field(Width), 0);
    // Because the two differ in every thing, a reader that mixes up width and height gets a wrong
    // value.
    EXPECT_NE(r.Field(Width), r.Field(Height));
    if (r.Field(Bits1) & kProjectilesBit) {
      ++projectiles;
      EXPECT_GE(r.Field(Speed), 1 << 16) << "a projectile's speed is 16.16";
    }
  }
  EXPECT_GT(projectiles, 0);
  EXPECT_GT(no_sound, 0);

  int unlimited = 0;
  std::set<int32_t> weapon_frames;
  for (int w = 0; w < kP.weaponCount; ++w) {
    const int32_t ammo = Weapon(w).Field(weapon_field::AmmoType);
    EXPECT_TRUE(ammo >= 0 && ammo <= 7) << w;
    if (ammo == 7) ++unlimited;
    // Relies on the weapon's frame fields having consecutive numbers from `DeselectFrame` to
    // `UnknownFrame`.
    for (int k = weapon_field::DeselectFrame; k <= weapon_field::UnknownFrame; ++k) {
      EXPECT_TRUE(Weapon(w).Field(k) > 0 && Weapon(w).Field(k) < kP.frameCount);
      weapon_frames.insert(Weapon(w).Field(k));
    }
  }
  EXPECT_EQ(unlimited, 1);
  EXPECT_EQ(weapon_frames.size(), 48u) << "each weapon field names its own frame";
  // The two ammunition arrays lie back to back and differ.
  EXPECT_NE(ReadS32(At(kP.ammoOffset)), ReadS32(At(kP.ammoOffset + 28)));
}

TEST_F(DemoExeTest, EverySoundNameFindsExactlyItsOwnLump) {
  const std::vector<uint8_t> wad = BuildDemoWad();
  const std::vector<Lump> lumps = ReadDirectory(wad);
  bool lower = false, dash = false, eight = false;
  for (int i = 0; i < kP.soundCount; ++i) {
    std::string name = SoundName(i);
    SCOPED_TRACE(name);
    ASSERT_FALSE(name.empty());
    if (std::any_of(name.begin(), name.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); }))
      lower = true;
    // A leading dash belongs to the name in the table, not to the lump, and has to go before the
    // length is measured and the lump looked up.
    if (name[0] == '-') {
      dash = true;
      name.erase(0, 1);
    }
    if (name.size() == 8) eight = true;
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    const std::optional<Lump> l = Find(lumps, name);
    ASSERT_TRUE(l.has_value());
    // `Find` takes the first lump that merely begins with the name, so a longer name earlier in
    // the directory would hide the right lump.
    EXPECT_EQ(l->name, name) << "an earlier lump begins with this name";
    ASSERT_GE(l->size, 8);
    EXPECT_EQ(ReadU16(l->data), 3);
    EXPECT_EQ(ReadU16(l->data + 2), 11025);
    const uint32_t samples = ReadU32(l->data + 4);
    // The header is eight bytes: format, rate and sample count. The samples must fill the rest of
    // the lump exactly.
    EXPECT_EQ(samples + 8, static_cast<uint32_t>(l->size));
    EXPECT_TRUE(samples >= 200 && samples <= 65535) << samples;
  }
  EXPECT_TRUE(lower && dash && eight);
  EXPECT_EQ(SoundName(facts::kEightCharSound - 1), "RUMBLING");
  EXPECT_NE(Sound(facts::kEightCharSound - 1).Name()[7], 0) << "eight characters, no terminator";
  for (const Lump& l : lumps)
    EXPECT_FALSE(std::any_of(l.name.begin(), l.name.end(),
                             [](char c) { return std::islower(static_cast<unsigned char>(c)); }))
        << l.name;
}

TEST_F(DemoExeTest, PictureFramesHaveEveryRotationByOwnLumpOrMirror) {
  // The rotation whose lump also serves the given one, mirrored; entry 0 is unused. `Find` sees
  // only the start of a name, so "PAIRA8" does not match PAIRA2A8; entry 8 gives 2, and "PAIRA2"
  // finds it.
  static constexpr int kMirror[9] = {0, 5, 8, 7, 6, 1, 4, 3, 2};
  const std::vector<uint8_t> wad = BuildDemoWad();
  const std::vector<Lump> lumps = ReadDirectory(wad);
  const std::optional<Lump> palette = Find(lumps, "PLAYPAL");
  ASSERT_TRUE(palette.has_value());
  // 256 colours of three bytes each.
  ASSERT_GE(palette->size, 768);
  EXPECT_EQ(*std::min_element(palette->data, palette->data + 768), 0);
  EXPECT_EQ(*std::max_element(palette->data, palette->data + 768), 255);

  int rotation_zero = 0, own_eight = 0, mirrored = 0;
  for (int f = 1; f <= facts::kLastPictureFrame; ++f) {
    const std::string prefix = FramePrefix(f);
    SCOPED_TRACE(prefix);
    // A lump for rotation 0 serves all eight directions, so the numbered ones are not looked for.
    if (std::optional<Lump> l = Find(lumps, prefix + "0")) {
      ExpectValidPicture(*l);
      ++rotation_zero;
      continue;
    }
    int own = 0;
    for (int r = 1; r <= 8; ++r) {
      std::optional<Lump> l = Find(lumps, prefix + static_cast<char>('0' + r));
      if (l) {
        ++own;
      } else {
        l = Find(lumps, prefix + static_cast<char>('0' + kMirror[r]));
        ASSERT_TRUE(l.has_value()) << "rotation " << r;
        ++mirrored;
      }
      ExpectValidPicture(*l);
    }
    if (own == 8) ++own_eight;
  }
  // Each way of storing a frame must occur at least once, or the loop would pass without having
  // tested it.
  EXPECT_GT(rotation_zero, 0);
  EXPECT_GT(own_eight, 0);
  EXPECT_GT(mirrored, 0);
  EXPECT_TRUE(Find(lumps, "PAIRA2A8").has_value());

  // Thing 1's frames and the weapons' frames all have pictures.
  for (int k : {thing_field::InitialFrame, thing_field::FirstMovingFrame, thing_field::DeathFrame})
    EXPECT_LE(Thing(0).Field(k), facts::kLastPictureFrame);
  EXPECT_LE(Weapon(7).Field(weapon_field::UnknownFrame), facts::kLastPictureFrame);
}

// ---------------------------------------------------------------------------
// The fixture builders' byte layouts.

TEST(DemoBuilders, PictureAndSoundLumpBytes) {
  // Columns are lists of posts, each a top row and its pixels. The offsets follow from the sizes:
  // 8 + 3 * 4 = 20, then 7 bytes of column 0 give 27 and 11 bytes of column 1 give 38.
  const std::vector<uint8_t> pic = BuildPicture(3, 4, -1, 2, {{{0, {1, 2}}}, {{1, {3}}, {3, {4}}}, {}});
  const std::vector<uint8_t> expected = {
      3, 0, 4, 0, 0xFF, 0xFF, 2, 0,               // width, height, left -1, top 2
      20, 0, 0, 0, 27, 0, 0, 0, 38, 0, 0, 0,      // column offsets
      0, 2, 0, 1, 2, 0, 0xFF,                     // column 0: one post
      1, 1, 0, 3, 0, 3, 1, 0, 4, 0, 0xFF,         // column 1: two posts
      0xFF};                                      // column 2: empty
  EXPECT_EQ(pic, expected);

  // 11025 is 0x2B11, stored low byte first.
  EXPECT_EQ(BuildSoundLump(11025, {7, 8, 9}), (std::vector<uint8_t>{3, 0, 0x11, 0x2B, 3, 0, 0, 0, 7, 8, 9}));
}

TEST(DemoBuilders, WadDirectoryFollowsTheLumps) {
  const std::vector<uint8_t> wad = WadBuilder().Add("AB", {1, 2, 3}).Add("EIGHTCHR", {}).Add("x", {9}).Build();
  // Header, the 3 + 0 + 1 data bytes, and three directory entries of 16 bytes.
  ASSERT_EQ(wad.size(), 12u + 4u + 48u);
  EXPECT_EQ(ReadS32(wad.data() + 4), 3);
  EXPECT_EQ(ReadS32(wad.data() + 8), 16);
  const uint8_t* e = wad.data() + 16;
  EXPECT_EQ(ReadS32(e), 12);
  EXPECT_EQ(ReadS32(e + 4), 3);
  EXPECT_EQ(std::string(e + 8, e + 16), std::string("AB\0\0\0\0\0\0", 8));
  EXPECT_EQ(std::string(e + 24, e + 32), "EIGHTCHR");
  // The empty lump before it takes no room, so this one starts right after the first: 12 + 3 = 15.
  EXPECT_EQ(ReadS32(e + 32), 15);
  EXPECT_EQ(std::string(e + 40, e + 48), std::string("x\0\0\0\0\0\0\0", 8)) << "names are kept as given";
  EXPECT_EQ(wad[15], 9);
}

TEST(DemoBuilders, WriteDemoGameWritesBothFilesOrSaysWhy) {
  namespace fs = std::filesystem;
  // The process number keeps test runs at the same time apart; what an earlier run with the same
  // number left behind is removed first.
  const fs::path root = fs::temp_directory_path() / ("qav-demo-test-" + std::to_string(::getpid()));
  fs::remove_all(root);
  std::string error;
  // Neither "a" nor "b" exists yet, so the directories have to be made on the way.
  ASSERT_TRUE(WriteDemoGame((root / "a" / "b").string(), &error)) << error;
  // A file that cannot be opened reads as empty and so fails the comparison.
  auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(read(root / "a" / "b" / "heretic.exe"), BuildDemoExe());
  EXPECT_EQ(read(root / "a" / "b" / "heretic.wad"), BuildDemoWad());

  // A plain file where a directory is needed makes the second call fail, and the message has to
  // name the path.
  std::ofstream(root / "file") << "x";
  EXPECT_FALSE(WriteDemoGame((root / "file" / "sub").string(), &error));
  EXPECT_NE(error.find("file"), std::string::npos) << error;
  fs::remove_all(root);
}

// The v1.3-shaped demo: v1.0's demo tables renumbered as v1.3 numbers its
// things and frames, at v1.3's offsets, with what v1.3's checks look for.
TEST(DemoV13, IsTheV10DemoRenumberedWithV13sLandmarks) {
  constexpr TableProfile k13 = HereticV13();
  std::vector<uint8_t> v10 = BuildDemoExe(0);
  std::vector<uint8_t> v13 = BuildDemoExe(1);
  ASSERT_EQ(v13.size(), 728031u);
  // Each lambda pairs an executable with its own profile; the same record lies at another offset
  // in the other one.
  auto thing10 = [&](int i) { return ThingRecord(v10.data() + kP.thingOffset + i * ThingRecord::kSize); };
  auto thing13 = [&](int i) { return ThingRecord(v13.data() + k13.thingOffset + i * ThingRecord::kSize); };
  auto frame13 = [&](int f) { return FrameRecord(v13.data() + k13.frameOffset + f * FrameRecord::kSize); };
  // Thing 1's ID #, sound 1's name, sprite 0's name.
  EXPECT_EQ(thing13(0).Field(thing_field::IdNumber), facts::kV13FirstThingId);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(v13.data() + k13.soundOffset), 6), facts::kV13FirstSoundName);
  const int32_t sprite0 = ReadS32(v13.data() + k13.spriteOffset);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(v13.data() + k13.textOffset + sprite0), 4),
            facts::kV13FirstSpriteName);
  // v1.0's thing 89 is v1.3's 88, its frame fields renumbered (frames below
  // 495 keep their numbers); the two sound things follow the 158 read.
  EXPECT_EQ(thing13(87).Field(thing_field::HitPoints), thing10(88).Field(thing_field::HitPoints));
  EXPECT_EQ(thing13(157).Field(thing_field::Mass), thing10(158).Field(thing_field::Mass));
  // Indexes 158 and 159 lie beyond the 158 things that the profile's table covers, directly after
  // them in the file.
  EXPECT_EQ(thing13(158).Field(thing_field::IdNumber), 42);
  EXPECT_EQ(thing13(159).Field(thing_field::IdNumber), 41);
  // Every frame reference inside v1.3's frame table; the new frames chain
  // 614 -> 615 -> 616 and end.
  for (int f = 0; f < k13.frameCount; ++f) {
    const int32_t next = frame13(f).Field(frame_field::NextFrame);
    EXPECT_TRUE(next >= 0 && next < k13.frameCount) << f << " -> " << next;
  }
  for (int t = 0; t < k13.thingCount - 1; ++t)
    EXPECT_LT(thing13(t).Field(thing_field::InitialFrame), k13.frameCount) << t;
  EXPECT_EQ(frame13(facts::kV13FirstNewFrame - 1).Field(frame_field::NextFrame), facts::kV13FirstNewFrame);
  EXPECT_EQ(frame13(facts::kV13FirstNewFrame).Field(frame_field::NextFrame), facts::kV13FirstNewFrame + 1);
  EXPECT_EQ(frame13(facts::kV13FirstNewFrame + 1).Field(frame_field::NextFrame), 0);
  // Sounds in v1.3's layout: the priority, the word at 14 -1.
  const ConstSoundRecord sound(v13.data() + k13.soundOffset + 4 * SoundRecord::kSize, k13.soundFields);
  // The record is the fifth sound, index 4, so the expected priority is the first one plus 4.
  EXPECT_EQ(sound.Value(), facts::kV13FirstPriority + 4);
  EXPECT_EQ(sound.Unknown1(), -1);
  // Every code pointer holds the constant bytes.
  for (int i = 0; i < k13.codePointerCount; ++i)
    for (const PointerConstant& c : k13.pointerConstants)
      EXPECT_EQ(v13[static_cast<size_t>(k13.codePointerOffset + i * 9 + 3 + c.field)], c.value) << i;
  // The WAD has the sound lump v1.3's first sound names.
  const std::vector<uint8_t> wad = BuildDemoWad(1);
  const std::vector<Lump> lumps = ReadDirectory(wad);
  // Compares whole names, since `Find` would also accept a longer name that begins with this one.
  EXPECT_TRUE(std::any_of(lumps.begin(), lumps.end(), [](const Lump& l) { return l.name == "GLDHIT"; }));
}

}  // namespace
}  // namespace qav::demo
