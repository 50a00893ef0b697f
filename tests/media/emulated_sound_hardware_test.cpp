// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "sb_rig.h"

namespace qav {
namespace {

struct Hardware {
  Hardware() : machine(MakeFront(&front), std::make_unique<BufferConsole>()) { machine.dos.UnsetEnv("BLASTER"); }
  static std::unique_ptr<HeadlessFrontEnd> MakeFront(HeadlessFrontEnd** out, bool audio = true) {
    auto f = std::make_unique<HeadlessFrontEnd>(true, audio);
    *out = f.get();
    return f;
  }
  // Channel 1, memory to device, as the driver programs it.
  void ProgramChannel1(uint32_t physical, uint16_t count_minus_one, uint8_t mode = 0x49) {
    ProgramChannel1(machine, physical, count_minus_one, mode);
  }
  static void ProgramChannel1(Machine& machine, uint32_t physical, uint16_t count_minus_one, uint8_t mode = 0x49) {
    IoBus& p = machine.ports;
    p.Out(0x0A, 5);
    p.Out(0x0C, 0);
    p.Out(0x0B, mode);
    p.Out(0x83, static_cast<uint8_t>(physical >> 16));
    p.Out(0x02, static_cast<uint8_t>(physical));
    p.Out(0x02, static_cast<uint8_t>(physical >> 8));
    p.Out(0x03, static_cast<uint8_t>(count_minus_one));
    p.Out(0x03, static_cast<uint8_t>(count_minus_one >> 8));
    p.Out(0x0A, 1);
  }
  HeadlessFrontEnd* front = nullptr;
  Machine machine;
};

TEST(DmaController, WrapsInsideItsPageAndMasksItselfAtTerminalCount) {
  Hardware hw;
  for (uint32_t a : {0x2FFFEu, 0x2FFFFu, 0x20000u, 0x20001u, 0x30000u}) *hw.machine.heap.AtPhysical(a) = static_cast<uint8_t>(a);
  hw.ProgramChannel1(0x2FFFE, 3);  // four bytes, across the end of page 2
  uint8_t out[8] = {};
  DmaController& dma = *hw.machine.dma;
  EXPECT_EQ(dma.ReadForDevice(1, out, 8), 4u);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0xFE, 0xFF, 0x00, 0x01}));
  EXPECT_TRUE(dma.ChannelState(1).masked);
  EXPECT_EQ(hw.machine.ports.In(0x08) & 0x02, 0x02);  // terminal count of channel 1
  EXPECT_EQ(hw.machine.ports.In(0x08), 0);            // cleared by reading
  EXPECT_EQ(dma.ReadForDevice(1, out, 8), 0u);

  hw.ProgramChannel1(0x20000, 3, 0x45);  // device to memory: not a source for the card
  EXPECT_EQ(dma.ReadForDevice(1, out, 8), 0u);
}

TEST(InterruptControllers, MaskAndInServiceHoldLinesBackUntilEndOfInterrupt) {
  Hardware hw;
  Machine& m = hw.machine;
  std::vector<int> calls;
  for (int line : {3, 5, 7, 10}) {
    const int vector = line < 8 ? line + 8 : 0x70 + (line & 7);
    m.interrupts.SetVect(vector, [&calls, line] { calls.push_back(line); });
  }
  m.RaiseIrq(7);
  m.DeliverEvents();
  EXPECT_TRUE(calls.empty());  // line 7 is masked at boot
  m.ports.Out(0x21, 0x00);
  m.DeliverEvents();
  EXPECT_EQ(calls, (std::vector<int>{7}));

  m.RaiseIrq(7);  // held back by itself in service
  m.RaiseIrq(5);  // higher priority: gets through
  m.DeliverEvents();
  EXPECT_EQ(calls, (std::vector<int>{7, 5}));
  m.ports.Out(0x20, 0x20);  // ends 5, the highest in service
  m.DeliverEvents();
  EXPECT_EQ(calls, (std::vector<int>{7, 5}));
  m.ports.Out(0x20, 0x20);  // ends 7
  m.DeliverEvents();
  EXPECT_EQ(calls, (std::vector<int>{7, 5, 7}));
  m.ports.Out(0x20, 0x67);  // specific end of interrupt for 7
  EXPECT_EQ(m.pic->InService(0), 0);

  m.ports.Out(0xA1, 0x00);
  m.ports.Out(0x21, 0x04);  // the cascade line closes the whole second controller
  m.RaiseIrq(10);
  m.DeliverEvents();
  EXPECT_EQ(calls.size(), 3u);
  m.ports.Out(0x21, 0x00);
  m.DeliverEvents();
  EXPECT_EQ(calls.back(), 10);
  EXPECT_EQ(m.pic->InService(0), 0x04);
  EXPECT_EQ(m.pic->InService(1), 0x04);
}

