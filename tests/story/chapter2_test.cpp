// Chapter two: the shape of its prose (speakers, lengths, paragraphs, waits, colour spans,
// keys at their places) and a headless reading of the whole chapter, event by event,
// against the course it stages (pictures, faces, moves, the veil, the hat, the music)
// through to its end, which must hand over to chapter three.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/globals.hpp"
#include "engine/core/jumps.hpp"
#include "engine/text/text_actions.hpp"
#include "platform/achievements.hpp"
#include "platform/asset_list.hpp"
#include "prose_shape.hpp"
#include "story/chapter_form.hpp"
#include "story/chapters.hpp"
#include "story/prose.hpp"
#include "story_support.hpp"

namespace {

using namespace orvik;
using platform::Value;

// ---- the course ----

constexpr int chapter_length = 175;
// Event numbers of the layout calls, first event of each.
const int switches[] = {65, 87, 100, 132, 153};
const std::set<int> scene_beats = {12, 17, 24, 37, 40, 42, 49, 52, 57, 60, 130, 136, 139, 168, 172};
const std::set<int> staging_beats = {68, 73, 86, 125, 129, 135, 141, 152, 167};
// Picture changes that stand alone and end by themselves, with moves.
const std::set<int> picture_moves = {114, 123};
const std::map<int, const char*> role_lines = {
    {76, "Lisbel Harrov"},  {84, "Mother"},         {85, "Mother"}, {142, "Father"},
    {145, "Lisbel Harrov"}, {146, "Lisbel Harrov"}, {147, "Father"}};

bool is_switch(int e) {
  for (int s : switches) {
    if (e >= s && e < s + 3) return true;
  }
  return false;
}
bool is_text_beat(int e) {
  return e >= 2 && e <= 173 && !is_switch(e) && !scene_beats.count(e) && !staging_beats.count(e) &&
         !picture_moves.count(e);
}

// A stretch of lines and the lengths it allows.
struct Stretch {
  int first, last;
  int lines, shortest, longest;
};
const Stretch stretches[] = {
    {2, 64, 53, 151, 906},   {69, 85, 16, 29, 315},   {90, 99, 10, 114, 314},
    {103, 131, 24, 37, 735}, {136, 151, 13, 15, 225}, {156, 173, 15, 118, 828},
};

// ---- the prose ----

class ChapterTwoProse : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_asset_root(ORVIK_TEST_ASSETS);
    story::prose_forget();
    prose = story::prose("chapter2");
    for (const auto& [e, line] : prose) shapes[e] = story_test::shape_of(line.text);
  }
  void TearDown() override { story::prose_forget(); }

  story::ProseTable prose;
  std::map<int, story_test::TextShape> shapes;
};

TEST_F(ChapterTwoProse, LinesStandAtTheirEventsWithTheirSpeakersAndLengths) {
  int lines = 0, narration = 0;
  for (int e = 0; e < chapter_length; ++e) {
    SCOPED_TRACE(::testing::Message() << "event " << e);
    auto it = prose.find(e);
    ASSERT_EQ(it != prose.end(), is_text_beat(e));
    if (it == prose.end()) continue;
    ++lines;
    auto role = role_lines.find(e);
    EXPECT_EQ(it->second.speaker, role == role_lines.end() ? "" : role->second);
    narration += it->second.speaker.empty();
    if (role != role_lines.end()) {
      EXPECT_GE(shapes[e].length, 15);
      EXPECT_LE(shapes[e].length, 241);
    }
  }
  EXPECT_EQ(lines, 131);
  EXPECT_EQ(narration, 124);

  for (const Stretch& s : stretches) {
    SCOPED_TRACE(::testing::Message() << "stretch from " << s.first);
    int n = 0, lo = 1 << 30, hi = 0;
    for (auto it = shapes.lower_bound(s.first); it != shapes.end() && it->first <= s.last; ++it) {
      ++n;
      lo = std::min(lo, it->second.length);
      hi = std::max(hi, it->second.length);
    }
    EXPECT_EQ(n, s.lines);
    EXPECT_EQ(lo, s.shortest);
    EXPECT_EQ(hi, s.longest);
  }
  // The first stretch is long reading: half its lines run above 420 characters.
  int long_lines = 0;
  for (auto it = shapes.begin(); it != shapes.end() && it->first <= 64; ++it)
    long_lines += it->second.length > 420;
  EXPECT_GE(long_lines, 26);
  EXPECT_LE(long_lines, 27);
}

