// The mixer's clocks and states on the `none` device, driven by audio_update as the frame
// loop drives it.
#include <set>

#include "audio_support.hpp"

using namespace audio_test;

namespace {

constexpr double frame = 1.0 / 60.0;

void run_frames(int frames) {
  // One call per frame rather than one long update, so that rounding at each step has a chance to
  // add up.
  for (int i = 0; i < frames; ++i) audio::audio_update(frame);
}

}  // namespace

TEST_F(NoneAudio, PositionAdvancesByFrameTimeTimesPitch) {
  struct Case {
    double pitch, sound_pitch;
  };
  for (auto c : {Case{1, 1}, Case{2, 1}, Case{0.5, 1}, Case{1, 1.5}, Case{0.5, 3}}) {
    // Sounds are registered by name, and without this the second case could not add "long" again.
    audio::sounds_clear();
    const int s = audio::sound_add_from_pcm("long", constant(20, 0.5f), 1, rate);
    audio::sound_set_pitch(s, c.sound_pitch);
    const auto h = audio::play(s, 0, false);
    audio::set_pitch(h, c.pitch);
    run_frames(60);
    // Sixty frames are one second, so the position in seconds equals the product of the pitches:
    // 0.5 and 3 give 1.5.
    EXPECT_NEAR(audio::get_position(h), c.pitch * c.sound_pitch, 1e-4) << c.pitch << " x " << c.sound_pitch;
    // Reports the instance's own pitch, without the sound's factor mixed in.
    EXPECT_EQ(audio::get_pitch(h), c.pitch);
  }
}

TEST_F(NoneAudio, ManySmallUpdatesEqualOneLargeOne) {
  const int s = audio::sound_add_from_pcm("long", constant(30, 0.5f), 1, rate);
  const auto a = audio::play(s, 0, false);
  audio::set_pitch(a, 1.37);
  for (int i = 0; i < 600; ++i) audio::audio_update(frame);
  const double by_frames = audio::get_position(a);
  audio::stop(a);
  const auto b = audio::play(s, 0, false);
  audio::set_pitch(b, 1.37);
  audio::audio_update(10.0);
  // The fractions of a sample that a frame's duration leaves over are carried, not lost.
  const double one_sample = 1.37 / rate;
  // 600 frames are 10 s, which at pitch 1.37 cover 13.7 s of the sound. Losing even a fraction of
  // a sample on each frame would go beyond the two samples allowed.
  EXPECT_NEAR(by_frames, 13.7, 2 * one_sample);
  EXPECT_NEAR(audio::get_position(b), by_frames, 2 * one_sample);
}

TEST_F(NoneAudio, OneShotEndsAtItsLengthAndLoopingOneDoesNot) {
  struct Case {
    double pitch;
    bool loop;
    // Both are seconds since play. A negative ended_by marks the case that is not expected to end.
    double still_playing_at, ended_by;
  };
  for (auto c : {Case{1, false, 0.98, 1.02}, Case{2, false, 0.48, 0.52}, Case{0.5, false, 1.98, 2.02},
                 Case{1, true, 5.0, -1}}) {
    audio::sounds_clear();
    const int s = audio::sound_add_from_pcm("one", constant(1, 0.5f), 1, rate);
    const auto h = audio::play(s, 0, c.loop);
    audio::set_pitch(h, c.pitch);
    // A single update of 5 s carries the looping case around its one-second sound several times,
    // so wrapping has to cope with more than one loop per call.
    audio::audio_update(c.still_playing_at);
    EXPECT_TRUE(audio::is_playing(h)) << c.pitch;
    if (c.ended_by > 0) {
      // Only the difference is added, because the clock already stands at still_playing_at.
      audio::audio_update(c.ended_by - c.still_playing_at);
      EXPECT_FALSE(audio::is_playing(h)) << c.pitch;
      EXPECT_FALSE(audio::sound_is_playing(s));
      // The handle of an ended instance reports 0, not the place where it stopped. Callers that
      // need the last position must read it earlier.
      EXPECT_EQ(audio::get_position(h), 0.0);
    }
  }
}

