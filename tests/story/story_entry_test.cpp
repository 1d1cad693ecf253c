// Every way into the story ends at a line the reader can move on from, whatever the frames
// last: the menu's Continue and Start by a click whose press and release fall in one frame
// (what a synthetic click and a quick tap send) or by keys, and a chapter's hand-over.
// Frames of 1/20 s, or of varying length, let the stage's entrance end before the story
// object's first alarms, so chapter one's opening clip already holds the pause when a
// Continue loads the save.
#include <functional>
#include <string>
#include <vector>

#include "game/menu.hpp"
#include "story/chapters.hpp"
#include "story_support.hpp"

namespace {

namespace vk = platform::vk;

// Frame lengths as game speeds, one per frame in turn: a fixed step makes each frame last
// exactly 1 / speed.
struct Pace {
  const char* name;
  std::vector<int> speeds;
};
const Pace paces[] = {
    {"1/60 s", {60}},
    {"1/20 s", {20}},
    {"varying", {60, 17, 40, 9, 25, 60, 12, 33}},
};

class StoryEntry : public story_test::StoryRoom {
 public:
  void SetUp() override {
    StoryRoom::SetUp();
    story::register_chapters();
  }
  void TearDown() override {
    platform::game_set_speed(60);
    StoryRoom::TearDown();
  }

  // Runs frames at the pace.
  void step(int frames) {
    for (int i = 0; i < frames; ++i) {
      const std::vector<int>& s = pace_->speeds;
      platform::game_set_speed(s[static_cast<std::size_t>(frame_++) % s.size()]);
      run(1);
    }
  }
  // A press and its release delivered together, taken in by one frame.
  void click_gui(double x, double y) {
    h().move_mouse_gui(x, y);
    h().press_mouse();
    h().release_mouse();
    step(1);
  }
  void key(int k) {
    h().press_key(k);
    h().release_key(k);
    step(1);
  }
  // A click on a menu zone (the middle of Start's or Continue's row), released with the press
  // or a number of frames later.
  void click_menu_room(double room_y, int held_frames = 0) {
    h().move_mouse_room(960, room_y);
    h().press_mouse();
    step(held_frames);
    h().release_mouse();
    step(1);
  }

  // The story shows a line of text typed in its event `from` or later.
  bool line_shown(int from) {
    if (!meta() || room() != game::room_story || state().event_current < from) return false;
    platform::Value text = cell(state().ds_text, "txt", orvik::col::text::text_raw);
    return text.is_text() && !text.text().empty() && text.text() != " ";
  }
  // From the room's entry: a line of event `from` or later shows, and the reader's clicks
  // take the story past that line's event.
  void expect_reading_goes_on(int from) {
    int frames = 0;
    while (!line_shown(from) && frames < 3000) {
      step(1);
      ++frames;
      if (frames % 40 == 0) click_gui(400, 700);  // a reader clicking through the opening
    }
    ASSERT_TRUE(line_shown(from)) << "no line after " << frames << " frames; at event "
                                  << (meta() ? state().event_current : -1) << ", paused " << orvik::ov_pause;
    const int shown = state().event_current;
    for (int i = 0; i < 400 && meta() && state().event_current == shown; ++i) {
      click_gui(400, 700);
      step(14);
    }
    ASSERT_NE(meta(), nullptr);
    EXPECT_GT(state().event_current, shown)
        << "the line of event " << shown << " does not advance; paused " << orvik::ov_pause;
  }

  // A save of chapter one at `event`, written as the story writes it, and the settings file.
  void save_chapter_one_at(int event) {
    ASSERT_TRUE(start(game::room_story));
    ASSERT_TRUE(read_to(event));
    orvik::SelfScope scope(meta());
    ASSERT_EQ(orvik::orvik_file_save("save"), 1);
    ASSERT_TRUE(game::scr_ini_save());
    h().reset();
    game::register_menu_rooms();
    game::register_story_room();
  }
  void open_menu() {
    ASSERT_TRUE(start(game::room_menu));
    step(3);
  }

  const Pace* pace_ = &paces[0];
  long frame_ = 0;
};

TEST_F(StoryEntry, EveryWayInReachesALineThatAdvances) {
  // The line "He told himself to get up" of the reported save: chapter one's event 10.
  constexpr int saved = 2 + 10;
  constexpr double start_zone_y = 560, continue_zone_y = 700;
  struct Way {
    const char* name;
    std::function<void(StoryEntry&)> enter;
    int first_line;
  };
  const Way ways[] = {
      {"Continue clicked", [](StoryEntry& t) { t.click_menu_room(continue_zone_y); }, saved},
      {"Continue held down a while",
       [](StoryEntry& t) { t.click_menu_room(continue_zone_y, 9); },  // released in the story room
       saved},
      {"Continue by Down and Enter",
       [](StoryEntry& t) {
         t.key(vk::down);
         t.key(vk::enter);
       },
       saved},
      {"Start clicked", [](StoryEntry& t) { t.click_menu_room(start_zone_y); }, 2},
      {"Start by Space", [](StoryEntry& t) { t.key(vk::space); }, 2},
      {"chapter two handed over",
       [](StoryEntry& t) {
         t.key(vk::space);
         t.step(5);
         game::chapter_handover(2);
         t.step(1);
       },
       2},
  };
  for (const Pace& pace : paces) {
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(way.name) + " at " + pace.name);
      save_chapter_one_at(saved);
      pace_ = &pace;
      frame_ = 0;
      open_menu();
      way.enter(*this);
      expect_reading_goes_on(way.first_line);
      h().reset();
      game::register_menu_rooms();
      game::register_story_room();
      game::settings_defaults();
      game::LoadGameNow = 0;
      game::thisisnewgame = 0;
      orvik::ov_pause = 0;
      platform::game_set_speed(60);
      pace_ = &paces[0];
    }
  }
}

}  // namespace
