// What is heard, checked by numbers: samples rendered through OpenAL's loopback device.
#include <algorithm>

#include "audio_support.hpp"

using namespace audio_test;

namespace {

// Largest difference between neighbouring samples: a click shows as a big one.
float largest_step(const std::vector<float>& x) {
  // Zero is also the answer for an empty or one-sample buffer, so callers must render enough for
  // the result to mean something.
  float m = 0;
  for (std::size_t i = 1; i < x.size(); ++i) m = std::max(m, std::fabs(x[i] - x[i - 1]));
  return m;
}

// Largest step across the seam between two renders and within the second one.
float largest_step_after(const std::vector<float>& before, const std::vector<float>& after) {
  // Only the last earlier sample is needed to judge the seam. The first buffer must not be empty,
  // since back() is read unconditionally.
  std::vector<float> seam{before.back()};
  seam.insert(seam.end(), after.begin(), after.end());
  return largest_step(seam);
}

// The level a few milliseconds after a change, when every ramp has ended.
float settled_level() {
  // 400 frames at 44100 Hz are about 9 ms, against the 5 ms (some 220 frames) of a gain ramp. Each
  // call also moves the playing sounds on by that much.
  const auto x = left(audio::loopback_render(400));
  return x.back();
}

}  // namespace

TEST_F(LoopbackAudio, SamplesPassThroughUnchangedAndRenderingAdvancesTime) {
  std::vector<float> stereo;
  for (int i = 0; i < rate; ++i) stereo.insert(stereo.end(), {0.5f, -0.25f});
  const int s = audio::sound_add_from_pcm("stereo", stereo, 2, rate);
  const int m = audio::sound_add_from_pcm("mono", constant(1, 0.3f), 1, rate);
  const auto hs = audio::play(s, 0, false);
  const auto out = audio::loopback_render(4410);
  // The output is interleaved stereo, two floats per frame, so even indices are left and odd ones
  // right.
  ASSERT_EQ(out.size(), 2u * 4410);
  for (std::size_t i = 0; i < out.size(); i += 2) {
    ASSERT_NEAR(out[i], 0.5, 1e-4) << i;
    ASSERT_NEAR(out[i + 1], -0.25, 1e-4) << i;
  }
  // 4410 frames at 44100 Hz are 0.1 s: the position follows what was rendered, with no
  // audio_update call.
  EXPECT_NEAR(audio::get_position(hs), 0.1, 1e-9);
  audio::stop(hs);
  // Lets the stopped sound fade out first; otherwise its tail would be added to the mono samples
  // checked next.
  audio::loopback_render(400);
  audio::play(m, 0, false);
  const auto mono = audio::loopback_render(100);
  for (std::size_t i = 0; i < mono.size(); ++i) ASSERT_NEAR(mono[i], 0.3, 1e-4) << "both channels";
}

TEST_F(LoopbackAudio, GainFadeFollowsALineAndReachesItsTargetOnTime) {
  struct Case {
    double from, to, ms;
  };
  for (auto c : {Case{1, 0.25, 200}, Case{0, 1, 100}, Case{0.5, 0, 50}}) {
    audio::stop_all();
    audio::loopback_render(400);
    // The length goes into the name because a name already taken is refused, and the sounds of
    // earlier cases are still registered here.
    const int s = audio::sound_add_from_pcm("tone" + std::to_string(c.ms), constant(3, 0.8f), 1, rate);
    const auto h = audio::play(s, 1, true);
    audio::set_gain(h, c.from);
    // Gets the starting gain settled before the fade, so that x[0] below is the first sample of
    // the fade itself.
    render_left(0.05);
    audio::set_gain(h, c.to, c.ms);
    const auto x = render_left(c.ms / 1000.0 + 0.1);
    // The fade's length in frames: 200 ms gives 8820, 100 ms gives 4410 and 50 ms gives 2205.
    const int len = static_cast<int>(std::lround(c.ms * rate / 1000.0));
    for (int k : {0, len / 4, len / 2, 3 * len / 4}) {
      // For the fade from 1 to 0.25, halfway is k = 4410 of 8820: 0.8 * (1 - 0.75 / 2) = 0.5.
      const double expected = 0.8 * (c.from + (c.to - c.from) * k / len);
      EXPECT_NEAR(x[k], expected, 2e-3) << "ms " << c.ms << " sample " << k;
    }
    // The first sample at the target is the one the fade's length names.
    int arrived = -1;
    for (int k = 0; k < static_cast<int>(x.size()) && arrived < 0; ++k) {
      if (std::fabs(x[k] - 0.8 * c.to) < 1e-4) arrived = k;
    }
    // Two samples of slack are needed because the slowest fade moves only about 0.00007 per
    // sample, so it comes within the 0.0001 threshold slightly before its end.
    EXPECT_NEAR(arrived, len, 2) << c.ms;
    EXPECT_NEAR(x.back(), 0.8 * c.to, 1e-4);
  }
}

