// SPDX-License-Identifier: GPL-2.0-or-later
// A Sound Blaster compatible card (DSP version 2): reset handshake, the
// time constant, speaker switching, 8-bit single-cycle DMA output in normal
// and high-speed mode, and the 8-bit interrupt with its acknowledge.
//
// The card is always in the machine. Its jumpers (base port, interrupt
// line, DMA channel; A220 I7 D1 from the factory) are set once, before the
// program runs, to the settings the program's driver will use, so the card
// answers where it is looked for. It plays through the front end's audio
// sink, which on a host without audio output plays into nothing: the card
// works the same either way.
//
// A transfer takes its bytes from the DMA controller when the DSP command
// arrives and queues them on the sink at the time constant's rate; once the
// sink has played them (checked in Step) the card raises its interrupt line.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine.h"

namespace qav {

class SoundBlaster : public IoDevice {
 public:
  // Port offsets from the base port.
  static constexpr uint16_t kDspReset = 0x06;
  static constexpr uint16_t kDspReadData = 0x0A;
  static constexpr uint16_t kDspWriteData = 0x0C;  // read: write status
  static constexpr uint16_t kDspReadStatus = 0x0E;  // read: data available, 8-bit IRQ acknowledge
  static constexpr uint8_t kResetAnswer = 0xAA;

  // DSP commands the card understands.
  static constexpr uint8_t kSpeakerOn = 0xD1;
  static constexpr uint8_t kSpeakerOff = 0xD3;
  static constexpr uint8_t kSetTimeConstant = 0x40;
  static constexpr uint8_t kSetBlockSize = 0x48;
  static constexpr uint8_t kSingleCycleOutput = 0x14;
  static constexpr uint8_t kHighSpeedOutput = 0x91;

  // Reset: the reset line is held high. HighSpeed: a high-speed transfer is
  // running; the DSP takes no commands until it ends or is reset.
  enum class DspState { Reset, Normal, HighSpeed };

  struct Resources {
    uint16_t base = 0x220;
    int irq = 7;
    int dma = 1;
    bool operator==(const Resources&) const = default;
  };
  // The jumper positions a Sound Blaster offers: base ports 210 to 280 (hex)
  // in steps of 10, interrupt lines 2, 3, 5, 7 and 10, 8-bit DMA channels 0,
  // 1 and 3 (channel 2 is the floppy drive's).
  static bool BaseOffered(uint32_t base);
  static bool IrqOffered(int irq);
  static bool DmaOffered(int dma);

  explicit SoundBlaster(Machine& machine) : machine_(machine) {}

  // Moves each jumper to the wanted position when the card offers it; one
  // it does not offer stays where it was. Returns where the card is now.
  Resources SetJumpers(uint32_t base, int irq, int dma);

  bool Handles(uint16_t port) const override;
  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;
  bool Step(Machine& machine) override;

  Resources Where() const { return where_; }
  // Whether the host plays what the card plays (else it plays into nothing).
  bool Audible() const { return machine_.Front().Audio().HasOutput(); }

  DspState State() const { return state_; }
  bool SpeakerOn() const { return speakerOn_; }
  uint8_t TimeConstant() const { return timeConstant_; }
  uint16_t BlockSize() const { return blockSize_; }
  bool Playing() const { return playing_; }
  // The interrupt line is up: a block ended and was not yet acknowledged.
  bool InterruptRequested() const { return irqRequested_; }
  // The output rate the time constant gives.
  uint32_t RateHz() const { return 256000000u / (65536u - timeConstant_ * 256u); }

 private:
  void Command(uint8_t byte);
  void StartTransfer(uint32_t bytes, bool high_speed);
  // Takes what the DMA controller hands over (up to the bytes still due)
  // and queues it on the sink.
  void Pull();
  void Reset();
  Machine& machine_;
  DspState state_ = DspState::Normal;
  std::vector<uint8_t> readData_;  // bytes waiting at the read-data port
  uint8_t lastRead_ = 0xFF;
  // The command being assembled: its byte, the parameters it still needs.
  uint8_t command_ = 0;
  int paramsDue_ = 0;
  std::vector<uint8_t> params_;
  bool speakerOn_ = false;
  uint8_t timeConstant_ = 0;
  uint16_t blockSize_ = 0x07FF;
  bool playing_ = false;
  uint32_t bytesDue_ = 0;  // bytes of the transfer not yet taken by DMA
  int transferIrq_ = 7;
  int transferDma_ = 1;
  bool irqRequested_ = false;  // until the program reads base + 0xE
  Resources where_{};
};

}  // namespace qav
