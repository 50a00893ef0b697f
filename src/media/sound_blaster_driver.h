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

struct SbState {
  uint16_t port = 0;
  uint16_t irq = 0;
  uint16_t dmaPagePort = 0;
  uint8_t open = 0;
  uint8_t speakerOn = 0;
  uint16_t sampleRate = 0;
  uint8_t highSpeed = 0;
  uint8_t outputCommand = 0;
  uint16_t status = 0;  // 0: the last reset got 0xAA; 2: it did not
  uint8_t* block = nullptr;
  std::array<SbHalf, 2> halves{};
  uint8_t fillingHalf = 0;
  uint8_t playingHalf = 0;
  // The vector SbStart replaced; empty when none is saved (a saved vector
  // may itself be empty: nothing was installed there).
  std::optional<InterruptHandler> oldVector;
  // Shared with SbInterrupt: 1 when no started block is still playing.
  uint16_t transferDone = 1;
};

// 1 when the card is ready and the driver holds its interrupt and DMA
// block; 0 when no card answered or the DMA channel is invalid (nothing is
// held). `port` and `irq` are completed in place; so is settings.sbdma.
int16_t SbStart(GameContext& game, SbState& sb, uint16_t& port, int16_t& irq);
// 0 done (`rate` becomes the rate the card produces), 2 a DSP write
// failed, 3 the rate is outside 3,907 to 47,619.
int16_t SbSetSampleRate(GameContext& game, SbState& sb, uint16_t& rate);
// Copies the samples into the half-buffers, starting each half that fills
// up; returns the status field.
int16_t SbQueue(GameContext& game, SbState& sb, const uint8_t* samples, uint16_t length);
// Plays what is still queued and waits for it (or a key); 0, or 4 when the
// driver was not open.
int16_t SbFinish(GameContext& game, SbState& sb);
// Releases the DMA block, puts the old vector back, masks the line.
void SbShutdown(GameContext& game, SbState& sb);

// The steps the operations above are built from.
int16_t SbParseBlaster(GameContext& game, SbState& sb, uint16_t& port, int16_t& irq);
int16_t SbResetDsp(GameContext& game, SbState& sb);
int16_t SbWriteDsp(GameContext& game, SbState& sb, uint8_t value);
int16_t SbSpeaker(GameContext& game, SbState& sb, uint8_t on);
void SbAllocBuffers(GameContext& game, SbState& sb);
void SbStartTransfer(GameContext& game, SbState& sb);
void SbWaitDone(GameContext& game, SbState& sb);
void SbInterrupt(GameContext& game, SbState& sb);
void IoDelay(Machine& machine);

}  // namespace qav