TEST_F(LoopbackAudio, GainSetAtOnceIsRampedOverFiveMillisecondsButReportedAtOnce) {
  const int s = audio::sound_add_from_pcm("tone", constant(2, 0.8f), 1, rate);
  const auto h = audio::play(s, 1, false);
  render_left(0.05);
  audio::set_gain(h, 0.25);
  EXPECT_EQ(audio::get_gain(h), 0.25);
  const auto x = render_left(0.02);
  EXPECT_GT(x[0], 0.75) << "no jump on the first sample";
  // The level falls by 0.8 * 0.75 = 0.6 over about 220 samples, or 0.0027 a sample. The factor 1.5
  // leaves room for rounding but still rejects a jump.
  EXPECT_LT(largest_step(x), 0.8f * 0.75f / 220 * 1.5f);
  EXPECT_NEAR(x[220], 0.2, 1e-3);
  EXPECT_NEAR(x.back(), 0.2, 1e-4);
}

TEST_F(LoopbackAudio, GainSetRightAfterPlayIsHeardFromTheFirstSample) {
  const int s = audio::sound_add_from_pcm("blip", constant(0.1, 0.8f), 1, rate);
  const auto h = audio::play(s, 0, false);
  audio::set_gain(h, 0.5);
  const auto x = render_left(0.01);
  // Nothing had been rendered when the gain was set, so there is no earlier level to ramp from:
  // 0.8 * 0.5 is there at once. A ramp here would let a short sound start too loud.
  EXPECT_NEAR(x[0], 0.4, 1e-4);
  EXPECT_NEAR(x[100], 0.4, 1e-4);
}

TEST_F(LoopbackAudio, PitchTwoHalvesTheDuration) {
  struct Case {
    double pitch, sound_pitch;
    // Half a second is 22050 frames, divided by the product of both pitches. With 2 and 2 that is
    // 5512.5, written as 5513.
    int frames;
  };
  for (auto c :
       {Case{1, 1, 22050}, Case{2, 1, 11025}, Case{0.5, 1, 44100}, Case{1, 2, 11025}, Case{2, 2, 5513}}) {
    // Frees the name "half" for the next case, along with the settings of the previous sound.
    audio::sounds_clear();
    const int s = audio::sound_add_from_pcm("half", constant(0.5, 0.5f), 1, rate);
    audio::sound_set_pitch(s, c.sound_pitch);
    const auto h = audio::play(s, 0, false);
    audio::set_pitch(h, c.pitch);
    // Longer than the slowest case, which lasts one second at pitch 0.5, so each case has ended
    // when is_playing is asked.
    const auto x = render_left(1.5);
    EXPECT_NEAR(count_above(x, 0.01f), c.frames, 2) << c.pitch << " x " << c.sound_pitch;
    EXPECT_FALSE(audio::is_playing(h));
  }
}

TEST_F(LoopbackAudio, LoopingInstanceWrapsAtTheEndMarkWithoutDrift) {
  const int frames = rate;
  const int s = audio::sound_add_from_pcm("ramp", ramp(frames), 1, rate);
  // Plays 0 .. 0.75 s once, then 0.25 .. 0.75 s over and over. At pitch 1 every wrap lands
  // on the sample; at another pitch a wrap falls between samples, and what is left over
  // must be carried into the next loop or the loops drift.
  for (double pitch : {1.0, 1.37}) {
    audio::stop_all();
    audio::loopback_render(400);
    const auto h = audio::play(s, 1, true);
    audio::set_pitch(h, pitch);
    audio::set_loop_points(h, 0.25, 0.75);
    const std::vector<float> x = render_left(40);
    // Between samples the interpolation sees the loop as one signal, so at a pitch other
    // than 1 the drop may be spread over two samples.
    std::vector<int> jumps;
    for (int i = 1; i < static_cast<int>(x.size()); ++i) {
      // A wrap drops the signal by half the ramp, far more than 0.3 even when split over two
      // samples. The distance of 10 keeps such a split drop from being counted as two wraps.
      if (x[i] < x[i - 1] - 0.3f && (jumps.empty() || i - jumps.back() > 10)) jumps.push_back(i);
    }
    // At pitch 1, 40 s are 1764000 frames; less the first 33075 and divided by 22050 that leaves
    // 79 wraps. Pitch 1.37 gives more.
    ASSERT_GE(jumps.size(), 70u) << pitch;
    for (std::size_t k = 0; k < jumps.size(); ++k) {
      // The end mark is frame 33075 and each loop is 22050 long. The wrap is heard at the first
      // output sample at or past the mark: at pitch 1.37 the first is 33075 / 1.37 = 24142.3, so
      // 24143. Computing from the start each time keeps rounding from hiding drift.
      const double expected = std::ceil((33075.0 + 22050.0 * static_cast<double>(k)) / pitch);
      ASSERT_NEAR(jumps[k], expected, pitch == 1.0 ? 0 : 1) << "pitch " << pitch << " loop " << k;
      // The jump lands up to one pitch step past the loop start, frame 11025, so two samples later
      // the source is 2 to 3 steps past it.
      EXPECT_NEAR(ramp_frame(x[jumps[k] + 2], frames), 11025 + 2.5 * pitch, 1.5 + pitch);
      EXPECT_NEAR(ramp_frame(x[jumps[k] - 2], frames), 33075 - 2.5 * pitch, 1.5 + pitch);
    }
  }
}

