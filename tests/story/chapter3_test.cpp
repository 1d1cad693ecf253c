// Chapter three read from its title card to the main menu, and the shape of its prose.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/jumps.hpp"
#include "engine/core/lookups.hpp"
#include "game/menu.hpp"
#include "game/replay_property.hpp"
#include "platform/achievements.hpp"
#include "platform/audio/audio.hpp"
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
  bool reached = false;  // the next event began after it
  bool waited = false;   // it needed the player's continue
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
    // The raw text keeps its line breaks escaped.
    s.text =
        std::regex_replace(cell(st.ds_text, "txt", col::text::text_raw).text(), std::regex(R"(\\n)"), "\n");
    s.bg = static_cast<int>(cell(st.ds_scene, "bg", col::sprite).number());
    s.textbox = static_cast<int>(cell(st.ds_textbox, "tb", col::sprite).number());
    s.veil = veil();
    s.music = exists("kemanuzun", orvik_type_audio) == 1;
    s.prompt = exists("prompt", orvik_type_prompt) == 1;
    s.hat = exists("hat", orvik_type_attach, Value("Father")) == 1;
    s.hat2 = exists("hat2", orvik_type_attach, Value("Mr. Harrov")) == 1;
    for (const char* r : roles) {
      if (exists(r, orvik_type_char) != 1) continue;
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
        // What the last event left, before the new one acts.
        if (event >= 0 && event < events_in_room) look(seen[static_cast<size_t>(event)]);
        event = now;
        quiet = 0;
      }
      if (now < 0 || now >= events_in_room) break;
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

  // Reads on with Space presses until the story stands at the event.
  bool read_until(int event, int limit = 60000) {
    for (int i = 0; i < limit && meta(); i += 2) {
      if (current() == event) return true;
      tap_key(platform::vk::space);
    }
    return meta() && current() == event;
  }
};

// The chapter's own numbers of the prose, in the room's numbering.
std::map<int, story::ProseLine> prose_by_index() {
  std::map<int, story::ProseLine> out;
  for (const auto& [e, line] : story::prose("chapter3")) out[e + first] = line;
  return out;
}

bool in(int e, int from, int to) {
  return e >= from && e <= to;
}
bool bottom_layout(int e) {
  return in(e, 68, 90) || in(e, 94, 133) || in(e, 174, 238);
}
bool novel_layout(int e) {
  return in(e, 4, 64) || in(e, 137, 170) || in(e, 242, 248);
}

std::string lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ChapterThreeProse, SpeakersPacingSpansAndKeysHaveTheChaptersShape) {
  const auto lines = prose_by_index();
  ASSERT_EQ(lines.size(), 216u);
  std::map<std::string, int> speakers;
  std::map<std::string, int> colours, novel_colours;
  std::vector<std::pair<int, std::string>> keys;
  int waits = 0, texts_with_waits = 0, narration_early = 0;
  const std::regex tag(R"(\[[^\]]*\])"), colour(R"(\[color=(#[0-9A-Fa-f]{6})\])"),
      key(R"(\[event=ev_other, ([a-z0-9_]+)\])");
  for (const auto& [e, line] : lines) {
    SCOPED_TRACE(testing::Message() << "event " << e);
    ASSERT_TRUE(in(e, 4, 248));
    ++speakers[line.speaker];
    const std::string& t = line.text;
    ASSERT_FALSE(t.empty());
    if (line.speaker != "") {
      EXPECT_TRUE(bottom_layout(e)) << "a role speaks only in the bottom layouts";
    }
    if (in(e, 4, 64)) narration_early += line.speaker == "" ? 1 : 0;

    // Every paragraph but the last ends in a wait; no wait anywhere else.
    int w = count_of(t, "[pause=-1]");
    EXPECT_EQ(count_of(t, "\n\n"), w);
    EXPECT_EQ(count_of(t, "[pause=-1]\n\n"), w);
    EXPECT_EQ(count_of(t, "\n"), 2 * w);
    if (w > 0) {
      EXPECT_TRUE(in(e, 4, 64));
    }
    waits += w;
    texts_with_waits += w > 0 ? 1 : 0;

    for (std::sregex_iterator m(t.begin(), t.end(), tag), end; m != end; ++m) {
      const std::string tg = m->str();
      EXPECT_TRUE(tg == "[pause=-1]" || tg == "[/color]" || std::regex_match(tg, colour) ||
                  std::regex_match(tg, key))
          << tg;
    }
    int spans = 0;
    for (std::sregex_iterator m(t.begin(), t.end(), colour), end; m != end; ++m, ++spans) {
      EXPECT_EQ(line.speaker, "") << "colour spans stand in narration";
      ++colours[lower((*m)[1].str())];
      if (novel_layout(e)) ++novel_colours[lower((*m)[1].str())];
    }
    EXPECT_EQ(count_of(t, "[/color]"), spans);
    for (std::sregex_iterator m(t.begin(), t.end(), key), end; m != end; ++m) {
      keys.push_back({e, (*m)[1].str()});
      EXPECT_EQ(m->position(), 0) << "a sound key opens its text";
      EXPECT_EQ(line.speaker, "");
    }
  }
  EXPECT_EQ(speakers, (std::map<std::string, int>{{"", 168},
                                                  {"Lisbel Harrov", 15},
                                                  {"Mr. Harrov", 10},
                                                  {"Tenants", 9},
                                                  {"Father", 7},
                                                  {"Charwoman", 4},
                                                  {"Mrs. Harrov", 3}}));
  EXPECT_EQ(narration_early, 55);
  EXPECT_EQ(waits, 41);
  EXPECT_EQ(texts_with_waits, 40);
  EXPECT_EQ(
      colours,
      (std::map<std::string, int>{
          {"#9c9c9c", 4}, {"#ffb6c1", 1}, {"#ff4e4e", 1}, {"#bdb76b", 5}, {"#aaaaaa", 5}, {"#8f8f8f", 2}}));
  int novel = 0;
  for (const auto& [c, n] : novel_colours) novel += n;
  EXPECT_EQ(novel, 17);
  EXPECT_EQ(keys, (std::vector<std::pair<int, std::string>>{
                      {90, "sfx_35"}, {98, "sfx_11_18_yine_thump"}, {151, "sfx_15_26_36_anahtar_donuyor"}}));
}

