// Chapter three read from its title card to the main menu, and the shape of its prose.
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/lookups.hpp"
#include "platform/achievements.hpp"
#include "story/chapter_form.hpp"
#include "story/prose.hpp"
#include "story_support.hpp"

namespace {

using namespace orvik;
using platform::Value;

// In a story room started at chapter three its events are 2 to 252.
constexpr int first = 2, last = 252, events_in_room = 253;

// An event as reading left it, just before the next one began.
struct Seen {
  bool reached = false;
  bool waited = false;  // it needed the player's continue
  std::string speaker, text;
  int bg = -1, textbox = -1;
  double veil = -1;
  bool music = false, prompt = false, hat = false, hat2 = false;
  std::map<std::string, std::pair<double, double>> at;  // characters' positions
};

const char* const roles[] = {"Charwoman",     "Mother",        "Father",     "Tenants",
                             "Lisbel Harrov", "Davrin Harrov", "Mr. Harrov", "Mrs. Harrov"};

class ChapterThree : public story_test::StoryRoom {
 protected:
  void SetUp() override {
    StoryRoom::SetUp();
    game::chapter_register(3, story::scr_book_3, story::chapter_events[3]);
    game::debugChapter = 3;
  }

  int exists(const char* id, int type, const Value& parent = -1) {
    SelfScope scope(meta());
    return orvik_exists(Value(id), type, parent);
  }

  void look(Seen& s) {
    ScriptState& st = state();
    s.reached = true;
    s.speaker = cell(st.ds_text, "txt", col::text::speaker).text();
    s.text = cell(st.ds_text, "txt", col::text::text_raw).text();
    s.bg = static_cast<int>(cell(st.ds_scene, "bg", col::sprite).number());
    s.textbox = static_cast<int>(cell(st.ds_textbox, "tb", col::sprite).number());
    s.veil = veil();
    s.music = exists("kemanuzun", orvik_type_audio) == 1;
    s.prompt = exists("prompt", orvik_type_prompt) == 1;
    s.hat = exists("hat", orvik_type_attach, Value("Father")) == 1;
    s.hat2 = exists("hat2", orvik_type_attach, Value("Mr. Harrov")) == 1;
    for (const char* r : roles) {
      s.at[r] = {cell(st.ds_character, r, col::x).number(), cell(st.ds_character, r, col::y).number()};
    }
  }

  // Reads the chapter as a player would: each event is left alone for `idle` frames, and
  // only an event still standing after that gets Space presses until it ends. Stops when
  // the story object is gone (the story has left its room).
  std::vector<Seen> read_chapter(int idle = 200, int limit = 120000) {
    std::vector<Seen> seen(events_in_room);
    EXPECT_TRUE(start(game::room_story));
    int event = -1, quiet = 0;
    for (int i = 0; i < limit && meta(); ++i) {
      int now = current();
      if (now != event) {
        event = now;
        quiet = 0;
      }
      if (now < 0 || now >= events_in_room) break;
      look(seen[static_cast<size_t>(now)]);
      if (quiet < idle) {
        ++quiet;
        run(1);
        continue;
      }
      seen[static_cast<size_t>(now)].waited = true;
      tap_key(platform::vk::space);
    }
    return seen;
  }
};

TEST_F(ChapterThree, ReadingItRunsFromTheTitleCardToTheMenu) {
  std::vector<Seen> seen = read_chapter();
  ASSERT_EQ(room(), game::room_menu);
  for (int e = first; e < last; ++e) ASSERT_TRUE(seen[static_cast<size_t>(e)].reached) << "event " << e;
  EXPECT_EQ(game::gameComplete, "yes");
  EXPECT_EQ(game::debugChapter, 3);
  EXPECT_TRUE(platform::achievement_unlocked("ACH_CHP_3"));
}

}  // namespace
