// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "host/host.h"
#include "media/media.h"
#include "media/sound_blaster_driver.h"
#include "media_fixture.h"
#include "platform/bytes.h"
#include "platform/sound_blaster.h"

namespace qav {
namespace {

using demo::BuildSoundLump;
using demo::WadBuilder;

// Runs the sound preview on an emulated PC with a Sound Blaster and checks what reaches the
// recording audio sink and what is printed. The rig fills a sound table and a small WAD, and a
// test then previews a sound by number or by lump entry. Free heap, the interrupt vector and the
// interrupt mask are compared afterwards in most failure tests, because the preview has to give
// the card back then too. The sample pattern adds i / 200 since seed + i * 13 alone repeats after
// 256 samples, which could hide a repeated block.
std::vector<uint8_t> Samples(size_t n, uint8_t seed) {
  std::vector<uint8_t> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<uint8_t>(seed + i * 13 + i / 200);
  return s;
}

struct PreviewRig : test::MediaRig {
  explicit PreviewRig(bool audio = true) : MediaRig(FarHeap::kDefaultCapacity, audio) {
    machine().dos.UnsetEnv("BLASTER");
    NameSound(1, "dsname");
    NameSound(2, "-pmove");
    NameSound(3, "ghost");
    NameSound(4, "short");
    NameSound(5, "ERROR");  // names that read like the texts shown
    NameSound(6, "none");   // for a bad number and for no sound
    // The sample count claims 5,000; the lump holds 300.
    std::vector<uint8_t> cut = BuildSoundLump(11025, Samples(300, 40));
    // The count is a 32-bit value at byte 4 of the lump. Only this field is changed, so a reader
    // that relied on it would ask for 4,700 samples that do not exist.
    WriteU32(cut.data() + 4, 5000);
    OpenWad(WadBuilder()
                .Add("PLAYPAL", demo::BuildPalette())
                .Add("DSNAME", BuildSoundLump(22050, Samples(1000, 10)))
                .Add("PMOVE", BuildSoundLump(11025, Samples(500, 20)))
                .Add("SHORT", cut)
                .Add("ERROR", BuildSoundLump(11025, Samples(200, 30)))
                .Add("NONE", BuildSoundLump(11025, Samples(100, 50)))
                .Add("TAIL", {1, 2, 3}));
  }
};

TEST(PlaySoundNumber, PlaysExactlyTheLumpsSamplesOrSaysWhyNot) {
  struct Case {
    const char* what;
    int32_t number;
    int16_t sbdma;
    bool audio;
    int16_t result;
    std::vector<uint8_t> played;
    std::string printed;
    // Last and with a default, so that only the case with a card at another port has to name it.
    uint32_t cardBase = 0x220;
  };
  const Case cases[] = {
      {"lower-case name, upper-case lump", 1, -1, true, 0, Samples(1000, 10), ""},
      {"a leading '-' is dropped", 2, -1, true, 0, Samples(500, 20), ""},
      {"a count past the lump's end plays what it holds", 4, -1, true, 0, Samples(300, 40), ""},
      {"a sound named ERROR", 5, -1, true, 0, Samples(200, 30), ""},
      {"a sound named none", 6, -1, true, 0, Samples(100, 50), ""},
      {"sound 0", 0, -1, true, -1, {}, ""},
      {"outside the table", 500, -1, true, -1, {}, "Not a valid sound number!\n"},
      {"no lump", 3, -1, true, -1, {}, "Could not find sound in the HERETIC.WAD file!\n"},
      {"DMA channel above 3", 1, 5, true, 0, {}, "DMA channel is not valid!\n"},
      {"no card at the port", 1, -1, true, 0, {},
       "Sound Blaster Not found!  Driver not installed.\nSound Blaster not found!\n", 0x240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PreviewRig rig(c.audio);
    rig.qav().settings.sbdma = c.sbdma;
    rig.machine().soundBlaster->SetJumpers(c.cardBase, 7, 1);
    const uint32_t free_before = rig.machine().heap.CoreLeft();
    EXPECT_EQ(PlaySoundNumber(rig.qav(), c.number), c.result);
    const RecordingAudioSink& sink = rig.session.front->audio;
    EXPECT_EQ(sink.samples, c.played);
    // The card's time constant counts whole microseconds per sample: 1,000,000 / 11,025 is about
    // 90.7, and 1,000,000 / 91 gives 10,989.
    for (uint32_t rate : sink.rates_hz) EXPECT_EQ(rate, 10989u);  // 11,025 whatever the lump says
    EXPECT_EQ(rig.session.console->output, c.printed);
    // The card is given back: no DMA block, no handler, line masked again.
    EXPECT_EQ(rig.machine().heap.CoreLeft(), free_before);
    // IRQ 7, set by the jumpers above, arrives at vector 8 + 7 = 0x0F, and bit 7 (0x80) of the
    // mask at port 0x21 disables it.
    EXPECT_FALSE(rig.machine().interrupts.GetVect(0x0F));
    EXPECT_EQ(rig.machine().ports.In(0x21) & 0x80, 0x80);
  }
}

// A WAD that fails under the preview (the sound's header, its samples) is
// said to, with the system's reason, and nothing is played: the failed
// read is not taken for the end of the lump. The card is given back.
TEST(PlaySoundLump, AWadThatCannotBeReadIsSaidAndNothingPlays) {
  int failed_reads = 0;
  // The failing read moves one further each round until a round finishes without reaching it:
  // rounds 1 and 2 fail, round 3 plays the whole sound.
  for (uint64_t call = 1;; ++call) {
    SCOPED_TRACE("read " + std::to_string(call));
    PreviewRig rig;
    LumpEntry entry;
    ASSERT_EQ(FindLump(rig.qav(), "DSNAME", entry), 1);  // the directory is read
    const uint32_t free_before = rig.machine().heap.CoreLeft();
    host::Fault fault;
    fault.call = call;
    fault.error = EIO;
    host::PlanFault(fault);
    const int16_t result = PlaySoundLump(rig.qav(), entry);
    const bool met = host::FaultCallsMade() >= call;
    host::PlanFault(std::nullopt);
    EXPECT_EQ(rig.machine().heap.CoreLeft(), free_before);
    EXPECT_FALSE(rig.machine().interrupts.GetVect(0x0F));
    if (!met) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(rig.session.front->audio.samples, Samples(1000, 10));
      break;
    }
    ++failed_reads;
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(rig.session.front->audio.samples.empty());
    EXPECT_EQ(rig.session.console->output, "heretic.wad cannot be read. (Input/output error)\n");
    // Stops the otherwise unbounded loop if the fault is met every time.
    ASSERT_LT(call, 10u);
  }
  EXPECT_EQ(failed_reads, 2);  // the header, the samples
}

TEST(PlaySoundNumber, RefusesABadChannelBeforeTouchingTheCard) {
  PreviewRig rig;
  rig.qav().settings.sbdma = 5;
  PlaySoundNumber(rig.qav(), 1);
  // 0 means that no rate was programmed. The refused setting stays at 5 and is not replaced.
  EXPECT_EQ(rig.machine().soundBlaster->TimeConstant(), 0);
  EXPECT_EQ(rig.qav().settings.sbdma, 5);
}

TEST(PlaySoundLump, WithoutMemoryForTheSamplesShutsTheDriverDown) {
  PreviewRig rig;
  LumpEntry entry;
  ASSERT_EQ(FindLump(rig.qav(), "DSNAME", entry), 1);
  FarHeap& heap = rig.machine().heap;
  // Leaves kSbBlockSize + 2 bytes, so the shortage comes after the driver has taken its DMA block
  // and has something to give back.
  heap.Alloc(heap.CoreLeft() - (kSbBlockSize + 2));  // the DMA block fits, the samples do not
  const uint32_t free_before = heap.CoreLeft();
  EXPECT_EQ(PlaySoundLump(rig.qav(), entry), -1);
  EXPECT_EQ(rig.session.console->output, "");
  EXPECT_EQ(heap.CoreLeft(), free_before);
  EXPECT_FALSE(rig.machine().interrupts.GetVect(0x0F));
  EXPECT_EQ(rig.machine().ports.In(0x21) & 0x80, 0x80);
  EXPECT_TRUE(rig.session.front->audio.samples.empty());
}

TEST(PlaySoundLump, ALumpWithoutRoomForItsHeaderPlaysNothing) {
  PreviewRig rig;
  LumpEntry entry;
  // TAIL holds 3 bytes, too few to reach the sample count at byte 4. The result is 0, as for a
  // sound that played, not -1.
  ASSERT_EQ(FindLump(rig.qav(), "TAIL", entry), 1);
  EXPECT_EQ(PlaySoundLump(rig.qav(), entry), 0);
  EXPECT_TRUE(rig.session.front->audio.samples.empty());
}

}  // namespace
}  // namespace qav