TEST_F(ChapterThree, TheRoomHoldsTheChapterAfterTheStoryObjectsTwoEvents) {
  ASSERT_TRUE(start(game::room_story));
  run(2);
  EXPECT_EQ(state().event_count, events_in_room);
}

// Started from the menu's chapter-three key (a debug-mode key), read to the end, and back in
// the menu.
TEST_F(ChapterThree, ReadingItStagesItsCourseAndEndsTheGame) {
  ASSERT_TRUE(start(game::room_menu));
  orvik::ov_debug = 1;
  run(2);
  const int grids = platform::grid_count(), lists = platform::list_count();
  h().press_key('U');
  run(2);
  h().release_key('U');
  run(1);
  ASSERT_NE(meta(), nullptr);
  const ScriptTables tables = state();
  std::vector<Seen> seen = read_chapter();
  const auto lines = prose_by_index();
  auto at = [&](int e) -> const Seen& { return seen[static_cast<size_t>(e)]; };

  for (int e = first; e < last; ++e) {
    SCOPED_TRACE(testing::Message() << "event " << e);
    ASSERT_TRUE(at(e).reached);
    // Texts wait for the player, the empty ones of the ending too; nothing else does.
    const bool text = lines.count(e) > 0 || e == 2 || e == 249 || e == 250;
    EXPECT_EQ(at(e).waited, text);
    if (lines.count(e)) {
      EXPECT_EQ(at(e).speaker, lines.at(e).speaker);
      EXPECT_EQ(at(e).text, lines.at(e).text);
    }
    // Layout and veil.
    const bool bottom = in(e, 67, 135) || in(e, 173, 240);
    // The bottom layout with the protagonist has a box of its own, right of his figure.
    const bool beside_protagonist = in(e, 67, 92);
    EXPECT_EQ(at(e).textbox, beside_protagonist ? 1073 : bottom ? 96 : 97);
    EXPECT_EQ(at(e).veil, in(e, 93, 135) || in(e, 173, 240) ? 0 : 1);
    // The music plays through its two stretches and is gone after each stop's fade.
    EXPECT_EQ(at(e).music, in(e, 50, 52) || in(e, 57, 69));
    EXPECT_EQ(at(e).prompt, in(e, 3, 248));
    EXPECT_EQ(at(e).hat, e >= 3);
    EXPECT_EQ(at(e).hat2, e >= 199);
    // Every role keeps its line; the parents' second selves are on stage only after the death.
    for (const auto& [who, pos] : at(e).at) {
      const double x = pos.first, y = pos.second;
      const bool on_stage = x >= -280 && x <= 1400;
      if (!on_stage) continue;
      static const std::map<std::string, double> line = {
          {"Charwoman", -47}, {"Tenants", -371},    {"Father", 220},        {"Mr. Harrov", 220},
          {"Mother", 150},    {"Mrs. Harrov", 150}, {"Lisbel Harrov", 110}, {"Davrin Harrov", 174}};
      EXPECT_EQ(y, line.at(who)) << who;
      if (who == "Mr. Harrov" || who == "Mrs. Harrov") {
        EXPECT_TRUE(in(e, 174, 241)) << who;
      }
      if (who == "Davrin Harrov") {
        EXPECT_TRUE(in(e, 68, 93));
      }
    }
  }
  EXPECT_EQ(at(2).speaker, " ");
  EXPECT_EQ(at(2).text, "[pause=2]");
  for (int e : {249, 250}) {
    EXPECT_EQ(at(e).speaker, "");
    EXPECT_TRUE(at(e).text == "" || at(e).text == " ") << at(e).text;  // laid out as one space
  }
  EXPECT_EQ(at(68).at.at("Davrin Harrov").first, -280);
  EXPECT_EQ(at(94).at.at("Davrin Harrov").first, -1500);
  for (const auto& [who, pos] : at(249).at) EXPECT_FALSE(pos.first >= -280 && pos.first <= 1400) << who;

  std::vector<std::pair<int, int>> changes;
  for (int e = first + 1; e < last; ++e) {
    if (at(e).bg != at(e - 1).bg) changes.push_back({e, at(e).bg});
  }
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{
                         {3, 47},   {6, 49},   {31, 56},   {33, 78},  {37, 47},   {42, 61}, {50, 56},
                         {56, 64},  {59, 61},  {150, 53},  {155, 56}, {164, 78},  {166, 7}, {174, 31},
                         {216, 61}, {242, 56}, {245, 112}, {249, 81}, {250, 128}, {251, 56}}));

  // The end: achievement, completion in the settings file, the menu with its sketches, and
  // nothing of the story object left behind.
  EXPECT_EQ(room(), game::room_menu);
  EXPECT_TRUE(platform::achievement_unlocked("ACH_CHP_3"));
  EXPECT_EQ(game::gameComplete, "yes");
  const std::string ini = read_file(game::settings_file);
  EXPECT_NE(ini.find("gamecomplete=yes"), std::string::npos) << ini;
  EXPECT_NE(ini.find("lastchapter=3"), std::string::npos) << ini;
  EXPECT_EQ(h().count<game::ObjMeta>(), 0);
  run(2);
  ASSERT_NE(h().find<game::OSketches>(), nullptr);
  EXPECT_TRUE(h().find<game::OSketches>()->visible);
  EXPECT_EQ(platform::grid_count(), grids);
  EXPECT_EQ(platform::list_count(), lists);
  for (platform::Handle t : {tables.ds_scene, tables.ds_character, tables.ds_text, tables.ds_audio,
                             tables.ds_vox, tables.ds_prompt, tables.ds_effect}) {
    EXPECT_FALSE(platform::grid_exists(t));
  }
}

