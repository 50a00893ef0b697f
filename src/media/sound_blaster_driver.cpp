// SPDX-License-Identifier: GPL-2.0-or-later
#include "media/sound_blaster_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dma_controller.h"
#include "platform/interrupt_controller.h"
#include "platform/sound_blaster.h"

namespace qav {

namespace {

constexpr uint16_t kDelayPort = 0x388;  // the FM status port: reading it takes about 1 us
constexpr int kDelayReads = 18;
constexpr int kDspTries = 10000;

// The card's port offsets and DSP commands, the DMA and interrupt
// controllers' ports: the names the emulated devices give them.
using Dsp = SoundBlaster;
using Dma = DmaController;
using Pic = InterruptControllers;

constexpr uint8_t kDmaSingleOutputMode = 0x48;  // single, increment, no auto-init, memory to device

constexpr uint16_t kPicCommand[2] = {Pic::kMasterCommand, Pic::kSlaveCommand};
constexpr uint16_t kPicMask[2] = {Pic::kMasterMask, Pic::kSlaveMask};
constexpr uint8_t kEndOfInterrupt = Pic::kNonSpecificEoi;

constexpr uint32_t kRateScale = 256000000u;  // the time constant's 256 x 1 MHz
constexpr uint16_t kLowestRate = 3907;
constexpr uint16_t kHighestRate = 47619;
constexpr uint16_t kHighSpeedAbove = 22222;

// The ticks a transfer of `bytes` at `rate_hz` may take: its length, a
// second more, and one tick for the clock's step.
uint32_t TransferTicks(uint32_t bytes, uint16_t rate_hz) {
  const double seconds = static_cast<double>(bytes) / std::max<uint16_t>(rate_hz, kLowestRate) + 1.0;
  return static_cast<uint32_t>(std::ceil(seconds * TickClock::kTicksPerSecond)) + 1;
}

// Every port write of the driver is preceded by one read of the delay port.
void Out(Machine& machine, uint16_t port, uint8_t value) {
  machine.ports.In(kDelayPort);
  machine.ports.Out(port, value);
}

bool SecondController(const SbState& sb) { return sb.irq >= 8; }
int Vector(const SbState& sb) { return sb.irq < 8 ? sb.irq + 8 : 0x70 + (sb.irq & 7); }
uint8_t LineBit(const SbState& sb) { return static_cast<uint8_t>(1u << (sb.irq & 7)); }

// Reads a number the way scanf would from a BLASTER field: leading blanks,
// then digits of `base`; nothing when there are no digits.
std::optional<long> ScanNumber(const std::string& text, size_t from, int base) {
  if (from >= text.size()) return std::nullopt;
  const char* start = text.c_str() + from;
  char* end = nullptr;
  const long value = std::strtol(start, &end, base);
  if (end == start) return std::nullopt;
  return value;
}

}  // namespace

void IoDelay(Machine& machine) {
  for (int i = 0; i < kDelayReads; ++i) machine.ports.In(kDelayPort);
}

// The DSP is polled with bounded loops: it either answers within microseconds
// or is not there, so these loops do not wait for the front end.
bool SbWriteDsp(GameContext& game, SbState& sb, uint8_t value) {
  Machine& m = game.machine;
  for (int i = 0; i < kDspTries; ++i) {
    if ((m.ports.In(static_cast<uint16_t>(sb.port + Dsp::kDspWriteData)) & 0x80) == 0) {
      Out(m, static_cast<uint16_t>(sb.port + Dsp::kDspWriteData), value);
      return true;
    }
    IoDelay(m);
  }
  m.Printf("sb: dsp_command (%2X) failed!\n", value);
  return false;
}

SbResult SbSpeaker(GameContext& game, SbState& sb, bool on) {
  if (!SbWriteDsp(game, sb, on ? Dsp::kSpeakerOn : Dsp::kSpeakerOff)) return SbResult::DspFailed;
  sb.speakerOn = on;
  return SbResult::Ok;
}

bool SbResetDsp(GameContext& game, SbState& sb) {
  Machine& m = game.machine;
  sb.halves[0].fill = 0;
  sb.halves[1].fill = 0;
  sb.fillingHalf = 0;
  sb.playingHalf = 0;
  sb.status = SbResult::Ok;
  IoDelay(m);
  Out(m, static_cast<uint16_t>(sb.port + Dsp::kDspReset), 1);
  IoDelay(m);
  Out(m, static_cast<uint16_t>(sb.port + Dsp::kDspReset), 0);
  sb.status = SbResult::DspFailed;
  for (int i = 0; i < kDspTries; ++i) {
    IoDelay(m);
    if ((m.ports.In(static_cast<uint16_t>(sb.port + Dsp::kDspReadStatus)) & 0x80) != 0 &&
        m.ports.In(static_cast<uint16_t>(sb.port + Dsp::kDspReadData)) == Dsp::kResetAnswer) {
      sb.status = SbResult::Ok;
      break;
    }
  }
  return sb.status == SbResult::Ok;
}

SbResources SbCompleteSettings(uint16_t port, int16_t irq, int16_t dma, const std::optional<std::string>& blaster) {
  if (blaster) {
    const std::string& text = *blaster;
    // A field is taken from BLASTER only while it is still unset. After a
    // letter the scan moves on two characters; the rest of the number is
    // skipped as ordinary text.
    for (size_t i = 0; i < text.size();) {
      const char c = text[i];
      if (c == 'A' || c == 'a') {
        if (port == 0)
          if (auto v = ScanNumber(text, i + 1, 16)) port = static_cast<uint16_t>(*v);
        i += 2;
      } else if (c == 'I' || c == 'i') {
        if (irq == 0)
          if (auto v = ScanNumber(text, i + 1, 10)) irq = static_cast<int16_t>(*v);
        i += 2;
      } else if (c == 'D' || c == 'd') {
        if (dma < 0)
          if (auto v = ScanNumber(text, i + 1, 10)) dma = static_cast<int16_t>(*v);
        i += 2;
      } else {
        ++i;
      }
    }
  }
  if (port == 0) port = static_cast<uint16_t>(Setting("sbaddress").defaultValue);
  if (irq == 0) irq = static_cast<int16_t>(Setting("sbirq").defaultValue);
  if (dma < 0) dma = 1;
  return {port, irq, dma};
}

void PlaceSoundCard(GameContext& game) {
  const Settings& s = game.settings;
  const SbResources r = SbCompleteSettings(s.sbaddress, s.sbirq, s.sbdma, game.machine.dos.GetEnv("BLASTER"));
  game.machine.soundBlaster->SetJumpers(r.port, r.irq, r.dma);
}

bool SbParseBlaster(GameContext& game, SbState& sb, uint16_t& port, int16_t& irq) {
  Machine& m = game.machine;
  int16_t& dma = game.settings.sbdma;
  const SbResources done = SbCompleteSettings(port, irq, dma, m.dos.GetEnv("BLASTER"));
  port = done.port;
  irq = done.irq;
  dma = done.dma;
  if (dma > 3) {
    m.Printf("Invalid DMA channel: %d\n", dma);
    return false;
  }
  sb.dmaPagePort = Dma::kPagePorts[static_cast<size_t>(dma)];
  sb.port = port;
  if (SbResetDsp(game, sb)) return true;
  m.Printf("Sound Blaster Not found!  Driver not installed.\n");
  return false;
}

void SbAllocBuffers(GameContext& game, SbState& sb) {
  Machine& m = game.machine;
  sb.block = m.heap.Alloc(kSbBlockSize);
  if (sb.block == nullptr) {
    m.Printf("DMA buffer allocation failed\n");
    m.Exit(ExitStatus::OutOfMemory);
  }
  const uint32_t l0 = m.heap.PhysicalAddress(sb.block);
  uint32_t boundary = (l0 & ~0xFFFFu) + 0x10000u;  // the next 64 KB page above l0
  SbHalf& h0 = sb.halves[0];
  SbHalf& h1 = sb.halves[1];
  if (l0 + kSbHalfSize > boundary) {
    h0.start = sb.block + (boundary - l0);
    h0.physical = boundary;
    boundary += 0x10000u;
  } else {
    h0.start = sb.block;
    h0.physical = l0;
  }
  h1.start = h0.start + kSbHalfSize;
  h1.physical = h0.physical + kSbHalfSize;
  if (h1.physical + kSbHalfSize > boundary) {
    h1.start += boundary - h1.physical;
    h1.physical = boundary;
  }
}

SbResult SbSetSampleRate(GameContext& game, SbState& sb, uint16_t& rate) {
  if (rate < kLowestRate || rate > kHighestRate) return SbResult::RateOutOfRange;
  const uint32_t tc = (65536u - kRateScale / rate) >> 8;
  const uint16_t produced = static_cast<uint16_t>(kRateScale / (65536u - tc * 256u));
  sb.sampleRate = produced;
  rate = produced;
  if (produced > kHighSpeedAbove) {
    sb.highSpeed = true;
    sb.outputCommand = Dsp::kHighSpeedOutput;
  } else {
    sb.highSpeed = false;
    sb.outputCommand = Dsp::kSingleCycleOutput;
  }
  if (!SbWriteDsp(game, sb, Dsp::kSetTimeConstant) || !SbWriteDsp(game, sb, static_cast<uint8_t>(tc)))
    return SbResult::DspFailed;
  if (sb.highSpeed) {
    // Block size 65,535 (length - 1 = 0xFFFE).
    SbWriteDsp(game, sb, Dsp::kSetBlockSize);
    SbWriteDsp(game, sb, 0xFE);
    SbWriteDsp(game, sb, 0xFF);
  }
  return SbResult::Ok;
}

void SbInterrupt(GameContext& game, SbState& sb) {
  Machine& m = game.machine;
  sb.transferDone = true;
  m.ports.In(static_cast<uint16_t>(sb.port + Dsp::kDspReadStatus));  // acknowledges the 8-bit interrupt
  Out(m, kPicCommand[0], kEndOfInterrupt);
  Out(m, kPicCommand[1], kEndOfInterrupt);
}

bool SbStart(GameContext& game, SbState& sb, uint16_t& port, int16_t& irq) {
  Machine& m = game.machine;
  if (!SbParseBlaster(game, sb, port, irq)) return false;
  sb.port = port;
  sb.irq = static_cast<uint16_t>(irq);
  sb.open = false;
  sb.waitFailure = SbResult::Ok;
  SbAllocBuffers(game, sb);
  sb.sampleRate = 11000;
  sb.open = true;
  SbResetDsp(game, sb);
  SbSetSampleRate(game, sb, sb.sampleRate);
  SbSpeaker(game, sb, false);

  const int vector = Vector(sb);
  sb.oldVector = m.interrupts.GetVect(vector);
  m.interrupts.SetVect(vector, [&game, &sb] { SbInterrupt(game, sb); });

  const int c = SecondController(sb) ? 1 : 0;
  const uint8_t mask = m.ports.In(kPicMask[c]);
  Out(m, kPicMask[c], static_cast<uint8_t>(mask & ~LineBit(sb)));
  m.interrupts.Enable();
  Out(m, kPicCommand[0], kEndOfInterrupt);
  if (SecondController(sb)) Out(m, kPicCommand[1], kEndOfInterrupt);
  return true;
}

void SbStartTransfer(GameContext& game, SbState& sb) {
  Machine& m = game.machine;
  const SbHalf& half = sb.halves[sb.playingHalf];
  const uint16_t c = static_cast<uint16_t>(half.fill - 1);
  const uint8_t ch = static_cast<uint8_t>(game.settings.sbdma);
  const uint8_t lo = static_cast<uint8_t>(c & 0xFF);
  const uint8_t hi = static_cast<uint8_t>(c >> 8);

  Out(m, Dma::kSingleMask, static_cast<uint8_t>(ch + 4));
  Out(m, Dma::kClearFlipFlop, 0);
  Out(m, Dma::kMode, static_cast<uint8_t>(kDmaSingleOutputMode + ch));
  Out(m, sb.dmaPagePort, static_cast<uint8_t>(half.physical >> 16));
  Out(m, static_cast<uint16_t>(ch * 2), static_cast<uint8_t>(half.physical & 0xFF));
  Out(m, static_cast<uint16_t>(ch * 2), static_cast<uint8_t>((half.physical >> 8) & 0xFF));
  Out(m, static_cast<uint16_t>(ch * 2 + 1), lo);
  Out(m, static_cast<uint16_t>(ch * 2 + 1), hi);
  Out(m, Dma::kSingleMask, ch);

  sb.transferDone = false;
  sb.transferStartTicks = m.clock.Ticks();
  sb.transferTicks = TransferTicks(half.fill, sb.sampleRate);
  if (!sb.highSpeed) {
    SbWriteDsp(game, sb, sb.outputCommand);
    SbWriteDsp(game, sb, lo);
    SbWriteDsp(game, sb, hi);
  } else {
    // The block size set with the rate already covers a full half.
    if (c != 0xFFFE) {
      SbWriteDsp(game, sb, Dsp::kSetBlockSize);
      SbWriteDsp(game, sb, lo);
      SbWriteDsp(game, sb, hi);
    }
    SbWriteDsp(game, sb, sb.outputCommand);
  }
}

void SbWaitDone(GameContext& game, SbState& sb) {
  Machine& m = game.machine;
  // The key test comes first; the key stays in the buffer for the caller.
  // A transfer that has not ended within its length and a second never
  // will: the card is set where the driver does not look for it.
  bool late = false;
  while (!m.keyboard.KbHit() && !sb.transferDone) {
    if (m.clock.Ticks() - sb.transferStartTicks >= sb.transferTicks) {
      late = true;
      break;
    }
    m.Idle();
  }
  if (sb.transferDone) return;
  if (late) {
    // The channel reached terminal count when the card took every sample:
    // then only the interrupt failed to arrive.
    const uint8_t ch = static_cast<uint8_t>(game.settings.sbdma);
    const bool all_taken = (m.ports.In(Dma::kStatus) & (1u << ch)) != 0;
    sb.waitFailure = all_taken ? SbResult::NoInterrupt : SbResult::NoSamplesTaken;
    Out(m, Dma::kSingleMask, static_cast<uint8_t>(ch + 4));
  }
  SbSpeaker(game, sb, false);
  SbResetDsp(game, sb);
  sb.transferDone = true;  // nothing is playing any more
}

SbResult SbQueue(GameContext& game, SbState& sb, const uint8_t* samples, uint16_t length) {
  if (!sb.speakerOn) SbSpeaker(game, sb, true);
  uint32_t remaining = length;
  while (remaining > 0) {
    SbHalf& half = sb.halves[sb.fillingHalf];
    const uint32_t n = std::min<uint32_t>(remaining, kSbHalfSize - half.fill);
    std::memcpy(half.start + half.fill, samples, n);
    half.fill = static_cast<uint16_t>(half.fill + n);
    samples += n;
    remaining -= n;
    if (half.fill == kSbHalfSize) {
      sb.playingHalf = sb.fillingHalf;
      SbWaitDone(game, sb);  // the previous half must have finished
      // A key (or a late end) that cut the previous half short reset the
      // buffers: the sound was stopped, so nothing more of it is started.
      if (sb.halves[sb.playingHalf].fill == 0) return sb.status;
      SbStartTransfer(game, sb);
      sb.fillingHalf = static_cast<uint8_t>(sb.fillingHalf ^ 1);
      sb.halves[sb.fillingHalf].fill = 0;
    }
  }
  return sb.status;
}

SbResult SbFinish(GameContext& game, SbState& sb) {
  if (!sb.open) return SbResult::NotOpen;
  SbWaitDone(game, sb);  // a full half started by SbQueue may still be playing
  if (sb.halves[sb.fillingHalf].fill > 0) {
    sb.playingHalf = sb.fillingHalf;
    SbStartTransfer(game, sb);
    SbWaitDone(game, sb);
  }
  SbSpeaker(game, sb, false);
  sb.open = false;
  return sb.waitFailure;
}

void SbShutdown(GameContext& game, SbState& sb) {
  Machine& m = game.machine;
  m.heap.Free(sb.block);
  sb.block = nullptr;
  sb.halves = {};
  m.interrupts.Disable();
  if (sb.oldVector) {
    m.interrupts.SetVect(Vector(sb), *sb.oldVector);
    sb.oldVector.reset();
  }
  const int c = SecondController(sb) ? 1 : 0;
  const uint8_t mask = m.ports.In(kPicMask[c]);
  Out(m, kPicMask[c], static_cast<uint8_t>(mask | LineBit(sb)));
  m.interrupts.Enable();
}

}  // namespace qav
