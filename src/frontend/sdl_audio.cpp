// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontend/sdl_audio.h"

#include "frontend/quiet_stderr.h"

namespace qav {
namespace {

constexpr uint32_t kFirstRateHz = 11025;

}  // namespace

void LinearResampler::SetRates(uint32_t in_hz, uint32_t out_hz) {
  in_hz_ = in_hz == 0 ? 1 : in_hz;
  out_hz_ = out_hz == 0 ? 1 : out_hz;
  Reset();
}

void LinearResampler::Reset() {
  place_ = 0;
  have_previous_ = false;
  previous_ = 0x80;
}

void LinearResampler::Process(const uint8_t* in, size_t count, std::vector<uint8_t>* out) {
  if (count == 0) return;
  if (in_hz_ == out_hz_) {
    out->insert(out->end(), in, in + count);
    return;
  }
  if (!have_previous_) {
    // The first sample of the stream is played at place 0 exactly.
    previous_ = in[0];
    have_previous_ = true;
    ++in;
    --count;
  }
  // Sample i of this block (1 = in[0]); sample 0 is the previous block's last.
  auto at = [&](uint64_t i) -> int { return i == 0 ? previous_ : in[i - 1]; };
  const uint64_t end = static_cast<uint64_t>(count) * out_hz_;
  while (place_ < end) {
    const uint64_t i = place_ / out_hz_;
    const uint64_t frac = place_ % out_hz_;
    const int a = at(i), b = at(i + 1);
    const int64_t v = a + (static_cast<int64_t>(b - a) * static_cast<int64_t>(frac)) / static_cast<int64_t>(out_hz_);
    out->push_back(static_cast<uint8_t>(v));
    place_ += in_hz_;
  }
  place_ -= end;
  if (count > 0) previous_ = in[count - 1];
}

SdlAudioSink::~SdlAudioSink() {
  CloseDevice();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioSink::HasOutput() {
  if (state_ == State::Untried) {
    QuietStderr quiet;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // as the window does
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    state_ = subsystem_ && OpenDevice(kFirstRateHz) ? State::Open : State::Missing;
  }
  return state_ == State::Open;
}

bool SdlAudioSink::OpenDevice(uint32_t rate_hz) {
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(rate_hz);
  want.format = AUDIO_U8;
  want.channels = 1;
  want.samples = 512;
  want.callback = nullptr;  // samples are queued with SDL_QueueAudio
  SDL_AudioSpec have{};
  // The format stays unsigned 8-bit mono (SDL converts for the hardware);
  // the rate may be whatever the device prefers, and the resampler bridges.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) return false;
  device_rate_hz_ = static_cast<uint32_t>(have.freq);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioSink::CloseDevice() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void SdlAudioSink::Queue(const uint8_t* samples, size_t count, uint32_t rate_hz) {
  if (!HasOutput() || count == 0 || rate_hz == 0) return;
  if (rate_hz != source_rate_hz_) {
    // Between sounds the device can be reopened at the card's own rate, so
    // the samples are played as they are; while it still plays, resample.
    if (device_rate_hz_ != rate_hz && SDL_GetQueuedAudioSize(device_) == 0) {
      QuietStderr quiet;
      CloseDevice();
      if (!OpenDevice(rate_hz) && !OpenDevice(kFirstRateHz)) {
        state_ = State::Missing;
        return;
      }
    }
    source_rate_hz_ = rate_hz;
    resampler_.SetRates(rate_hz, device_rate_hz_);
  }
  scratch_.clear();
  resampler_.Process(samples, count, &scratch_);
  if (!scratch_.empty()) SDL_QueueAudio(device_, scratch_.data(), static_cast<Uint32>(scratch_.size()));
}

size_t SdlAudioSink::Pending() const {
  if (state_ != State::Open || device_rate_hz_ == 0) return 0;
  const uint64_t queued = SDL_GetQueuedAudioSize(device_);
  return static_cast<size_t>(queued * source_rate_hz_ / device_rate_hz_);
}

void SdlAudioSink::Flush() {
  if (state_ != State::Open) return;
  SDL_ClearQueuedAudio(device_);
  resampler_.Reset();
}

}  // namespace qav
