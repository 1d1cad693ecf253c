// Play actions on the `none` device: rows, fades, completion, loop points, the engine pause,
// voices and their characters, fast-forwards and replays, and the volume factors.
#include <algorithm>
#include <cmath>
#include <functional>

#include "audio_support.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/jumps.hpp"
#include "engine/core/log_record.hpp"
#include "engine/motion/easing.hpp"

namespace {

using namespace orvik;
using namespace audio_test;

// Runs short story lambdas, whose `if (orvik_event())` blocks are events counted from 0, for a
// fixed number of Steps, then compares three things: the audio row, the platform instance the row
// names, and the current event. The row carries the tracked position and volume; the instance
// carries the gain, which is the row volume times the factor of its kind. An unfinished action
// holds its event, so frames_until_advance measures how long an action takes. Jumps are made from
// outside the story, under a SelfScope, and show which rows survive a replay.
class AudioPlay : public AudioStage {
 protected:
  // Gives the row index that talking() needs. Only the name is written; the other cells stay as
  // table_add_row left them.
  int add_character(const Value& id) {
    int r = table_add_row(TableKind::character, state().ds_character);
    platform::grid_set(state().ds_character, col::name, r, id);
    return r;
  }
  double talking(int row) { return cell(state().ds_character, col::character::active_audio, row); }
};

TEST_F(AudioPlay, OneShotEndsWithItsClipWhileItsFadeStillRises) {
  ov_vol_sound = 0.5;
  obj().story = [&] {
    if (orvik_event()) orvik_audio_play_sound("sfx", clip1, 0.8, 2);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  ASSERT_EQ(rows(audio()), 1);
  EXPECT_EQ(at("sfx", ca::audio_kind), audio_kind_sound);
  EXPECT_EQ(at("sfx", ca::loop_end), 1);
  EXPECT_EQ(at("sfx", ca::prev_sound_inst), -1);
  EXPECT_TRUE(au::is_playing(inst("sfx")));
  // With the Step above this makes 30 Steps, or 0.5 s.
  run(29);
  // Half a second into a two-second sine fade.
  double t = interp(0, 1, 30 * frame_time / 2, 1);
  EXPECT_NEAR(at("sfx", ca::vol), 0.8 * t, 1e-9);
  // The row volume leaves the factor out; only the gain is halved by ov_vol_sound.
  EXPECT_NEAR(au::get_gain(inst("sfx")), 0.8 * t * 0.5, 1e-9);
  // The handle is copied now because the row is gone once the clip ends, and inst() would then
  // have no cell to read.
  int h = inst("sfx");
  int frames = frames_until_advance(60);
  EXPECT_EQ(30 + frames, 61);  // the Step after the tracked position reached 1 s
  EXPECT_EQ(rows(audio()), 0);
  EXPECT_FALSE(au::is_playing(h));
}

// A looping sound or a piece of music has no end to wait for, so its action completes with the
// fade-in: 3 s is 180 Steps, and no fade still takes one Step. A one-shot, by contrast, holds its
// event until its clip has ended.
TEST_F(AudioPlay, LoopingSoundsAndMusicCompleteWhenTheirFadeInEnds) {
  struct Case {
    bool music;
    double fade;
    int frames;  // Steps up to and including the one that completes
  };
  for (const Case& c :
       {Case{false, 0, 1}, Case{true, 0, 1}, Case{false, 3, 180}, Case{true, 3, 180}, Case{true, -2, 1}}) {
    SCOPED_TRACE(testing::Message() << "music " << c.music << " fade " << c.fade);
    // Each case needs event 0 again and an empty audio table, or the row of the case before would
    // be found under the same id.
    restart();
    obj().story = [&] {
      if (orvik_event()) {
        if (c.music) {
          orvik_audio_play_music("bgm", long30, 0.6, c.fade);
        } else {
          orvik_audio_play_sound("bgm", long30, 0.6, c.fade, 0, 1);
        }
      }
      if (orvik_event()) stage_test::hold();
    };
    EXPECT_EQ(frames_until_advance(400), c.frames);
    EXPECT_EQ(at("bgm", ca::audio_kind), c.music ? audio_kind_music : audio_kind_loop);
    EXPECT_EQ(at("bgm", ca::vol), 0.6);
    EXPECT_NEAR(au::get_gain(inst("bgm")), 0.6, 1e-9);
    EXPECT_EQ(at("bgm", ca::fade_time), std::max(0.0, c.fade));  // a negative fade is none
    // The row outlives its event and keeps sounding.
    run(10);
    EXPECT_TRUE(au::is_playing(inst("bgm")));
    if (c.fade > 0) {
      // Linear (ease 0) for the sound; the music's sine in-out passes the same midpoint.
      restart();
      // The story set above runs again on the restarted object. 90 of the 180 Steps give half of
      // 0.6, which is 0.3.
      run(90);
      EXPECT_NEAR(at("bgm", ca::vol), 0.3, 0.01);
    }
  }
}

TEST_F(AudioPlay, MusicLoopPointsAreClampedAndTheIntroFlagChoosesWhereItBegins) {
  struct Case {
    double start, end, intro;
    double loop_start, loop_end, pos;
  };
  // For the 240 s sound a start of 300 is cut to 0.05 s before the end, 239.95, and an end of 0 is
  // raised to 0.05. A start of -5 becomes 0 and an end of 500 becomes 240. With the intro flag at
  // 1 the piece begins at 0, otherwise at its loop start, as the second case shows with 16.
  for (const Case& c : {Case{16, 234.95, 1, 16, 234.95, 0}, Case{16, 234.95, 0, 16, 234.95, 16},
                        Case{300, 0, 1, 239.95, 0.05, 0}, Case{-5, 500, 0, 0, 240, 0}}) {
    SCOPED_TRACE(testing::Message() << c.start << " .. " << c.end << " intro " << c.intro);
    restart();
    obj().story = [&] {
      if (orvik_event()) orvik_audio_play_music("bgm", long240, 1, 0, c.start, c.end, c.intro);
      if (orvik_event()) stage_test::hold();
    };
    run(1);
    EXPECT_NEAR(at("bgm", ca::loop_start), c.loop_start, 1e-9);
    EXPECT_NEAR(at("bgm", ca::loop_end), c.loop_end, 1e-9);
    // The row's clock has already counted the Step that started the piece, while the platform
    // position still stands at the start point.
    EXPECT_NEAR(at("bgm", ca::track_pos), c.pos + frame_time, 1e-9);
    EXPECT_NEAR(au::get_position(inst("bgm")), c.pos, 1e-3);
  }
  // On reaching its loop end the piece turns back to the loop start, on both clocks.
  restart();
  obj().story = [&] {
    // Here the ease is given before the loop points; the calls above leave it out.
    if (orvik_event()) orvik_audio_play_music("bgm", long240, 1, 0, 1, 16, 234.95, 1);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  // Both clocks are moved by hand, since the row and the platform instance each keep a position.
  // From 234.9 three Steps of 1/60 s add 0.05 and reach the loop end at 234.95.
  platform::grid_set(audio(), ca::track_pos, row_of("bgm"), 234.9);
  au::set_position(inst("bgm"), 234.9);
  run(3);
  EXPECT_NEAR(at("bgm", ca::track_pos), 16, 1e-9);
  EXPECT_NEAR(au::get_position(inst("bgm")), 16, 0.05);
}

TEST_F(AudioPlay, AgainOnAPlayingPieceRestartsTheSameRow) {
  obj().story = [&] {
    if (orvik_event()) orvik_audio_play_music("bgm", long30, 1, 0);
    if (orvik_event()) stage_test::hold();
  };
  run(30);
  int first = inst("bgm");
  // The object is not restarted, so the event counter already stands at 1. Of the new story only
  // the second play call runs, which is why the volume becomes 0.4 and start_event becomes 1.
  obj().story = [&] {
    if (orvik_event()) orvik_audio_play_music("bgm", long30, 1, 0);
    if (orvik_event()) orvik_audio_play_music("bgm", long30, 0.4, 0);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  EXPECT_EQ(rows(audio()), 1);
  // The row is reused but its instance is not: the old one is stopped and a new one takes its
  // place in the cell.
  EXPECT_FALSE(au::is_playing(first));
  EXPECT_TRUE(au::is_playing(inst("bgm")));
  EXPECT_EQ(at("bgm", ca::vol), 0.4);
  EXPECT_EQ(at("bgm", ca::start_event), 1);
  EXPECT_NEAR(at("bgm", ca::track_pos), frame_time, 1e-9);
}

// Unlike music, a second one-shot with an id already in use adds a row of its own instead of
// taking over the first. The event waits for the longer of the two.
TEST_F(AudioPlay, OneShotsOfOneIdEachFollowTheirOwnRow) {
  obj().story = [&] {
    if (orvik_event()) {
      orvik_audio_play_sound("sfx", clip1, 1, 0);
      orvik_audio_play_sound("sfx", clip_half, 0.3, 0);
    }
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  ASSERT_EQ(rows(audio()), 2);
  EXPECT_EQ(at("sfx", ca::loop_end), 1);  // lookups find the earlier row
  // 32 Steps have now run, one more than the 31 that the half-second clip takes.
  run(31);
  // The half-second clip has ended and gone; the one-second clip still holds the event.
  ASSERT_EQ(rows(audio()), 1);
  EXPECT_EQ(at("sfx", ca::loop_end), 1);
  EXPECT_EQ(event(), 0);
  // 32 and 29 make 61 Steps, the full course of the one-second clip.
  EXPECT_EQ(frames_until_advance(40), 29);
}

TEST_F(AudioPlay, TheEnginePauseHoldsSoundsAndVoicesButNotMusic) {
  add_character("Ada");
  obj().story = [&] {
    if (orvik_event()) {
      orvik_audio_play_sound("sfx", clip_half, 1, 0);
      orvik_audio_play_voice("Ada", clip1, 1, 0);
      orvik_audio_play_music("bgm", long30, 1, 0);
    }
    if (orvik_event()) stage_test::hold();
  };
  run(25);
  ov_pause = 1;
  // One Step lets the pause reach the instances before the positions are noted, so that the
  // comparison covers paused Steps alone.
  run(1);
  double sfx = at("sfx", ca::track_pos), bgm = at("bgm", ca::track_pos);
  run(120);
  EXPECT_EQ(event(), 0);
  EXPECT_TRUE(au::is_paused(inst("sfx")));
  EXPECT_TRUE(au::is_paused(inst("Ada")));
  EXPECT_FALSE(au::is_paused(inst("bgm")));
  EXPECT_EQ(at("sfx", ca::track_pos), sfx);
  EXPECT_NEAR(at("bgm", ca::track_pos), bgm + 120 * frame_time, 1e-6);
  ov_pause = 0;
  // The half-second clip had 25 of its 30 Steps behind it; the voice 25 of 60.
  run(6);
  EXPECT_EQ(row_of("sfx"), -1);
  EXPECT_GE(row_of("Ada"), 0);
  // 25, 6 and 30 make the 61 Steps of the one-second voice.
  EXPECT_EQ(frames_until_advance(60), 30);
}

// The voice's id is the character's name, which links the audio row to the character row. The
// character's active_audio goes to 1 with the voice and back to 0 when the clip ends.
TEST_F(AudioPlay, AVoiceMakesItsCharacterTalkAndGoesIntoTheBacklog) {
  orvik_log_init(10);
  int ada = add_character("Ada");
  obj().story = [&] {
    if (orvik_event()) orvik_audio_play_voice("Ada", clip_half, 0.9, 0.2, 0);
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  EXPECT_EQ(talking(ada), 1);
  EXPECT_EQ(at("Ada", ca::audio_kind), audio_kind_voice);
  run(6);  // linear fade: 7 Steps of 0.2 s
  EXPECT_NEAR(at("Ada", ca::vol), 0.9 * 7 * frame_time / 0.2, 1e-9);
  // Step 13 lies past the 12 Steps of the fade, so the volume rests at its target. The 18 Steps
  // below then complete the 31 of the half-second clip.
  run(6);
  EXPECT_NEAR(at("Ada", ca::vol), 0.9, 1e-9);
  EXPECT_EQ(frames_until_advance(40), 18);
  EXPECT_EQ(talking(ada), 0);
  EXPECT_EQ(rows(audio()), 0);
  ASSERT_EQ(orvik_log_count(), 1);
  // The backlog stores the clip by its sound name, followed by a bar.
  EXPECT_EQ(platform::grid_get(ds_log, col::backlog::log_clips, 0).text(), "audio_test_clip_05s|");
  orvik_log_clear();
}

// A language can be given as the fifth argument, in the place of the ease, or as the sixth. When
// it differs from ov_lang_audio the call adds no row, leaves the character silent and lets the
// event advance on the same Step.
TEST_F(AudioPlay, VoiceArgumentFormsAndLanguages) {
  ov_lang_audio = "en-US";
  int ada = add_character("Ada");
  struct Case {
    std::function<void()> play;
    bool plays;
    double ease;  // observed through the fade's midpoint
  };
  std::vector<Case> cases = {
      {[&] { orvik_audio_play_voice("Ada", clip1, 1, 0.5, "ja"); }, false, 0},
      {[&] { orvik_audio_play_voice("Ada", clip1, 1, 0.5, 0, "ja"); }, false, 0},
      {[&] { orvik_audio_play_voice("Ada", clip1, 1, 0.5, "en-US"); }, true, 1},
      {[&] { orvik_audio_play_voice("Ada", clip1, 1, 0.5, 0); }, true, 0},
      {[&] { orvik_audio_play_voice("Ada", clip1, 1, 0.5, "quad", "en-US"); }, true, 1},
      {[&] { orvik_audio_play_voice("Ada", clip1, 1, 0.5); }, true, 1},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    restart();
    // The row index must be taken anew, because talking() reads the table of the restarted object.
    ada = add_character("Ada");
    const Case& c = cases[i];
    obj().story = [&] {
      if (orvik_event()) c.play();
      if (orvik_event()) stage_test::hold();
    };
    run(1);
    EXPECT_EQ(rows(audio()), c.plays ? 1 : 0);
    EXPECT_EQ(talking(ada), c.plays ? 1 : 0);
    EXPECT_EQ(event(), c.plays ? 0 : 1);
    if (!c.plays) continue;
    run(14);
    EXPECT_NEAR(at("Ada", ca::vol), interp(0, 1, 15 * frame_time / 0.5, c.ease), 1e-9);
  }
}

// On the way to a jump's target the events are run through in skip mode. Loops and music that were
// already playing carry on from their tracked position, while one-shots and voices are left out.
TEST_F(AudioPlay, FastForwardSkipsClipsAndAReplayResumesLoopsWhereTheyStood) {
  int clip_plays = 0;
  obj().story = [&] {
    if (orvik_event()) orvik_audio_play_music("bgm", long30, 0.7, 1);
    if (orvik_event()) {
      orvik_audio_play_sound("amb", long30, 1, 0, 1, 1);
      // A hand-made action that counts the runs of event 1 outside skip mode. The first reading
      // counts once, the replay to event 2 only passes through, and the replay to event 1 counts
      // again, which gives 2.
      if (sys_action_init() == action_start) {
        clip_plays += sys_event_skip() == 0;
        sys_action_term();
      }
      orvik_audio_play_sound("sfx", clip1, 1, 0);
      orvik_audio_play_voice("Ada", clip1, 1, 0);
    }
    if (orvik_event()) stage_test::hold();
  };
  int frames = frames_until_advance(100);  // the music's fade
  ASSERT_EQ(frames, 60);
  frames_until_advance(100);  // the clips
  ASSERT_EQ(event(), 2);
  run(20);
  double bgm = at("bgm", ca::track_pos), amb = at("amb", ca::track_pos);
  int old_bgm = inst("bgm");
  {
    // orvik_goto acts on the current script object, which has to be set here because the call
    // comes from outside the story.
    SelfScope scope(&obj());
    orvik_goto(2);
  }
  run(1);
  ASSERT_EQ(event(), 2);
  EXPECT_EQ(rows(audio()), 2);  // one-shots and voices are not played again
  EXPECT_EQ(row_of("sfx"), -1);
  EXPECT_FALSE(au::is_playing(old_bgm));
  EXPECT_TRUE(au::is_playing(inst("bgm")));
  // Resumed from the tracked position, at the full volume at once.
  EXPECT_NEAR(au::get_position(inst("bgm")), bgm, 0.05);
  EXPECT_NEAR(au::get_position(inst("amb")), amb, 0.05);
  EXPECT_EQ(at("bgm", ca::vol), 0.7);
  EXPECT_NEAR(au::get_gain(inst("bgm")), 0.7, 1e-9);
  // A resumed row is marked with -1, distinct from the 0 of a piece played without a fade.
  EXPECT_EQ(at("bgm", ca::fade_time), -1);
  // A replay to the event that started a loop plays it afresh from its beginning.
  {
    SelfScope scope(&obj());
    orvik_goto(1);
  }
  run(1);
  EXPECT_NEAR(at("amb", ca::track_pos), frame_time, 1e-9);
  EXPECT_EQ(clip_plays, 2);
}

// A loop or a piece started after the target of a backward jump is not kept: the replay
// never reaches its start, and reading to the target had no such row.
TEST_F(AudioPlay, AJumpBackBeforeALoopStartedLeavesNoRowOfIt) {
  obj().story = [&] {
    if (orvik_event()) stage_test::hold();
    if (orvik_event()) {
      orvik_audio_play_music("bgm", long30, 1, 0);
      orvik_audio_play_sound("amb", long30, 1, 0, 1, 1);
    }
    if (orvik_event()) stage_test::hold();
  };
  run(1);
  {
    SelfScope scope(&obj());
    // Event 0 holds for good, so only a jump gets past it. The fast-forward runs event 1 and
    // starts both the piece and the loop.
    orvik_goto(2);
  }
  run(3);
  ASSERT_EQ(event(), 2);
  // Both handles are read while their rows exist, since the jump back removes them.
  const int bgm = inst("bgm"), amb = inst("amb");
  ASSERT_TRUE(au::is_playing(bgm));
  {
    SelfScope scope(&obj());
    orvik_goto(0);
  }
  run(1);
  ASSERT_EQ(event(), 0);
  EXPECT_EQ(rows(audio()), 0);
  EXPECT_FALSE(au::is_playing(bgm));
  EXPECT_FALSE(au::is_playing(amb));
}

// Music of one id shares a single row, so a jump has to bring back the whole state of that row at
// the target: the piece, its length, its loop end and whether it is paused. The state at the
// moment of the jump must not leak through.
TEST_F(AudioPlay, AJumpLeavesMusicAsReadingToItsTargetDoes) {
  // Event 0 starts a piece, event 2 pauses it or plays a second, longer piece on the same
  // id; event 3 holds.
  struct Case {
    const char* what;
    bool second_piece;  // else event 2 pauses the piece
    int from, target;
    double kind, length;
  };
  const Case cases[] = {
      {"a replay back to before the pause", false, 3, 1, audio_kind_music, 30},
      {"a fast-forward past the second piece", true, 1, 3, audio_kind_music, 240},
      {"a replay back to past the second piece", true, 3, 3, audio_kind_music, 240},
      {"a replay back to before the second piece", true, 3, 1, audio_kind_music, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    obj().story = [&] {
      if (orvik_event()) orvik_audio_play_music("bgm", long30, 1, 0);
      if (orvik_event()) {
      }
      if (orvik_event()) {
        if (c.second_piece) {
          orvik_audio_play_music("bgm", long240, 1, 0);
        } else {
          orvik_audio_pause("bgm");
        }
      }
      if (orvik_event()) stage_test::hold();
    };
    restart();
    // The count of 20 keeps a story that never reaches `from` from looping forever; the assertion
    // below then reports it.
    for (int i = 0; i < 20 && event() < c.from; ++i) run(1);
    ASSERT_EQ(event(), c.from);
    {
      SelfScope scope(&obj());
      orvik_goto(c.target);
    }
    run(1);  // arrived; an empty event 1 has advanced, event 2 has not run yet
    ASSERT_GE(event(), c.target);
    EXPECT_EQ(at("bgm", ca::audio_kind), c.kind);
    EXPECT_EQ(at("bgm", ca::sound_length), c.length);
    EXPECT_EQ(at("bgm", ca::loop_end), c.length);
    EXPECT_TRUE(au::is_playing(inst("bgm")));
    EXPECT_FALSE(au::is_paused(inst("bgm")));
  }
}

TEST_F(AudioPlay, VolumeFactorsGovernTheirKinds) {
  add_character("Ada");
  obj().story = [&] {
    if (orvik_event()) {
      // The 30 s clips outlast the seven cases of 60 Steps each, so the instances stay alive
      // throughout.
      orvik_audio_play_sound("sfx", long30, 0.8, 0);
      orvik_audio_play_sound("amb", long30, 0.8, 0, 1, 1);
      orvik_audio_play_voice("Ada", long30, 0.8, 0);
      orvik_audio_play_music("bgm", long30, 0.8, 0);
    }
  };
  run(2);
  struct Case {
    double type;
    std::vector<const char*> changed;
  };
  for (const Case& c : {Case{audio_type_sound, {"sfx", "amb"}}, Case{audio_type_voice, {"Ada"}},
                        Case{audio_type_music, {"bgm"}}, Case{all, {"sfx", "amb", "Ada", "bgm"}},
                        Case{audio_type_vox, {}}, Case{audio_type_ui, {}}, Case{7, {}}}) {
    SCOPED_TRACE(c.type);
    // Puts the factors back to their defaults, so that one case does not carry over into the next.
    sys_orvik_config();
    for (const char* id : {"sfx", "amb", "Ada", "bgm"}) au::set_gain(inst(id), 0.8);
    orvik_set_vol(c.type, 0.5, 2);
    run(60);  // a linear platform fade of 2000 ms, half way
    for (const char* id : {"sfx", "amb", "Ada", "bgm"}) {
      bool changed = std::find_if(c.changed.begin(), c.changed.end(),
                                  [&](const char* n) { return std::string(n) == id; }) != c.changed.end();
      // A factor of 0.5 takes the gain from 0.8 towards 0.4, and half way it stands at 0.6.
      EXPECT_NEAR(au::get_gain(inst(id)), changed ? 0.6 : 0.8, 0.01) << id;
    }
    Value v = orvik_get_vol(c.type);
    // Only a single known kind has a factor to read back; other types give undefined.
    if (c.type >= 0 && c.type <= 4) {
      EXPECT_EQ(v.number(), 0.5);
    } else {
      EXPECT_TRUE(v.is_undefined());
    }
  }
  sys_orvik_config();
  orvik_set_vol(audio_type_vox, 0.2);
  EXPECT_EQ(ov_vol_vox, 0.2);
  EXPECT_EQ(ov_vol_sound, 1);
  orvik_set_vol(all, 0.3);
  for (double g : {ov_vol_sound, ov_vol_voice, ov_vol_music, ov_vol_vox, ov_vol_ui}) EXPECT_EQ(g, 0.3);
  // An unknown type leaves the factors as they were.
  orvik_set_vol(9, 0.9);
  EXPECT_EQ(ov_vol_sound, 0.3);
}

// What is heard: constant samples rendered through the loopback device carry the row's gain.
TEST_F(AudioPlay, LoopbackSamplesCarryTheRowVolumeTimesItsFactor) {
  if (!au::device_open(au::DeviceKind::Loopback)) GTEST_SKIP() << "no loopback device";
  // The samples are made at the rate of the open device, so this has to come after device_open.
  int tone = test_sound("audio_test_dc_44k", 3, 0.5f, au::sample_rate());
  ov_vol_music = 0.5;
  obj().story = [&] {
    if (orvik_event()) orvik_audio_play_music("bgm", tone, 0.5, 1, 0);
    if (orvik_event()) stage_test::hold();
  };
  // All samples of the tone are equal, so their mean is the level heard.
  auto level = [] {
    std::vector<float> out = au::loopback_render(441);
    double sum = 0;
    for (float s : out) sum += s;
    return sum / static_cast<double>(out.size());
  };
  run(30);  // half of a linear one-second fade
  // Sample value, row volume and music factor are 0.5 each, and the fade is half done: 0.125 times
  // 0.5 is 0.0625.
  EXPECT_NEAR(level(), 0.5 * 0.5 * 0.5 * 30 * frame_time, 0.01);
  run(40);
  EXPECT_NEAR(level(), 0.5 * 0.5 * 0.5, 0.005);
  orvik_set_vol(audio_type_music, 0);
  run(2);
  EXPECT_NEAR(level(), 0, 0.001);
  // Goes back to the silent device for the tests that follow. The checks above are EXPECTs, so a
  // failing one does not skip this line.
  au::device_open(au::DeviceKind::None);
}

}  // namespace
