// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated sound card's output on the host's audio device through SDL
// (it needs no window: the terminal front end uses it too).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/front_end.h"

namespace qav {

// Converts a stream of unsigned 8-bit samples from one rate to another by
// linear interpolation, keeping its place across calls so that consecutive
// blocks join without a seam. Equal rates pass the samples through as they
// are.
class LinearResampler {
 public:
  void SetRates(uint32_t in_hz, uint32_t out_hz);
  void Reset();
  void Process(const uint8_t* in, size_t count, std::vector<uint8_t>* out);

 private:
  uint32_t in_hz_ = 1, out_hz_ = 1;
  // The next output sample's place, in input samples times out_hz_, counted
  // from the last input sample of the previous block.
  uint64_t place_ = 0;
  bool have_previous_ = false;
  uint8_t previous_ = 0x80;
};

class SdlAudioSink : public AudioSink {
 public:
  SdlAudioSink() = default;
  ~SdlAudioSink() override;
  SdlAudioSink(const SdlAudioSink&) = delete;
  SdlAudioSink& operator=(const SdlAudioSink&) = delete;

  // Opens SDL's audio and a playback device on the first call; false when
  // there is none (no driver, or none that opens). Samples queued then are
  // dropped.
  bool HasOutput() override;

  void Queue(const uint8_t* samples, size_t count, uint32_t rate_hz) override;
  size_t Pending() const override;
  void Flush() override;

 private:
  bool OpenDevice(uint32_t rate_hz);
  void CloseDevice();

  enum class State : uint8_t { Untried, Open, Missing };
  State state_ = State::Untried;
  bool subsystem_ = false;
  SDL_AudioDeviceID device_ = 0;
  uint32_t device_rate_hz_ = 0;
  uint32_t source_rate_hz_ = 0;
  LinearResampler resampler_;
  std::vector<uint8_t> scratch_;
};

}  // namespace qav
