// Changes to audio rows on the `none` device: stop fades and what they complete, replace
// cross-fades, modify tweens and loop points, pause and resume, and ids without rows.
#include <functional>

#include "audio_support.hpp"
#include "engine/core/globals.hpp"
#include "engine/motion/easing.hpp"

namespace {

using namespace orvik;
using namespace audio_test;

// Gives the tests a story in which event() tells the state of a change: it stays at 1 while the
// change is under way and reaches 2 once it completes.
class AudioChanges : public AudioStage {
 protected:
  // Event 0 plays what `setup` plays; event 1 runs `change`; event 2 holds.
  void story(std::function<void()> setup, std::function<void()> change) {
    // Copies both functions, since the parameters are gone by the time the Steps run this lambda.
    // What the functions themselves capture by reference still has to outlive the run.
    obj().story = [setup, change] {
      if (orvik_event()) setup();
      if (orvik_event()) change();
      if (orvik_event()) stage_test::hold();
    };
  }
};

TEST_F(AudioChanges, StopFadesAlongTheEaseThenRemovesTheRow) {
  ov_vol_music = 0.5;
  story([&] { orvik_audio_play_music("music", long30, 0.15, 0); }, [] { orvik_audio_stop("music", 2, 1); });
  run(1);
  ASSERT_EQ(event(), 1);
  // Taken while the row exists, because after the stop there is no row left to read the instance
  // from.
  int h = inst("music");
  run(60);
  // 60 Steps are one second, half of the 2 s fade, so t is 0.5. The row volume is then 0.075, and
  // the music volume of 0.5 brings the gain to 0.0375.
  double t = interp(0, 1, 60 * frame_time / 2, 1);
  EXPECT_NEAR(at("music", ca::vol), 0.15 * (1 - t), 1e-9);
  EXPECT_NEAR(au::get_gain(h), 0.15 * (1 - t) * 0.5, 1e-9);
  // The other half of the fade: 60 + 60 Steps make the 2 s.
  EXPECT_EQ(frames_until_advance(100), 60);
  EXPECT_EQ(rows(audio()), 0);
  EXPECT_FALSE(au::is_playing(h));
}

TEST_F(AudioChanges, StopOfAllTakesEveryRowAndCompletesOnce) {
  story(
      [&] {
        orvik_audio_play_music("bgm", long30, 1, 0);
        orvik_audio_play_sound("rain", long30, 1, 0, 1, 1);
      },
      [] { orvik_audio_stop(all, 4); });
  run(1);
  // The 4 s fade takes 240 Steps. After 239 both rows still stand, and the next Step removes them
  // together and moves the story on by one event.
  run(239);
  EXPECT_EQ(rows(audio()), 2);
  EXPECT_EQ(event(), 1);
  run(1);
  EXPECT_EQ(rows(audio()), 0);
  EXPECT_EQ(event(), 2);
}

TEST_F(AudioChanges, StopOfAllAlsoReleasesThePlaysOfTheClipsItTakes) {
  // The voice below is played under this name, and its character row is where active_audio is
  // checked at the end.
  int ada = table_add_row(TableKind::character, state().ds_character);
  platform::grid_set(state().ds_character, col::name, ada, "Ada");
  obj().story = [&] {
    if (orvik_event()) orvik_audio_play_music("bgm", long30, 1, 0);
    if (orvik_event()) {
      orvik_audio_play_sound("sfx", long30, 1, 0);
      orvik_audio_play_voice("Ada", long30, 1, 0);
      orvik_audio_stop(all);
    }
    if (orvik_event()) stage_test::hold();
  };
  // Both clips last 30 s and would hold event 1 that long. Reaching event 2 on the second Step
  // shows that the stop ended their hold, and active_audio back at 0 shows the same for the
  // character.
  run(2);
  EXPECT_EQ(rows(audio()), 0);
  EXPECT_EQ(event(), 2);
  EXPECT_EQ(cell(state().ds_character, col::character::active_audio, ada), 0);
}

TEST_F(AudioChanges, ChangesHoldWhileTheEngineIsPaused) {
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  // None of these changes has a duration, so unpaused each completes on its first Step and a
  // longer wait can come only from the pause.
  const std::vector<Case> cases = {
      {"stop", [] { orvik_audio_stop("bgm"); }},
      {"modify", [] { orvik_audio_modify("bgm", 1, 0.5, 0); }},
      {"replace", [this] { orvik_audio_replace("bgm", clip1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    ov_pause = 0;
    story([&] { orvik_audio_play_music("bgm", long30, 1, 0); }, c.change);
    run(1);
    ov_pause = 1;
    run(30);
    // After 30 paused Steps the change is still waiting; one Step without the pause is enough to
    // complete it.
    EXPECT_EQ(event(), 1);
    ov_pause = 0;
    EXPECT_EQ(frames_until_advance(5), 1);
  }
  ov_pause = 0;
}

TEST_F(AudioChanges, ReplaceCrossFadesWithTheSharesOfTheRowVolume) {
  ov_vol_voice = 0.5;
  // A voice holds its event until it ends, so the replace comes in the same block.
  obj().story = [&] {
    if (orvik_event()) {
      orvik_audio_play_voice("vo", long30, 1, 0);
      orvik_audio_replace("vo", long240, 1);
    }
  };
  run(1);
  int fresh = inst("vo");
  // During the cross-fade the row holds both instances: the new one as its own, the old one in
  // prev_sound_inst until the fade ends.
  int old = static_cast<int>(at("vo", ca::prev_sound_inst));
  ASSERT_GT(old, 0);
  ASSERT_NE(fresh, old);
  EXPECT_EQ(at("vo", ca::sound_length), 240);
  EXPECT_EQ(at("vo", ca::loop_end), 30);  // the smaller of the two
  run(29);  // 30 Steps of a one-second sine in-out: t = 0.5 within a Step's worth
  double t = interp(0, 1, 30 * frame_time, 1);
  EXPECT_NEAR(at("vo", ca::replace_vol), t, 1e-9);
  // The gain is the fade share times the row volume of 1 times the voice volume of 0.5, so halfway
  // both instances stand near 0.25.
  EXPECT_NEAR(au::get_gain(fresh), t * 0.5, 1e-9);
  EXPECT_NEAR(au::get_gain(old), (1 - t) * 0.5, 1e-9);
  EXPECT_NEAR(au::get_gain(fresh), 0.25, 0.001);
  // 59 of the 60 Steps are done here, so the old instance still plays; the next Step ends it and
  // clears prev_sound_inst.
  run(29);
  EXPECT_TRUE(au::is_playing(old));
  run(1);
  EXPECT_FALSE(au::is_playing(old));
  EXPECT_EQ(at("vo", ca::prev_sound_inst), -1);
  EXPECT_NEAR(au::get_gain(fresh), 0.5, 1e-9);
}

TEST_F(AudioChanges, ReplaceCarriesThePositionOver) {
  int short_loop = test_sound("audio_test_loop_30s_b", 30);
  story([&] { orvik_audio_play_sound("amb", long240, 1, 0, 1, 1); },
        [&] { orvik_audio_replace("amb", short_loop); });
  run(1);
  // Sets the tracked position by hand, which saves running 20 s of Steps. The new sound has to
  // take over from this point.
  platform::grid_set(audio(), ca::track_pos, row_of("amb"), 20);
  run(1);
  EXPECT_NEAR(au::get_position(inst("amb")), 20, 1e-3);
  // The loop end follows the new sound, from 240 down to 30.
  EXPECT_EQ(at("amb", ca::loop_end), 30);
  EXPECT_EQ(at("amb", ca::audio_kind), audio_kind_loop);
  EXPECT_EQ(event(), 2);  // no fade: complete on its first Step
  // A sound shorter than the tracked position: both clocks stand near its end, and the loop
  // turns there instead of never.
  int tiny = test_sound("audio_test_clip_2s", 2);
  story([&] { orvik_audio_play_sound("amb", long240, 1, 0, 1, 1); },
        [&] { orvik_audio_replace("amb", tiny); });
  restart();
  run(1);
  platform::grid_set(audio(), ca::track_pos, row_of("amb"), 100);
  run(1);
  // The position of 100 is brought to 0.05 s before the end of the 2 s sound, and the same Step
  // then adds its own frame time.
  EXPECT_NEAR(at("amb", ca::track_pos), 1.95 + frame_time, 1e-9);
  // Three more Steps carry the position from about 1.967 to about 2.017, past the end, so it has
  // turned back to near 0.
  run(3);
  EXPECT_LT(at("amb", ca::track_pos), 0.1);
}

TEST_F(AudioChanges, ModifyOfAllEasesEveryRowAndCompletesOnce) {
  story(
      [&] {
        orvik_audio_play_music("a", long30, 1, 0);
        orvik_audio_play_sound("b", long30, 1, 0, 1, 1);
        orvik_audio_play_music("c", long30, 1, 0);
      },
      [] { orvik_audio_modify(all, 1.5, 0.5, 2); });
  run(1);
  run(60);
  // Halfway through the 2 s ease t is 0.5, so each row stands at pitch 1.25 and volume 0.75.
  double t = interp(0, 1, 60 * frame_time / 2, 1);
  for (const char* id : {"a", "b", "c"}) {
    EXPECT_NEAR(at(id, ca::pitch), 1 + 0.5 * t, 1e-9) << id;
    EXPECT_NEAR(at(id, ca::vol), 1 - 0.5 * t, 1e-9) << id;
    EXPECT_NEAR(au::get_pitch(inst(id)), 1 + 0.5 * t, 1e-6) << id;
  }
  // Three rows reach their targets, yet the event advances once, after the remaining 60 Steps.
  EXPECT_EQ(frames_until_advance(100), 60);
  for (const char* id : {"a", "b", "c"}) {
    EXPECT_EQ(at(id, ca::pitch), 1.5);
    EXPECT_NEAR(au::get_gain(inst(id)), 0.5, 1e-9);
  }
}

TEST_F(AudioChanges, ModifyWithLoopPointsSetsThemOnLoopingRowsOnly) {
  struct Case {
    double restart;
    double loop_start, loop_end, pos;
  };
  // The row stands at 5, before the new loop start of 10. With a last argument of 0 it is expected
  // to jump to 10; with 1 it stays at 5. The loop points are set in both cases.
  for (const Case& c : {Case{0, 10, 20, 10}, Case{1, 10, 20, 5}}) {
    SCOPED_TRACE(testing::Message() << "restart " << c.restart);
    restart();
    story([&] { orvik_audio_play_sound("starting_rain", long30, 0.4, 0, 1, 1); },
          [&] { orvik_audio_modify("starting_rain", 1.2, 1, 0, 10, 20, c.restart); });
    run(1);
    // The row's clock and the device's position are separate, so both are put at 5 before the
    // change.
    platform::grid_set(audio(), ca::track_pos, row_of("starting_rain"), 5);
    au::set_position(inst("starting_rain"), 5);
    run(1);
    EXPECT_EQ(at("starting_rain", ca::loop_start), c.loop_start);
    EXPECT_EQ(at("starting_rain", ca::loop_end), c.loop_end);
    // The Step that applies the change also advances the row at the new pitch: from 10 to 10 + 1.2
    // / 60 = 10.02.
    EXPECT_NEAR(at("starting_rain", ca::track_pos), c.pos + 1.2 * frame_time, 1e-9);
    EXPECT_NEAR(au::get_position(inst("starting_rain")), c.pos, 0.02);
    EXPECT_EQ(at("starting_rain", ca::pitch), 1.2);
    EXPECT_EQ(at("starting_rain", ca::vol), 1);
    EXPECT_NEAR(au::get_gain(inst("starting_rain")), 1, 1e-9);
    EXPECT_EQ(event(), 2);  // no duration: complete on its first Step
  }
  // A one-shot holds its event, so its modify comes in the same block; only pitch and
  // volume change.
  restart();
  obj().story = [&] {
    if (orvik_event()) {
      orvik_audio_play_sound("starting_rain", long30, 0.4, 0);
      orvik_audio_modify("starting_rain", 1.2, 1, 0, 10, 20, 0);
    }
  };
  run(1);
  // The loop points 10 and 20 were passed, but the one-shot keeps 0 and 30, its whole length.
  EXPECT_EQ(at("starting_rain", ca::loop_start), 0);
  EXPECT_EQ(at("starting_rain", ca::loop_end), 30);
  EXPECT_NEAR(at("starting_rain", ca::track_pos), 1.2 * frame_time, 1e-9);
  EXPECT_EQ(at("starting_rain", ca::pitch), 1.2);
  EXPECT_EQ(at("starting_rain", ca::vol), 1);
}

TEST_F(AudioChanges, PauseAndResumeMoveKindsAndHoldPositions) {
  obj().story = [&] {
    if (orvik_event()) {
      orvik_audio_play_music("bgm", long30, 1, 0);
      orvik_audio_play_sound("rain", long30, 1, 0, 1, 1);
    }
    if (orvik_event()) {
      orvik_audio_pause(all);
      orvik_audio_pause("bgm");  // already paused: nothing
      // Keeps event 1 open for a while, so the checks and the engine pause below happen before the
      // resume in event 2.
      orvik_event_pause(1);
    }
    if (orvik_event()) orvik_audio_resume(all);
    if (orvik_event()) stage_test::hold();
  };
  run(2);
  // A paused row's kind is its former kind plus an offset, which lets the resume bring back music
  // as music and a loop as a loop.
  EXPECT_EQ(at("bgm", ca::audio_kind), audio_kind_music + audio_kind_paused);
  EXPECT_EQ(at("rain", ca::audio_kind), audio_kind_loop + audio_kind_paused);
  EXPECT_TRUE(au::is_paused(inst("bgm")));
  EXPECT_TRUE(au::is_paused(inst("rain")));
  double bgm = at("bgm", ca::track_pos), rain = at("rain", ca::track_pos);
  // Neither the engine pause nor its end touches rows held this way.
  ov_pause = 1;
  run(1);
  ov_pause = 0;
  run(1);
  EXPECT_TRUE(au::is_paused(inst("rain")));
  frames_until_advance(100);
  ASSERT_EQ(event(), 2);
  // The wait has run out and the engine pause has come and gone, yet the position is exactly the
  // one read after pausing.
  EXPECT_EQ(at("bgm", ca::track_pos), bgm);
  run(1);
  EXPECT_EQ(at("bgm", ca::audio_kind), audio_kind_music);
  EXPECT_EQ(at("rain", ca::audio_kind), audio_kind_loop);
  EXPECT_FALSE(au::is_paused(inst("bgm")));
  // The resume takes effect within its own Step, so both rows have moved on by one frame time from
  // where they were held.
  EXPECT_NEAR(at("bgm", ca::track_pos), bgm + frame_time, 1e-9);
  EXPECT_NEAR(at("rain", ca::track_pos), rain + frame_time, 1e-9);
}

TEST_F(AudioChanges, APausedClipHoldsTheEventOfItsPlay) {
  obj().story = [&] {
    if (orvik_event()) {
      orvik_audio_play_sound("sfx", clip_half, 1, 0.2);
      orvik_audio_pause("sfx");
    }
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  // Read after the first Step, in which the clip was both started and paused.
  double pos = at("sfx", ca::track_pos), vol = at("sfx", ca::vol);
  // 120 Steps are 2 s, well past the 0.2 s fade, so an advancing clock or fade would show in the
  // checks below.
  run(120);
  EXPECT_EQ(event(), 0);
  EXPECT_EQ(at("sfx", ca::track_pos), pos);
  EXPECT_EQ(at("sfx", ca::vol), vol);  // its fade waits too
}

TEST_F(AudioChanges, AnIdWithoutARowCompletesAtOnce) {
  // Several of these ask for 3 s. With no row to work on, that duration must not hold the event,
  // whether the id is unknown or stands for all rows while there are none.
  const std::vector<std::function<void()>> changes = {
      [] { orvik_audio_stop("nobody", 3); },
      [] { orvik_audio_stop(all, 3); },
      [] { orvik_audio_modify("nobody", 2, 0, 3); },
      [] { orvik_audio_modify(all, 2, 0, 3); },
      [] { orvik_audio_pause("nobody"); },
      [] { orvik_audio_resume(all); },
      [this] { orvik_audio_replace("nobody", clip1, 3); },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    // The functions carry no names, so the index is what tells a failing case apart.
    SCOPED_TRACE(i);
    restart();
    story([] {}, changes[i]);
    // The first Step runs the empty setup and the second the change; a change that waited out its
    // 3 s would leave event() at 1.
    run(2);
    EXPECT_EQ(event(), 2);
  }
}

}  // namespace
