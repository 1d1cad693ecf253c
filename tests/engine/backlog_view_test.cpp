// The backlog view: opening and closing with their fades, the console closing it, item
// numbering and navigation, touch drags, the voice replay and tables made again.
#include "backlog_support.hpp"

namespace {

using namespace orvik;
using backlog_test::Backlog;
using platform::Value;
namespace audio = platform::audio;

class BacklogView : public Backlog {};

TEST_F(BacklogView, OpensAndClosesOnlyWhenWhollyFaded) {
  orvik_do_log_display(0);  // a close of a hidden view
  EXPECT_EQ(ov_log_visible, 0);

  ov_pause = 1;  // the story is paused: no open
  orvik_do_log_display(1);
  EXPECT_EQ(ov_log_visible, 0);
  ov_pause = 0;

  orvik_do_log_display();
  EXPECT_EQ(ov_log_visible, 1);
  EXPECT_EQ(ov_pause, 1);
  run(2);
  EXPECT_GT(ov_log_alpha, 0);
  EXPECT_LT(ov_log_alpha, 1);
  orvik_do_log_display();  // fading in: the toggle does nothing
  orvik_do_log_display(0);
  EXPECT_EQ(ov_log_visible, 1);
  for (int i = 0; i < 20 && ov_log_alpha < 1; ++i) run(1);
  EXPECT_EQ(ov_log_alpha, 1);

  orvik_do_log_display(1);  // an open of a shown view
  EXPECT_EQ(ov_log_visible, 1);
  orvik_do_log_display();
  EXPECT_EQ(ov_log_visible, 0);
  EXPECT_EQ(ov_pause, 0);
  run(1);
  EXPECT_GT(ov_log_alpha, 0);
  orvik_do_log_display();  // fading out: the toggle does nothing
  EXPECT_EQ(ov_log_visible, 0);
  for (int i = 0; i < 20 && ov_log_alpha > 0; ++i) run(1);
  EXPECT_EQ(ov_log_alpha, 0);
  orvik_do_log_display();
  EXPECT_EQ(ov_log_visible, 1);
}

TEST_F(BacklogView, FadesAtSixAndTwelvePerSecond) {
  show();
  // Ten frames of 1/60 s in, five out (the first frame in may take the creation's timing).
  orvik_do_log_display(0);
  int frames = 0;
  while (ov_log_alpha > 0 && frames < 40) {
    run(1);
    ++frames;
  }
  EXPECT_EQ(frames, 5);
}

TEST_F(BacklogView, OpenAndCloseSoundOnlyOnAChange) {
  int snd = clip("__backlog_ui", 0.5);
  ov_vol_ui = 0.5;
  orvik_do_log_display(1, snd);
  EXPECT_TRUE(audio::sound_is_playing(snd));
  audio::stop_all();
  orvik_do_log_display(-2, snd);  // refused while fading in
  EXPECT_FALSE(audio::sound_is_playing(snd));
  show();
  orvik_do_log_display(0, -4);  // no sound: closes silently
  EXPECT_EQ(ov_log_visible, 0);
  EXPECT_FALSE(audio::sound_is_playing(snd));
}

TEST_F(BacklogView, TheConsoleClosesAShownView) {
  show();
  cmd_visible = 1;
  orvik_do_log_display(0);  // commands are ignored while the console is open
  EXPECT_EQ(ov_log_visible, 1);
  run(1);
  EXPECT_EQ(ov_log_visible, 0);
  EXPECT_EQ(ov_pause, 0);
  cmd_visible = 0;
  for (int i = 0; i < 20 && ov_log_alpha > 0; ++i) run(1);
  EXPECT_EQ(ov_log_alpha, 0);
}

// Items: newest entry first, and within an entry the last record first; an entry of
// clips alone is one item.
TEST_F(BacklogView, ItemsAreNumberedNewestFirst) {
  int voice = clip("__backlog_voice_a", 0.3);
  step({"Ada|one", "Bo|two"});  // entry row 0: items 3 (one) and 2 (two)
  step({}, {voice});            // entry row 1: item 1
  step({"Cy|three"});           // entry row 2: item 0
  show();
  run(1);
  EXPECT_EQ(state().log_count, 3);
  EXPECT_EQ(state().log_current, 0);
  EXPECT_EQ(state().log_event, 2);

  struct Case {
    double n;
    double current;
    double entry;
  };
  for (Case c :
       {Case{-1, 1, 1}, Case{-1, 2, 0}, Case{-1, 3, 0}, Case{-1, 3, 0}, Case{2, 1, 1}, Case{100, 0, 2},
        Case{-double(orvik_log_count()), 3, 0}, Case{double(orvik_log_count()), 0, 2}}) {
    as_log([&] { orvik_do_log_nav(c.n); });
    run(1);
    EXPECT_EQ(state().log_current, c.current) << "n " << c.n;
    EXPECT_EQ(state().log_event, c.entry) << "n " << c.n;
  }
}

TEST_F(BacklogView, NavigationWaitsForTheFadeIn) {
  step({"one"});
  step({"two"});
  orvik_do_log_display(1);
  run(2);
  as_log([] { orvik_do_log_nav(-1); });
  run(1);
  EXPECT_EQ(state().log_current, 0);
}

TEST_F(BacklogView, AnEmptyBacklogHasNoItems) {
  show();
  run(1);
  EXPECT_EQ(state().log_count, -1);
  as_log([] { orvik_do_log_nav(-1); });
  run(1);
  EXPECT_EQ(state().log_current, 0);
  EXPECT_EQ(state().log_event, -1);
}

TEST_F(BacklogView, TheFadeOutResetsTheViewAndFreesImages) {
  for (int i = 0; i < 4; ++i) step({"line " + std::to_string(i)});
  show();
  run(2);
  as_log([] { orvik_do_log_nav(-2); });
  run(2);
  platform::Handle newest = records(3);
  EXPECT_GT(cell(newest, col::height, 0), 0);
  EXPECT_GE(cell(newest, col::surf, 0), 0);
  hide_fully();
  EXPECT_EQ(state().log_current, 0);
  EXPECT_EQ(state().log_event, -1);
  EXPECT_EQ(state().log_y, 0);
  EXPECT_EQ(cell(newest, col::surf, 0), -1);
  EXPECT_EQ(cell(newest, col::text::line_widths, 0), -1);
  EXPECT_GT(cell(newest, col::height, 0), 0);  // heights stay for the layout
}

// Enough steps to overflow the screen; selecting the oldest scrolls it into view.
TEST_F(BacklogView, TheSelectionScrollsIntoView) {
  for (int i = 0; i < 30; ++i) step({"Ada|line " + std::to_string(i)});
  show();
  run(3);
  as_log([] { orvik_do_log_nav(-100); });
  for (int i = 0; i < 200; ++i) run(1);
  EXPECT_EQ(state().log_current, 29);
  EXPECT_EQ(state().log_event, 0);
  EXPECT_LT(state().log_y, -720);
  EXPECT_NEAR(state().log_ycurrent, state().log_y, 1);
  // The oldest record lies on screen: its image exists.
  EXPECT_GE(cell(records(0), col::surf, 0), 0);
  as_log([] { orvik_do_log_nav(100); });
  for (int i = 0; i < 200; ++i) run(1);
  EXPECT_EQ(state().log_y, 0);
}

TEST_F(BacklogView, ADragScrollsAndKeysTakeOverFromTheTopRecord) {
  for (int i = 0; i < 30; ++i) step({"Ada|line " + std::to_string(i)});
  obj().on_step = [] { orvik_do_log_nav_touch(); };
  show();
  run(3);
  point(400, 300);
  run(1);
  harness().press_mouse();
  run(1);
  EXPECT_EQ(state().log_touch_active, 0);  // a press that does not move starts nothing
  for (int y = 320; y <= 500; y += 20) {
    point(400, y);
    run(1);
  }
  EXPECT_EQ(state().log_touch_active, 1);
  EXPECT_LT(state().log_y, 0);  // dragged down: older content comes into view
  harness().release_mouse();
  run(30);
  double top_item = state().log_current;
  EXPECT_GT(top_item, 0);
  as_log([] { orvik_do_log_nav(0); });
  EXPECT_EQ(state().log_touch_active, 0);
  EXPECT_EQ(state().log_current, top_item);
}

class BacklogReplay : public Backlog {
 protected:
  void SetUp() override {
    Backlog::SetUp();
    a = clip("__backlog_voice_short", 0.2);
    b = clip("__backlog_voice_long", 0.3);
  }
  double start_of(int s) { return audio::sound_get_start(s); }
  // The replay's own playback of the clip at the head, -1 none.
  int playback() { return static_cast<int>(cell(ds_log_queue, col::replay::replay_instance, 0)); }
  int a = -1, b = -1;
};

TEST_F(BacklogReplay, ClipsPlayInOrderAtTheVoiceVolume) {
  step({"Ada|hello"}, {a, b});
  ov_vol_voice = 0.25;
  show();
  run(1);
  EXPECT_EQ(orvik_is_log_playing(), 0);
  as_log([] { orvik_do_log_play(); });
  EXPECT_EQ(orvik_is_log_playing(), 1);
  run(1);
  EXPECT_TRUE(audio::sound_is_playing(a));
  EXPECT_FALSE(audio::sound_is_playing(b));
  EXPECT_DOUBLE_EQ(audio::get_gain(playback()), 0.25);
  // 0.15 s of frames for the first clip, then the second starts.
  run(10);
  EXPECT_FALSE(audio::sound_is_playing(a));
  EXPECT_EQ(start_of(a), 0);
  run(1);
  EXPECT_TRUE(audio::sound_is_playing(b));
  for (int i = 0; i < 40 && orvik_is_log_playing() == 1; ++i) run(1);
  EXPECT_EQ(orvik_is_log_playing(), 0);
  EXPECT_FALSE(audio::sound_is_playing(b));
  EXPECT_EQ(start_of(b), 0);
}

TEST_F(BacklogReplay, ClosingStopsTheReplayAtTheNextFrame) {
  step({"Ada|hello"}, {b});
  show();
  run(1);
  as_log([] { orvik_do_log_play(); });
  run(2);
  orvik_do_log_display(0);
  EXPECT_EQ(orvik_is_log_playing(), 1);
  run(1);
  EXPECT_EQ(orvik_is_log_playing(), 0);
  EXPECT_FALSE(audio::sound_is_playing(b));
  EXPECT_EQ(start_of(b), 0);
}

TEST_F(BacklogReplay, ANewRequestStopsThePlayingClipAtOnce) {
  step({"Ada|first"}, {b});
  step({"Bo|second"}, {a});
  show();
  as_log([] { orvik_do_log_nav(-1); });
  run(1);
  ASSERT_EQ(state().log_event, 0);
  as_log([] { orvik_do_log_play(); });
  run(2);
  ASSERT_TRUE(audio::sound_is_playing(b));
  as_log([] { orvik_do_log_nav(1); });
  run(1);
  ASSERT_EQ(state().log_event, 1);
  as_log([] { orvik_do_log_play(); });
  EXPECT_FALSE(audio::sound_is_playing(b));
  EXPECT_EQ(start_of(b), 0);
  run(1);
  EXPECT_TRUE(audio::sound_is_playing(a));
}

// The voice volume goes on the replay's playback: the clip itself keeps its gain, so the
// story plays it afterwards at the voice volume once, not squared.
TEST_F(BacklogReplay, TheVoiceVolumeIsThePlaybacksNotTheClips) {
  step({"Ada|hello"}, {a});
  ov_vol_voice = 0.5;
  show();
  as_log([] { orvik_do_log_play(); });
  run(1);
  ASSERT_TRUE(audio::is_playing(playback()));
  EXPECT_DOUBLE_EQ(audio::get_gain(playback()), 0.5);
  EXPECT_DOUBLE_EQ(audio::sound_get_gain(a), 1);
  for (int i = 0; i < 40 && orvik_is_log_playing() == 1; ++i) run(1);
  EXPECT_DOUBLE_EQ(audio::sound_get_gain(a), 1);
}

// The story's voice, held paused by the open view, is the same clip as the entry replayed:
// the replay plays its own playback and stops only that, however it ends.
TEST_F(BacklogReplay, AHeldStoryVoiceOfTheSameClipIsLeftAlone) {
  enum class End { clip_over, view_closed, new_request, backlog_cleared };
  for (End end : {End::clip_over, End::view_closed, End::new_request, End::backlog_cleared}) {
    SCOPED_TRACE(static_cast<int>(end));
    step({"Ada|hello"}, {b});
    int held = audio::play(b, 1, false);
    audio::pause(held);
    show();
    as_log([] { orvik_do_log_play(); });
    run(1);
    int own = playback();
    EXPECT_NE(own, held);
    EXPECT_TRUE(audio::is_playing(own));
    EXPECT_FALSE(audio::is_paused(own));
    switch (end) {
      case End::clip_over:
        for (int i = 0; i < 40 && orvik_is_log_playing() == 1; ++i) run(1);
        break;
      case End::view_closed:
        orvik_do_log_display(0);
        run(1);
        break;
      case End::new_request:
        as_log([] { orvik_do_log_play(); });
        break;
      case End::backlog_cleared:
        orvik_log_clear(0);
        break;
    }
    EXPECT_FALSE(audio::is_playing(own));
    EXPECT_TRUE(audio::is_playing(held));
    EXPECT_TRUE(audio::is_paused(held));
    audio::stop(held);
    orvik_log_clear(0);
    ov_pause = 0;
    run(1);
    hide_fully();
  }
}

TEST_F(BacklogReplay, NothingToReplay) {
  step({"Ada|no voice"});
  as_log([] { orvik_do_log_play(); });  // hidden
  EXPECT_EQ(orvik_is_log_playing(), 0);
  show();
  run(1);
  as_log([] { orvik_do_log_play(); });  // an entry without clips
  EXPECT_EQ(orvik_is_log_playing(), 0);
  orvik_log_clear(0);
  EXPECT_EQ(orvik_is_log_playing(), 0);
}

// Leaving a room with the view shown (the story left for the menu) does not carry the view
// over: the next room's backlog object starts hidden, and the story is not held paused.
TEST_F(BacklogView, ANewBacklogObjectStartsHidden) {
  step({"one"});
  show();
  ASSERT_EQ(ov_pause, 1);
  platform::room_restart();
  run(1);
  EXPECT_EQ(ov_log_visible, 0);
  EXPECT_EQ(ov_log_alpha, 0);
  EXPECT_EQ(ov_pause, 0);
  // It opens again as any hidden view does.
  show();
  EXPECT_EQ(ov_log_visible, 1);
}

TEST_F(BacklogView, AClearedBacklogIsMadeAgainEmptyAtTheNextDraw) {
  step({"one"});
  show();
  as_log([&] {
    orvik_log_button_create("close", "Close", -1, -1, -1, 10, 10, 0, font, 16777215);
    orvik_do_log_button_select("close");
  });
  orvik_log_clear(0);
  EXPECT_EQ(ov_log_visible, 0);
  EXPECT_EQ(ov_pause, 0);
  EXPECT_EQ(ds_log, -1);
  run(1);
  ASSERT_TRUE(platform::grid_exists(ds_log));
  EXPECT_EQ(orvik_log_count(), 0);
  EXPECT_EQ(platform::grid_height(ds_log_button), 0);
  EXPECT_TRUE(platform::grid_exists(ds_log_queue));
  EXPECT_EQ(ov_log_max, 50);
  as_log([] { EXPECT_EQ(orvik_get_log_button(), Value(-1)); });
}

}  // namespace
