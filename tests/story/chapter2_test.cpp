// Chapter two: the shape of its prose (speakers, lengths, paragraphs, waits, colour spans,
// keys at their places) and a headless reading of the whole chapter, event by event,
// against the course it stages (pictures, faces, moves, the veil, the hat, the music)
// through to its end, which must hand over to chapter three.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/jumps.hpp"
#include "engine/text/text_actions.hpp"
#include "platform/achievements.hpp"
#include "story/chapter_form.hpp"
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

// ---- reading the prose file ----

std::string without_tags(const std::string& s) {
  static const std::regex tag(R"(\[[^\]]*\])");
  return std::regex_replace(s, tag, "");
}
// Characters, not bytes.
int length(const std::string& s) {
  int n = 0;
  for (unsigned char c : without_tags(s)) n += (c & 0xC0) != 0x80;
  return n;
}
std::vector<std::string> paragraphs(const std::string& text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\n\n", from)) != std::string::npos; from = at + 2) {
    out.push_back(text.substr(from, at - from));
  }
  out.push_back(text.substr(from));
  return out;
}
int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

story::ProseTable chapter_prose() {
  std::ifstream in(std::string(ORVIK_TEST_ASSETS) + "/story/chapter2.txt", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return story::prose_parse(ss.str(), "chapter2");
}

TEST(ChapterTwoProse, LinesStandAtTheirEventsWithTheirSpeakersAndLengths) {
  const story::ProseTable prose = chapter_prose();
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
      EXPECT_GE(length(it->second.text), 15);
      EXPECT_LE(length(it->second.text), 241);
    }
  }
  EXPECT_EQ(lines, 131);
  EXPECT_EQ(narration, 124);

  for (const Stretch& s : stretches) {
    SCOPED_TRACE(::testing::Message() << "stretch from " << s.first);
    int n = 0, lo = 1 << 30, hi = 0;
    for (auto it = prose.lower_bound(s.first); it != prose.end() && it->first <= s.last; ++it) {
      ++n;
      lo = std::min(lo, length(it->second.text));
      hi = std::max(hi, length(it->second.text));
    }
    EXPECT_EQ(n, s.lines);
    EXPECT_EQ(lo, s.shortest);
    EXPECT_EQ(hi, s.longest);
  }
  // The first stretch is long reading: half its lines run above 420 characters.
  int long_lines = 0;
  for (auto it = prose.begin(); it != prose.end() && it->first <= 64; ++it)
    long_lines += length(it->second.text) > 420;
  EXPECT_GE(long_lines, 26);
  EXPECT_LE(long_lines, 27);
}

TEST(ChapterTwoProse, TheFirstStretchWaitsAtEachParagraphAndTheRestRunsOn) {
  const story::ProseTable prose = chapter_prose();
  int waits = 0, breaks = 0, three = 0;
  for (const auto& [e, line] : prose) {
    SCOPED_TRACE(::testing::Message() << "event " << e);
    const std::vector<std::string> paras = paragraphs(line.text);
    waits += count(line.text, "[pause=-1]");
    breaks += static_cast<int>(paras.size()) - 1;
    EXPECT_EQ(count(line.text, "[pause="), count(line.text, "[pause=-1]")) << "a timed pause";
    if (e <= 64) {
      EXPECT_TRUE(paras.size() == 2 || paras.size() == 3);
      three += paras.size() == 3;
      for (std::size_t p = 0; p + 1 < paras.size(); ++p) {
        const std::string& para = paras[p];
        EXPECT_EQ(count(para, "[pause=-1]"), 1);
        EXPECT_TRUE(para.size() >= 10 && para.compare(para.size() - 10, 10, "[pause=-1]") == 0) << para;
      }
      EXPECT_EQ(count(paras.back(), "[pause=-1]"), 0);
    } else {
      EXPECT_EQ(paras.size(), 1u);
      EXPECT_EQ(count(line.text, "[pause=-1]"), 0);
    }
  }
  EXPECT_EQ(three, 5);
  EXPECT_EQ(waits, 58);
  EXPECT_EQ(breaks, 58);
}

