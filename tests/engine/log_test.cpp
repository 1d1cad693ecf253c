// Backlog recording: steps, text records, voice clips, the speaker line, style updates,
// the log queue and its commit and discard by the sequencer.
#include "sequencer_story.hpp"

#include <limits>
#include <vector>

#include "engine/core/columns.hpp"
#include "engine/core/jumps.hpp"
#include "engine/core/log_record.hpp"
#include "platform/audio/audio.hpp"
#include "platform/gfx/fonts.hpp"

namespace {

using namespace orvik;
using platform::Value;
using story::count;
using story::Probe;
using story::StoryA;
namespace bl = col::backlog;
namespace lt = col::backlog_text;

// The tests queue entries with orvik_log_add, turn them into a step with commit(), then read the
// stored table back through raw() and clips(). An entry added with index -1 cannot be seen in
// ds_log until commit() has run.
class LogTest : public story::StoryTest {
 protected:
  void SetUp() override {
    platform::audio::device_open(platform::audio::DeviceKind::None);
    story::StoryTest::SetUp();
  }

  // Records of a step by position, as the table holds them.
  platform::Handle records(int step) {
    // The cell holds the handle of a second grid, one row per text record, stored as a number and
    // so cast back. The argument is the step's position in the table, not its running index; the
    // two differ once old steps have been dropped.
    return static_cast<platform::Handle>(platform::grid_get(ds_log, bl::log_text_grid, step).number());
  }
  // Returns the stored text with its speaker part. The "\\n" in the expected strings is a
  // backslash and the letter n, two characters, not a real line break.
  std::string raw(int step, int record) {
    return platform::grid_get(records(step), lt::text_raw, record).text();
  }
  std::string clips(int step) { return platform::grid_get(ds_log, bl::log_clips, step).text(); }
  void commit() { sys_queue_submit("log"); }

