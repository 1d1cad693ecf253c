// Cost of mixing: rendering through the loopback device with many instances playing at
// different pitches, and advancing the clocks on the `none` device.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/audio.hpp"

namespace audio = platform::audio;

namespace {

void start_voices(int count) {
  // Google Benchmark can enter a benchmark function several times in one process, so each entry
  // clears the sounds before adding "tone" again.
  audio::sounds_clear();
  // Four seconds of mono samples; 0.05 radians a sample at 44100 Hz comes to about 351 Hz.
  std::vector<float> tone(44100 * 4);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.2f * std::sin(static_cast<float>(i) * 0.05f);
  const int s = audio::sound_add_from_pcm("tone", tone, 1, 44100);
  for (int i = 0; i < count; ++i) {
    const auto h = audio::play(s, 0, true);
    // Pitches climb from 0.9 for the first voice to 1.53 for the 64th.
    audio::set_pitch(h, 0.9 + 0.01 * i);
    // The gains sum to 1, so 64 voices together peak no higher than the tone's own 0.2.
    audio::set_gain(h, 1.0 / count);
  }
}

void BM_LoopbackRender512(benchmark::State& st) {
  if (!audio::device_open(audio::DeviceKind::Loopback)) {
    st.SkipWithError("no loopback device");
    return;
  }
  start_voices(static_cast<int>(st.range(0)));
  for (auto _ : st) benchmark::DoNotOptimize(audio::loopback_render(512));
  // Items count 512 a render whatever the voice count, so the 1, 16 and 64 runs compare directly.
  st.SetItemsProcessed(st.iterations() * 512);
  audio::device_close();
}
BENCHMARK(BM_LoopbackRender512)->Arg(1)->Arg(16)->Arg(64);

void BM_LoopbackRenderFading(benchmark::State& st) {
  if (!audio::device_open(audio::DeviceKind::Loopback)) {
    st.SkipWithError("no loopback device");
    return;
  }
  start_voices(64);
  int n = 0;
  for (auto _ : st) {
    // Even passes ask for 1.0 and odd ones for 0.2, so every render follows a new gain target; the
    // lookup by name is timed too.
    audio::sound_set_gain(audio::sound_find("tone"), (n++ % 2) ? 0.2 : 1.0, 20);
    benchmark::DoNotOptimize(audio::loopback_render(512));
  }
  st.SetItemsProcessed(st.iterations() * 512);
  audio::device_close();
}
BENCHMARK(BM_LoopbackRenderFading);

void BM_NoneFrameUpdate(benchmark::State& st) {
  audio::device_open(audio::DeviceKind::None);
  start_voices(64);
  // Only this update is timed, at a sixtieth of a second a pass.
  for (auto _ : st) audio::audio_update(1.0 / 60.0);
  audio::device_close();
}
BENCHMARK(BM_NoneFrameUpdate);

}  // namespace

BENCHMARK_MAIN();