TEST_F(LoopbackAudio, PauseKeepsThePositionAndResumeContinuesFromIt) {
  const int frames = rate;
  const int s = audio::sound_add_from_pcm("ramp", ramp(frames), 1, rate);
  const auto h = audio::play(s, 1, false);
  const auto played = left(audio::loopback_render(10000));
  audio::pause(h);
  const auto paused = left(audio::loopback_render(4410));
  // 4410 frames were rendered since the pause, yet the position is still the one at which pause
  // was called.
  EXPECT_NEAR(audio::get_position(h), 10000.0 / rate, 1e-9);
  // Skips the 5 ms fade-out, about 220 samples; everything after it must be silent.
  EXPECT_EQ(count_above(std::vector<float>(paused.begin() + 230, paused.end()), 0.0f), 0) << "silent";
  EXPECT_LT(largest_step_after(played, paused), 0.01f) << "the pause fades out instead of clicking";
  audio::resume(h);
  const auto resumed = left(audio::loopback_render(1000));
  EXPECT_LT(largest_step_after(paused, resumed), 0.01f) << "and fades back in";
  // Index 300 is past the fade-in, so the level can be read as a frame number again. 10000 + 300
  // shows that neither the pause nor its fades used up any of the sound.
  EXPECT_NEAR(ramp_frame(resumed[300], frames), 10300, 1.5);
  EXPECT_NEAR(ramp_frame(resumed[999], frames), 10999, 1.5);
  EXPECT_NEAR(audio::get_position(h), 11000.0 / rate, 1e-9);
}

TEST_F(LoopbackAudio, StopAndPositionJumpsDoNotClick) {
  const int frames = rate;
  const int s = audio::sound_add_from_pcm("ramp", ramp(frames), 1, rate);
  const auto h = audio::play(s, 1, false);
  const auto played = left(audio::loopback_render(30000));
  audio::set_position(h, 5000.0 / rate);  // a jump of about 1.1 in the signal
  const auto jumped = left(audio::loopback_render(1000));
  EXPECT_LT(largest_step_after(played, jumped), 0.02f);
  // The new position counts from the first sample rendered after the jump, so 500 samples on the
  // source is at 5000 + 500, with the smoothing over by then.
  EXPECT_NEAR(ramp_frame(jumped[500], frames), 5500, 1.5);
  audio::stop(h);
  const auto stopped = left(audio::loopback_render(1000));
  EXPECT_LT(largest_step_after(jumped, stopped), 0.02f);
  EXPECT_EQ(stopped.back(), 0.0f);
}

TEST_F(LoopbackAudio, StealingSilencesTheLowestPriorityOldestFirst) {
  audio::audio_set_max_voices(3);
  auto add = [](const char* name, float level) {
    return audio::sound_add_from_pcm(name, constant(5, level), 1, rate);
  };
  // The levels are chosen so that their sums tell which sounds are heard: 0.1 + 0.2 + 0.4 = 0.7 at
  // first, then 0.1 + 0.4 + 0.05 = 0.55 once d has replaced b.
  const int a = add("a", 0.1f), b = add("b", 0.2f), c = add("c", 0.4f), d = add("d", 0.05f),
            e = add("e", 0.02f), f = add("f", 0.01f);
  audio::play(a, 2, false);
  audio::play(b, 1, false);
  audio::play(c, 1, false);
  EXPECT_NEAR(settled_level(), 0.7, 1e-3);
  audio::play(d, 1, false);  // takes b's voice: the older of the two at priority 1
  EXPECT_NEAR(settled_level(), 0.55, 1e-3);
  EXPECT_FALSE(audio::sound_is_playing(b));
  audio::play(e, 0, false);  // below everything playing: refused
  EXPECT_NEAR(settled_level(), 0.55, 1e-3);
  // c and d share the lowest priority and c is older, so a, d and f remain: 0.1 + 0.05 + 0.01 =
  // 0.16.
  audio::play(f, 3, false);  // takes c's voice
  EXPECT_NEAR(settled_level(), 0.16, 1e-3);
  EXPECT_FALSE(audio::sound_is_playing(c));
  EXPECT_TRUE(audio::sound_is_playing(a));
  EXPECT_TRUE(audio::sound_is_playing(d));
}