  // Finds the sound by name before adding it, so repeated calls with one name give the same sound.
  // The samples are 100 zeros; the tests need only the name, which is what ends up in the clip
  // list.
  int voice(const std::string& name) {
    int found = platform::audio::sound_find(name);
    if (found >= 0) return found;
    return platform::audio::sound_add_from_pcm(name, std::vector<float>(100, 0.0f), 1, 1000);
  }
};

TEST_F(LogTest, NothingIsRecordedWithoutABacklog) {
  orvik_log_add(-1, "before any backlog");
  commit();
  EXPECT_EQ(orvik_log_count(), 0);
  // With a maximum of 0 neither way of recording leaves a step: not the queued one (index -1) and
  // not the direct one (index 3).
  orvik_log_init(0);
  orvik_log_add(-1, "maximum 0");
  orvik_log_add(3, "maximum 0");
  commit();
  EXPECT_EQ(orvik_log_count(), 0);
  // With no steps there is no newest one to fall back on, so the answer is -1.
  EXPECT_EQ(orvik_log_get_index(-1), -1);
}

TEST_F(LogTest, CommittedStepsAreNumberedFromZero) {
  orvik_log_init(50);
  orvik_log_add(-1, "one");
  // Two adds before one commit become two records of the same step, which is why step 0 has height
  // 2 below.
  orvik_log_add(-1, "two");
  commit();
  orvik_log_add(-1, "three");
  commit();
  commit();  // nothing pending: no step
  ASSERT_EQ(orvik_log_count(), 2);
  EXPECT_EQ(orvik_log_get_index(0), 0);
  EXPECT_EQ(orvik_log_get_index(1), 1);
  // A position of -1 asks for the newest step, and so does one past the end: with two steps, 99
  // gives index 1.
  EXPECT_EQ(orvik_log_get_index(-1), 1);
  EXPECT_EQ(orvik_log_get_index(99), 1);
  EXPECT_EQ(orvik_log_get_index(1e300), 1);  // past the int range: still the newest step
  // A NaN compares false with every number, so a plain range check would not catch it; it has to
  // end at the newest step as well.
  EXPECT_EQ(orvik_log_get_index(std::numeric_limits<double>::quiet_NaN()), 1);
  EXPECT_EQ(platform::grid_height(records(0)), 2);
  EXPECT_EQ(raw(0, 1), "\\ntwo");  // no speaker: the record starts with the line break
  // A call with only an index and a text fills the style columns with defaults. 16777215 is
  // 0xFFFFFF, white.
  EXPECT_EQ(platform::grid_get(records(0), col::col1, 0), Value(16777215));
  EXPECT_EQ(platform::grid_get(records(0), lt::font, 0), Value(4));
  EXPECT_EQ(platform::grid_get(records(0), lt::shadow, 0), Value(-4));
  EXPECT_EQ(platform::grid_get(records(0), lt::lineheight, 0), Value(ov_lineheight_text));
  EXPECT_EQ(platform::grid_get(records(0), col::surf, 0), Value(-1));
  EXPECT_EQ(platform::grid_get(records(0), lt::line_widths, 0), Value(-1));
}

TEST_F(LogTest, VoiceClipsAreListedInTheOrderPlayed) {
  orvik_log_init(50);
  // A number in place of the text names a sound. It goes into the step's clip list and makes no
  // text record, hence the height of 0 for step 0.
  orvik_log_add(-1, voice("vo_first"));
  commit();
  orvik_log_add(-1, voice("vo_first"));
  orvik_log_add(-1, voice("vo_second"));
  orvik_log_add(-1, 99999);  // no such sound: nothing, but the step stands
  commit();
  ASSERT_EQ(orvik_log_count(), 2);
  EXPECT_EQ(platform::grid_height(records(0)), 0);
  // Each name is followed by a bar, the last one too. The list belongs to its step, so vo_first
  // appears again in step 1.
  EXPECT_EQ(clips(0), "vo_first|");
  EXPECT_EQ(clips(1), "vo_first|vo_second|");
}

TEST_F(LogTest, TheOldestStepGoesPastTheMaximum) {
  orvik_log_init(50);
  // One step more than the maximum: the 51st commit pushes out step 0. Positions move up but
  // indices do not, so position 0 now holds index 1 and the newest step keeps index 50.
  for (int i = 0; i < 51; ++i) {
    orvik_log_add(-1, "step " + std::to_string(i));
    commit();
  }
  EXPECT_EQ(orvik_log_count(), 50);
  EXPECT_EQ(orvik_log_get_index(0), 1);
  EXPECT_EQ(orvik_log_get_index(-1), 50);
  EXPECT_EQ(raw(0, 0), "\\nstep 1");
}

TEST_F(LogTest, RecordsWithAnIndexGoIntoTheirStepInOrder) {
  orvik_log_init(50);
  // An index of 0 or more names its step directly and needs no commit. Steps are kept sorted by
  // index: 5 arrives before 2, yet 2 takes position 0. The second add for 5 joins the existing
  // step.
  orvik_log_add(5, "five");
  orvik_log_add(2, "two", "Anne");
  orvik_log_add(5, "five again");
  ASSERT_EQ(orvik_log_count(), 2);
  EXPECT_EQ(orvik_log_get_index(0), 2);
  EXPECT_EQ(raw(0, 0), "Anne\\ntwo");
  EXPECT_EQ(platform::grid_get(records(0), lt::speaker, 0), Value("Anne"));
  EXPECT_EQ(raw(1, 0), "five");  // two arguments: no speaker line
  EXPECT_EQ(raw(1, 1), "five again");
}

TEST_F(LogTest, SpeakerLineFollowsTheSavedLabelStyle) {
  // The style is looked up under keys built from the speaker's name, so the test puts a fresh map
  // in place and fills only the keys it needs.
  ds_style = platform::map_create();
  auto set = [](const std::string& key, Value v) {
    platform::map_replace(ds_style, Value(key), std::move(v));
  };
  struct Case {
    const char* name;
    const char* expected;
  };
  set("ds_label_Anne_c1", 255);
  set("ds_label_Anne_c3", 65280);
  set("ds_label_Anne_shadow", -4);
  set("ds_label_Anne_outline", 0);
  set("ds_label_Bob_c2", 255);  // no c1: no colour part
  set("ds_label_Bob_shadow", 16777215);
  // Colours carry red in the low byte, so 255 is written #FF0000 and 65280 #00FF00. Anne's missing
  // c2 shows the colour of c1 and her missing c4 that of c3. Her shadow of -4 gives no tag, while
  // her outline of 0 is a real colour, black.
  const Case cases[] = {
      {"Nobody", "Nobody"},
      {"", ""},
      {"Anne", "[color=#FF0000,#FF0000,#00FF00,#00FF00][outline=#000000]Anne[/outline][/color]"},
      {"Bob", "[shadow=#FFFFFF]Bob[/shadow]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sys_log_get_style(c.name), c.expected);
  }
  int font = platform::gfx::font_add("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 20, "fnt_log_test");
  // The expectation for Cid needs a loaded font, so the test stops here if the file is not on the
  // machine.
  ASSERT_GE(font, 0);
  set("ds_label_Cid_font", font);
  set("ds_label_Cid_c1", 16777215);
  set("ds_label_Cid_shadow", 0);
  // The tag carries the font's name, not the number saved in the map. Tags nest as font, colour,
  // shadow and close in the reverse order.
  EXPECT_EQ(sys_log_get_style("Cid"),
            "[font=fnt_log_test][color=#FFFFFF,#FFFFFF,#FFFFFF,#FFFFFF][shadow=#000000]Cid[/shadow][/color][/"
            "font]");
}

TEST_F(LogTest, StyleUpdatesChangeTheNewestRecordOfTheSpeakerInTheirStep) {
  orvik_log_init(50);
  // An earlier step with the same speaker, there to show that the update does not reach back past
  // its own step.
  orvik_log_add(-1, "old", "Anne", 4, 1, 1, 1, 1, -4, -4, 0, 1.5);
  commit();
  orvik_log_add(-1, "first", "Anne", 4, 1, 1, 1, 1, -4, -4, 0, 1.5);
  orvik_log_add(-1, "second", "Anne", 4, 1, 1, 1, 1, -4, -4, 0, 1.5);
  // A text of -4 marks a style update. It finds Anne's newest record in the pending step,
  // "second", and gives it colours 2 to 5, shadow 6, outline 7, alignment 1 and line height 2.0;
  // the font 9 is not taken over.
  orvik_log_add(-1, -4, "Anne", 9, 2, 3, 4, 5, 6, 7, 1, 2.0);
  commit();
  ASSERT_EQ(orvik_log_count(), 2);
  platform::Handle older = records(0);
  platform::Handle step = records(1);
  EXPECT_EQ(platform::grid_height(step), 2);  // the update is no record
  EXPECT_EQ(platform::grid_get(step, col::col1, 1), Value(2));
  EXPECT_EQ(platform::grid_get(step, col::col4, 1), Value(5));
  EXPECT_EQ(platform::grid_get(step, lt::shadow, 1), Value(6));
  EXPECT_EQ(platform::grid_get(step, lt::outline, 1), Value(7));
  EXPECT_EQ(platform::grid_get(step, lt::halign, 1), Value(1));
  EXPECT_EQ(platform::grid_get(step, lt::lineheight, 1), Value(2.0));
  EXPECT_EQ(platform::grid_get(step, lt::font, 1), Value(4));  // font and speaker line stay
  EXPECT_EQ(raw(1, 1), "Anne\\nsecond");
  // Both "first" in the same step and "old" in the step before keep colour 1.
  EXPECT_EQ(platform::grid_get(step, col::col1, 0), Value(1));
  EXPECT_EQ(platform::grid_get(older, col::col1, 0), Value(1));
}

TEST_F(LogTest, ClearFreesTheBacklogAndUnpausesOnlyAShownOne) {
  for (double shown : {0.0, 1.0}) {
    SCOPED_TRACE(shown);
    orvik_log_init(50);
    orvik_log_add(-1, "text");
    commit();
    platform::Handle step_records = records(0);
    // A replay queue is planted in the log's queue table to check that clearing frees the handles
    // stored inside the tables and not just the tables.
    platform::Handle replay = platform::queue_create();
    platform::queue_enqueue(replay, voice("vo_first"));
    platform::grid_set(ds_log_queue, col::replay::replay_queue, 0, replay);
    ov_log_visible = shown;
    ov_pause = 1;
    orvik_log_clear();
    EXPECT_EQ(ds_log, -1);
    EXPECT_EQ(ds_log_button, -1);
    EXPECT_EQ(ds_log_queue, -1);
    EXPECT_FALSE(platform::grid_exists(step_records));
    EXPECT_FALSE(platform::queue_exists(replay));
    // The pause is set to 1 in both rounds. It is lifted only when the backlog was shown;
    // otherwise it may belong to something else and stays.
    EXPECT_EQ(ov_pause, shown == 1 ? 0 : 1);
    EXPECT_EQ(ov_log_visible, 0);
    EXPECT_EQ(ov_log_max, 50);
    // The maximum of 50 outlives the clear, but without a table an add must not leave anything
    // pending.
    orvik_log_add(-1, "after");
    EXPECT_EQ(sys_queue_empty("log"), 1);
    // The round with a hidden backlog leaves the pause at 1, so it is reset by hand.
    ov_pause = 0;
  }
}

TEST_F(LogTest, InitAgainStartsAFreshBacklogAndFreesTheOldOne) {
  orvik_log_init(50);
  orvik_log_add(-1, "text");
  commit();
  // The handles are copied first because the second init overwrites the globals.
  platform::Handle old_log = ds_log;
  platform::Handle old_records = records(0);
  platform::Handle old_buttons = ds_log_button;
  orvik_log_init(20);
  EXPECT_FALSE(platform::grid_exists(old_records));
  // A freed handle number may be given out again, so an equal number is accepted as long as the
  // table behind it is empty.
  EXPECT_TRUE(ds_log != old_log || platform::grid_height(ds_log) == 0);
  EXPECT_TRUE(ds_log_button != old_buttons || !platform::grid_exists(old_buttons) ||
              platform::grid_height(ds_log_button) == 0);
  EXPECT_EQ(orvik_log_count(), 0);
  EXPECT_EQ(ov_log_max, 20);
}

TEST_F(LogTest, BacklogObjectVariables) {
  struct Holder : platform::Instance {};
  static const int obj = platform::register_object<Holder>("obj_log_test_holder");
  platform::Instance* inst = platform::instance_create(0, 0, 0, obj);
  // The init attaches its state to the current instance, so the holder must be self before
  // orvik_log_init runs.
  SelfScope scope(inst);
  orvik_log_init(50);
  LogObjectState* st = log_object_state(*inst);
  ASSERT_NE(st, nullptr);
  EXPECT_TRUE(inst->has_var("log_touch_active"));
  EXPECT_EQ(inst->var("log_current"), Value(-1));
  EXPECT_EQ(inst->var("button_hover"), Value(-1));
  EXPECT_EQ(inst->var("mouse_hover_enable"), Value(1));
  EXPECT_DOUBLE_EQ(inst->var("log_touch_friction").number(), 0.5 * st->time_offset);
  // Writing the variable by name must reach the field in the state struct: both are views of one
  // value, not two copies.
  inst->set_var("log_current", 3);
  EXPECT_EQ(st->log_current, 3);
}

TEST_F(LogTest, NamedQueuesKeepTheirOwnRecords) {
  // A name that was never used counts as empty, and destroying or submitting it must do no harm.
  EXPECT_EQ(sys_queue_empty("never used"), 1);
  sys_queue_destroy("never used");
  sys_queue_submit("never used");
  sys_queue_enqueue("other", {1, 2, 3});
  sys_queue_enqueue("other", {4, 5, 6, 7});  // wider: the table grows
  EXPECT_EQ(sys_queue_empty("other"), 0);
  EXPECT_EQ(sys_queue_empty("log"), 1);
  sys_queue_destroy("other");
  EXPECT_EQ(sys_queue_empty("other"), 1);

  // A game restart frees every table; nothing stays pending under an old handle.
  orvik_log_init(50);
  orvik_log_add(-1, "pending");
  sys_queue_enqueue("other", {1});
  h.reset();
  EXPECT_EQ(sys_queue_log, -1);
  // The new grid may receive a handle that the reset has just freed. If a queue still held its old
  // handle, it would take this grid's row for a pending record.
  platform::Handle reused = platform::grid_create(12, 1);
  EXPECT_EQ(sys_queue_empty("log"), 1);
  EXPECT_EQ(sys_queue_empty("other"), 1);
  platform::grid_destroy(reused);
}

// The sequencer's side: committed as the story advances, dropped by a jump.
TEST_F(LogTest, TheStoryCommitsOnAdvanceAndDropsWhatAJumpPasses) {
  orvik_log_init(50);
  Probe hold;
  // Each event queues one line as it starts and ends its action at once. Events 1 and 4 then hold,
  // so the story rests there with their line uncommitted. The skip test keeps events passed by a
  // jump from recording.
  StoryA::blocks = [&](StoryA&) {
    for (int i = 0; i < 5; ++i) {
      if (!orvik_event()) continue;
      if (sys_action_init() == action_start) {
        if (sys_event_skip() == 0) orvik_log_add(-1, "line " + std::to_string(i));
        sys_action_term();
      }
      if (i == 1 || i == 4) count(hold, 1000);
    }
  };
  StoryA* a = make_a();
  h.run(2);
  EXPECT_EQ(orvik_log_count(), 1);       // event 0, committed when it advanced
  EXPECT_EQ(sys_queue_empty("log"), 0);  // event 1 waits
  {
    // orvik_goto acts on the current instance, so the story must be self for the request.
    SelfScope scope(a);
    orvik_goto(4);  // the request commits event 1's line
  }
  EXPECT_EQ(orvik_log_count(), 2);
  h.run(1);
  EXPECT_EQ(orvik_log_count(), 2);  // the events passed recorded nothing
  EXPECT_EQ(raw(1, 0), "\\nline 1");
  {
    SelfScope scope(a);
    orvik_goto(1);  // back: the committed steps stay, the replay records nothing again
  }
  h.run(1);
  EXPECT_EQ(orvik_log_count(), 3);  // event 4's line went in with the request
  EXPECT_EQ(a->s().event_current, 1);
  EXPECT_EQ(raw(2, 0), "\\nline 4");
  EXPECT_EQ(sys_queue_empty("log"), 0);  // event 1 starts anew and queues its line again
}

}  // namespace
