// The audio rows the sequencer looks after: pausing with the engine, positions tracked by
// frame time and pitch, looping between the loop marks, and what a backward replay keeps.
#include "sequencer_story.hpp"

#include <vector>

#include "engine/core/columns.hpp"
#include "engine/core/jumps.hpp"
#include "engine/core/tables.hpp"
#include "platform/audio/audio.hpp"

namespace {

using namespace orvik;
namespace au = platform::audio;
namespace ca = col::audio;
using story::StoryA;

// Starts sounds from story blocks and checks how the sequencer pauses them, tracks their positions
// and keeps or drops them over a jump. play() acts as an audio action: it adds a row to ds_audio
// along with a sound instance, or gives a row kept by a replay a new instance. The sequencer then
// moves track_pos frame by frame, and the tests compare that column, read by row name through
// cell(), with what the audio device reports.
constexpr int kind_sound = 0, kind_loop = 1, kind_voice = 2, kind_music = 3;

// Makes a silent sound at 1000 samples a second, so 30 s are 30000 samples. A name already
// registered is reused, which lets every test ask for the same sound.
int test_sound(const std::string& name, double seconds) {
  int found = au::sound_find(name);
  if (found >= 0) return found;
  std::vector<float> samples(static_cast<std::size_t>(seconds * 1000), 0.0f);
  return au::sound_add_from_pcm(name, samples, 1, 1000);
}

// Plays a sound into ds_audio as the audio actions do. On a replay that passes the event
// that made a kept row, it resumes that row from its tracked position instead; a one-shot
// is not started while a jump runs.
void play(ScriptState& s, const platform::Value& name, int sound, int kind, double loop_start,
          double loop_end) {
  // Only the action's start step does anything, so a block that runs in every frame still makes
  // one row.
  if (sys_action_init() != action_start) return;
  int row = platform::grid_find_in_column(s.ds_audio, col::name, name);
  // Resumes a row only when the jump goes beyond the event that made it. With target 2, a row from
  // event 0 or 1 resumes; with target 1, a row from event 1 does not.
  if (row >= 0 && sys_event_skip() == 1 &&
      s.event_skip > platform::grid_get(s.ds_audio, ca::start_event, row).number()) {
    int inst = au::play(sound, 0, kind % 2 == 1);
    // A new instance begins at 0, so it has to be moved to where the row's tracking stood.
    au::set_position(inst, platform::grid_get(s.ds_audio, ca::track_pos, row).number());
    platform::grid_set(s.ds_audio, ca::sound_inst, row, inst);
  } else if (sys_event_skip() == 0 || kind % 2 == 1) {
    // The odd kinds, loop and music, are the looping ones and start even during a jump; sound and
    // voice start only outside one.
    int r = table_add_row(TableKind::audio, s.ds_audio);
    platform::grid_set(s.ds_audio, col::name, r, name);
    platform::grid_set(s.ds_audio, ca::sound_inst, r, au::play(sound, 0, kind % 2 == 1));
    platform::grid_set(s.ds_audio, ca::audio_kind, r, kind);
    platform::grid_set(s.ds_audio, ca::start_event, r, s.event_current);
    platform::grid_set(s.ds_audio, ca::loop_start, r, loop_start);
    platform::grid_set(s.ds_audio, ca::loop_end, r, loop_end);
    platform::grid_set(s.ds_audio, ca::track_pos, r, 0);
    platform::grid_set(s.ds_audio, ca::pitch, r, 1);
  }
  // Ends the action in every case, also when a jump left a one-shot out, so that the event is not
  // kept waiting.
  sys_action_term();
}

class SequencerAudioTest : public story::StoryTest {
 protected:
  void SetUp() override {
    au::device_open(au::DeviceKind::None);
    story::StoryTest::SetUp();
    long_sound = test_sound("seq_test_long", 30);
  }

  int row_of(StoryA* a, const char* name) {
    return platform::grid_find_in_column(a->s().ds_audio, col::name, platform::Value(name));
  }
  // Gives -1 for a row that does not exist, and inst() passes that on.
  double cell(StoryA* a, const char* name, int column) {
    int row = row_of(a, name);
    return row < 0 ? -1 : platform::grid_get(a->s().ds_audio, column, row).number();
  }
  int inst(StoryA* a, const char* name) { return static_cast<int>(cell(a, name, ca::sound_inst)); }

