// A chapter's end: it takes effect whatever fast-forward reaches it, and the sounds it
// leaves playing go on into the next chapter, hold with the game and stop with the story.
#include "engine/core/jumps.hpp"
#include "platform/achievements.hpp"
#include "platform/audio/audio.hpp"
#include "story/chapter_form.hpp"
#include "story_support.hpp"

namespace {

using namespace orvik;
namespace au = platform::audio;

constexpr int rain_sound = 26;

// Chapter "one": a line, the rain, a line, its end. Chapter "two": three lines.
void short_chapter() {
  story::Chapter c("test_one");
  if (c.block()) c.say("", "First.");
  if (c.block()) c.play({"starting_rain", rain_sound, 0.3, 0, true});
  if (c.block()) c.say("", "Second.");
  c.chapter_end("ACH_TEST_1", 2);
}
void next_chapter() {
  story::Chapter c("test_two");
  for (int i = 0; i < 3; ++i) {
    if (c.block()) c.say("", "Next.");
  }
}

class ChapterEnd : public story_test::StoryRoom {
 protected:
  void SetUp() override {
    StoryRoom::SetUp();
    game::chapter_register(1, short_chapter, 4);
    game::chapter_register(2, next_chapter, 3);
    game::chapter_register(3, nullptr, 0);
    game::debugChapter = 1;
  }
  bool raining() { return au::sound_is_playing(rain_sound); }
  // Continues until the chapter's end has started the room again.
  void read_to_restart() {
    const int first = meta_id();
    for (int i = 0; i < 2000 && meta_id() == first; ++i) {
      SelfScope scope(meta());
      orvik_do_continue();
      run(1);
    }
  }
  int rain_instance() {
    return static_cast<int>(cell(state().ds_audio, "starting_rain", col::audio::sound_inst).number());
  }
};

TEST_F(ChapterEnd, EveryFastForwardStopsAtTheEndAndTheEndTakesEffect) {
  struct Case {
    const char* how;
    int target;  // story index; -1 skip to the first unread event
  };
  // Chapter one is 2-5, its end 5; chapter two's events follow in the same room, 6-8.
  const Case cases[] = {{"jump past the end", 7}, {"jump to the end", 5}, {"skip to unread", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    game::debugChapter = 1;
    ASSERT_TRUE(start(game::room_story));
    ASSERT_TRUE(read_to(2));
    const int first = meta_id();
    {
      SelfScope scope(meta());
      if (c.target < 0) {
        // Everything read but chapter two's last event: only the end can stop the skip.
        for (int i = 0; i <= 7; ++i) {
          platform::map_replace(ds_read, platform::Value(sys_read_key("obj_meta", i)), platform::Value(1));
        }
        orvik_goto_unread();
      } else {
        orvik_goto(platform::Value(c.target));
      }
    }
    for (int i = 0; i < 30 && meta_id() == first; ++i) run(1);
    EXPECT_NE(meta_id(), first) << "the room did not restart; at " << current() << " skip "
                                << state().event_skip;
    EXPECT_EQ(game::debugChapter, 2);
    EXPECT_TRUE(platform::achievement_unlocked("ACH_TEST_1"));
    run(2);
    EXPECT_LE(current(), 2);
    h().reset();
    game::register_story_room();
  }
}

TEST_F(ChapterEnd, ReadMarksAreKeptPerChapter) {
  ASSERT_TRUE(start(game::room_story));
  read_to_restart();
  ASSERT_EQ(game::debugChapter, 2);
  run(2);
  // Chapter one was read to its end (2-5); chapter two, at the same indices, is not read:
  // its events are 6-8 in a story opened at chapter one.
  ASSERT_TRUE(run_to(2));
  run(1);
  SelfScope scope(meta());
  for (int i = 2; i <= 5; ++i)
    EXPECT_TRUE(platform::map_has(ds_read, platform::Value(sys_read_key("obj_meta", i))));
  EXPECT_EQ(orvik_event_get_read(2), 1) << "the event the room stands at is read";
  EXPECT_EQ(orvik_event_get_read(3), 0);
  EXPECT_EQ(orvik_event_get_read(4), 0);
  EXPECT_TRUE(platform::map_has(ds_read, platform::Value("obj_meta_6")));
  EXPECT_FALSE(platform::map_has(ds_read, platform::Value("obj_meta_7")));
  // Skip to unread in this room stops at chapter two's first unread event, not beyond.
  orvik_goto_unread();
  run(2);
  EXPECT_EQ(current(), 3);
}

TEST_F(ChapterEnd, TheRainGoesOnHoldsWithThePauseAndStopsWithTheStory) {
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(read_to(4));
  ASSERT_TRUE(raining());
  const int rain = rain_instance();
  read_to_restart();
  ASSERT_EQ(game::debugChapter, 2);
  run(3);
  EXPECT_TRUE(raining()) << "the rain carries over into the next chapter";
  ov_pause = 1;
  run(2);
  EXPECT_TRUE(au::is_paused(rain));
  ov_pause = 0;
  run(2);
  EXPECT_TRUE(au::is_playing(rain));
  EXPECT_FALSE(au::is_paused(rain));
  // Leaving the story room for the menu ends it.
  game::goto_room(game::room_menu);
  run(3);
  EXPECT_FALSE(raining());
}

}  // namespace