TEST_F(ChapterTwoProse, TheFirstStretchWaitsAtEachParagraphAndTheRestRunsOn) {
  int waits = 0, breaks = 0, three = 0;
  for (const auto& [e, shape] : shapes) {
    SCOPED_TRACE(::testing::Message() << "event " << e);
    const int paragraphs = static_cast<int>(shape.paragraph_lengths.size());
    waits += shape.count("pause=-1");
    breaks += paragraphs - 1;
    EXPECT_EQ(shape.count_prefix("pause="), shape.count("pause=-1")) << "a timed pause";
    if (e <= 64) {
      EXPECT_TRUE(paragraphs == 2 || paragraphs == 3);
      three += paragraphs == 3;
    } else {
      EXPECT_EQ(paragraphs, 1);
    }
    // One wait at the end of every paragraph but the last, and none anywhere else.
    EXPECT_EQ(shape.waits_before_break, paragraphs - 1);
    EXPECT_EQ(shape.count("pause=-1"), paragraphs - 1);
  }
  EXPECT_EQ(three, 5);
  EXPECT_EQ(waits, 58);
  EXPECT_EQ(breaks, 58);
}

TEST_F(ChapterTwoProse, ColourSpansAndKeysStandWhereTheSoundsBelong) {
  const std::map<std::string, std::multiset<int>> want_spans = {
      {"#BDB76B", {8, 20}},
      {"#FF4E4E", {27, 27, 31, 118, 120}},
      {"#9C9C9C", {32, 41, 126, 156}},
      {"#FFB6C1", {62, 124}},
  };
  struct Key {
    int event;
    std::string key;
    int paragraph, offset, paragraph_length;  // length -1: not fixed
  };
  const Key want_keys[] = {
      {9, "sfx_22", 0, 0, -1},      {15, "sfx_23", 0, 228, 248},   {15, "sfx_24", 1, 53, 421},
      {18, "sfx_25", 0, 0, -1},     {18, "sfx_26", 2, 142, 245},   {22, "sfx_27", 1, 91, 217},
      {23, "sfx_28", 0, 37, 97},    {74, "sfx_27_2", 0, 146, 315}, {78, "sfx_29", 0, 0, -1},
      {104, "sfx_29_2", 0, 0, -1},  {126, "sfx_30", 0, 0, -1},     {128, "sfx_31", 0, 497, 735},
      {128, "sfx_32", 0, 695, 735}, {169, "sfx_33", 0, 59, 164},
  };
  const std::string key_prefix = "event=ev_other, ";
  std::map<std::string, std::multiset<int>> spans;
  std::multiset<std::tuple<int, std::string, int, int>> keys;
  int shortest = 1 << 30, longest = 0;
  for (const auto& [e, shape] : shapes) {
    SCOPED_TRACE(::testing::Message() << "event " << e);
    EXPECT_EQ(shape.count_prefix("event="), shape.count_prefix(key_prefix));
    const story_test::Tag* open = nullptr;
    for (const story_test::Tag& t : shape.tags) {
      if (t.body.rfind("color=", 0) == 0) {
        EXPECT_EQ(open, nullptr) << "a span inside a span";
        spans[t.body.substr(6)].insert(e);
        open = &t;
      } else if (t.body == "/color") {
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(t.paragraph, open->paragraph);
        shortest = std::min(shortest, t.offset - open->offset);
        longest = std::max(longest, t.offset - open->offset);
        open = nullptr;
      } else if (t.body.rfind(key_prefix, 0) == 0) {
        keys.insert({e, t.body.substr(key_prefix.size()), t.paragraph, t.offset});
      }
    }
    EXPECT_EQ(open, nullptr) << "a span left open";
  }
  EXPECT_EQ(spans, want_spans);
  EXPECT_EQ(shortest, 3);
  EXPECT_EQ(longest, 92);
  EXPECT_EQ(keys.size(), std::size(want_keys));
  for (const Key& k : want_keys) {
    SCOPED_TRACE(::testing::Message() << "event " << k.event << " " << k.key);
    EXPECT_TRUE(keys.count({k.event, k.key, k.paragraph, k.offset}))
        << "not at paragraph " << k.paragraph << ", offset " << k.offset;
    if (k.paragraph_length >= 0) {
      EXPECT_EQ(shapes[k.event].paragraph_lengths.at(static_cast<std::size_t>(k.paragraph)),
                k.paragraph_length);
    }
  }
  // The door is heard first, then the father's voice at once.
  EXPECT_EQ(prose.at(126).text.rfind("[event=ev_other, sfx_30][color=#9C9C9C]", 0), 0u);
}

