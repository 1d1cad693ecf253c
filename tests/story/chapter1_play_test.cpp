// Chapter one read from New game to its end, headless, holding the read-on key.
#include <map>
#include <string>

#include "chapter1_expected.hpp"
#include "engine/core/jumps.hpp"
#include "engine/core/save_file.hpp"
#include "engine/text/typeset.hpp"
#include "platform/achievements.hpp"
#include "platform/audio/audio.hpp"
#include "story/chapter_form.hpp"
#include "story/chapters.hpp"
#include "story_support.hpp"

namespace {

using namespace orvik;

const char* const cast[] = {"Davrin Harrov", "Chief Clerk", "Father", "Mother", "Lisbel Harrov"};

// The stage as an event left it.
struct Shot {
  bool operator==(const Shot&) const = default;
  int bg = -1, textbox = -1;
  bool rain = false, alarm_clock = false;
  int vox_sets = 0;
  double veil = -1;
  std::string speaker, text;
  std::map<std::string, double> x, face, body;
};

class ChapterOne : public story_test::StoryRoom {
 protected:
  void SetUp() override {
    StoryRoom::SetUp();
    story::register_chapters();
  }

  Shot shot() {
    ScriptState& s = state();
    Shot t;
    t.bg = static_cast<int>(cell(s.ds_scene, "bg", col::sprite).number());
    t.textbox = static_cast<int>(cell(s.ds_textbox, "tb", col::sprite).number());
    t.rain = platform::grid_find_in_column(s.ds_audio, col::name, platform::Value("starting_rain")) >= 0;
    t.alarm_clock =
        platform::grid_find_in_column(s.ds_audio, col::name, platform::Value("sfx_alarm_clock")) >= 0;
    t.veil = veil();
    t.vox_sets = platform::grid_height(s.ds_vox);
    t.speaker = cell(s.ds_text, "txt", col::text::speaker).text();
    t.text = cell(s.ds_text, "txt", col::text::text_raw).text();
    for (const char* c : cast) {
      t.x[c] = cell(s.ds_character, c, col::x).number();
      t.face[c] = cell(s.ds_character, c, col::character::face_idle).number();
      t.body[c] = cell(s.ds_character, c, col::sprite).number();
    }
    return t;
  }

