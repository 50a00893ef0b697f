// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sound_blaster.h"

#include "platform/bytes.h"
#include "platform/dma_controller.h"

namespace qav {

namespace {
// Parameter bytes that follow each command byte.
int ParameterCount(uint8_t command) {
  switch (command) {
    case SoundBlaster::kSetTimeConstant: return 1;
    case SoundBlaster::kSetBlockSize:
    case SoundBlaster::kSingleCycleOutput: return 2;
    default: return 0;
  }
}
constexpr uint8_t kSilence = 0x80;  // unsigned 8-bit centre
}  // namespace

bool SoundBlaster::BaseOffered(uint32_t base) { return base >= 0x210 && base <= 0x280 && (base & 0x0F) == 0; }
bool SoundBlaster::IrqOffered(int irq) { return irq == 2 || irq == 3 || irq == 5 || irq == 7 || irq == 10; }
bool SoundBlaster::DmaOffered(int dma) { return dma == 0 || dma == 1 || dma == 3; }

SoundBlaster::Resources SoundBlaster::SetJumpers(uint32_t base, int irq, int dma) {
  if (BaseOffered(base)) where_.base = static_cast<uint16_t>(base);
  if (IrqOffered(irq)) where_.irq = irq;
  if (DmaOffered(dma)) where_.dma = dma;
  return where_;
}

bool SoundBlaster::Handles(uint16_t port) const { return port >= where_.base && port <= where_.base + 0x0F; }

uint8_t SoundBlaster::In(uint16_t port) {
  switch (port - where_.base) {
    case kDspReadData:
      if (!readData_.empty()) {
        lastRead_ = readData_.front();
        readData_.erase(readData_.begin());
      }
      return lastRead_;
    case kDspWriteData:
      // Bit 7 set: not ready. The DSP takes a byte at once except while its
      // reset line is held; during a high-speed transfer it reads as ready
      // but drops what it is sent.
      return state_ == DspState::Reset ? 0xFF : 0x7F;
    case kDspReadStatus:
      irqRequested_ = false;  // reading this port acknowledges the 8-bit interrupt
      return readData_.empty() ? 0x7F : 0xFF;
    default: return 0xFF;
  }
}

void SoundBlaster::Out(uint16_t port, uint8_t value) {
  switch (port - where_.base) {
    case kDspReset:
      if (value & 1) {
        Reset();
        state_ = DspState::Reset;
      } else if (state_ == DspState::Reset) {
        state_ = DspState::Normal;
        readData_.assign(1, kResetAnswer);
      }
      return;
    case kDspWriteData:
      if (state_ == DspState::Normal) Command(value);
      return;
    default: return;
  }
}

void SoundBlaster::Reset() {
  if (playing_) machine_.Front().Audio().Flush();
  playing_ = false;
  bytesDue_ = 0;
  irqRequested_ = false;
  speakerOn_ = false;
  readData_.clear();
  paramsDue_ = 0;
  params_.clear();
}

void SoundBlaster::Command(uint8_t byte) {
  if (paramsDue_ == 0) {
    command_ = byte;
    params_.clear();
    paramsDue_ = ParameterCount(byte);
  } else {
    params_.push_back(byte);
    --paramsDue_;
  }
  if (paramsDue_ > 0) return;
  switch (command_) {
    case kSpeakerOn: speakerOn_ = true; break;
    case kSpeakerOff: speakerOn_ = false; break;
    case kSetTimeConstant: timeConstant_ = params_[0]; break;
    case kSetBlockSize: blockSize_ = ReadU16(params_.data()); break;
    case kSingleCycleOutput: StartTransfer(static_cast<uint32_t>(ReadU16(params_.data())) + 1, false); break;
    case kHighSpeedOutput: StartTransfer(static_cast<uint32_t>(blockSize_) + 1, true); break;
    default: break;  // commands this card does not implement are ignored
  }
}

void SoundBlaster::StartTransfer(uint32_t bytes, bool high_speed) {
  transferIrq_ = where_.irq;
  transferDma_ = where_.dma;
  playing_ = true;
  bytesDue_ = bytes;
  state_ = high_speed ? DspState::HighSpeed : DspState::Normal;
  Pull();
}

void SoundBlaster::Pull() {
  if (bytesDue_ == 0) return;
  std::vector<uint8_t> bytes(bytesDue_);
  const size_t moved = machine_.dma->ReadForDevice(transferDma_, bytes.data(), bytes.size());
  if (moved == 0) return;  // the channel is not ready: the DSP waits for it
  if (!speakerOn_) std::fill(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(moved), kSilence);
  machine_.Front().Audio().Queue(bytes.data(), moved, RateHz());
  bytesDue_ -= static_cast<uint32_t>(moved);
}

bool SoundBlaster::Step(Machine& machine) {
  if (!playing_) return false;
  Pull();
  if (bytesDue_ > 0 || machine_.Front().Audio().Pending() > 0) return true;
  // The block has been played: end of the transfer, interrupt request.
  playing_ = false;
  if (state_ == DspState::HighSpeed) state_ = DspState::Normal;
  // The card's line stays high until the program reads base + 0xE; only a
  // line that went low since the last block gives the controller a new edge.
  if (!irqRequested_) machine.RaiseIrq(transferIrq_);
  irqRequested_ = true;
  return false;
}

}  // namespace qav