TEST(ChapterTwoProse, ColourSpansAndKeysStandWhereTheSoundsBelong) {
  const story::ProseTable prose = chapter_prose();
  const std::map<std::string, std::multiset<int>> want_spans = {
      {"#BDB76B", {8, 20}},
      {"#800000", {27, 27, 31, 118, 120}},
      {"#747474", {32, 41, 126, 156}},
      {"#FFB6C1", {62, 124}},
  };
  struct Key {
    int event;
    std::string key;
    int paragraph, offset, paragraph_length;  // length -1: not fixed
    bool operator<(const Key& o) const {
      return std::tie(event, key, paragraph, offset) < std::tie(o.event, o.key, o.paragraph, o.offset);
    }
  };
  const std::vector<Key> want_keys = {
      {9, "sfx_22", 0, 0, -1},      {15, "sfx_23", 0, 228, 248},   {15, "sfx_24", 1, 53, 421},
      {18, "sfx_25", 0, 0, -1},     {18, "sfx_26", 2, 142, 245},   {22, "sfx_27", 1, 91, 217},
      {23, "sfx_28", 0, 37, 97},    {74, "sfx_27_2", 0, 146, 315}, {78, "sfx_29", 0, 0, -1},
      {104, "sfx_29_2", 0, 0, -1},  {126, "sfx_30", 0, 0, -1},     {128, "sfx_31", 0, 497, 735},
      {128, "sfx_32", 0, 695, 735}, {169, "sfx_33", 0, 59, 164},
  };
  const std::regex span(R"(\[color=(#[0-9A-Fa-f]{6})\](.*?)\[/color\])");
  const std::regex key(R"(\[event=ev_other, ([a-z0-9_]+)\])");
  std::map<std::string, std::multiset<int>> spans;
  std::set<Key> keys;
  int shortest = 1 << 30, longest = 0;
  for (const auto& [e, line] : prose) {
    SCOPED_TRACE(::testing::Message() << "event " << e);
    EXPECT_EQ(count(line.text, "[color="), count(line.text, "[/color]"));
    EXPECT_EQ(count(line.text, "[event="), count(line.text, "[event=ev_other, "));
    const std::vector<std::string> paras = paragraphs(line.text);
    for (std::size_t p = 0; p < paras.size(); ++p) {
      for (std::sregex_iterator m(paras[p].begin(), paras[p].end(), span), end; m != end; ++m) {
        spans[(*m)[1]].insert(e);
        shortest = std::min(shortest, length((*m)[2]));
        longest = std::max(longest, length((*m)[2]));
      }
      for (std::sregex_iterator m(paras[p].begin(), paras[p].end(), key), end; m != end; ++m) {
        keys.insert({e, (*m)[1], static_cast<int>(p), length(paras[p].substr(0, m->position())), 0});
      }
    }
  }
  EXPECT_EQ(spans, want_spans);
  EXPECT_EQ(shortest, 3);
  EXPECT_EQ(longest, 92);
  std::set<Key> want(want_keys.begin(), want_keys.end());
  EXPECT_EQ(keys.size(), want.size());
  for (const Key& k : want_keys) {
    SCOPED_TRACE(::testing::Message() << "event " << k.event << " " << k.key);
    EXPECT_TRUE(keys.count(k)) << "not at paragraph " << k.paragraph << ", offset " << k.offset;
    if (k.paragraph_length >= 0) {
      EXPECT_EQ(length(paragraphs(prose.at(k.event).text)[static_cast<std::size_t>(k.paragraph)]),
                k.paragraph_length);
    }
  }
  // The door is heard first, then the father's voice at once.
  EXPECT_EQ(prose.at(126).text.rfind("[event=ev_other, sfx_30][color=#747474]", 0), 0u);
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
    game::chapter_register(1, nullptr);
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

  const story::ProseTable prose = chapter_prose();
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

}  // namespace