// ---- the chapter read headless ----

struct Look {
  int body, face;
};
struct Place {
  double x, y;
};

// What each event leaves on the stage, in the order of the course.
const std::map<int, int> pictures = {
    {1, 52},   {12, 65},  {17, 119}, {24, 52},  {29, 83},  {34, 123}, {37, 130},  {40, 52},
    {42, 61},  {49, 65},  {52, 52},  {57, 19},  {60, 52},  {105, 5},  {112, 105}, {114, 60},
    {123, 52}, {124, 42}, {130, 61}, {136, 56}, {139, 61}, {168, 47}, {172, 98},
};
const std::multimap<int, std::pair<const char*, Look>> looks = {
    {1, {"Mother", {91, 63}}},           {73, {"Mother", {91, 43}}},
    {73, {"Lisbel Harrov", {110, 68}}},  {80, {"Mother", {91, 63}}},
    {80, {"Lisbel Harrov", {110, 95}}},  {84, {"Mother", {91, 43}}},
    {96, {"Mother", {91, 43}}},          {96, {"Lisbel Harrov", {110, 68}}},
    {124, {"Mother", {91, 69}}},         {124, {"Lisbel Harrov", {110, 4}}},
    {126, {"Lisbel Harrov", {110, 3}}},  {137, {"Lisbel Harrov", {110, 10}}},
    {137, {"Father", {86, 101}}},        {140, {"Father", {48, 20}}},
    {145, {"Lisbel Harrov", {110, 95}}}, {146, {"Lisbel Harrov", {110, 10}}},
    {147, {"Father", {48, 37}}},
};
const std::multimap<int, std::pair<const char*, Place>> places = {
    {68, {"Davrin Harrov", {-280, 174}}},   {73, {"Mother", {0, 100}}},
    {73, {"Lisbel Harrov", {1050, 110}}},   {86, {"Davrin Harrov", {-900, 174}}},
    {100, {"Davrin Harrov", {-1000, 384}}}, {114, {"Mother", {-900, 100}}},
    {114, {"Lisbel Harrov", {2500, 110}}},  {123, {"Mother", {-50, 100}}},
    {123, {"Lisbel Harrov", {1150, 110}}},  {125, {"Mother", {-700, 100}}},
    {125, {"Lisbel Harrov", {600, 110}}},   {129, {"Mother", {-700, 100}}},
    {129, {"Lisbel Harrov", {2000, 110}}},  {135, {"Davrin Harrov", {-280, 174}}},
    {141, {"Father", {250, 220}}},          {141, {"Lisbel Harrov", {800, 110}}},
    {152, {"Davrin Harrov", {-900, 174}}},  {153, {"Davrin Harrov", {-1000, 384}}},
    {167, {"Father", {-800, 220}}},         {167, {"Lisbel Harrov", {2500, 110}}},
};

// A stand-in for chapter three: one line, so that the hand-over has an event to arrive at.
void chapter_three_stand_in() {
  if (orvik_event()) orvik_text_replace("txt", "", "Winter.", -1, -1, 0);
}

class ChapterTwo : public story_test::StoryRoom {
 protected:
  void SetUp() override {
    StoryRoom::SetUp();
    game::chapter_register(1, nullptr, 0);
    game::chapter_register(2, story::scr_book_2, story::chapter_events[2]);
    game::chapter_register(3, chapter_three_stand_in, 1);
  }
  int index(int event) { return event + 2; }
  double row_value(platform::Handle table, const char* id, int column) {
    return cell(table, id, column).number();
  }
  bool has_row(platform::Handle table, const char* id) { return !cell(table, id, col::name).is_undefined(); }
};

