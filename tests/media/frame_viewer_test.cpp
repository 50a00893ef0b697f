// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "host/host.h"
#include "media/media.h"
#include "media_fixture.h"
#include "platform/bytes.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace qav {
namespace {

using demo::BuildPicture;
using demo::PicturePost;
using demo::WadBuilder;
using test::MediaRig;
using test::StripePicture;

struct Pixel {
  int x, y;
  uint8_t colour;
};

std::vector<uint8_t> Corrupt(std::vector<uint8_t> lump, size_t at, uint32_t value) {
  WriteU32(lump.data() + at, value);
  return lump;
}

// Draws `lump` as the only picture of a fresh WAD on a cleared screen and
// checks that exactly the expected pixels were set and the heap is as before.
void ExpectDrawn(MediaRig& rig, const std::vector<uint8_t>& lump, bool mirrored, const std::vector<Pixel>& expected) {
  rig.OpenWad(WadBuilder().Add("PIC", lump));
  LumpEntry entry;
  ASSERT_EQ(FindLump(rig.qav(), "PIC", entry), 1);
  ClearGraphicsScreen(rig.qav());
  const uint32_t free_before = rig.machine().heap.CoreLeft();
  ASSERT_EQ(DrawPicture(rig.qav(), entry, mirrored), 0);
  EXPECT_EQ(rig.machine().heap.CoreLeft(), free_before);
  for (const Pixel& p : expected) EXPECT_EQ(rig.Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
  EXPECT_EQ(rig.PixelsSet(), static_cast<int>(expected.size()));
}

// Placement, mirroring and clipping by the screen edges: each case lists
// every pixel it may set, so a stray write anywhere on the screen fails it.
TEST(DrawPicture, PlacesMirrorsAndClipsColumns) {
  const std::vector<std::vector<PicturePost>> three_columns = {
      {{0, {11, 12}}}, {{1, {21}}}, {{0, {31}}, {3, {32}}}};
  std::vector<uint8_t> wide(400, 0);
  wide[159] = 70;  // x 319
  wide[160] = 71;  // x 320: would reappear at (0, 101) if it wrapped
  wide[399] = 72;
  std::vector<uint8_t> ramp_top, ramp_bottom;
  for (uint8_t c = 80; c < 90; ++c) ramp_top.push_back(c);
  for (uint8_t c = 90; c < 100; ++c) ramp_bottom.push_back(c);

  struct Case {
    const char* what;
    std::vector<uint8_t> lump;
    bool mirrored;
    std::vector<Pixel> expected;
  };
  const Case cases[] = {
      {"left offset 1 and top offset 5 (halved, truncated) put the origin at 160,100",
       BuildPicture(3, 5, 1, 5, three_columns), false,
       {{159, 98, 11}, {159, 99, 12}, {160, 99, 21}, {161, 98, 31}, {161, 101, 32}}},
      {"mirrored, column 0 is right of the origin and the columns run leftwards",
       BuildPicture(3, 5, 1, 5, three_columns), true,
       {{161, 98, 11}, {161, 99, 12}, {160, 99, 21}, {159, 98, 31}, {159, 101, 32}}},
      {"negative offsets: left becomes width / 2, top becomes 80 (row 60)",
       StripePicture(-1, -1, {40, 41, 42, 43}), false,
       {{158, 60, 40}, {159, 60, 41}, {160, 60, 42}, {161, 60, 43}}},
      {"columns left of the screen are dropped", StripePicture(161, 0, {60, 61, 62}), false,
       {{0, 100, 61}, {1, 100, 62}}},
      {"a picture wider than the screen keeps only what is on it", StripePicture(0, 0, wide), false,
       {{319, 100, 70}}},
      {"rows above the screen are dropped", BuildPicture(1, 30, 0, 250, {{{20, ramp_top}}}), false,
       {{160, 0, 85}, {160, 1, 86}, {160, 2, 87}, {160, 3, 88}, {160, 4, 89}}},
      {"rows below the screen are dropped", BuildPicture(1, 105, 0, 0, {{{95, ramp_bottom}}}), false,
       {{160, 195, 90}, {160, 196, 91}, {160, 197, 92}, {160, 198, 93}, {160, 199, 94}}},
  };

  MediaRig rig;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectDrawn(rig, c.lump, c.mirrored, c.expected);
  }
}

// Lumps whose header, column offsets or posts point outside the lump: the
// bad columns are skipped, the good ones drawn, nothing is read outside.
TEST(DrawPicture, SkipsColumnsThatLeaveTheLump) {
  const std::vector<uint8_t> three = StripePicture(0, 0, {100, 101, 102});
  const std::vector<uint8_t> two = StripePicture(0, 0, {110, 111});
  std::vector<uint8_t> long_post = two;
  long_post[ReadU32(two.data() + 12) + 1] = 200;  // column 1's post claims 200 pixels
  std::vector<uint8_t> no_end = two;
  no_end.pop_back();  // column 1 loses its 255
  std::vector<uint8_t> too_wide = StripePicture(0, 0, {120, 121});
  WriteU16(too_wide.data(), 1000);  // offsets of 998 columns are missing
  // Column 1 far beyond 65,535 bytes into the lump.
  std::vector<uint8_t> big = StripePicture(0, 0, {130, 131});
  big.resize(70000, 0);
  big.insert(big.end(), {0, 1, 0, 132, 0, 255});
  WriteU32(big.data() + 12, 70000);

  struct Case {
    const char* what;
    std::vector<uint8_t> lump;
    std::vector<Pixel> expected;
  };
  const Case cases[] = {
      {"column offsets past the end and negative",
       Corrupt(Corrupt(three, 12, 0x00FFFFFF), 8, 0xFFFFFFF0), {{162, 100, 102}}},
      {"a post longer than the lump", long_post, {{160, 100, 110}}},
      {"a column without its end marker", no_end, {{160, 100, 110}}},
      {"a width whose offsets the lump does not hold", too_wide, {{160, 100, 120}, {161, 100, 121}}},
      {"a lump shorter than the picture header", {5, 0, 1, 0, 0}, {}},
      {"a lump larger than 65,535 bytes is read whole", big, {{160, 100, 130}, {161, 100, 132}}},
  };

  MediaRig rig;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectDrawn(rig, c.lump, false, c.expected);
  }
}

