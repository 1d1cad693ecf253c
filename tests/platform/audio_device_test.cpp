// The default output. Without a sound card OpenAL's null backend stands in for one; when
// OpenAL was started in this process before the backend could be chosen, the device cannot
// open and the fallback to `none` is what gets checked.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio_support.hpp"

using namespace audio_test;

TEST_F(AudioTest, DefaultOutputRunsItsOwnClockOrFallsBackToNone) {
  setenv("ALSOFT_DRIVERS", "null", 0);  // a developer's own choice of backend stays
  const int s = audio::sound_add_from_pcm("silence", constant(5, 0.0f), 1, rate);
  if (!audio::device_open(audio::DeviceKind::Device)) {
    EXPECT_EQ(audio::device_kind(), audio::DeviceKind::None);
    const auto h = audio::play(s, 0, false);
    audio::audio_update(0.5);
    EXPECT_NEAR(audio::get_position(h), 0.5, 1e-4) << "the fallback keeps the clocks";
    GTEST_SKIP() << "no output device could be opened here; checked the fallback to none";
  }
  EXPECT_EQ(audio::device_kind(), audio::DeviceKind::Device);
  const auto h = audio::play(s, 0, false);
  // The output consumes samples by itself; wait (up to a generous limit) until it has.
  for (int i = 0; i < 300 && audio::get_position(h) < 0.05; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GE(audio::get_position(h), 0.05);
  const double before = audio::get_position(h);
  audio::audio_update(10.0);  // the frame loop's time does not move the device's clock
  EXPECT_LT(audio::get_position(h), before + 1.0);
  audio::device_close();
  EXPECT_EQ(audio::device_kind(), audio::DeviceKind::None);
  EXPECT_FALSE(audio::is_playing(h));
}