TEST_F(ChapterTwo, ReadsThroughItsCourseAndHandsOverToChapterThree) {
  game::debugChapter = 2;
  game::achievements_api = 1;
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(run_to(index(0), 60));
  EXPECT_EQ(state().event_count, 2 + chapter_length + 1);

  platform::set_asset_root(ORVIK_TEST_ASSETS);
  story::prose_forget();
  const story::ProseTable prose = story::prose("chapter2");
  std::map<std::string, Look> look;
  std::map<std::string, Place> place;
  int picture = 56;  // the story object's first background
  double veil = 1;
  int picture_changes = 0;
  for (int e = 0; e < chapter_length - 1; ++e) {
    SCOPED_TRACE(::testing::Message() << "event " << e);
    ASSERT_TRUE(read_to(index(e))) << "stuck at " << current();
    // Where the last moves left everyone: nothing of this event has moved yet.
    for (const auto& [who, p] : place) {
      EXPECT_NEAR(row_value(state().ds_character, who.c_str(), col::x), p.x, 1e-6) << who;
      EXPECT_NEAR(row_value(state().ds_character, who.c_str(), col::y), p.y, 1e-6) << who;
    }
    run(1);
    for (auto [it, end] = looks.equal_range(e); it != end; ++it) look[it->second.first] = it->second.second;
    for (auto [it, end] = places.equal_range(e); it != end; ++it) place[it->second.first] = it->second.second;
    if (auto p = pictures.find(e); p != pictures.end()) {
      picture = p->second;
      ++picture_changes;
    }
    if (e == 89) veil = 0;
    if (e == 102) veil = 1;
    if (!is_text_beat(e)) continue;
    // A line: its words and speaker, and the stage it is read on.
    EXPECT_EQ(cell(state().ds_text, "txt", col::text::speaker).text(), prose.at(e).speaker);
    std::string raw = prose.at(e).text;
    for (std::size_t at; (at = raw.find('\n')) != std::string::npos;) raw.replace(at, 1, "\\n");
    EXPECT_EQ(cell(state().ds_text, "txt", col::text::text_raw).text(), raw);
    EXPECT_EQ(row_value(state().ds_scene, "bg", col::sprite), picture);
    EXPECT_EQ(this->veil(), veil);
    for (const auto& [who, l] : look) {
      EXPECT_EQ(row_value(state().ds_character, who.c_str(), col::sprite), l.body) << who;
      EXPECT_EQ(row_value(state().ds_character, who.c_str(), col::character::face_idle), l.face) << who;
    }
    EXPECT_EQ(has_row(state().ds_audio, "music"), e >= 5 && e <= 69);
    const Value hats = cell(state().ds_character, "Father", col::character::attach_grid);
    EXPECT_EQ(hats.is_number() && hats.number() >= 0 &&
                  platform::grid_find_in_column(static_cast<platform::Handle>(hats.number()), col::name,
                                                Value("hat")) >= 0,
              e >= 140);
  }
  EXPECT_EQ(picture_changes, 23);

  // The end: everyone where the last moves took them, then chapter three in a new room.
  ASSERT_TRUE(read_to(index(chapter_length - 1)));
  for (const auto& [who, p] : place) {
    EXPECT_NEAR(row_value(state().ds_character, who.c_str(), col::x), p.x, 1e-6) << who;
  }
  bool arrived = false;
  for (int i = 0; i < 120 && !arrived; ++i) {
    run(1);
    arrived = game::debugChapter == 3 && meta() && state().event_count == 3 && state().event_current == 2;
  }
  ASSERT_TRUE(arrived);
  EXPECT_EQ(game::debugChapter, 3);
  EXPECT_EQ(state().event_count, 2 + 1);
  EXPECT_TRUE(platform::achievement_unlocked("ACH_CHP_2"));
}

// New game from the menu, the read-on key held (pressed again in each new room, which takes
// only presses made in it): chapter one, chapter two, and the first event after them, with
// both achievements and the chapter number where they belong.
TEST_F(ChapterTwo, NewGameReadsThroughBothChaptersToChapterThree) {
  story::register_chapters();
  game::chapter_register(3, chapter_three_stand_in, 1);
  game::achievements_api = 1;
  ASSERT_TRUE(start(game::room_menu));
  h().press_key(platform::vk::enter);
  run(1);
  h().release_key(platform::vk::enter);
  ASSERT_EQ(room(), game::room_story);
  run(1);
  h().press_key('5');
  bool in_chapter_two = false, arrived = false;
  int reader_in = meta() ? meta()->id() : -1;
  for (int i = 0; i < 400000 && !arrived; ++i) {
    if (meta() && meta()->id() != reader_in) {
      reader_in = meta()->id();
      h().release_key('5');
      run(1);
      h().press_key('5');
    }
    run(1);
    in_chapter_two =
        in_chapter_two || (game::debugChapter == 2 && meta() && state().event_count == 2 + 175 + 1);
    arrived = game::debugChapter == 3 && meta() && state().event_count == 3 && state().event_current == 2;
  }
  h().release_key('5');
  EXPECT_TRUE(in_chapter_two);
  ASSERT_TRUE(arrived);
  EXPECT_TRUE(platform::achievement_unlocked("ACH_CHP_1"));
  EXPECT_TRUE(platform::achievement_unlocked("ACH_CHP_2"));
}