TEST_F(LoopbackAudio, SoundGainScalesPlayingAndNewInstances) {
  const int s = audio::sound_add_from_pcm("voice", constant(5, 0.4f), 1, rate);
  const auto first = audio::play(s, 1, false);
  EXPECT_NEAR(settled_level(), 0.4, 1e-4);
  audio::sound_set_gain(s, 0.5);
  EXPECT_NEAR(settled_level(), 0.2, 1e-4);
  const auto second = audio::play(s, 1, false);
  // Two instances at 0.4 * 0.5 each. The new one takes up the sound's gain although it was set
  // before the instance existed.
  EXPECT_NEAR(settled_level(), 0.4, 1e-4);
  audio::set_gain(second, 0.5);
  // The gains multiply: 0.2 from the first instance plus 0.4 * 0.5 * 0.5 = 0.1 from the second.
  EXPECT_NEAR(settled_level(), 0.3, 1e-4);
  audio::sound_set_gain(s, 0, 100);  // a fade of the sound's gain fades both
  const auto x = render_left(0.1);
  // Sample 2205 is 50 ms into the 100 ms fade, so half of 0.3 is left.
  EXPECT_NEAR(x[2205], 0.15, 2e-3);
  EXPECT_NEAR(x.back(), 0.0, 1e-3);
  EXPECT_EQ(audio::get_gain(first), 1.0);
}

TEST_F(LoopbackAudio, MasterGainAndMuteScaleEverything) {
  const int s = audio::sound_add_from_pcm("tone", constant(5, 0.4f), 1, rate);
  audio::play(s, 1, false);
  audio::audio_set_master_gain(0.5);
  EXPECT_NEAR(settled_level(), 0.2, 1e-4);
  audio::audio_set_muted(true);
  // Compared exactly: muting has to give true silence, not a very small level.
  EXPECT_EQ(settled_level(), 0.0f);
  audio::audio_set_muted(false);
  // Unmuting returns to the master gain of 0.5 set earlier, so muting must not overwrite it.
  EXPECT_NEAR(settled_level(), 0.2, 1e-4);
}

// The same story of calls on `none` and on the loopback device reaches the same states.
TEST_F(LoopbackAudio, NoneDeviceKeepsTheSameClocksAsTheLoopback) {
  const int music = audio::sound_add_from_pcm("music", constant(3, 0.3f), 1, rate);
  const int clip = audio::sound_add_from_pcm("clip", constant(0.7, 0.3f), 1, rate);
  auto story = [&] {
    std::vector<double> seen;
    const auto m = audio::play(music, 1, true);
    audio::set_loop_points(m, 1.0, 2.5);
    const auto c = audio::play(clip, 1, false);
    audio::set_pitch(c, 1.3);
    // 700 ms is 42 frames, so this fade is still running when the music is paused at frame 30.
    // Both devices must treat it alike.
    audio::set_gain(m, 0.2, 700);
    for (int f = 0; f < 240; ++f) {
      if (f == 30) audio::pause(m);
      if (f == 75) audio::resume(m);
      // 2.4 is 0.1 s short of the end mark, so the loop wraps about six frames later, within the
      // recorded span.
      if (f == 100) audio::set_position(m, 2.4);
      audio::audio_update(1.0 / 60.0);
      // Recorded after every update, so a difference that later evens out is still caught. The
      // clip ends during the run as well, after 0.7 / 1.3 = 0.54 s.
      seen.insert(seen.end(), {audio::get_position(m), audio::get_gain(m), audio::get_position(c),
                               audio::is_playing(c) ? 1.0 : 0.0, audio::is_paused(m) ? 1.0 : 0.0});
    }
    return seen;
  };
  const auto on_loopback = story();
  ASSERT_TRUE(audio::device_open(audio::DeviceKind::None));
  const auto on_none = story();
  // Compares doubles for equality on purpose: both devices have to reach the same numbers, not
  // merely close ones.
  EXPECT_EQ(on_loopback, on_none);
}
