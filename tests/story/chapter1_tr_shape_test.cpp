// The shape of the three Turkish tellings of chapter one: the events each registers, which
// block types which text, the waits, pauses, breaks, colour voices and keys of the texts, and
// what sets the second and the third version apart from the first.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>

#include "chapter1_tr_expected.hpp"
#include "platform/asset_list.hpp"
#include "prose_shape.hpp"
#include "story/chapters.hpp"
#include "story/prose.hpp"
#include "story_support.hpp"

namespace {

using namespace story_test;
namespace tr = story_test::chapter1_tr;

// Callers read an empty result as "not a key": "event=ev_other, sfx_22" gives "sfx_22", while
// "pause=1" gives "".
std::string key_of(const Tag& t) {
  const std::string prefix = "event=ev_other, ";
  return t.body.rfind(prefix, 0) == 0 ? t.body.substr(prefix.size()) : "";
}

// Keeps order and repeats but drops offsets and paragraphs, so two versions can be compared by
// their markup even where rewording has shifted the tags.
std::vector<std::string> tag_bodies(const TextShape& s) {
  std::vector<std::string> out;
  for (const Tag& t : s.tags) out.push_back(t.body);
  return out;
}

// The words alone: tags, spaces and punctuation dropped (Turkish letters are multi-byte).
std::string letters(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '[') {
      std::size_t end = text.find(']', i);
      // Stops on the ']' so that the loop's own step passes it. A '[' that is never closed drops
      // the rest of the text.
      i = end == std::string::npos ? text.size() : end;
      continue;
    }
    // std::isalnum is undefined for negative values, which a plain char above 0x7F can be. Quotes
    // and dashes fall through both branches byte by byte: their lead byte is 0xE2 and their
    // continuation bytes lie below 0xC0.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isalnum(c)) {
      out += text[i];
    } else if (c >= 0xC0 && c < 0xE0 && i + 1 < text.size()) {
      out += text.substr(i, 2);  // two-byte letters; the quotes and dashes are three bytes
      ++i;
    }
  }
  return out;
}

class TurkishProse : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp, so the test body does not run, though googletest still calls
    // TearDown.
    if (!std::filesystem::exists(std::string(ORVIK_TEST_ASSETS) + "/story/chapter1_tr.txt"))
      GTEST_SKIP() << "chapter1_tr.txt is not in the build's assets";
    platform::set_asset_root(ORVIK_TEST_ASSETS);
    story::prose_forget();
  }
  void TearDown() override { story::prose_forget(); }

  // A version's texts: the shared ones with its own in their place.
  static story::ProseTable table_of(const tr::Member& m) {
    // A table of the test's own, so laying a version's lines over it leaves the shared prose as it
    // was.
    story::ProseTable t = story::prose("chapter1_tr");
    // A null own_prose means the version reads the shared texts unchanged. The overlay can replace
    // or add events but never remove one; an added one shows up where the events are compared with
    // the expected set.
    if (m.own_prose) {
      for (const auto& [e, line] : story::prose(m.own_prose)) t[e] = line;
    }
    return t;
  }
};

TEST_F(TurkishProse, EachVersionTypesItsWordsInItsTextBlocks) {
  std::set<int> expected;
  // Two blocks mapped to one event would collapse in the set, which the size check below would
  // catch.
  for (int b : tr::prose_blocks()) expected.insert(tr::event_of(b));
  ASSERT_EQ(expected.size(), 124u);  // 125 with words, the knock staged
  for (const tr::Member& m : tr::members) {
    SCOPED_TRACE(m.name);
    const story::ProseTable t = table_of(m);
    std::set<int> events;
    std::map<std::string, int> speakers;
    for (const auto& [e, line] : t) {
      SCOPED_TRACE(::testing::Message() << "event " << e);
      events.insert(e);
      speakers[line.speaker] += 1;
      const TextShape s = shape_of(line.text);
      EXPECT_GE(s.length, 6);
      EXPECT_LE(s.length, 1000);
      EXPECT_EQ(line.text.find("||"), std::string::npos);
      EXPECT_EQ(line.text.find("^["), std::string::npos);
      EXPECT_EQ(line.text.find_first_of("\"'"), std::string::npos) << "quotes are “ ”";
    }
    EXPECT_EQ(events, expected);
    // The third version gives one of Lisbel Harrov's lines to Anne (block 99, checked in the last
    // comparison), so both sets of counts still add up to 124.
    const bool third = m.script == story::scr_book_TR_3;
    const std::map<std::string, int> counts = {
        {"", 70},     {"Davrin Harrov", 17},   {"Yetkili Temsilci", 14},
        {"Baba", 11}, {"Anne", third ? 8 : 7}, {"Lisbel Harrov", third ? 4 : 5}};
    EXPECT_EQ(speakers, counts);
  }
}