TEST_F(NoneAudio, PauseHoldsPositionAndResumeContinuesFromIt) {
  const int s = audio::sound_add_from_pcm("voice", constant(3, 0.5f), 1, rate);
  const auto h = audio::play(s, 1, false);
  run_frames(30);
  audio::pause(h);
  const double held = audio::get_position(h);
  EXPECT_NEAR(held, 0.5, 1e-4);
  // Five seconds against a sound of three: if the clock ran on during the pause, the instance
  // would have ended.
  run_frames(300);  // longer than the whole sound
  EXPECT_TRUE(audio::is_playing(h)) << "a paused instance is still playing";
  EXPECT_TRUE(audio::is_paused(h));
  // Exact equality, since a held position must not move at all.
  EXPECT_EQ(audio::get_position(h), held);
  audio::pause(h);  // pausing again changes nothing
  audio::resume(h);
  EXPECT_FALSE(audio::is_paused(h));
  run_frames(15);
  // 0.5 s before the pause plus 15 frames, or 0.25 s. The 300 paused frames do not count.
  EXPECT_NEAR(audio::get_position(h), 0.75, 1e-4);
  audio::resume(h);  // resuming a playing instance changes nothing
  run_frames(15);
  EXPECT_NEAR(audio::get_position(h), 1.0, 1e-4);
}

TEST_F(NoneAudio, GainFadesLinearlyAndReachesItsTarget) {
  struct Case {
    double from, to, ms;
  };
  for (auto c : {Case{1, 0, 1000}, Case{0, 1, 500}, Case{0.2, 0.8, 250}, Case{1, 0.3, 0}}) {
    audio::sounds_clear();
    const int s = audio::sound_add_from_pcm("music", constant(5, 0.5f), 1, rate);
    const auto h = audio::play(s, 1, true);
    audio::set_gain(h, c.from);
    // Time passes between the two calls so that the second one fades from a gain already in
    // effect.
    audio::audio_update(0.1);
    audio::set_gain(h, c.to, c.ms);
    if (c.ms > 0) {
      EXPECT_NEAR(audio::get_gain(h), c.from, 1e-3);
      // ms / 2000 is half the fade in seconds. The two halves are run separately to check the
      // midpoint, where 0.2 to 0.8 stands at 0.5.
      audio::audio_update(c.ms / 2000.0);
      EXPECT_NEAR(audio::get_gain(h), (c.from + c.to) / 2, 1e-3) << c.ms;
      // Stops 2 ms short of the end; the 3 ms that follow go 1 ms past it. The arrival is thus
      // pinned to a narrow window without depending on how a single sample is rounded.
      audio::audio_update(c.ms / 2000.0 - 0.002);
      EXPECT_NE(audio::get_gain(h), c.to) << "not there before its time";
      audio::audio_update(0.003);
    }
    // Exact, unlike the checks on the way: a finished fade has to leave the target itself, not a
    // sum of small steps. A length of 0 must do so without any update.
    EXPECT_EQ(audio::get_gain(h), c.to) << c.ms;
  }
}

TEST_F(NoneAudio, FadeRunsOnWhilePausedAndNewFadeStartsFromCurrentGain) {
  const int s = audio::sound_add_from_pcm("music", constant(5, 0.5f), 1, rate);
  const auto h = audio::play(s, 1, true);
  audio::set_gain(h, 0, 1000);
  // Pausing holds the position but not the gain, so half a second later the fade from 1 to 0
  // stands at 0.5.
  audio::pause(h);
  audio::audio_update(0.5);
  EXPECT_NEAR(audio::get_gain(h), 0.5, 1e-3);
  audio::set_gain(h, 1, 1000);  // from 0.5 back up
  audio::audio_update(0.5);
  // The second fade covers the remaining 0.5 in its full 1000 ms, so halfway is 0.5 + 0.25.
  // Starting from 0 or from the old fade's target would give 0.5.
  EXPECT_NEAR(audio::get_gain(h), 0.75, 1e-3);
  audio::audio_update(0.5);
  EXPECT_EQ(audio::get_gain(h), 1.0);
}

TEST_F(NoneAudio, LoopPointsWrapWithoutDrift) {
  const int s = audio::sound_add_from_pcm("loop", constant(2, 0.5f), 1, rate);
  const auto h = audio::play(s, 1, true);
  audio::set_loop_points(h, 0.5, 1.5);
  audio::audio_update(1.25);
  EXPECT_NEAR(audio::get_position(h), 1.25, 1e-6);
  audio::audio_update(0.5);
  // 1.25 + 0.5 = 1.75 is 0.25 past the end mark, so playback stands 0.25 after the loop start at
  // 0.5.
  EXPECT_NEAR(audio::get_position(h), 0.75, 1e-6);
  // A thousand loops later, frame by frame, still in step.
  run_frames(60000);
  // 60000 frames are 1000 s, a whole number of one-second loops, so the position has to return to
  // where it was.
  EXPECT_NEAR(audio::get_position(h), 0.75, 2.0 / rate);
}