// What is heard of the violin: it starts at the beginning of the piece, and when it reaches
// its loop end it goes on, sample for sample, from its loop start.
TEST_F(ChapterThree, TheViolinPlaysFromItsStartAndLoopsBetweenItsPoints) {
  namespace au = platform::audio;
  if (!au::device_open(au::DeviceKind::Loopback)) GTEST_SKIP() << "no loopback device";
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(read_until(50));
  run(1);
  const int row = platform::grid_find_in_column(state().ds_audio, col::name, Value("kemanuzun"));
  ASSERT_GE(row, 0);
  const auto at = [&](int column) { return platform::grid_get(state().ds_audio, column, row).number(); };
  EXPECT_EQ(at(col::audio::loop_start), 16);
  EXPECT_EQ(at(col::audio::loop_end), 234.95);
  const platform::Handle inst = static_cast<platform::Handle>(at(col::audio::sound_inst));
  const int rate = au::sample_rate();
  // Reading on while it plays: both clocks run from the start of the piece, not the loop start.
  run(60);  // each frame renders its own span of samples
  EXPECT_NEAR(au::get_position(inst), 1, 0.05);
  EXPECT_NEAR(at(col::audio::track_pos), 1, 0.05);

  // The tenth of a second before the loop end, then what follows it ...
  au::set_position(inst, 234.85);
  au::loopback_render(rate / 10);
  const std::vector<float> after_end = au::loopback_render(rate / 5);
  EXPECT_NEAR(au::get_position(inst), 16.2, 0.01);
  // ... is the piece from its loop start. A seek ramps over 5 ms, so the first 10 ms differ.
  au::set_position(inst, 16);
  const std::vector<float> from_start = au::loopback_render(rate / 5);
  ASSERT_EQ(after_end.size(), from_start.size());
  double energy = 0, diff = 0;
  for (size_t i = static_cast<size_t>(rate / 50); i < after_end.size(); ++i) {
    energy += after_end[i] * after_end[i];
    diff = std::max(diff, static_cast<double>(std::abs(after_end[i] - from_start[i])));
  }
  EXPECT_GT(energy, 0.1) << "the piece is heard after its loop end";
  EXPECT_LT(diff, 1e-4);

  // Over the engine's frames too: its tracked position turns back with the sound.
  au::set_position(inst, 234.45);
  platform::grid_set(state().ds_audio, col::audio::track_pos, row, 234.45);
  run(60);
  EXPECT_NEAR(au::get_position(inst), 16.5, 0.05);
  EXPECT_NEAR(at(col::audio::track_pos), 16.5, 0.05);
  au::device_open(au::DeviceKind::None);
}