  int long_sound = -1;
};

TEST_F(SequencerAudioTest, SoundsPauseWithTheEngineWhileMusicPlaysOn) {
  StoryA::blocks = [&](StoryA& a) {
    if (orvik_event()) {
      play(a.s(), "sfx", long_sound, kind_sound, 0, 30);
      play(a.s(), "voice", long_sound, kind_voice, 0, 30);
      play(a.s(), "bgm", long_sound, kind_music, 0, 30);
    }
    if (orvik_event()) {
    }
  };
  StoryA* a = make_a();
  h.run(30);
  double sfx = cell(a, "sfx", ca::track_pos);
  double bgm = cell(a, "bgm", ca::track_pos);
  EXPECT_NEAR(sfx, 30 / 60.0, 0.02);
  ov_pause = 1;
  h.run(30);
  EXPECT_TRUE(au::is_paused(inst(a, "sfx")));
  EXPECT_TRUE(au::is_paused(inst(a, "voice")));
  EXPECT_FALSE(au::is_paused(inst(a, "bgm")));
  // The sound may move by one more frame at most, while the music gains the full 0.5 s of the 30
  // paused frames.
  EXPECT_NEAR(cell(a, "sfx", ca::track_pos), sfx, 1 / 60.0 + 1e-9);
  EXPECT_NEAR(cell(a, "bgm", ca::track_pos), bgm + 0.5, 0.02);
  ov_pause = 0;
  h.run(1);
  EXPECT_FALSE(au::is_paused(inst(a, "sfx")));
}

TEST_F(SequencerAudioTest, TrackedPositionsFollowPitchAndLoopBetweenTheMarks) {
  StoryA::blocks = [&](StoryA& a) {
    if (orvik_event()) {
      play(a.s(), "bgm", long_sound, kind_music, 10, 20);
      play(a.s(), "sfx", long_sound, kind_sound, 0, 0.5);
    }
    if (orvik_event()) {
    }
  };
  StoryA* a = make_a();
  h.run(1);
  platform::Handle t = a->s().ds_audio;
  // Only the tracked position is moved. Three frames at pitch 2 add 6/60 = 0.1, so 19.9 reaches
  // the loop end at 20 and goes back to 10. The device has played only a few frames from 0, so
  // finding it near 10 shows that the sequencer moved it too.
  platform::grid_set(t, ca::track_pos, row_of(a, "bgm"), 19.9);
  platform::grid_set(t, ca::pitch, row_of(a, "bgm"), 2);
  h.run(3);  // 3 frames at pitch 2: 0.1 s of sound, crossing the loop end
  EXPECT_DOUBLE_EQ(cell(a, "bgm", ca::track_pos), 10);
  EXPECT_NEAR(au::get_position(inst(a, "bgm")), 10, 0.05);
  h.run(6);
  // Six frames at pitch 2 add 12/60 = 0.2 to the loop start.
  EXPECT_NEAR(cell(a, "bgm", ca::track_pos), 10.2, 0.001);
  h.run(60);
  EXPECT_DOUBLE_EQ(cell(a, "sfx", ca::track_pos), 0.5);  // a one-shot rests at its end
}

TEST_F(SequencerAudioTest, BackwardReplayKeepsLoopingRowsWithTheirPositions) {
  story::Probe hold;
  StoryA::blocks = [&](StoryA& a) {
    if (orvik_event()) play(a.s(), "bgm", long_sound, kind_music, 0, 30);
    if (orvik_event()) {
      play(a.s(), "amb", long_sound, kind_loop, 0, 30);
      play(a.s(), "sfx1", long_sound, kind_sound, 0, 30);
      play(a.s(), "sfx2", long_sound, kind_voice, 0, 30);
      story::count(hold, 30);
    }
    if (orvik_event()) story::count(hold, 1000);
  };
  StoryA* a = make_a();
  h.run(40);
  ASSERT_EQ(a->s().event_current, 2);
  double bgm = cell(a, "bgm", ca::track_pos);
  double amb = cell(a, "amb", ca::track_pos);
  // The instances are noted before the jump, because the rows that name them are gone after it.
  int sfx1 = inst(a, "sfx1");
  int sfx2 = inst(a, "sfx2");
  {
    SelfScope scope(a);
    orvik_goto(2);
  }
  h.run(1);
  EXPECT_EQ(a->s().event_current, 2);
  EXPECT_EQ(row_of(a, "sfx1"), -1);
  EXPECT_EQ(row_of(a, "sfx2"), -1);
  EXPECT_FALSE(au::is_playing(sfx1));
  EXPECT_FALSE(au::is_playing(sfx2));
  ASSERT_GE(row_of(a, "bgm"), 0);
  ASSERT_GE(row_of(a, "amb"), 0);
  // Two rows in all: the replay went through both play() calls again without adding a second row
  // for either name.
  EXPECT_EQ(platform::grid_height(a->s().ds_audio), 2);
  // Resumed from where they were, and tracked on from there.
  EXPECT_NEAR(cell(a, "bgm", ca::track_pos), bgm + 1 / 60.0, 1e-6);
  EXPECT_NEAR(cell(a, "amb", ca::track_pos), amb + 1 / 60.0, 1e-6);
  EXPECT_NEAR(au::get_position(inst(a, "bgm")), bgm, 1 / 60.0 + 1e-6);
  EXPECT_TRUE(au::is_playing(inst(a, "amb")));
}

TEST_F(SequencerAudioTest, ARowOfTheArrivalEventStandsStillInTheStepAfterTheJump) {
  story::Probe hold, hold2;
  StoryA::blocks = [&](StoryA& a) {
    if (orvik_event()) story::count(hold, 1000);
    if (orvik_event()) {
      play(a.s(), "theme", long_sound, kind_music, 0, 30);
      story::count(hold2, 1000);
    }
    if (orvik_event()) {
    }
  };
  StoryA* a = make_a();
  h.run(2);
  {
    SelfScope scope(a);
    // The jump goes forward from event 0, so no row exists yet and play() adds one during the
    // jump, which it may because music loops.
    orvik_goto(1);
  }
  const double frame = 1 / 60.0;
  // Three frames give two advances: 1/60 on arrival, no change in the next frame, then 2/60.
  h.run(1);
  EXPECT_NEAR(cell(a, "theme", ca::track_pos), frame, 1e-5);
  h.run(1);
  EXPECT_NEAR(cell(a, "theme", ca::track_pos), frame, 1e-5);
  h.run(1);
  EXPECT_NEAR(cell(a, "theme", ca::track_pos), 2 * frame, 1e-5);
}

}  // namespace