TEST_F(NoneAudio, LoopWithoutPointsWrapsTheWholeSoundAndPlacingPastTheEndMarkPlaysToTheEnd) {
  const int s = audio::sound_add_from_pcm("loop", constant(2, 0.5f), 1, rate);
  const auto whole = audio::play(s, 1, true);
  audio::audio_update(2.5);
  // With no loop points set, the loop is the full two seconds: 2.5 - 2 = 0.5.
  EXPECT_NEAR(audio::get_position(whole), 0.5, 1e-6);

  const auto h = audio::play(s, 1, true);
  audio::set_loop_points(h, 0.5, 1.0);
  audio::set_position(h, 1.5);  // after the end mark: on to the sound's end, then the loop
  audio::audio_update(0.25);
  EXPECT_NEAR(audio::get_position(h), 1.75, 1e-6);
  // 0.25 s reach the sound's end at 2.0, and the other 0.25 s run from the loop start at 0.5,
  // giving 0.75. Wrapping at the mark right away would have skipped the tail.
  audio::audio_update(0.5);
  EXPECT_NEAR(audio::get_position(h), 0.75, 1e-6);
  // Back inside the marks the loop is 0.5 s long, so this update goes round once and ends in the
  // same place.
  audio::audio_update(0.5);
  EXPECT_NEAR(audio::get_position(h), 0.75, 1e-6);
  audio::set_position(h, 2.0);  // a looping instance set to its end goes on from its loop start
  EXPECT_NEAR(audio::get_position(h), 0.5, 1e-6);
  EXPECT_TRUE(audio::is_playing(h));
}

TEST_F(NoneAudio, PositionSetIsClampedAndEndsAOneShotAtItsEnd) {
  const int s = audio::sound_add_from_pcm("clip", constant(2, 0.5f), 1, rate);
  const auto h = audio::play(s, 1, false);
  audio::set_position(h, -3);
  EXPECT_EQ(audio::get_position(h), 0.0);
  audio::set_position(h, 1.25);
  EXPECT_NEAR(audio::get_position(h), 1.25, 1e-6);
  // NaN passes through ordinary range comparisons as false, so it needs a case of its own. The
  // position stays as it was.
  audio::set_position(h, std::nan(""));
  EXPECT_NEAR(audio::get_position(h), 1.25, 1e-6);
  // Beyond the two seconds of the clip the position is held to the end, and a one-shot standing at
  // its end is finished.
  audio::set_position(h, 99);
  EXPECT_FALSE(audio::is_playing(h));
}

TEST_F(NoneAudio, StartPositionAppliesToNewPlaybacksOnly) {
  const int s = audio::sound_add_from_pcm("clip", constant(1, 0.5f), 1, rate);
  const auto before = audio::play(s, 1, false);
  audio::sound_set_start(s, 0.4);
  EXPECT_NEAR(audio::sound_get_start(s), 0.4, 1e-12);
  // The instance already running keeps its position; the start is read when play is called.
  EXPECT_EQ(audio::get_position(before), 0.0);
  const auto after = audio::play(s, 1, false);
  EXPECT_NEAR(audio::get_position(after), 0.4, 1e-6);
  audio::sound_set_start(s, 5);  // kept within the sound
  EXPECT_EQ(audio::sound_get_start(s), 1.0);
  // A start equal to the length leaves nothing to play. The call still hands out a handle, but its
  // instance is already over.
  const auto at_end = audio::play(s, 1, false);
  EXPECT_NE(at_end, 0);
  EXPECT_FALSE(audio::is_playing(at_end));
  audio::sound_set_start(s, -1);
  EXPECT_EQ(audio::sound_get_start(s), 0.0);
}

