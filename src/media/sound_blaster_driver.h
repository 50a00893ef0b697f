// SPDX-License-Identifier: GPL-2.0-or-later
// The Sound Blaster driver: finds the card from the settings, BLASTER and
// built-in defaults, resets the DSP, sets the sample rate, places two DMA
// half-buffers so that neither crosses a 64 KB physical page, programs the
// first DMA controller and the DSP for 8-bit single-cycle output, and takes
// the card's interrupt while a sound plays.
//
// One sound is one cycle: SbStart, SbSetSampleRate, SbQueue, SbFinish,
// SbShutdown. The DMA block and the interrupt vector are held only between
// SbStart and SbShutdown, so an SbState need live no longer than the sound.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "data/game_context.h"

namespace qav {

constexpr uint16_t kSbHalfSize = 0xFFFF;
// Three half-buffers and one byte: room to skip to a page boundary twice.
constexpr uint32_t kSbBlockSize = 3u * kSbHalfSize + 1;  // 196,606

struct SbHalf {
  uint8_t* start = nullptr;
  uint32_t physical = 0;  // 20-bit physical address
  uint16_t fill = 0;      // bytes queued, 0 to 65,535
};

// What a driver operation gives back.
enum class SbResult : int16_t {
  Ok = 0,
  DspFailed = 2,       // a DSP write timed out, or the last reset got no answer
  RateOutOfRange = 3,  // outside 3,907 to 47,619 samples a second
  NotOpen = 4,         // SbFinish without SbStart
  // A transfer did not end within its length and a second: the card took
  // no samples (check the DMA channel), or it took them all and its
  // interrupt never arrived (check the interrupt line).
  NoSamplesTaken = 5,
  NoInterrupt = 6,
};

struct SbState {
  uint16_t port = 0;
  uint16_t irq = 0;
  uint16_t dmaPagePort = 0;
  bool open = false;
  bool speakerOn = false;
  uint16_t sampleRate = 0;
  bool highSpeed = false;
  uint8_t outputCommand = 0;
  SbResult status = SbResult::Ok;  // DspFailed when the last reset got no 0xAA
  uint8_t* block = nullptr;
  std::array<SbHalf, 2> halves{};
  uint8_t fillingHalf = 0;
  uint8_t playingHalf = 0;
  // The vector SbStart replaced; empty when none is saved (a saved vector
  // may itself be empty: nothing was installed there).
  std::optional<InterruptHandler> oldVector;
  // Shared with SbInterrupt: true when no started block is still playing.
  bool transferDone = true;
  // When the transfer playing now started and how many ticks it may take
  // (its length at the sample rate, and a second); how a wait for a
  // transfer went wrong since SbStart (Ok while none did).
  uint32_t transferStartTicks = 0;
  uint32_t transferTicks = 0;
  SbResult waitFailure = SbResult::Ok;
};

// True when the card is ready and the driver holds its interrupt and DMA
// block; false when no card answered or the DMA channel is invalid (nothing
// is held). `port` and `irq` are completed in place; so is settings.sbdma.
bool SbStart(GameContext& game, SbState& sb, uint16_t& port, int16_t& irq);
// Ok (`rate` becomes the rate the card produces), DspFailed, or
// RateOutOfRange.
SbResult SbSetSampleRate(GameContext& game, SbState& sb, uint16_t& rate);
// Copies the samples into the half-buffers, starting each half that fills
// up; returns the status field.
SbResult SbQueue(GameContext& game, SbState& sb, const uint8_t* samples, uint16_t length);
// Plays what is still queued and waits for it (or a key); Ok, NotOpen, or
// how a transfer failed to end (NoSamplesTaken, NoInterrupt).
SbResult SbFinish(GameContext& game, SbState& sb);
// Releases the DMA block, puts the old vector back, masks the line.
void SbShutdown(GameContext& game, SbState& sb);

// The port, line and channel the driver ends up with: the given settings,
// completed from BLASTER where they are not set, then from the defaults
// 0x220, 7 and 1. Settings win over BLASTER: its A and I count only where
// the port or line is 0, its D only where the channel is negative.
struct SbResources {
  uint16_t port;
  int16_t irq;
  int16_t dma;
};
SbResources SbCompleteSettings(uint16_t port, int16_t irq, int16_t dma, const std::optional<std::string>& blaster);
// Sets the emulated card's jumpers to what the driver will complete from
// the settings and BLASTER, so the card answers where it is looked for
// (where a card can be set so). Done once, after the configuration is read.
void PlaceSoundCard(GameContext& game);

// The steps the operations above are built from.
bool SbParseBlaster(GameContext& game, SbState& sb, uint16_t& port, int16_t& irq);
bool SbResetDsp(GameContext& game, SbState& sb);
bool SbWriteDsp(GameContext& game, SbState& sb, uint8_t value);
SbResult SbSpeaker(GameContext& game, SbState& sb, bool on);
void SbAllocBuffers(GameContext& game, SbState& sb);
void SbStartTransfer(GameContext& game, SbState& sb);
void SbWaitDone(GameContext& game, SbState& sb);
void SbInterrupt(GameContext& game, SbState& sb);
void IoDelay(Machine& machine);

}  // namespace qav