TEST_F(TurkishProse, WaitsPausesBreaksColoursAndKeysStandWhereTheyShould) {
  struct Totals {
    int waits, timed, breaks;
    std::vector<std::string> clip_pauses;  // before the three clip keys of block 6
  };
  // In the order of tr::members. The third row follows from the first: two clip pauses turn into
  // waits and block 3 loses a paragraph with its wait, so waits are 81 + 2 - 1 = 82, timed pauses
  // 5 - 2 = 3 and breaks 76 - 1 = 75.
  const Totals totals[] = {
      {81, 5, 76, {"pause=0.5", "pause=0.5", "pause=0.5"}},
      {81, 5, 76, {"pause=2", "pause=1", "pause=1.5"}},
      {82, 3, 75, {"pause=-1", "pause=0.75", "pause=-1"}},
  };
  for (int i = 0; i < 3; ++i) {
    const tr::Member& m = tr::members[i];
    SCOPED_TRACE(m.name);
    const story::ProseTable t = table_of(m);
    int waits = 0, timed = 0, breaks = 0, multi = 0, inner_waits = 0;
    std::map<int, std::vector<std::string>> keys;
    std::map<int, int> spans;
    for (const auto& [e, line] : t) {
      SCOPED_TRACE(::testing::Message() << "event " << e);
      const TextShape s = shape_of(line.text);
      // Breaks lie between paragraphs, so a text of one paragraph has none.
      const int paragraph_breaks = static_cast<int>(s.paragraph_lengths.size()) - 1;
      breaks += paragraph_breaks;
      multi += paragraph_breaks > 0 ? 1 : 0;
      EXPECT_EQ(s.waits_before_break, paragraph_breaks) << "a wait before every break";
      EXPECT_FALSE(s.ends_with_wait);
      waits += s.count("pause=-1");
      // Waits inside a paragraph: 81 - 76 = 5 in the first two versions and 82 - 75 = 7 in the
      // third.
      inner_waits += s.count("pause=-1") - s.waits_before_break;
      // The prefix matches the waits as well, so they are taken off again.
      timed += s.count_prefix("pause=") - s.count("pause=-1");
      int open = 0;
      for (const Tag& tag : s.tags) {
        if (tag.body.rfind("color=", 0) == 0) {
          EXPECT_EQ(tag.body, "color=#BDB76B");
          EXPECT_EQ(open, 0) << "spans do not nest";
          open += 1;
          // An entry appears only when a span opens, so the map can be compared whole with the
          // expected one.
          spans[e] += 1;
        } else if (tag.body == "/color") {
          EXPECT_EQ(open, 1);
          open -= 1;
        } else if (!key_of(tag).empty()) {
          keys[e].push_back(key_of(tag));
        } else {
          EXPECT_EQ(tag.body.rfind("pause=", 0), 0u) << tag.body;
        }
      }
      EXPECT_EQ(open, 0);
      // Asked with count, since spans[e] would add a zero entry and break that comparison.
      if (spans.count(e)) {
        EXPECT_EQ(line.speaker, "") << "colour voices only in the narration";
      }
    }
    EXPECT_EQ(waits, totals[i].waits);
    EXPECT_EQ(timed, totals[i].timed);
    EXPECT_EQ(breaks, totals[i].breaks);
    if (i < 2) {
      EXPECT_EQ(multi, 40);
    }
    // Three after the clip keys, one in each of two of the protagonist's lines; the third
    // version also waits before two of the clips.
    EXPECT_EQ(inner_waits, i == 2 ? 7 : 5);

    std::map<int, std::vector<std::string>> expected_keys;
    // The keys of a block are compared as a vector, so their order within the text matters too.
    for (const tr::Keys& k : tr::keys) expected_keys[tr::event_of(k.block)] = k.keys;
    EXPECT_EQ(keys, expected_keys);
    std::map<int, int> expected_spans;
    for (auto [b, n] : tr::spans) expected_spans[tr::event_of(b)] = n;
    EXPECT_EQ(spans, expected_spans);

    // Block 3: "[pause=0.5]" inside its first sentence's paragraph, "[pause=1]" opening the
    // next one (one paragraph fewer in the third version, the pauses kept).
    const TextShape three = shape_of(t.at(tr::event_of(3)).text);
    EXPECT_EQ(three.count("pause=1"), 1);
    EXPECT_EQ(three.count("pause=0.5"), 1);
    for (const Tag& tag : three.tags) {
      if (tag.body == "pause=1" && i < 2) {
        EXPECT_EQ(tag.offset, 0) << "opens its paragraph";
      }
    }
    // Block 6: the clip passage is the last paragraph, one colour span ending on a wait.
    const std::string six = t.at(tr::event_of(6)).text;
    const TextShape s6 = shape_of(six);
    std::vector<std::string> before_clips;
    const int last = static_cast<int>(s6.paragraph_lengths.size()) - 1;
    for (std::size_t k = 0; k < s6.tags.size(); ++k) {
      const std::string key = key_of(s6.tags[k]);
      // Tags that are not keys give "" here and are passed over along with the other keys.
      if (key.rfind("vid_", 0) != 0) continue;
      EXPECT_EQ(s6.tags[k].paragraph, last) << key;
      // k is unsigned, so k - 1 would wrap at the first tag; the assertion ends the test before
      // that.
      ASSERT_GT(k, 0u);
      before_clips.push_back(s6.tags[k - 1].body);
      ASSERT_LT(k + 1, s6.tags.size());
      EXPECT_EQ(s6.tags[k + 1].body, "pause=-1") << "a wait after " << key;
    }
    EXPECT_EQ(before_clips, totals[i].clip_pauses);
    // The expected ending is 18 bytes long: ten for the wait and eight for the closing tag.
    EXPECT_EQ(six.substr(six.size() - 18), "[pause=-1][/color]");
  }
}