  // Runs until the story stands at the story index and a few Steps more.
  bool settle_at(int index) {
    if (!run_to(index, 600)) return false;
    run(5);
    return current() == index;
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
    const int first = meta_id();
    for (int i = 0; i < 200000 && meta_id() == first; ++i) {
      // The stage after a Step belongs to the event that Step ran.
      const int e = state().event_current;
      run(1);
      if (meta_id() != first || !meta()) {
        // The end left the room in its own Step; the stage it left was the one before.
        if (e >= 2 && !shots.empty()) shots[e] = shots.rbegin()->second;
        break;
      }
      if (e >= 2 && e <= 200 && state().event_skip < 0) shots[e] = shot();
    }
    h().release_key('5');
    run(2);
    return shots;
  }
};

namespace ch = story_test::chapter1;

TEST_F(ChapterOne, NewGameReadsToTheEndAndRestartsTheRoomAtChapterTwo) {
  std::map<int, Shot> shots = read_chapter_one();
  EXPECT_EQ(shots.size(), 199u);
  {
    SelfScope scope(meta());
    EXPECT_EQ(orvik_event_get_read(2), 0) << "chapter one's marks are not chapter two's";
  }
  EXPECT_EQ(game::debugChapter, 2);
  EXPECT_TRUE(platform::achievement_unlocked("ACH_CHP_1"));
  EXPECT_EQ(room(), game::room_story);
  ASSERT_NE(meta(), nullptr);
  EXPECT_LE(current(), 2);
  EXPECT_EQ(veil(), 1);
}

// The stage event by event, as the course of the chapter puts it.
TEST_F(ChapterOne, StagingFollowsTheCourse) {
  std::map<int, Shot> by_index = read_chapter_one();
  ASSERT_EQ(by_index.size(), static_cast<std::size_t>(ch::events));
  std::map<int, Shot> at;  // by chapter event
  for (auto& [i, shot] : by_index) at[i - 2] = shot;

  {
    SCOPED_TRACE("veil and textbox");
    int textbox = 97;
    std::size_t call = 0;
    for (int e = 2; e < ch::events; ++e) {
      if (call < ch::layout_calls.size() && e == ch::layout_calls[call].first + 2) {
        textbox = ch::layout_calls[call].textbox;
        ++call;
      }
      EXPECT_EQ(at[e].veil, ch::veil_on(e) ? 1 : 0) << "event " << e;
      EXPECT_EQ(at[e].textbox, textbox) << "event " << e;
    }
  }
  {
    SCOPED_TRACE("backgrounds");
    std::vector<std::pair<int, int>> changes;
    int last = 56;
    for (const auto& [e, shot] : at) {
      if (shot.bg != last || e == 179) changes.push_back({e, shot.bg});
      last = shot.bg;
    }
    EXPECT_EQ(changes, ch::backgrounds);
  }
  {
    SCOPED_TRACE("texts");
    const std::map<int, std::string> speakers = ch::speakers();
    const story::ProseTable& prose = story::prose("chapter1");
    for (const auto& [e, who] : speakers) {
      EXPECT_EQ(at[e].speaker, who) << "event " << e;
      auto line = prose.find(e);
      if (line != prose.end()) {
        EXPECT_EQ(at[e].text, text_raw_from_source(line->second.text)) << "event " << e;
      }
    }
    for (int e : ch::picture_beats) EXPECT_EQ(at[e].text, " ") << "event " << e;
    EXPECT_EQ(at[84].speaker, "Father");
    EXPECT_EQ(at[84].text, "[event=ev_other, sfx_3_9_knock]");
    // Named speakers only in the bottom layouts.
    for (const auto& [e, who] : speakers) {
      if (!who.empty()) {
        EXPECT_TRUE(at[e].textbox == 96 || at[e].textbox == 1073) << "event " << e;
      }
    }
  }
  {
    SCOPED_TRACE("faces");
    for (const ch::FaceAt& f : ch::faces) {
      EXPECT_EQ(at[f.event].body[f.who], f.body) << f.who << " at " << f.event;
      EXPECT_EQ(at[f.event].face[f.who], f.face) << f.who << " at " << f.event;
    }
  }
  {
    SCOPED_TRACE("stage");
    for (const ch::OnStage& role : ch::on_stage) {
      for (int e = 2; e < ch::events; ++e) {
        bool on = false;
        for (auto [a, b] : role.ranges) on = on || (e >= a && e < b);
        const double x = at[e].x[role.who];
        const bool inside = x > -600 && x < 1920;
        EXPECT_EQ(inside, on) << role.who << " at " << e << " x " << x;
      }
    }
    EXPECT_EQ(at[21].x["Davrin Harrov"], -280);
    EXPECT_EQ(at[154].x["Davrin Harrov"], -280);
  }
  {
    SCOPED_TRACE("audio rows and vox sets");
    for (int e = 2; e < ch::events; ++e) {
      EXPECT_EQ(at[e].vox_sets, 10) << "event " << e;
      EXPECT_TRUE(at[e].rain) << "event " << e;
      EXPECT_EQ(at[e].alarm_clock, e >= 13 && e < 17) << "event " << e;
    }
  }
}

// A save taken in each layout and loaded in a fresh story room shows the same stage.
TEST_F(ChapterOne, ASaveInEachLayoutLoadsToTheSameStage) {
  const int events[] = {4, 30, 62, 101, 113, 162};  // novel, protagonist, bottom, ...
  for (int e : events) {
    SCOPED_TRACE(::testing::Message() << "event " << e);
    game::debugChapter = 1;
    ASSERT_TRUE(start(game::room_story));
    run(1);
    {
      SelfScope scope(meta());
      orvik_goto(platform::Value(e + 2));
    }
    ASSERT_TRUE(settle_at(e + 2));
    run(120);  // the moves of a staging beat before it have ended
    const Shot saved = shot();
    {
      SelfScope scope(meta());
      ASSERT_EQ(orvik_file_save("save"), 1);
    }
    h().reset();
    game::register_story_room();
    game::LoadGameNow = 1;
    game::thisisnewgame = 0;
    ASSERT_TRUE(start(game::room_story));
    run(40);  // the load at Step 30 starts the room again and jumps
    ASSERT_TRUE(settle_at(e + 2));
    run(120);
    const Shot loaded = shot();
    EXPECT_EQ(loaded.bg, saved.bg);
    EXPECT_EQ(loaded.textbox, saved.textbox);
    EXPECT_EQ(loaded.veil, saved.veil);
    EXPECT_EQ(loaded.veil, ch::veil_on(e) ? 1 : 0);
    EXPECT_EQ(loaded.rain, saved.rain);
    EXPECT_EQ(loaded.vox_sets, 10);
    EXPECT_EQ(loaded.x, saved.x);
    EXPECT_EQ(loaded.face, saved.face);
    EXPECT_EQ(loaded.body, saved.body);
    EXPECT_EQ(loaded.speaker, saved.speaker);
    h().reset();
    game::register_story_room();
    game::LoadGameNow = 0;
  }
}

// The asset lists are checked whole elsewhere; here, that each row the chapter names after
// its sound plays the sound of that name.
TEST_F(ChapterOne, ItsSoundRowsAreNamedAfterTheirSounds) {
  ASSERT_TRUE(start(game::room_story));
  for (std::pair<const char*, int> row : {std::pair{"starting_rain", 26},
                                          {"sfx_alarm_clock", 39},
                                          {"sfx_slow_knock", 0},
                                          {"sfx_00_27_carsaf", 43},
                                          {"sfx_01_yatak_gicirtisi", 6},
                                          {"sfx_ayakpatpat", 40}}) {
    EXPECT_EQ(platform::audio::sound_get_name(row.second), row.first);
  }
}

// With chapter two registered, New game reads on through it to chapter three's room.
TEST_F(ChapterOne, NewGameReadsThroughChapterTwo) {
  if (!game::chapter_script(2)) GTEST_SKIP() << "chapter two is not registered";
  read_chapter_one();
  ASSERT_EQ(game::debugChapter, 2);
  h().press_key('5');
  const int second = meta_id();
  for (int i = 0; i < 200000 && meta_id() == second; ++i) run(1);
  h().release_key('5');
  run(2);
  EXPECT_EQ(game::debugChapter, 3);
  EXPECT_TRUE(platform::achievement_unlocked("ACH_CHP_1"));
  EXPECT_TRUE(platform::achievement_unlocked("ACH_CHP_2"));
  EXPECT_EQ(room(), game::room_story);
  ASSERT_NE(meta(), nullptr);
  EXPECT_LE(current(), 2);
}

}  // namespace
