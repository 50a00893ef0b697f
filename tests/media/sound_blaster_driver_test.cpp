// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "sb_rig.h"

namespace qav {
namespace {

using test::DistinctSamples;
using test::PortWrite;
using W = std::vector<PortWrite>;

// The DMA programming of one transfer of `count - 1` from `physical` on
// channel 1.
W Channel1Transfer(uint32_t physical, uint16_t count_minus_one) {
  // The channel is masked while its registers change and unmasked last. The write to 0x0C resets
  // the byte order, so address and count go low byte first. For 0x30000 and 0xFFFE the page is 3,
  // the address bytes are 0 and 0, and the count bytes are 0xFE and 0xFF.
  return {{0x0A, 5},
          {0x0C, 0},
          {0x0B, 0x49},
          {0x83, static_cast<uint8_t>(physical >> 16)},
          {0x02, static_cast<uint8_t>(physical)},
          {0x02, static_cast<uint8_t>(physical >> 8)},
          {0x03, static_cast<uint8_t>(count_minus_one)},
          {0x03, static_cast<uint8_t>(count_minus_one >> 8)},
          {0x0A, 1}};
}
// The left side is taken by value, so a shared constant such as kEndOfInterrupt is not changed
// when a longer sequence is built from it.
W operator+(W a, const W& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
const W kEndOfInterrupt = {{0x20, 0x20}, {0xA0, 0x20}};
const W kSpeakerOff = {{0x22C, 0xD3}};

TEST(SoundBlasterDriver, ASoundShorterThanAHalfIsOneTransferStartedByFinish) {
  test::SbRig<> rig;
  ASSERT_TRUE(rig.Start());
  // A variable rather than a literal, because SbSetSampleRate writes the rate the card really
  // produces back into it.
  uint16_t rate = 11025;
  ASSERT_EQ(SbSetSampleRate(rig.game, rig.sb, rate), SbResult::Ok);
  const std::vector<uint8_t> samples = DistinctSamples(1000);

  rig.spy.Clear();
  EXPECT_EQ(SbQueue(rig.game, rig.sb, samples.data(), 1000), SbResult::Ok);
  EXPECT_EQ(rig.spy.writes, (W{{0x22C, 0xD1}}));  // only the speaker: SbQueue just copies
  EXPECT_TRUE(rig.front->audio.samples.empty());

  EXPECT_EQ(SbFinish(rig.game, rig.sb), SbResult::Ok);
  const uint32_t half0 = rig.sb.halves[0].physical;
  // The card is told the length less one, low byte first: 1000 samples give 999, or 0x03E7, hence
  // 0xE7 and then 0x03. The DMA controller is programmed before the DSP command, so the samples
  // are ready when the card asks for them.
  EXPECT_EQ(rig.spy.writes, (W{{0x22C, 0xD1}} + Channel1Transfer(half0, 999) +
                             W{{0x22C, 0x14}, {0x22C, 0xE7}, {0x22C, 0x03}} + kEndOfInterrupt + kSpeakerOff));
  EXPECT_EQ(rig.spy.writesWithoutDelayRead, 0);
  EXPECT_EQ(rig.front->audio.samples, samples);
  // The time constant for 11025 is 165, and 1000000 / (256 - 165) is 10989.
  EXPECT_EQ(rig.front->audio.rates_hz, (std::vector<uint32_t>{10989}));
  EXPECT_FALSE(rig.sb.open);
  EXPECT_FALSE(rig.machine.soundBlaster->SpeakerOn());
}

TEST(SoundBlasterDriver, AFullHalfStartsAtOnceAndFinishWaitsForIt) {
  test::SbRig<> rig;
  // The heap's first block lies 100 bytes below a 64 KB boundary, so the
  // samples reach the card only if the half was moved to the boundary and
  // the page register was set for it.
  rig.machine.heap = FarHeap(0x40000, 0x30000 - 100);
  ASSERT_TRUE(rig.Start());
  uint16_t rate = 11025;
  SbSetSampleRate(rig.game, rig.sb, rate);
  const std::vector<uint8_t> samples = DistinctSamples(65535);

  rig.spy.Clear();
  SbQueue(rig.game, rig.sb, samples.data(), 65535);
  // The half was moved up 100 bytes to 0x30000, so the page is 3 and the address 0. The 65535
  // samples give a count of 0xFFFE both here and in the DSP command.
  EXPECT_EQ(rig.spy.writes, (W{{0x22C, 0xD1}} + Channel1Transfer(0x30000, 0xFFFE) +
                             W{{0x22C, 0x14}, {0x22C, 0xFE}, {0x22C, 0xFF}}));
  // SbQueue returns with the transfer still running; it is SbFinish that waits for the interrupt.
  EXPECT_FALSE(rig.sb.transferDone);
  EXPECT_TRUE(rig.machine.soundBlaster->Playing());

  // Cleared again so that the next check sees just what SbFinish writes.
  rig.spy.Clear();
  EXPECT_EQ(SbFinish(rig.game, rig.sb), SbResult::Ok);
  EXPECT_EQ(rig.spy.writes, kEndOfInterrupt + kSpeakerOff);  // nothing left to start
  EXPECT_EQ(rig.front->audio.samples, samples);
}

TEST(SoundBlasterDriver, HighSpeedTransfersSetTheBlockSizeUnlessItIsAFullHalf) {
  for (uint16_t n : {uint16_t{1000}, uint16_t{65535}}) {
    SCOPED_TRACE(n);
    test::SbRig<> rig;
    ASSERT_TRUE(rig.Start());
    uint16_t rate = 44100;
    SbSetSampleRate(rig.game, rig.sb, rate);
    const std::vector<uint8_t> samples = DistinctSamples(n);
    // Setting a high rate writes a block size of its own, so the record is cleared after that
    // call.
    rig.spy.Clear();
    SbQueue(rig.game, rig.sb, samples.data(), n);
    SbFinish(rig.game, rig.sb);
    const uint16_t c = static_cast<uint16_t>(n - 1);
    // SbSetSampleRate has already set the block size to 0xFFFE, that of a full half, so 65535
    // samples need just the start command. For 1000 samples the size must first be replaced by
    // 999, sent as 0xE7 and 0x03.
    W dsp = n == 65535 ? W{{0x22C, 0x91}}
                       : W{{0x22C, 0x48}, {0x22C, static_cast<uint8_t>(c)}, {0x22C, static_cast<uint8_t>(c >> 8)},
                           {0x22C, 0x91}};
    EXPECT_EQ(rig.spy.writes, (W{{0x22C, 0xD1}} + Channel1Transfer(rig.sb.halves[0].physical, c) + dsp +
                               kEndOfInterrupt + kSpeakerOff));
    EXPECT_EQ(rig.front->audio.samples, samples);
    EXPECT_EQ(rig.front->audio.rates_hz, (std::vector<uint32_t>{43478}));
  }
}

TEST(SoundBlasterDriver, SampleRatesBecomeTimeConstants) {
  struct Case {
    uint16_t rate;
    SbResult result;
    // The value left in the caller's variable: the real rate on success, the requested one
    // unchanged when it is refused.
    uint16_t produced;
    W writes;
  };
  // The constant is 256 - 1000000 / rate, rounded down, so the produced rate does not exceed the
  // one asked for. For 22050 that is 210.6, cut to 210, and 1000000 / 46 gives 21739. At 3907 the
  // constant reaches 0, the lowest a byte can hold, and 3906 would fall below it.
  const Case cases[] = {
      {11025, SbResult::Ok, 10989, {{0x22C, 0x40}, {0x22C, 165}}},
      {11000, SbResult::Ok, 10989, {{0x22C, 0x40}, {0x22C, 165}}},
      {22050, SbResult::Ok, 21739, {{0x22C, 0x40}, {0x22C, 210}}},
      {44100, SbResult::Ok, 43478, {{0x22C, 0x40}, {0x22C, 233}, {0x22C, 0x48}, {0x22C, 0xFE}, {0x22C, 0xFF}}},
      {3907, SbResult::Ok, 3906, {{0x22C, 0x40}, {0x22C, 0}}},
      {3906, SbResult::RateOutOfRange, 3906, {}},
      {47620, SbResult::RateOutOfRange, 47620, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    test::SbRig<> rig;
    ASSERT_TRUE(rig.Start());
    rig.spy.Clear();
    uint16_t rate = c.rate;
    EXPECT_EQ(SbSetSampleRate(rig.game, rig.sb, rate), c.result);
    EXPECT_EQ(rate, c.produced);
    // A refused rate must not touch the card, so its expected list is empty.
    EXPECT_EQ(rig.spy.writes, c.writes);
    if (c.result == SbResult::Ok) {
      EXPECT_EQ(rig.sb.sampleRate, c.produced);
      EXPECT_EQ(rig.machine.soundBlaster->RateHz(), c.produced);
      // The choice goes by the produced rate: 21739 keeps the normal command 0x14, while 43478
      // needs the high-speed one, 0x91.
      EXPECT_EQ(rig.sb.outputCommand, c.produced > 22222 ? 0x91 : 0x14);
    }
  }
}

TEST(SoundBlasterDriver, SettingsBlasterAndDefaultsCompleteTheConfiguration) {
  struct Case {
    const char* blaster;  // nullptr: not set
    uint16_t port;
    int16_t irq, dma;
    bool found;
    uint16_t wantPort;
    int16_t wantIrq, wantDma;
    // Zero where the channel is invalid and there is no page port to check.
    uint16_t pagePort;
    const char* printed;
    uint16_t cardBase = 0;  // where the card's jumpers put it; 0: where the program places it
  };
  const char* kNotFound = "Sound Blaster Not found!  Driver not installed.\n";
  const Case cases[] = {
      {nullptr, 0x220, 7, -1, 1, 0x220, 7, 1, 0x83, ""},
      {nullptr, 0, 0, -1, 1, 0x220, 7, 1, 0x83, ""},
      {"A240 I5 D3 T4", 0, 0, -1, 1, 0x240, 5, 3, 0x82, ""},
      {"a240 i5 d3", 0, 0, -1, 1, 0x240, 5, 3, 0x82, ""},
      // The configuration's port and line win; a card at 0x240 is not found.
      {"A240 I5 D3 T4", 0x220, 7, -1, 0, 0x220, 7, 3, 0x82, kNotFound, 0x240},
      {"A220 I7 D0", 0x220, 7, 2, 1, 0x220, 7, 2, 0x81, ""},
      {"A220 I7 D0", 0x220, 7, -1, 1, 0x220, 7, 0, 0x87, ""},
      {"A220 I7 D5", 0x220, 7, -1, 0, 0x220, 7, 5, 0, "Invalid DMA channel: 5\n"},
      {"I10", 0, 0, -1, 1, 0x220, 10, 1, 0x83, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blaster ? c.blaster : "(no BLASTER)");
    test::SbRig<> rig;
    if (c.blaster) rig.machine.dos.SetEnv("BLASTER", c.blaster);
    rig.port = c.port;
    rig.irq = c.irq;
    // The settings and BLASTER are in place before the card is, since PlaceSoundCard has to put it
    // where they say: at 0x240 for "A240" with no port configured.
    rig.game.settings.sbaddress = c.port;
    rig.game.settings.sbirq = c.irq;
    rig.game.settings.sbdma = c.dma;
    if (c.cardBase) rig.machine.soundBlaster->SetJumpers(c.cardBase, 7, 1);
    else PlaceSoundCard(rig.game);
    EXPECT_EQ(SbParseBlaster(rig.game, rig.sb, rig.port, rig.irq), c.found);
    EXPECT_EQ(rig.port, c.wantPort);
    EXPECT_EQ(rig.irq, c.wantIrq);
    // The chosen channel is written back into the settings, while port and line come back through
    // the arguments.
    EXPECT_EQ(rig.game.settings.sbdma, c.wantDma);
    if (c.pagePort) {
      EXPECT_EQ(rig.sb.dmaPagePort, c.pagePort);
    }
    EXPECT_EQ(rig.console->output, c.printed);
  }
}

TEST(SoundBlasterDriver, LineTenUsesTheSecondControllerAndPutsEverythingBack) {
  test::SbRig<> rig;
  rig.machine.soundBlaster->SetJumpers(0x220, 10, 1);
  rig.irq = 10;
  rig.machine.ports.Out(0xA1, 0xFF);
  int old_handler_calls = 0;
  rig.machine.interrupts.SetVect(0x72, [&] { ++old_handler_calls; });
  const uint32_t free_before = rig.machine.heap.CoreLeft();

  // This also resets the count of writes without a delay read, which the test's own write to 0xA1
  // has raised.
  rig.spy.Clear();
  ASSERT_TRUE(rig.Start());
  const W& w = rig.spy.writes;
  ASSERT_GE(w.size(), 3u);
  EXPECT_EQ(W(w.end() - 3, w.end()), (W{{0xA1, 0xFB}} + kEndOfInterrupt));
  EXPECT_EQ(rig.machine.ports.In(0x21), InterruptControllers::kMasterMaskAtBoot);

  const std::vector<uint8_t> samples = DistinctSamples(100);
  SbQueue(rig.game, rig.sb, samples.data(), 100);
  EXPECT_EQ(SbFinish(rig.game, rig.sb), SbResult::Ok);  // the interrupt came in through vector 0x72
  EXPECT_EQ(rig.front->audio.samples, samples);
  EXPECT_EQ(old_handler_calls, 0);
  // A line left in service would hold back later interrupts, so both controllers must have been
  // acknowledged.
  EXPECT_EQ(rig.machine.pic->InService(0), 0);
  EXPECT_EQ(rig.machine.pic->InService(1), 0);

  SbShutdown(rig.game, rig.sb);
  EXPECT_EQ(rig.machine.ports.In(0xA1), 0xFF);
  // The vector is called directly to show that the earlier handler is back in place.
  rig.machine.interrupts.GetVect(0x72)();
  EXPECT_EQ(old_handler_calls, 1);
  EXPECT_EQ(rig.machine.heap.CoreLeft(), free_before);
  EXPECT_EQ(rig.spy.writesWithoutDelayRead, 0);
}

TEST(SoundBlasterDriver, HalvesNeverCrossA64KbPage) {
  struct Case {
    uint32_t heapBase;  // the block's physical address
    uint32_t half0, half1;
  };
  // A half is 65535 bytes. From 0x30001 it ends at 0x3FFFF, the last byte of the page; from
  // 0x30010 it would end at 0x4000E, so it moves to 0x40000. Half 1 would then start at 0x4FFFF
  // and moves to 0x50000.
  const Case cases[] = {
      {0x30000 - 100, 0x30000, 0x40000},  // 100 bytes below a boundary
      {0x30000, 0x30000, 0x40000},        // on a boundary: half 1 would end one byte over
      {0x30001, 0x30001, 0x40000},        // half 0 just fits
      {0x30010, 0x40000, 0x50000},        // half 0 would cross: both move up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heapBase);
    test::SbRig<> rig;
    rig.machine.heap = FarHeap(kSbBlockSize + 16, c.heapBase);
    SbAllocBuffers(rig.game, rig.sb);
    ASSERT_NE(rig.sb.block, nullptr);
    for (int h = 0; h < 2; ++h) {
      const SbHalf& half = rig.sb.halves[static_cast<size_t>(h)];
      // The program copies through start while the DMA controller reads from physical, so the two
      // must name the same byte.
      EXPECT_EQ(rig.machine.heap.PhysicalAddress(half.start), half.physical);
      // Moving a half up must not push its end past the allocated block.
      EXPECT_LE(half.start + kSbHalfSize, rig.sb.block + kSbBlockSize);
      // The page register does not advance during a transfer, so the first and last byte need the
      // same upper address bits.
      EXPECT_EQ(half.physical >> 16, (half.physical + kSbHalfSize - 1) >> 16);
    }
    EXPECT_EQ(rig.sb.halves[0].physical, c.half0);
    EXPECT_EQ(rig.sb.halves[1].physical, c.half1);
  }
}

// A sink that plays only when told: a sound stays in it until cut off.
class HeldSink : public AudioSink {
 public:
  bool HasOutput() override { return true; }
  void Queue(const uint8_t*, size_t count, uint32_t) override { queued += count; }
  // The count does not go down with time, so the card goes on playing until Flush sets it to zero.
  size_t Pending() const override { return queued; }
  void Flush() override {
    queued = 0;
    ++flushes;
  }
  size_t queued = 0;
  int flushes = 0;
};
class HeldAudioFrontEnd : public HeadlessFrontEnd {
 public:
  AudioSink& Audio() override { return sink; }
  HeldSink sink;
};

TEST(SoundBlasterDriver, AKeyCutsTheSoundShortAndStaysInTheBuffer) {
  test::SbRig<HeldAudioFrontEnd> rig;
  ASSERT_TRUE(rig.Start());
  uint16_t rate = 11025;
  SbSetSampleRate(rig.game, rig.sb, rate);
  const std::vector<uint8_t> samples = DistinctSamples(1000);
  SbQueue(rig.game, rig.sb, samples.data(), 1000);
  // Scripted before SbFinish, because its waiting loop is what uses up the three ticks and then
  // meets the key.
  rig.front->Ticks(3).Key('x');
  rig.spy.Clear();

  EXPECT_EQ(SbFinish(rig.game, rig.sb), SbResult::Ok);
  // Three waits for the ticks and one for the key.
  EXPECT_EQ(rig.front->Waits(), 4u);  // stopped in the pass that saw the key
  EXPECT_EQ(rig.front->sink.flushes, 1);
  EXPECT_FALSE(rig.machine.soundBlaster->Playing());
  EXPECT_TRUE(rig.sb.transferDone);
  const W& w = rig.spy.writes;
  // Without this check, stepping back four entries from the end could leave the vector.
  ASSERT_GE(w.size(), 4u);
  // Speaker off and a DSP reset when the key came; speaker off at the end.
  EXPECT_EQ(W(w.end() - 4, w.end()), (W{{0x22C, 0xD3}, {0x226, 1}, {0x226, 0}, {0x22C, 0xD3}}));
  // The driver looks at the key without taking it, so the caller can still read it.
  ASSERT_TRUE(rig.machine.keyboard.KbHit());
  EXPECT_EQ(rig.machine.keyboard.GetCh(), 'x');
  SbShutdown(rig.game, rig.sb);
}

TEST(SoundBlasterDriver, FailuresAreReportedAndHoldNothing) {
  {
    SCOPED_TRACE("no card at the port");
    test::SbRig<> rig;
    rig.machine.soundBlaster->SetJumpers(0x240, 7, 1);
    const uint32_t free_before = rig.machine.heap.CoreLeft();
    EXPECT_FALSE(rig.Start());
    EXPECT_EQ(rig.console->output, "Sound Blaster Not found!  Driver not installed.\n");
    EXPECT_EQ(rig.machine.heap.CoreLeft(), free_before);
    EXPECT_FALSE(rig.machine.interrupts.GetVect(0x0F));
  }
  {
    SCOPED_TRACE("no memory for the DMA block");
    // The block holds two halves and the room to move them off a page boundary, more than 150000
    // bytes can give.
    test::SbRig<> rig(std::make_unique<HeadlessFrontEnd>(), 150000);
    try {
      // Lack of memory ends the program through ProgramExit instead of returning false as a
      // missing card does.
      rig.Start();
      FAIL() << "no exit";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.code, 1);
    }
    EXPECT_EQ(rig.console->output, "DMA buffer allocation failed\n");
    EXPECT_FALSE(rig.machine.interrupts.GetVect(0x0F));
  }
  {
    SCOPED_TRACE("finish without start");
    test::SbRig<> rig;
    EXPECT_EQ(SbFinish(rig.game, rig.sb), SbResult::NotOpen);
  }
  {
    SCOPED_TRACE("a DSP that never gets ready for a write");
    test::SbRig<> rig;
    ASSERT_TRUE(rig.Start());
    // Set after Start, so that starting still finds a DSP that is ready.
    rig.spy.dspBusy = true;
    rig.spy.Clear();
    uint16_t rate = 11025;
    EXPECT_EQ(SbSetSampleRate(rig.game, rig.sb, rate), SbResult::DspFailed);
    EXPECT_EQ(SbSpeaker(rig.game, rig.sb, true), SbResult::DspFailed);
    // The state follows the card: a speaker command that failed must not be noted as done.
    EXPECT_FALSE(rig.sb.speakerOn);
    EXPECT_EQ(rig.console->output, "sb: dsp_command (40) failed!\nsb: dsp_command (D1) failed!\n");
    // The driver gives up after waiting for the ready status and does not send the byte anyway.
    EXPECT_TRUE(rig.spy.writes.empty());
    SbShutdown(rig.game, rig.sb);
  }
}

}  // namespace
}  // namespace qav

namespace qav {
namespace {

// A transfer that never ends is stopped once its length and a second have
// passed on the tick clock, and the driver says which setting to check. The
// card is at line 7 and channel 1; the driver looks elsewhere.
TEST(SoundBlasterDriver, ATransferThatNeverEndsIsStoppedAfterItsLengthAndASecond) {
  struct Case {
    const char* what;
    int16_t irq, dma;
    bool audio;
    SbResult result;
  };
  // With the wrong line the samples are used up but the interrupt does not arrive. With the wrong
  // channel the card gets no samples at all, and the result tells the two apart. With no audio
  // output the wrong line is still the one reported.
  const Case cases[] = {
      {"the card's line is masked", 5, 1, true, SbResult::NoInterrupt},
      {"the card takes from another channel", 7, 3, true, SbResult::NoSamplesTaken},
      {"no audio output, wrong line", 3, 1, false, SbResult::NoInterrupt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::SbRig<> rig(std::make_unique<HeadlessFrontEnd>(true, c.audio));
    rig.irq = c.irq;
    rig.game.settings.sbdma = c.dma;
    // Starting succeeds in spite of the wrong line or channel, since the card does answer at the
    // port; the mistake shows up in the first transfer.
    ASSERT_TRUE(rig.Start());
    uint16_t rate = 11025;
    SbSetSampleRate(rig.game, rig.sb, rate);
    // 5,494 samples at 10,989 a second: half a second; with the second
    // after it, 27.3 ticks.
    const std::vector<uint8_t> samples = DistinctSamples(5494);
    SbQueue(rig.game, rig.sb, samples.data(), 5494);
    // More ticks than the driver should use, so that its own limit ends the wait and not the end
    // of the script.
    rig.front->Ticks(40);
    rig.spy.Clear();
    EXPECT_EQ(SbFinish(rig.game, rig.sb), c.result);
    // Given up at 29 ticks: 28 whole ticks cover 1.5 s, and one more
    // allows for the part of a tick that had passed when it started.
    EXPECT_EQ(rig.machine.clock.Ticks(), 29u);
    EXPECT_TRUE(rig.sb.transferDone);
    EXPECT_FALSE(rig.machine.soundBlaster->Playing());
    const uint8_t ch = static_cast<uint8_t>(c.dma);
    const W& w = rig.spy.writes;
    ASSERT_GE(w.size(), 5u);
    // The channel masked, the speaker off, the DSP reset; speaker off at the end.
    EXPECT_EQ(W(w.end() - 5, w.end()),
              (W{{0x0A, static_cast<uint8_t>(ch + 4)}, {0x22C, 0xD3}, {0x226, 1}, {0x226, 0}, {0x22C, 0xD3}}));
    // Masked, the channel cannot go on feeding the card from a buffer that is about to be
    // released.
    EXPECT_TRUE(rig.machine.dma->ChannelState(ch).masked);
    SbShutdown(rig.game, rig.sb);
  }
}

}  // namespace
}  // namespace qav