TEST(DrawPicture, WithoutMemoryForTheLumpDrawsNothingAndFreesTheOffsets) {
  MediaRig rig;
  std::vector<uint8_t> lump = StripePicture(0, 0, {9, 9, 9});
  lump.resize(2000, 0);
  rig.OpenWad(WadBuilder().Add("PIC", lump));
  LumpEntry entry;
  ASSERT_EQ(FindLump(rig.qav(), "PIC", entry), 1);
  FarHeap& heap = rig.machine().heap;
  heap.Alloc(heap.CoreLeft() - 64);  // room for the column offsets only
  const uint32_t free_before = heap.CoreLeft();
  EXPECT_EQ(DrawPicture(rig.qav(), entry, false), -1);
  EXPECT_EQ(heap.CoreLeft(), free_before);
  EXPECT_EQ(rig.PixelsSet(), 0);
}

TEST(FindLump, MatchesTheFirstNameThatBeginsWithThePrefix) {
  MediaRig rig;
  rig.OpenWad(WadBuilder()
                  .Add("ABCDEFGH", {1})  // eight characters, no terminator in the file
                  .Add("PAIRA2A8", {2, 2})
                  .Add("PAIRA2", {3, 3, 3})
                  .Add("dsname", {4}));
  struct Case {
    const char* prefix;
    int16_t found;
    const char* name;
    int32_t size;
  };
  const Case cases[] = {
      {"ABCDEFGH", 1, "ABCDEFGH", 1}, {"PAIRA2", 1, "PAIRA2A8", 2}, {"PAIRA8", 0, "", 0},
      {"DSNAME", 0, "", 0},  // case-sensitive
      {"ABCDEFGHI", 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    LumpEntry entry;
    ASSERT_EQ(FindLump(rig.qav(), c.prefix, entry), c.found);
    if (!c.found) continue;
    EXPECT_STREQ(entry.name.data(), c.name);
    EXPECT_EQ(entry.size, c.size);
  }
}

// The viewer's game: sprites with a picture for every direction, with eight
// rotations, with paired rotations (2 and 8 in one lump), with rotation 5
// only, and with no picture at all. Each picture has two columns, colour c
// then c + 100, so what is shown and whether it is mirrored can be read at
// x 159..161 of row 100.
struct ViewerRig : MediaRig {
  ViewerRig() {
    NameSprite(1, "ZERO");
    NameSprite(2, "ROTS");
    NameSprite(3, "PAIR");
    NameSprite(4, "FIVE");
    NameSprite(5, "MISS");
    SetFrame(1, 1, 0, 2);
    SetFrame(2, 2, 0, 3);
    SetFrame(3, 3, 0, 0);
    SetFrame(4, 4, 0, 0);
    SetFrame(5, 5, 0, 0);
    SetFrame(6, 2, 1, 0);     // ROTS B: no pictures
    SetFrame(7, 1, 0, 6);     // goes on to a frame without pictures
    SetFrame(8, 1, 0, 5000);  // goes on to a frame outside the table
    WadBuilder wad;
    wad.Add("PLAYPAL", demo::BuildPalette());
    auto picture = [](uint8_t c) { return StripePicture(0, 0, {c, static_cast<uint8_t>(c + 100)}); };
    wad.Add("ZEROA0", picture(10)).Add("ZEROB0", picture(11)).Add("ZEROC0", picture(12));
    for (int r = 1; r <= 8; ++r)
      wad.Add("ROTSA" + std::to_string(r), picture(static_cast<uint8_t>(20 + r)));
    wad.Add("PAIRA1", picture(31)).Add("PAIRA2A8", picture(32)).Add("PAIRA3A7", picture(33));
    wad.Add("PAIRA4A6", picture(34)).Add("PAIRA5", picture(35)).Add("FIVEA5", picture(45));
    OpenWad(wad);
  }
  // "21" for colour 21 drawn as stored, "32m" for colour 32 mirrored.
  std::string Shown() const {
    const uint8_t c = Pixel(160, 100);
    if (Pixel(161, 100) == c + 100) return std::to_string(c);
    if (Pixel(159, 100) == c + 100) return std::to_string(c) + "m";
    return "?" + std::to_string(c);
  }
  // Adds a script step that notes what the viewer shows while it waits.
  HeadlessFrontEnd& Look() {
    return session.front->Call([this](Machine&) { shown.push_back(Shown()); });
  }
  std::vector<std::string> shown;
};

TEST(Showframe, TurnsThroughRotationsAndFollowsTheNextFrameChain) {
  ViewerRig rig;
  HeadlessFrontEnd& f = *rig.session.front;
  rig.Look();
  f.Extended(scan::Left);  // a picture without rotations: only redrawn
  rig.Look();
  f.Key(' ');  // frame 2: no '0' picture, rotation 1
  for (int i = 0; i < 8; ++i) {
    rig.Look();
    f.Extended(scan::Left);
  }
  rig.Look();
  f.Extended(scan::Right);  // 1 -> 8
  rig.Look();
  f.Key(' ');  // frame 3 keeps rotation 8: the mirror of the 2/8 lump
  rig.Look();
  f.Extended(scan::Left);  // 8 -> 1
  rig.Look();
  f.Extended(scan::Right).Extended(scan::Right);  // 8, then 7 (mirror of 3)
  rig.Look();
  f.Key('x');  // any other key redraws
  rig.Look();
  f.Key(' ');  // frame 3's next frame is 0: the viewer ends

  EXPECT_EQ(Showframe(rig.qav(), 1), 0);
  const std::vector<std::string> expected = {"10", "10", "21", "22", "23", "24", "25", "26",
                                             "27", "28", "21", "28", "32m", "31", "33m", "33m"};
  EXPECT_EQ(rig.shown, expected);
  EXPECT_EQ(f.StepsLeft(), 0u);
  EXPECT_EQ(rig.machine().vga.Mode(), VideoMode::Text80x50);
  EXPECT_EQ(rig.session.Row(1), std::string(80, ' '));
  EXPECT_EQ(rig.machine().vga.Text().Shape(), CursorShape::Hidden);
}

// p plays the chain from the frame shown, each frame for its duration in
// tics (35 a second) on the emulated clock (18.2 ticks a second): 4 tics
// end in the 3rd tick, 4 + 2 in the 4th. A duration of -1 holds the frame;
// the key that stops the animation does nothing else.
TEST(Showframe, PPlaysTheChainOnTheClockAndHoldsOnMinusOne) {
  ViewerRig rig;
  auto frame = [&rig](int n, int letter, int32_t duration, int next) {
    rig.SetFrame(n, 1, letter, next);
    rig.qav().tables.Frame(n).SetField(frame_field::Duration, duration);
  };
  frame(20, 0, 4, 21);   // ZERO A, colour 10
  frame(21, 1, 2, 22);   // ZERO B, 11
  frame(22, 2, -1, 20);  // ZERO C, 12: held
  HeadlessFrontEnd& f = *rig.session.front;
  f.Key('p');
  rig.Look();  // tick 0
  for (int tick = 1; tick <= 6; ++tick) {
    f.Ticks(1);
    rig.Look();
  }
  f.Ticks(30);
  rig.Look();
  f.Key(' ');  // stops the held animation; no step to the next frame
  rig.Look();
  f.Ticks(5);
  rig.Look();
  f.Key(' ');  // now Space steps, as ever
  rig.Look();
  f.Key(key::Esc);
  EXPECT_EQ(Showframe(rig.qav(), 20), 0);
  const std::vector<std::string> expected = {"10", "10", "10", "11", "12", "12", "12", "12",
                                             "12", "12", "10"};
  EXPECT_EQ(rig.shown, expected);
  EXPECT_EQ(f.StepsLeft(), 0u);
}

// A chain that loops plays until a key or a click, keeping the rotation
// turned before; the click stops it and leaves the viewer open.
TEST(Showframe, ALoopPlaysUntilAKeyOrAClick) {
  ViewerRig rig;
  rig.machine().SetVideoMode(VideoMode::Text80x50);
  ASSERT_EQ(MouseStart(rig.qav()), 0);
  rig.SetFrame(30, 2, 0, 31);  // ROTS A, rotations 1..8: colours 21..28
  rig.SetFrame(31, 3, 0, 30);  // PAIR A: rotation 2 is the A2A8 lump, colour 32
  rig.qav().tables.Frame(30).SetField(frame_field::Duration, 2);
  rig.qav().tables.Frame(31).SetField(frame_field::Duration, 2);
  HeadlessFrontEnd& f = *rig.session.front;
  f.Extended(scan::Left);  // rotation 2
  f.Key('P');
  for (int tick = 1; tick <= 6; ++tick) {
    f.Ticks(1);
    rig.Look();
  }
  f.Click(10, 10);  // stops on the frame shown
  f.Ticks(4);
  rig.Look();
  f.Key('p');  // plays on from there
  f.Ticks(1);
  rig.Look();
  f.Extended(scan::Right);  // a key stops it; the arrow turns nothing
  rig.Look();
  f.Key(key::Esc);
  EXPECT_EQ(Showframe(rig.qav(), 30), 0);
  // 2 tics a frame, 1.92 tics a clock tick: one frame a tick.
  const std::vector<std::string> expected = {"22", "32", "22", "32", "22", "32", "32", "32", "32"};
  EXPECT_EQ(rig.shown, expected);
  EXPECT_EQ(f.StepsLeft(), 0u);
}

// Frames of duration 0 pass at once; a loop of them holds rather than
// stepping for ever, and a key still stops it.
TEST(Showframe, ALoopThatTakesNoTimeHolds) {
  ViewerRig rig;
  rig.SetFrame(40, 1, 0, 41);
  rig.SetFrame(41, 1, 1, 40);
  HeadlessFrontEnd& f = *rig.session.front;
  f.Key('p');
  f.Ticks(2);
  rig.Look();
  f.Key('q');
  rig.Look();
  f.Key(key::Esc);
  EXPECT_EQ(Showframe(rig.qav(), 40), 0);
  ASSERT_EQ(rig.shown.size(), 2u);
  EXPECT_EQ(rig.shown[0], rig.shown[1]);
  EXPECT_EQ(f.StepsLeft(), 0u);
}

// A right click stops the animation as a left one does, on the frame shown,
// and leaves the viewer open; the next right click leaves it.
TEST(Showframe, ARightClickStopsTheAnimation) {
  ViewerRig rig;
  rig.machine().SetVideoMode(VideoMode::Text80x50);
  ASSERT_EQ(MouseStart(rig.qav()), 0);
  rig.SetFrame(30, 1, 0, 31);
  rig.SetFrame(31, 1, 1, 30);
  rig.qav().tables.Frame(30).SetField(frame_field::Duration, 2);
  rig.qav().tables.Frame(31).SetField(frame_field::Duration, 2);
  HeadlessFrontEnd& f = *rig.session.front;
  f.Key('p');
  f.Ticks(1);
  rig.Look();
  f.RightClick(10, 10);  // stops on the frame shown
  f.Ticks(4);
  rig.Look();
  f.RightClick(10, 10);  // Esc
  EXPECT_EQ(Showframe(rig.qav(), 30), 0);
  ASSERT_EQ(rig.shown.size(), 2u);
  EXPECT_EQ(rig.shown[0], rig.shown[1]) << "the animation went on after the right click";
  EXPECT_EQ(f.StepsLeft(), 0u);
}

// A frame of duration 0 in a chain that goes on is passed at once, not
// shown for a tick: the animation is on the frame after it.
TEST(Showframe, AFrameOfNoTimeIsPassed) {
  ViewerRig rig;
  rig.SetFrame(40, 1, 0, 41);
  rig.SetFrame(41, 1, 1, 42);
  rig.SetFrame(42, 1, 2, 40);
  rig.qav().tables.Frame(40).SetField(frame_field::Duration, 8);
  rig.qav().tables.Frame(41).SetField(frame_field::Duration, 0);
  rig.qav().tables.Frame(42).SetField(frame_field::Duration, 8);
  HeadlessFrontEnd& f = *rig.session.front;
  rig.Look();
  f.Key('p');
  f.Ticks(5);  // 8 tics of frame 40 (1.92 tics a tick), then 41 passes
  rig.Look();
  f.Key('q');
  f.Key(key::Esc);
  EXPECT_EQ(Showframe(rig.qav(), 40), 0);
  EXPECT_EQ(rig.shown, (std::vector<std::string>{"10", "12"}));
  EXPECT_EQ(f.StepsLeft(), 0u);
}

// The animation steps as Space does: a chain that ends ends the viewer.
TEST(Showframe, AChainThatEndsEndsTheViewer) {
  ViewerRig rig;
  rig.qav().tables.Frame(3).SetField(frame_field::Duration, 1);  // PAIR A, next frame 0
  HeadlessFrontEnd& f = *rig.session.front;
  f.Key('p');
  f.Ticks(1);
  EXPECT_EQ(Showframe(rig.qav(), 3), 0);
  EXPECT_EQ(f.StepsLeft(), 0u);
  EXPECT_EQ(rig.machine().vga.Mode(), VideoMode::Text80x50);
}

TEST(Showframe, ClicksStepAndLeave) {
  ViewerRig rig;
  rig.machine().SetVideoMode(VideoMode::Text80x50);
  ASSERT_EQ(MouseStart(rig.qav()), 0);
  rig.Look();
  rig.session.front->Click(10, 10);  // left click: next frame
  rig.Look();
  rig.session.front->RightClick(10, 10);  // right click: Esc
  EXPECT_EQ(Showframe(rig.qav(), 1), 0);
  EXPECT_EQ(rig.shown, (std::vector<std::string>{"10", "21"}));
  EXPECT_EQ(rig.session.front->StepsLeft(), 0u);
}

TEST(Showframe, LoadsThePaletteAndStartsFromRotationFive) {
  ViewerRig rig;
  std::vector<uint8_t> dac;  // the DAC while the viewer is up
  rig.Look();
  rig.session.front->Call([&](Machine& m) { dac.assign(m.vga.Dac(0), m.vga.Dac(0) + 768); });
  rig.session.front->Key(key::Esc);
  EXPECT_EQ(Showframe(rig.qav(), 4), 0);
  EXPECT_EQ(rig.shown, (std::vector<std::string>{"45m"}));  // rotation 1 is 5 mirrored
  std::vector<uint8_t> expected = demo::BuildPalette();
  expected.resize(768);
  for (uint8_t& b : expected) b = static_cast<uint8_t>(b / 4);
  EXPECT_EQ(dac, expected);
}

TEST(Showframe, EndsWhenTheChainLeadsNowhere) {
  for (int frame : {7, 8}) {  // next frame without pictures; next frame outside the table
    SCOPED_TRACE(frame);
    ViewerRig rig;
    rig.session.front->Key(' ');
    EXPECT_EQ(Showframe(rig.qav(), frame), 0);
    EXPECT_EQ(rig.session.front->StepsLeft(), 0u);
    EXPECT_EQ(rig.machine().vga.Mode(), VideoMode::Text80x50);
  }
}

TEST(Showframe, RefusesWithoutShowingAnything) {
  struct Case {
    int32_t frame;
    bool palette;
    const char* message;
  };
  const Case cases[] = {
      {0, true, ""},
      {5000, true, "Not a valid frame number!\n"},
      {0x10000 + 5000, true, "Not a valid frame number!\n"},  // only the low 16 bits count
      {1, false, "Could not find the default palette!\n"},
      {5, true, "Could not find frame in the HERETIC.WAD file!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    ViewerRig rig;
    if (!c.palette) rig.OpenWad(WadBuilder().Add("ZEROA0", StripePicture(0, 0, {1})));
    const uint32_t free_before = rig.machine().heap.CoreLeft();
    EXPECT_EQ(Showframe(rig.qav(), c.frame), -1);
    EXPECT_EQ(rig.session.console->output, c.message);
    EXPECT_EQ(rig.machine().heap.CoreLeft(), free_before);
    EXPECT_FALSE(rig.machine().vga.ModeEverSet());
  }
}

// A WAD that fails under the viewer is said to, with the system's reason;
// the failed read is not taken for the end of the lump. A read error fails
// each read in turn (the palette, before the viewer is up: on the console;
// a picture's header and the picture: once the viewer is gone, on its text
// screen); a file cut short after its directory was read fails the first.
// Each time nothing is drawn.
TEST(Showframe, AWadThatCannotBeReadIsSaidWithItsReason) {
  auto run = [](const std::function<void(ViewerRig&)>& fail, uint64_t* calls_met, const std::string& message,
                bool on_console) {
    ViewerRig rig;
    LumpEntry entry;
    ASSERT_EQ(FindLump(rig.qav(), "PLAYPAL", entry), 1);  // the directory is read
    rig.session.console->output.clear();
    bool drawn = false;
    rig.session.front->Call([&drawn](Machine& m) { drawn = m.vga.Mode() == VideoMode::Graphics320x200; });
    rig.session.front->Key(key::Esc);
    fail(rig);
    const int16_t result = Showframe(rig.qav(), 1);
    if (calls_met != nullptr) *calls_met = host::FaultCallsMade();
    host::PlanFault(std::nullopt);
    std::string screen;  // where the viewer's text screen is left
    for (int row = 1; row <= 50; ++row) screen += rig.session.Row(row) + "\n";
    if (message.empty()) {
      EXPECT_TRUE(drawn);
      EXPECT_EQ(rig.session.console->output, "");
      return;
    }
    EXPECT_FALSE(drawn) << "a picture that could not be read was drawn";
    if (on_console) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(rig.session.console->output, ConsoleLine(message) + "\n");
    } else {
      EXPECT_EQ(result, 0);
      const size_t line = message.find('\n');
      EXPECT_NE(screen.find(message.substr(0, line)), std::string::npos) << screen;
      EXPECT_NE(screen.find(message.substr(line + 1)), std::string::npos) << screen;
    }
  };
  const std::string eio = "heretic.wad cannot be read.\n(Input/output error)";
  int failed_reads = 0;
  for (uint64_t call = 1;; ++call) {
    SCOPED_TRACE("read " + std::to_string(call));
    uint64_t met = 0;
    const bool last = call > 3;  // the palette, the picture's header, the picture
    auto fail = [call](ViewerRig&) {
      host::Fault fault;
      fault.call = call;
      fault.error = EIO;
      host::PlanFault(fault);
    };
    run(fail, &met, last ? "" : eio, call == 1);
    if (met < call) break;
    ++failed_reads;
    ASSERT_LT(call, 10u);
  }
  EXPECT_EQ(failed_reads, 3);
  SCOPED_TRACE("cut short");
  run([](ViewerRig& rig) { std::filesystem::resize_file(rig.dir.File("test.wad"), 12); }, nullptr,
      "heretic.wad cannot be read.\n(File ended before its size)", true);
}

TEST(Showframe, WithoutMemoryForThePaletteEndsTheProgram) {
  ViewerRig rig;
  FarHeap& heap = rig.machine().heap;
  heap.Alloc(heap.CoreLeft());
  try {
    Showframe(rig.qav(), 1);
    FAIL() << "no exit";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 1);
  }
  EXPECT_NE(rig.session.console->output.find("Out of memory in Showframe!"), std::string::npos);
}

}  // namespace
}  // namespace qav
