// SPDX-License-Identifier: GPL-2.0-or-later
// The resampler between the card's rate and the device's, and the SDL audio
// sink on SDL's headless drivers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "frontend/sdl_audio.h"
#include "support/test_support.h"

namespace qav {
namespace {

std::vector<uint8_t> Resample(LinearResampler& r, const std::vector<uint8_t>& in) {
  std::vector<uint8_t> out;
  r.Process(in.data(), in.size(), &out);
  return out;
}

TEST(LinearResampler, SameRatePassesSamplesThrough) {
  LinearResampler r;
  r.SetRates(11025, 11025);
  const std::vector<uint8_t> in = {0, 255, 1, 128, 77};
  EXPECT_EQ(Resample(r, in), in);
}

TEST(LinearResampler, InterpolatesBetweenSamples) {
  LinearResampler r;
  r.SetRates(1000, 2000);
  // Each output is the input at half-sample steps; the last input sample is
  // held for the next block.
  EXPECT_EQ(Resample(r, {0, 100, 200, 50}), (std::vector<uint8_t>{0, 50, 100, 150, 200, 125}));
  EXPECT_EQ(Resample(r, {250}), (std::vector<uint8_t>{50, 150}));
  r.SetRates(3000, 1000);
  EXPECT_EQ(Resample(r, {10, 20, 30, 40, 50, 60, 70}), (std::vector<uint8_t>{10, 40}));
}

TEST(LinearResampler, BlocksJoinAsIfPlayedInOne) {
  std::vector<uint8_t> sound(5000);
  for (size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<uint8_t>((i * 37) ^ (i >> 3));
  for (auto [in_hz, out_hz] : {std::pair{10989u, 44100u}, {11025u, 48000u}, {22222u, 8000u}}) {
    LinearResampler whole, parts;
    whole.SetRates(in_hz, out_hz);
    parts.SetRates(in_hz, out_hz);
    const std::vector<uint8_t> all = Resample(whole, sound);
    std::vector<uint8_t> joined;
    for (size_t at = 0; at < sound.size();) {
      const size_t n = std::min<size_t>(sound.size() - at, 1 + (at * 7) % 613);
      parts.Process(sound.data() + at, n, &joined);
      at += n;
    }
    EXPECT_EQ(joined, all) << in_hz << " -> " << out_hz;
    const double expected = static_cast<double>(sound.size() - 1) * out_hz / in_hz;
    EXPECT_NEAR(static_cast<double>(all.size()), expected, 1.5) << in_hz << " -> " << out_hz;
  }
}

TEST(SdlAudioSink, PlaysOnTheDummyDriverAndReportsWhatIsPending) {
  test::SetEnv("SDL_AUDIODRIVER", "dummy");
  SdlAudioSink sink;
  ASSERT_TRUE(sink.HasOutput()) << SDL_GetError();
  EXPECT_EQ(sink.Pending(), 0u);
  std::vector<uint8_t> second(10989, 0x80);
  sink.Queue(second.data(), second.size(), 10989);
  const size_t pending = sink.Pending();
  EXPECT_GT(pending, second.size() / 2);  // a second of sound; half of it is slack for a loaded machine
  EXPECT_LE(pending, second.size());
  SDL_Delay(300);  // the dummy device plays in real time
  EXPECT_LT(sink.Pending(), pending);
  sink.Flush();
  EXPECT_EQ(sink.Pending(), 0u);
}

TEST(SdlAudioSink, NoDeviceMeansNoCardNotAFailure) {
  test::SetEnv("SDL_AUDIODRIVER", "no-such-driver");
  SdlAudioSink sink;
  EXPECT_FALSE(sink.HasOutput());
  const uint8_t s[3] = {1, 2, 3};
  sink.Queue(s, 3, 11025);  // ignored
  EXPECT_EQ(sink.Pending(), 0u);
  test::UnsetEnv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace qav