TEST_F(NoneAudio, HandlesAreNeverZeroAndNeverRepeat) {
  const int s = audio::sound_add_from_pcm("blip", constant(0.01, 0.5f), 1, rate);
  std::set<audio::Handle> seen;
  // Many more plays than sounds running at once, so voices are reused and a handle derived only
  // from the voice would repeat.
  for (int i = 0; i < 500; ++i) {
    const auto h = audio::play(s, 0, false);
    EXPECT_NE(h, 0);
    // -1 is what play returns for an unknown sound, so a real instance must not have it.
    EXPECT_NE(h, -1);
    EXPECT_FALSE(audio::sound_exists(h)) << "an instance handle must not look like a sound";
    // insert reports false in second when the value was already in the set.
    EXPECT_TRUE(seen.insert(h).second) << h;
    // 0.1 s outlasts the 0.01 s sound, so the voices empty every ten plays and handles are also
    // checked across that reuse.
    if (i % 10 == 0) audio::audio_update(0.1);
  }
}

TEST_F(NoneAudio, EndedAndUnknownHandlesAreQuiet) {
  // Taken before the calls and compared at the end, so the test depends on the difference and not
  // on what earlier tests logged.
  const int errors = platform::log_error_count();
  // No sound is played in this test, so none of these numbers belongs to an instance. Game code
  // may keep a handle after its sound has ended, which is why all these calls must accept one
  // without logging.
  for (audio::Handle h : {-1, 0, 7, 123456789}) {
    audio::stop(h);
    audio::pause(h);
    audio::resume(h);
    audio::set_gain(h, 0.5, 10);
    audio::set_pitch(h, 2);
    audio::set_position(h, 1);
    audio::set_loop_points(h, 0, 1);
    EXPECT_FALSE(audio::is_playing(h));
    EXPECT_FALSE(audio::is_paused(h));
    EXPECT_EQ(audio::get_gain(h), 0.0);
    EXPECT_EQ(audio::get_pitch(h), 0.0);
    EXPECT_EQ(audio::get_position(h), 0.0);
    EXPECT_EQ(audio::instance_sound(h), -1);
  }
  EXPECT_EQ(platform::log_error_count(), errors);
}

TEST_F(NoneAudio, PlayingAnUnknownSoundGivesMinusOneAndOneMessage) {
  const int errors = platform::log_error_count();
  EXPECT_EQ(audio::play(42, 0, false), -1);
  EXPECT_EQ(audio::play(42, 0, false), -1);
  // The second identical failure adds no message, so a call repeated each frame does not flood the
  // log.
  EXPECT_EQ(platform::log_error_count(), errors + 1);
}

// Stealing: with the voices used up, a new instance replaces the lowest priority (the
// oldest among equals) unless everything playing matters more than it.
TEST_F(NoneAudio, StealingTakesTheLowestPriorityOldestFirst) {
  audio::audio_set_max_voices(3);
  const int s = audio::sound_add_from_pcm("fx", constant(5, 0.5f), 1, rate);
  const auto high = audio::play(s, 5, false);
  const auto old_low = audio::play(s, 1, false);
  const auto new_low = audio::play(s, 1, false);
  EXPECT_EQ(audio::voices_in_use(), 3);

  // The voices hold priorities 5, 1 and 1. The newcomer may replace an equal, and of the two at 1
  // the older gives way.
  const auto equal = audio::play(s, 1, false);  // equal priority: the oldest of them goes
  EXPECT_FALSE(audio::is_playing(old_low));
  EXPECT_TRUE(audio::is_playing(new_low));
  EXPECT_TRUE(audio::is_playing(equal));

  const auto refused = audio::play(s, 0, false);  // lower than everything playing
  // A refused playback still gets a handle like any other, not the -1 of an unknown sound.
  // is_playing tells the difference.
  EXPECT_NE(refused, 0);
  EXPECT_NE(refused, -1);
  EXPECT_FALSE(audio::is_playing(refused));
  EXPECT_TRUE(audio::is_playing(new_low));
  EXPECT_TRUE(audio::is_playing(equal));

  // If paused instances gave up their voice, the next play would find a free one and new_low would
  // survive.
  audio::pause(high);  // paused instances hold their voice
  const auto top = audio::play(s, 9, false);
  // new_low and equal are both at priority 1 and new_low is the older, so it is the one to go.
  EXPECT_FALSE(audio::is_playing(new_low));
  EXPECT_TRUE(audio::is_playing(equal));
  EXPECT_TRUE(audio::is_playing(high));
  EXPECT_TRUE(audio::is_playing(top));
  EXPECT_EQ(audio::voices_in_use(), 3);

  // Priorities 5, 1 and 9 are left, and reducing the count to one keeps only the 9.
  audio::audio_set_max_voices(1);  // fewer voices: the weakest go at once
  EXPECT_EQ(audio::voices_in_use(), 1);
  EXPECT_TRUE(audio::is_playing(top));
}

