// The whole story played headless from the menu's Start to the menu again: three chapters,
// the continue given whenever the story waits for one.
#include <string>
#include <vector>

#include "engine/core/globals.hpp"
#include "platform/achievements.hpp"
#include "story/chapters.hpp"
#include "story_support.hpp"

namespace {

using namespace orvik;

class WholeStory : public story_test::StoryRoom {
 protected:
  void SetUp() override {
    StoryRoom::SetUp();
    story::register_chapters();
  }
  // The story waits for the player: held at a wait mark, or its text typed to the end.
  bool waiting() {
    ScriptState& s = state();
    if (s.text_pause == 1) return true;
    const platform::Handle t = s.ds_text;
    const int row = platform::grid_find_in_column(t, col::name, platform::Value("txt"));
    return row >= 0 && platform::grid_get(t, col::text::char_index, row).number() >=
                           platform::grid_get(t, col::text::char_count, row).number();
  }
};

TEST_F(WholeStory, NewGameReadsThroughAllThreeChaptersBackToTheMenu) {
  ASSERT_TRUE(start(game::room_menu));
  run(2);
  const int grids = platform::grid_count(), lists = platform::list_count();
  tap_key(platform::vk::space);  // Start
  run(2);

  // The events in all of each story room as it was entered.
  std::vector<int> rooms_events;
  int room_meta = -1;  // the story object of the room being read
  for (int frame = 0; frame < 1500000 && room() != game::room_menu; ++frame) {
    game::ObjMeta* m = meta();
    if (m && m->id() != room_meta) {
      room_meta = m->id();
      run(1);
      rooms_events.push_back(state().event_count);
      continue;
    }
    if (m && waiting()) {
      tap_key(platform::vk::space);
    } else {
      run(1);
    }
  }
  ASSERT_EQ(room(), game::room_menu);
  // The menu comes up in the language read in, from its first frame on: nothing on the way
  // changes the choice.
  EXPECT_EQ(game::LangSelected, game::lang_english);
  ASSERT_NE(h().find<game::OMenu>(), nullptr);
  EXPECT_EQ(h().find<game::OMenu>()->menu[0], "Start");
  EXPECT_NE(read_file(game::settings_file).find("language=Language: English"), std::string::npos);
  // Started at chapter one the room holds all 627 events; the later chapters open rooms of
  // their own. Read marks number the events as in the first room, and every one of the 627
  // was read: none was passed over by a fast-forward.
  EXPECT_EQ(rooms_events, (std::vector<int>{627, 428, 253}));
  EXPECT_EQ(platform::map_size(ds_read), 627);
  for (int e = 0; e < 627; ++e) {
    EXPECT_TRUE(platform::map_has(ds_read, platform::Value("obj_meta_" + std::to_string(e)))) << e;
  }

  EXPECT_EQ(game::gameComplete, "yes");
  const std::string ini = read_file(game::settings_file);
  EXPECT_NE(ini.find("gamecomplete=yes"), std::string::npos) << ini;
  EXPECT_NE(ini.find("lastchapter=3"), std::string::npos) << ini;
  for (const char* a : {"ACH_CHP_1", "ACH_CHP_2", "ACH_CHP_3"})
    EXPECT_TRUE(platform::achievement_unlocked(a)) << a;
  run(2);
  ASSERT_NE(h().find<game::OSketches>(), nullptr);
  EXPECT_TRUE(h().find<game::OSketches>()->visible);
  EXPECT_EQ(h().count<game::ObjMeta>(), 0);
  EXPECT_EQ(platform::grid_count(), grids);
  EXPECT_EQ(platform::list_count(), lists);
}

}  // namespace