// Skipping to the first unread event with the whole story read: the skip does not pass
// chapter two's end without the end taking effect.
TEST_F(ChapterTwo, ASkipOverTheReadChapterStopsAtItsEnd) {
  story::register_chapters();  // chapter one's events count in the read marks
  game::chapter_register(3, chapter_three_stand_in, 1);
  game::debugChapter = 2;
  game::achievements_api = 1;
  ASSERT_TRUE(start(game::room_story));
  ASSERT_TRUE(run_to(index(0), 60));
  {
    SelfScope scope(meta());
    // Read marks count as in a story opened at chapter one: chapter two is 201-375.
    for (int i = 2; i <= 200 + chapter_length + 1; ++i) {
      platform::map_replace(ds_read, Value(sys_read_key("obj_meta", i)), Value(1));
    }
    orvik_goto_unread();
  }
  bool arrived = false;
  for (int i = 0; i < 120 && !arrived; ++i) {
    run(1);
    arrived = game::debugChapter == 3 && meta() && state().event_count == 3;
  }
  EXPECT_TRUE(arrived) << "at " << current();
  EXPECT_TRUE(platform::achievement_unlocked("ACH_CHP_2"));
}

// A save taken in each layout of the chapter, loaded in a fresh story room: the same event,
// picture, cast, hat, veil and music.
TEST_F(ChapterTwo, ASaveInEachLayoutLoadsToTheSameStage) {
  struct Stage {
    bool operator==(const Stage&) const = default;
    int event = -1, bg = -1, textbox = -1;
    double veil = -1;
    bool music = false, hat = false;
    std::string speaker, text;
    std::map<std::string, double> x, y, face, body;
  };
  auto stage = [&] {
    ScriptState& s = state();
    Stage t;
    t.event = s.event_current;
    t.bg = static_cast<int>(row_value(s.ds_scene, "bg", col::sprite));
    t.textbox = static_cast<int>(row_value(s.ds_textbox, "tb", col::sprite));
    t.veil = veil();
    t.music = has_row(s.ds_audio, "music");
    const Value hats = cell(s.ds_character, "Father", col::character::attach_grid);
    t.hat = hats.is_number() && hats.number() >= 0 &&
            platform::grid_find_in_column(static_cast<platform::Handle>(hats.number()), col::name,
                                          Value("hat")) >= 0;
    t.speaker = cell(s.ds_text, "txt", col::text::speaker).text();
    t.text = cell(s.ds_text, "txt", col::text::text_raw).text();
    for (const char* c : {"Davrin Harrov", "Mother", "Father", "Lisbel Harrov"}) {
      t.x[c] = row_value(s.ds_character, c, col::x);
      t.y[c] = row_value(s.ds_character, c, col::y);
      t.face[c] = row_value(s.ds_character, c, col::character::face_idle);
      t.body[c] = row_value(s.ds_character, c, col::sprite);
    }
    return t;
  };
  // Novel with the music, protagonist, bottom, novel with the women, the hat, the quinces.
  const struct {
    int event;
    double veil;
    bool music;
  } saves[] = {{20, 1, true},   {84, 1, false},  {96, 0, false},
               {124, 1, false}, {147, 1, false}, {160, 1, false}};
  for (const auto& at : saves) {
    SCOPED_TRACE(::testing::Message() << "event " << at.event);
    game::debugChapter = 2;
    ASSERT_TRUE(start(game::room_story));
    run(1);
    {
      SelfScope scope(meta());
      orvik_goto(Value(index(at.event)));
    }
    ASSERT_TRUE(run_to(index(at.event), 600));
    run(200);  // the moves and fades of the event have ended
    const Stage saved = stage();
    EXPECT_EQ(saved.veil, at.veil);
    EXPECT_EQ(saved.music, at.music);
    ASSERT_TRUE(save_and_reload());
    ASSERT_TRUE(run_to(index(at.event), 600));
    run(200);
    EXPECT_EQ(stage(), saved);
    end_reload();
  }
}

}  // namespace