TEST_F(NoneAudio, SoundGainIsSeparateFromInstanceGainAndFades) {
  const int s = audio::sound_add_from_pcm("ui", constant(5, 0.5f), 1, rate);
  const auto h = audio::play(s, 0, false);
  audio::set_gain(h, 0.5);
  audio::sound_set_gain(s, 0.2);
  EXPECT_EQ(audio::sound_get_gain(s), 0.2);
  // Setting the sound's gain leaves the instance's reading alone. The two are combined only in
  // what is heard.
  EXPECT_EQ(audio::get_gain(h), 0.5);
  audio::sound_set_gain(s, 1, 400);
  audio::audio_update(0.2);
  // Halfway through 400 ms, between 0.2 and 1: 0.2 + 0.4 = 0.6.
  EXPECT_NEAR(audio::sound_get_gain(s), 0.6, 1e-3);
  audio::audio_update(0.2);
  EXPECT_EQ(audio::sound_get_gain(s), 1.0);
  audio::sound_set_gain(s, -2);
  // Negative gains become 0, for the sound as for the instance; a non-finite one is ignored
  // instead.
  EXPECT_EQ(audio::sound_get_gain(s), 0.0);
  audio::set_gain(h, -1);
  EXPECT_EQ(audio::get_gain(h), 0.0);
}

TEST_F(NoneAudio, StopEndsOneInstanceSoundStopEndsEveryInstanceOfASound) {
  const int a = audio::sound_add_from_pcm("a", constant(5, 0.5f), 1, rate);
  const int b = audio::sound_add_from_pcm("b", constant(5, 0.5f), 1, rate);
  const auto a1 = audio::play(a, 0, false), a2 = audio::play(a, 0, true), b1 = audio::play(b, 0, false);
  // One instance is paused so that the checks below cover both states: it keeps the sound counted
  // as playing, and sound_stop must end it too.
  audio::pause(a2);
  EXPECT_TRUE(audio::sound_is_playing(a));
  audio::stop(a1);
  EXPECT_FALSE(audio::is_playing(a1));
  EXPECT_TRUE(audio::sound_is_playing(a)) << "the paused one still counts";
  audio::sound_stop(a);
  EXPECT_FALSE(audio::is_playing(a2));
  EXPECT_FALSE(audio::sound_is_playing(a));
  EXPECT_TRUE(audio::is_playing(b1));
  audio::stop_all();
  // Counts voices, so b1, which sound_stop(a) left running, must be gone as well.
  EXPECT_EQ(audio::voices_in_use(), 0);
}

TEST_F(NoneAudio, NonFiniteArgumentsChangeNothing) {
  const int s = audio::sound_add_from_pcm("a", constant(5, 0.5f), 1, rate);
  // An unusable priority does not prevent playback, unlike an unknown sound.
  const auto h = audio::play(s, std::nan(""), true);
  EXPECT_TRUE(audio::is_playing(h));
  audio::set_gain(h, 0.5);
  audio::set_pitch(h, 1.5);
  // Both infinities are tried besides NaN, because clamping alone would turn them into the limits
  // of the range instead of leaving the old value.
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    audio::set_gain(h, bad);
    audio::set_pitch(h, bad);
    audio::sound_set_gain(s, bad);
    audio::sound_set_pitch(s, bad);
    audio::sound_set_start(s, bad);
    audio::audio_update(bad);
    audio::audio_set_master_gain(bad);
  }
  EXPECT_EQ(audio::get_gain(h), 0.5);
  EXPECT_EQ(audio::get_pitch(h), 1.5);
  EXPECT_EQ(audio::sound_get_gain(s), 1.0);
  EXPECT_EQ(audio::sound_get_pitch(s), 1.0);
  // The only updates here had a non-finite duration, so the clock must not have moved.
  EXPECT_EQ(audio::get_position(h), 0.0);
  EXPECT_EQ(audio::audio_get_master_gain(), 1.0);
}

