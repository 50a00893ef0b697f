#include "media/sound_blaster_driver.h"

#include <algorithm>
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
int16_t SbWriteDsp(GameContext& game, SbState& sb, uint8_t value) {
  Machine& m = game.machine;
  for (int i = 0; i < kDspTries; ++i) {
    if ((m.ports.In(static_cast<uint16_t>(sb.port + Dsp::kDspWriteData)) & 0x80) == 0) {
      Out(m, static_cast<uint16_t>(sb.port + Dsp::kDspWriteData), value);
      return 1;
    }
    IoDelay(m);
  }
  m.Printf("sb: dsp_command (%2X) failed!\n", value);
  return 0;
}

int16_t SbSpeaker(GameContext& game, SbState& sb, uint8_t on) {
  if (!SbWriteDsp(game, sb, on ? Dsp::kSpeakerOn : Dsp::kSpeakerOff)) return 2;
  sb.speakerOn = on;
  return 0;
}

int16_t SbResetDsp(GameContext& game, SbState& sb) {
  Machine& m = game.machine;
  sb.halves[0].fill = 0;
  sb.halves[1].fill = 0;
  sb.fillingHalf = 0;
  sb.playingHalf = 0;
  sb.status = 0;
  IoDelay(m);
  Out(m, static_cast<uint16_t>(sb.port + Dsp::kDspReset), 1);
  IoDelay(m);
  Out(m, static_cast<uint16_t>(sb.port + Dsp::kDspReset), 0);
  sb.status = 2;
  for (int i = 0; i < kDspTries; ++i) {
    IoDelay(m);
    if ((m.ports.In(static_cast<uint16_t>(sb.port + Dsp::kDspReadStatus)) & 0x80) != 0 &&
        m.ports.In(static_cast<uint16_t>(sb.port + Dsp::kDspReadData)) == Dsp::kResetAnswer) {
      sb.status = 0;
      break;
    }
  }
  return sb.status == 0 ? 1 : 0;
}

int16_t SbParseBlaster(GameContext& game, SbState& sb, uint16_t& port, int16_t& irq) {
  Machine& m = game.machine;
  int16_t& dma = game.settings.sbdma;
  if (const std::optional<std::string> blaster = m.dos.GetEnv("BLASTER")) {
    const std::string& text = *blaster;
    // Settings from the configuration file win: a field is taken from
    // BLASTER only while it is still unset. After a letter the scan moves
    // on two characters; the rest of the number is skipped as ordinary text.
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
  if (port == 0) port = 0x220;
  if (irq == 0) irq = 7;
  if (dma < 0) dma = 1;
  if (dma > 3) {
    m.Printf("Invalid DMA channel: %d\n", dma);
    return 0;
  }
  sb.dmaPagePort = Dma::kPagePorts[static_cast<size_t>(dma)];
  sb.port = port;
  if (SbResetDsp(game, sb)) return 1;
  m.Printf("Sound Blaster Not found!  Driver not installed.\n");
  return 0;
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

int16_t SbSetSampleRate(GameContext& game, SbState& sb, uint16_t& rate) {
  if (rate < kLowestRate || rate > kHighestRate) return 3;
  const uint32_t tc = (65536u - kRateScale / rate) >> 8;
  const uint16_t produced = static_cast<uint16_t>(kRateScale / (65536u - tc * 256u));
  sb.sampleRate = produced;
  rate = produced;
  if (produced > kHighSpeedAbove) {
    sb.highSpeed = 1;
    sb.outputCommand = Dsp::kHighSpeedOutput;
  } else {
    sb.highSpeed = 0;
    sb.outputCommand = Dsp::kSingleCycleOutput;
  }
  if (!SbWriteDsp(game, sb, Dsp::kSetTimeConstant) || !SbWriteDsp(game, sb, static_cast<uint8_t>(tc))) return 2;
  if (sb.highSpeed) {
    // Block size 65,535 (length - 1 = 0xFFFE).
    SbWriteDsp(game, sb, Dsp::kSetBlockSize);
    SbWriteDsp(game, sb, 0xFE);
    SbWriteDsp(game, sb, 0xFF);
  }
  return 0;
}

void SbInterrupt(GameContext& game, SbState& sb) {
  Machine& m = game.machine;
  sb.transferDone = 1;
  m.ports.In(static_cast<uint16_t>(sb.port + Dsp::kDspReadStatus));  // acknowledges the 8-bit interrupt
  Out(m, kPicCommand[0], kEndOfInterrupt);
  Out(m, kPicCommand[1], kEndOfInterrupt);
}

int16_t SbStart(GameContext& game, SbState& sb, uint16_t& port, int16_t& irq) {
  Machine& m = game.machine;
  if (!SbParseBlaster(game, sb, port, irq)) return 0;
  sb.port = port;
  sb.irq = static_cast<uint16_t>(irq);
  sb.open = 0;
  SbAllocBuffers(game, sb);
  sb.sampleRate = 11000;
  sb.open = 1;
  SbResetDsp(game, sb);
  SbSetSampleRate(game, sb, sb.sampleRate);
  SbSpeaker(game, sb, 0);

  const int vector = Vector(sb);
  sb.oldVector = m.interrupts.GetVect(vector);
  m.interrupts.SetVect(vector, [&game, &sb] { SbInterrupt(game, sb); });

  const int c = SecondController(sb) ? 1 : 0;
  const uint8_t mask = m.ports.In(kPicMask[c]);
  Out(m, kPicMask[c], static_cast<uint8_t>(mask & ~LineBit(sb)));
  m.interrupts.Enable();
  Out(m, kPicCommand[0], kEndOfInterrupt);
  if (SecondController(sb)) Out(m, kPicCommand[1], kEndOfInterrupt);
  return 1;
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

  sb.transferDone = 0;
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
  while (!m.keyboard.KbHit() && sb.transferDone == 0) m.Idle();
  if (sb.transferDone == 0) {
    SbSpeaker(game, sb, 0);
    SbResetDsp(game, sb);
    sb.transferDone = 1;  // nothing is playing any more
  }
}

int16_t SbQueue(GameContext& game, SbState& sb, const uint8_t* samples, uint16_t length) {
  if (!sb.speakerOn) SbSpeaker(game, sb, 1);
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
      // A key that cut the previous half short reset the buffers: the
      // sound was stopped, so nothing more of it is started.
      if (sb.halves[sb.playingHalf].fill == 0) return static_cast<int16_t>(sb.status);
      SbStartTransfer(game, sb);
      sb.fillingHalf = static_cast<uint8_t>(sb.fillingHalf ^ 1);
      sb.halves[sb.fillingHalf].fill = 0;
    }
  }
  return static_cast<int16_t>(sb.status);
}

int16_t SbFinish(GameContext& game, SbState& sb) {
  if (!sb.open) return 4;
  SbWaitDone(game, sb);  // a full half started by SbQueue may still be playing
  if (sb.halves[sb.fillingHalf].fill > 0) {
    sb.playingHalf = sb.fillingHalf;
    SbStartTransfer(game, sb);
    SbWaitDone(game, sb);
  }
  SbSpeaker(game, sb, 0);
  sb.open = 0;
  return 0;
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