// The jumpers take only positions a card offers; the card answers where
// they put it whether or not the host can play sound.
TEST(SoundBlaster, AnswersWhereItsJumpersPutItWithOrWithoutAudioOutput) {
  struct Case {
    uint32_t base;
    int irq, dma;
    bool audio;
    SoundBlaster::Resources where;
  };
  const Case cases[] = {
      {0x240, 5, 3, true, {0x240, 5, 3}},
      {0x260, 10, 0, false, {0x260, 10, 0}},
      {0x280, 2, 1, true, {0x280, 2, 1}},
      // Not offered: 0x300 is past the last base, 0x225 between two; line 4
      // is the serial port's; channel 2 is the floppy drive's.
      {0x300, 4, 2, true, {0x220, 7, 1}},
      {0x225, 11, 5, false, {0x220, 7, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.base << std::dec << " " << c.irq << " " << c.dma);
    HeadlessFrontEnd* front = nullptr;
    Machine m(Hardware::MakeFront(&front, c.audio), std::make_unique<BufferConsole>());
    EXPECT_EQ(m.soundBlaster->SetJumpers(c.base, c.irq, c.dma), c.where);
    for (uint16_t base : {uint16_t{0x220}, uint16_t{0x240}, uint16_t{0x260}, uint16_t{0x280}}) {
      m.ports.Out(static_cast<uint16_t>(base + 6), 1);
      m.ports.Out(static_cast<uint16_t>(base + 6), 0);
      const bool data = (m.ports.In(static_cast<uint16_t>(base + 0x0E)) & 0x80) != 0;
      const uint8_t answer = m.ports.In(static_cast<uint16_t>(base + 0x0A));
      EXPECT_EQ(data && answer == 0xAA, base == c.where.base) << std::hex << base;
    }
    EXPECT_EQ(m.ports.In(0x388), AdlibStatus::kIdleStatus);
  }
}

// Without audio output a block is played into nothing: it ends and
// interrupts as it would aloud.
TEST(SoundBlaster, WithoutAudioOutputABlockEndsAndInterruptsAllTheSame) {
  HeadlessFrontEnd* front = nullptr;
  Machine m(Hardware::MakeFront(&front, false), std::make_unique<BufferConsole>());
  int interrupts = 0;
  m.interrupts.SetVect(0x0F, [&] { ++interrupts; });
  m.ports.Out(0x21, 0x00);
  Hardware::ProgramChannel1(m, 0x20000, 99);
  for (uint8_t b : {uint8_t{0x14}, uint8_t{99}, uint8_t{0}}) m.ports.Out(0x22C, b);
  for (int i = 0; i < 3; ++i) m.DeliverEvents();
  EXPECT_FALSE(m.soundBlaster->Playing());
  EXPECT_EQ(interrupts, 1);
  EXPECT_TRUE(m.dma->ChannelState(1).masked);  // every byte was taken
  EXPECT_TRUE(front->audio.samples.empty());
}

TEST(SoundBlaster, RaisesItsLineOnlyAfterTheLastBlockWasAcknowledged) {
  Hardware hw;
  Machine& m = hw.machine;
  int interrupts = 0;
  m.interrupts.SetVect(0x0F, [&] {
    ++interrupts;
    m.ports.Out(0x20, 0x20);  // ends the interrupt but does not acknowledge the card
  });
  m.ports.Out(0x21, 0x00);
  auto play_block = [&] {
    hw.ProgramChannel1(0x20000, 9);
    for (uint8_t b : {uint8_t{0x14}, uint8_t{9}, uint8_t{0}}) m.ports.Out(0x22C, b);
    for (int i = 0; i < 3; ++i) m.DeliverEvents();
  };
  play_block();
  EXPECT_EQ(interrupts, 1);
  play_block();
  EXPECT_EQ(interrupts, 1);  // the line is still up: no new edge
  m.ports.In(0x22E);         // acknowledge
  play_block();
  EXPECT_EQ(interrupts, 2);
  EXPECT_EQ(hw.front->audio.samples.size(), 30u);
}

}  // namespace
}  // namespace qav