TEST_F(NoneAudio, PitchIsKeptWithinItsRange) {
  const int s = audio::sound_add_from_pcm("a", constant(5, 0.5f), 1, rate);
  const auto h = audio::play(s, 0, false);
  audio::set_pitch(h, 0);
  // Zero and negative pitches are raised to 0.01, so playback keeps moving forward and a length
  // divided by the pitch stays finite.
  EXPECT_EQ(audio::get_pitch(h), 0.01);
  audio::set_pitch(h, -4);
  EXPECT_EQ(audio::get_pitch(h), 0.01);
  audio::set_pitch(h, 1000);
  EXPECT_EQ(audio::get_pitch(h), 16.0);
  audio::audio_update(0.1);
  // The limit applies to the clock too, not only to the value reported: 0.1 s at 16 gives 1.6.
  EXPECT_NEAR(audio::get_position(h), 1.6, 1e-4);
}

TEST_F(NoneAudio, ResetStopsEverythingAndRestoresSoundSettings) {
  const int s = audio::sound_add_from_pcm("a", constant(5, 0.5f), 1, rate);
  audio::sound_set_gain(s, 0.3);
  audio::sound_set_pitch(s, 2);
  audio::sound_set_start(s, 1);
  audio::audio_set_master_gain(0.5);
  const auto h = audio::play(s, 0, true);
  // Ends the instances and puts the sound's gain, pitch and start back to 1, 1 and 0. The sound
  // stays registered, so its number remains valid after a reset.
  audio::audio_reset();
  EXPECT_FALSE(audio::is_playing(h));
  EXPECT_EQ(audio::sound_get_gain(s), 1.0);
  EXPECT_EQ(audio::sound_get_pitch(s), 1.0);
  EXPECT_EQ(audio::sound_get_start(s), 0.0);
  EXPECT_EQ(audio::audio_get_master_gain(), 0.5) << "the master gain is a setting, not game state";
  EXPECT_TRUE(audio::sound_exists(s));
}

TEST_F(NoneAudio, SoundsAddedFromSamplesAreFoundByNameAndNumber) {
  const int a = audio::sound_add_from_pcm("snd_a", constant(0.5, 0.1f, 2), 2, 22050);
  const int b = audio::sound_add_from_pcm("snd_b", constant(1, 0.1f), 1, rate, 7);
  // The last argument asks for a number. Without it the first sound here gets 1000, which leaves
  // the low numbers to callers who choose their own.
  EXPECT_EQ(a, 1000);
  EXPECT_EQ(b, 7);
  EXPECT_EQ(audio::sound_find("snd_a"), a);
  EXPECT_EQ(audio::sound_find("snd_b"), 7);
  // Lookups that fail answer quietly: -1 for a number, an empty string for a name and 0 for a
  // length.
  EXPECT_EQ(audio::sound_find("nothing"), -1);
  EXPECT_EQ(audio::sound_get_name(7), "snd_b");
  EXPECT_EQ(audio::sound_get_name(8), "");
  EXPECT_NEAR(audio::sound_length(a), 1.0, 1e-9) << "44100 frames at 22050 Hz";
  EXPECT_EQ(audio::sound_length(8), 0.0);

  const int errors = platform::log_error_count();
  EXPECT_EQ(audio::sound_add_from_pcm("snd_a", constant(1, 0), 1, rate), -1);      // name taken
  EXPECT_EQ(audio::sound_add_from_pcm("snd_c", constant(1, 0), 1, rate, 7), -1);   // number taken
  EXPECT_EQ(audio::sound_add_from_pcm("snd_d", constant(1, 0), 3, rate), -1);      // channels
  EXPECT_EQ(audio::sound_add_from_pcm("snd_e", {0.1f, 0.2f, 0.3f}, 2, rate), -1);  // half a frame
  EXPECT_EQ(audio::sound_add_from_pcm("snd_f", constant(1, 0), 1, 0), -1);         // rate
  EXPECT_EQ(audio::sound_add_from_pcm("", constant(1, 0), 1, rate), -1);
  // Each refusal logs one message, six in all, in contrast to the quiet lookups above.
  EXPECT_EQ(platform::log_error_count(), errors + 6);

  // No samples at all is accepted, unlike half a frame: the sound exists with length 0.
  const int empty = audio::sound_add_from_pcm("empty", {}, 1, rate);
  EXPECT_EQ(audio::sound_length(empty), 0.0);
  // Looping is requested on purpose: with nothing to wrap around, the instance has to end at once
  // instead of looping forever.
  EXPECT_FALSE(audio::is_playing(audio::play(empty, 0, true)));
}