TEST_F(TurkishProse, TheSecondAndThirdVersionsDifferOnlyWhereTheyShould) {
  const story::ProseTable first = table_of(tr::members[0]);
  {
    SCOPED_TRACE("scr_book_TR_2");
    const story::ProseTable second = table_of(tr::members[1]);
    std::set<int> changed;
    for (const auto& [e, line] : second) {
      const story::ProseLine& was = first.at(e);
      EXPECT_EQ(line.speaker, was.speaker) << "event " << e;
      // Unchanged texts leave the loop here, so the set compared at the end exposes both a missing
      // change and an extra one.
      if (line.text == was.text) continue;
      changed.insert(e);
      SCOPED_TRACE(::testing::Message() << "event " << e);
      const TextShape now = shape_of(line.text), before = shape_of(was.text);
      EXPECT_EQ(line.speaker, "");
      EXPECT_LT(now.length, before.length) << "reworded shorter";
      EXPECT_EQ(now.paragraph_lengths.size(), before.paragraph_lengths.size());
      // Block 6 is left out because its clip pauses differ: 2, 1 and 1.5 in place of three of 0.5.
      if (e != tr::event_of(6)) {
        EXPECT_EQ(tag_bodies(now), tag_bodies(before));
      }
    }
    std::set<int> expected;
    for (int b : {1, 3, 5, 6, 7, 9}) expected.insert(tr::event_of(b));
    EXPECT_EQ(changed, expected);
  }
  {
    SCOPED_TRACE("scr_book_TR_3");
    const story::ProseTable third = table_of(tr::members[2]);
    // These two sets and the blocks outside them cover all 124: 8 repunctuated, 6 the same, 108
    // reworded, and blocks 3 and 6 counted apart.
    const std::set<int> punctuation = {21, 28, 30, 36, 59, 64, 68, 104};
    const std::set<int> same = {20, 55, 66, 70, 98, 136};
    int reworded = 0, repunctuated = 0;
    for (int b : tr::prose_blocks()) {
      const int e = tr::event_of(b);
      SCOPED_TRACE(::testing::Message() << "block " << b);
      const story::ProseLine& now = third.at(e);
      const story::ProseLine& was = first.at(e);
      EXPECT_EQ(now.speaker, b == 99 ? "Anne" : was.speaker);
      if (same.count(b)) {
        EXPECT_EQ(now.text, was.text);
        continue;
      }
      EXPECT_NE(now.text, was.text);
      const TextShape a = shape_of(now.text), c = shape_of(was.text);
      if (b == 3) {
        // The third version joins two of this block's paragraphs, and the wait that stood before
        // the break goes with it.
        EXPECT_EQ(a.paragraph_lengths.size() + 1, c.paragraph_lengths.size());
        EXPECT_EQ(a.count("pause=-1") + 1, c.count("pause=-1"));
      } else if (b != 6) {
        EXPECT_EQ(tag_bodies(a), tag_bodies(c));
        EXPECT_EQ(a.paragraph_lengths.size(), c.paragraph_lengths.size());
      }
      if (punctuation.count(b)) {
        EXPECT_EQ(letters(now.text), letters(was.text)) << "punctuation or spacing only";
        repunctuated += 1;
      } else {
        EXPECT_NE(letters(now.text), letters(was.text)) << "reworded";
        // Blocks 3 and 6 count apart: their markup changed too.
        reworded += b == 3 || b == 6 ? 0 : 1;
      }
    }
    EXPECT_EQ(reworded, 108);
    EXPECT_EQ(repunctuated, 8);
  }
}

// Each version registered in chapter one's place opens its blocks and layout calls.
using TurkishEvents = StoryRoom;

TEST_F(TurkishEvents, EachVersionRegistersItsEvents) {
  for (const tr::Member& m : tr::members) {
    SCOPED_TRACE(m.name);
    // Clearing first leaves this version as the one chapter registered, in the place debugChapter
    // selects.
    game::chapters_clear();
    game::chapter_register(1, m.script, m.events);
    game::debugChapter = 1;
    ASSERT_TRUE(start(game::room_story));
    run(2);
    ASSERT_NE(meta(), nullptr);
    // The story object's own two events come first.
    EXPECT_EQ(state().event_count, 2 + m.events);
    // Besides its text blocks, each version registers 30 further events.
    EXPECT_EQ(m.events, m.blocks + 30);
    h().reset();
    // The next round starts the story room again after the reset, so the room is registered anew.
    game::register_story_room();
  }
}

}  // namespace
