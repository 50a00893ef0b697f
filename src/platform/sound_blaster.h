// A Sound Blaster compatible card (DSP version 2): reset handshake, the
// time constant, speaker switching, 8-bit single-cycle DMA output in normal
// and high-speed mode, and the 8-bit interrupt with its acknowledge.
//
// The card sits where BLASTER says (A, I and D; the defaults A220 I7 D1
// fill in what it lacks), read from the machine's environment whenever the
// card is addressed, as a jumper setting would be. It plays through the
// front end's audio sink; a front end without audio output has no card, so
// nothing answers at its ports.
//
// A transfer takes its bytes from the DMA controller when the DSP command
// arrives and queues them on the sink at the time constant's rate; once the
// sink has played them (checked in Step) the card raises its interrupt line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
  // A BLASTER value such as "A240 I5 D3 T4": A hexadecimal, I and D
  // decimal; other fields are ignored and missing ones keep the defaults.
  static Resources ParseBlaster(std::string_view value);

  explicit SoundBlaster(Machine& machine) : machine_(machine) {}

  bool Handles(uint16_t port) const override;
  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;
  bool Step(Machine& machine) override;

  // Where the card is now, and whether there is one at all.
  Resources Where() const;
  bool Present() const { return machine_.Front().Audio().HasOutput(); }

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
  // The BLASTER value last seen and the resources it gave.
  mutable std::optional<std::string> blaster_;
  mutable Resources where_{};
  mutable bool whereKnown_ = false;
};

}  // namespace qav