// A save taken in the last bottom stretch and continued from the menu: chapter three again,
// fast-forwarded to the saved event, with the hat on and the veil of that layout.
TEST_F(ChapterThree, ContinuingASaveFromEventTwoHundredReturnsToIt) {
  // With chapter one there too, only the chapter read back from the settings gives 253 events.
  game::chapter_register(1, story::scr_book, story::chapter_events[1]);
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(read_until(200));
  run(30);
  tap_key(platform::vk::escape);  // saves the settings and the story, and pauses
  game::debugChapter = 1;         // the menu reads the chapter back from the settings file
  tap_key(platform::vk::backspace);
  run(2);
  ASSERT_EQ(room(), game::room_menu);
  tap_key(platform::vk::down);
  tap_key(platform::vk::space);
  ASSERT_TRUE(run_to(200, 400));
  run(2);
  EXPECT_EQ(game::debugChapter, 3);
  EXPECT_EQ(state().event_count, events_in_room);
  const ScriptState& st = state();
  EXPECT_EQ(cell(st.ds_textbox, "tb", col::sprite).number(), 96);
  EXPECT_EQ(veil(), 0);
  EXPECT_EQ(cell(st.ds_text, "txt", col::text::speaker).text(), "Mr. Harrov");
  EXPECT_EQ(exists("hat2", orvik_type_attach, Value("Mr. Harrov")), 1);
  EXPECT_EQ(cell(st.ds_character, "Mr. Harrov", col::sprite).number(), 48);
  EXPECT_EQ(cell(st.ds_character, "Mr. Harrov", col::x).number(), 300);
  EXPECT_EQ(exists("kemanuzun", orvik_type_audio), 0);
  EXPECT_EQ(orvik::ov_pause, 0);
  EXPECT_FALSE(platform::achievement_unlocked("ACH_CHP_3"));
}

// A jump aimed past the last event stops at the completion, which takes effect; the tram's
// achievement, passed in the fast-forward, is not unlocked.
TEST_F(ChapterThree, AFastForwardPastTheEndStillCompletesTheGame) {
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(read_until(10));
  {
    SelfScope scope(meta());
    orvik_goto(Value(1000));
  }
  for (int i = 0; i < 10 && meta(); ++i) run(1);
  EXPECT_EQ(room(), game::room_menu);
  EXPECT_EQ(game::gameComplete, "yes");
  EXPECT_NE(read_file(game::settings_file).find("gamecomplete=yes"), std::string::npos);
  EXPECT_FALSE(platform::achievement_unlocked("ACH_CHP_3"));
}

// The typewriter setting as the set-up finds it: off, the ten sets are made silent and stay
// so when it is switched on again.
TEST_F(ChapterThree, VoxSetsMadeWithTheTypewriterOffStaySilent) {
  orvik::daktiloSounds = 0;
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(read_until(4));
  orvik::daktiloSounds = 1;
  ASSERT_TRUE(read_until(8));
  const platform::Handle vox = state().ds_vox;
  ASSERT_EQ(platform::grid_height(vox), 10);
  for (int row = 0; row < 10; ++row) {
    EXPECT_EQ(platform::grid_get(vox, col::vox::vol, row).number(), 0)
        << platform::grid_get(vox, col::name, row).text();
  }
}

// In auto mode the texts complete by themselves, their waits included, and the ending runs
// through to the menu without the player.
TEST_F(ChapterThree, InAutoModeTheStoryRunsOnToTheMenuByItself) {
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(read_until(4));
  tap_key('A');
  ASSERT_EQ(ov_text_auto, 1);
  const auto jump = [&](int event) {
    SelfScope scope(meta());
    orvik_goto(Value(event));
  };
  jump(58);  // two texts with a wait each, the layout switch and the protagonist's entrance
  ASSERT_TRUE(run_to(67, 6000));
  jump(236);  // the last line of the bottom stretch, the way back to the novel layout, the end
  for (int i = 0; i < 20000 && meta(); ++i) run(1);
  EXPECT_EQ(room(), game::room_menu);
  EXPECT_EQ(game::gameComplete, "yes");
  EXPECT_TRUE(platform::achievement_unlocked("ACH_CHP_3"));
}

// Replay equals reading over the whole chapter: every event read to and loaded from a save
// shows the same stage. The completion leaves the room, so the check ends before it.
TEST_F(ChapterThree, EveryEventLoadedFromASaveLooksAsReadingLeftIt) {
  replay_property::check(
      h(), {.room = platform::room_find(game::room_story), .object = "obj_meta", .events = last});
}

}  // namespace
