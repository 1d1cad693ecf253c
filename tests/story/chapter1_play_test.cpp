// Chapter one read from New game to its end, headless, holding the read-on key.
#include <map>
#include <string>

#include "game/chapters.hpp"
#include "platform/achievements.hpp"
#include "story/chapter_form.hpp"
#include "story_support.hpp"

namespace {

using namespace orvik;

const char* const cast[] = {"Davrin Harrov", "Chief Clerk", "Father", "Mother", "Lisbel Harrov"};

// The stage as an event left it.
struct Shot {
  int bg = -1;
  double veil = -1;
  std::string speaker, text;
  std::map<std::string, double> x, face, body;
};

class ChapterOne : public story_test::StoryRoom {
 protected:
  void SetUp() override {
    StoryRoom::SetUp();
    game::register_story_chapters();
  }

  Shot shot() {
    ScriptState& s = state();
    Shot t;
    t.bg = static_cast<int>(cell(s.ds_scene, "bg", col::sprite).number());
    t.veil = veil();
    t.speaker = cell(s.ds_text, "txt", col::text::speaker).text();
    t.text = cell(s.ds_text, "txt", col::text::text_raw).text();
    for (const char* c : cast) {
      t.x[c] = cell(s.ds_character, c, col::x).number();
      t.face[c] = cell(s.ds_character, c, col::character::face_idle).number();
      t.body[c] = cell(s.ds_character, c, col::sprite).number();
    }
    return t;
  }

  // Reads from the menu's Start to the restart at chapter two; shots by story index.
  std::map<int, Shot> read_chapter_one() {
    std::map<int, Shot> shots;
    EXPECT_TRUE(start(game::room_menu));
    h().press_key(platform::vk::enter);
    run(1);
    h().release_key(platform::vk::enter);
    EXPECT_EQ(room(), game::room_story);
    EXPECT_EQ(game::debugChapter, 1);
    run(1);
    h().press_key('5');
    game::ObjMeta* first = meta();
    for (int i = 0; i < 200000 && meta() == first; ++i) {
      run(1);
      if (meta() != first || !meta()) break;
      int e = state().event_current;
      if (e >= 2 && e <= 200 && state().event_skip < 0) shots[e] = shot();
    }
    h().release_key('5');
    run(2);
    return shots;
  }
};

TEST_F(ChapterOne, NewGameReadsToTheEndAndRestartsTheRoomAtChapterTwo) {
  std::map<int, Shot> shots = read_chapter_one();
  EXPECT_EQ(shots.size(), 199u);
  EXPECT_EQ(game::debugChapter, 2);
  EXPECT_TRUE(platform::achievement_unlocked("ACH_CHP_1"));
  EXPECT_EQ(room(), game::room_story);
  ASSERT_NE(meta(), nullptr);
  EXPECT_LE(current(), 2);
  EXPECT_EQ(veil(), 1);
}

}  // namespace
