// The shape of chapter one's prose: who speaks where, how long each stretch runs, and where
// the waits, pauses, colour voices and keys stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "chapter1_expected.hpp"
#include "platform/asset_list.hpp"
#include "prose_shape.hpp"
#include "story/prose.hpp"

namespace {

using namespace story_test;
namespace ch = story_test::chapter1;

// The tests check chapter one's prose as text alone, without running the story. SetUp loads the
// prose table and turns each text into a TextShape, holding its length, paragraph lengths and tags
// in order. Table and shapes share the event number as key, so a test can take the speaker from
// one and the markup from the other. The expected values come from the lists in ch, and most tests
// also check totals, so that a text or tag in an unlisted place shows up.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Gives the key behind the exact prefix, its one space included: "event=ev_other, vid_yemek" gives
// "vid_yemek", while "pause=1" gives an empty string. Searches by key therefore pass over the
// other tags.
std::string key_of(const Tag& t) {
  const std::string prefix = "event=ev_other, ";
  return t.body.rfind(prefix, 0) == 0 ? t.body.substr(prefix.size()) : "";
}

class ChapterOneProse : public ::testing::Test {
 protected:
  // A skip here returns at once and the test body does not run, but TearDown still does. The asset
  // root has to be set before the table is read.
  void SetUp() override {
    if (!std::filesystem::exists(std::string(ORVIK_TEST_ASSETS) + "/story/chapter1.txt"))
      GTEST_SKIP() << "chapter1.txt is not in the build's assets";
    platform::set_asset_root(ORVIK_TEST_ASSETS);
    story::prose_forget();
    table = story::prose("chapter1");
    for (const auto& [e, line] : table) shapes[e] = shape_of(line.text);
  }
  void TearDown() override { story::prose_forget(); }

  // Held by value, so the tests work on their own table and not on a reference into the story's.
  story::ProseTable table;
  // The tests index this with [], which adds an empty shape for an event without text. Such a gap
  // then fails the size and find checks instead of stopping the lookup.
  std::map<int, TextShape> shapes;
};

TEST_F(ChapterOneProse, EveryLineHasItsSpeakerAndNothingElseHasText) {
  const std::map<int, std::string> expected = ch::speakers();
  // The speaker counts at the end add up to the same number: 80 + 17 + 15 + 11 + 8 + 4 = 135.
  ASSERT_EQ(expected.size(), 135u);
  std::map<std::string, int> per_speaker;
  for (const auto& [e, who] : expected) {
    SCOPED_TRACE(::testing::Message() << "event " << e);
    auto it = table.find(e);
    ASSERT_NE(it, table.end());
    EXPECT_EQ(it->second.speaker, who);
    EXPECT_GT(shapes[e].length, 0);
    per_speaker[it->second.speaker] += 1;
  }
  // The loop above proves that each expected event has a text; this one proves the reverse, so
  // both sets of events are equal.
  for (const auto& [e, line] : table) EXPECT_TRUE(expected.count(e)) << "text at event " << e;
  EXPECT_EQ(per_speaker[""], 80);
  EXPECT_EQ(per_speaker["Davrin Harrov"], 17);
  EXPECT_EQ(per_speaker["Chief Clerk"], 15);
  EXPECT_EQ(per_speaker["Father"], 11);
  EXPECT_EQ(per_speaker["Mother"], 8);
  EXPECT_EQ(per_speaker["Lisbel Harrov"], 4);
}

TEST_F(ChapterOneProse, StretchesKeepTheirLengthsParagraphsAndWaits) {
  int breaks = 0, waits = 0;
  for (const ch::Stretch& st : ch::stretches) {
    SCOPED_TRACE(::testing::Message() << "events " << st.first << "-" << st.last);
    int lines = 0, narrated = 0, above = 0;
    // Both ends of a stretch are included. Events without text are simply not in the table, so the
    // count of lines has to be checked against st.lines afterwards.
    for (auto it = table.lower_bound(st.first); it != table.end() && it->first <= st.last; ++it) {
      const int e = it->first;
      SCOPED_TRACE(::testing::Message() << "event " << e);
      const TextShape& s = shapes[e];
      const int paragraphs = static_cast<int>(s.paragraph_lengths.size());
      lines += 1;
      narrated += it->second.speaker.empty() ? 1 : 0;
      above += s.length > st.above ? 1 : 0;
      EXPECT_GE(s.length, st.shortest);
      EXPECT_LE(s.length, st.longest);
      EXPECT_GE(paragraphs, st.paragraphs_min);
      EXPECT_LE(paragraphs, st.paragraphs_max);
      for (int len : s.paragraph_lengths) EXPECT_GT(len, 0) << "an empty paragraph";
      // A text of three paragraphs has two breaks.
      breaks += paragraphs - 1;
      const int w = s.count("pause=-1");
      waits += w;
      if (!st.novel) {
        // Bottom-layout lines are one paragraph; only the protagonist's line at 78 waits.
        EXPECT_EQ(w, e == 78 ? 1 : 0);
        if (e == 78) {
          EXPECT_TRUE(s.ends_with_wait);
        }
        // Leaves out the novel rules below, which tie the number of waits to the number of
        // paragraphs.
        continue;
      }
      // A wait closes every paragraph but the last.
      EXPECT_EQ(s.waits_before_break, paragraphs - 1);
      // With three paragraphs these two events have three waits: two before the breaks and one at
      // the end of the text.
      if (e == 50 || e == 55) {
        EXPECT_EQ(w, paragraphs);
        EXPECT_TRUE(s.ends_with_wait);
      } else if (e == 49) {
        // One wait more than at 50 and 55, because the clip near the end of this text has a wait
        // on both sides.
        EXPECT_EQ(w, paragraphs + 1);
        EXPECT_TRUE(s.ends_with_wait);
      } else if (e == 7) {
        EXPECT_EQ(w, paragraphs - 1 + 3);
      } else {
        EXPECT_EQ(w, paragraphs - 1);
        EXPECT_FALSE(s.ends_with_wait);
      }
    }
    EXPECT_EQ(lines, st.lines);
    EXPECT_EQ(narrated, st.narration_lines);
    // With an odd number of lines either half will do: of 7 lines, 3 or 4 may be above the mark,
    // but of 8 exactly 4.
    if (st.half_above) {
      EXPECT_GE(above, lines / 2);
      EXPECT_LE(above, (lines + 1) / 2);
    }
  }
  EXPECT_EQ(breaks, 73);
  // The waits that close paragraphs, and eight more around the clips and at text ends.
  EXPECT_EQ(waits, 73 + 8);
}

TEST_F(ChapterOneProse, TimedPausesStandBeforeTheClipsAndInTheLampLine) {
  int timed = 0;
  for (const auto& [e, s] : shapes) {
    // A value of -1 is a wait, not a timed pause, so it is left out. The five counted are the two
    // at event 4 and the three at event 7 checked below.
    for (const Tag& t : s.tags) timed += t.body.rfind("pause=", 0) == 0 && t.body != "pause=-1" ? 1 : 0;
  }
  EXPECT_EQ(timed, 5);  // and the title card's "[pause=2]" in the staging
  const TextShape& four = shapes[4];
  ASSERT_GE(four.paragraph_lengths.size(), 2u);
  std::vector<Tag> p4;
  for (const Tag& t : four.tags) {
    if (t.body == "pause=1" || t.body == "pause=0.5") p4.push_back(t);
  }
  ASSERT_EQ(p4.size(), 2u);
  EXPECT_EQ(p4[0].body, "pause=1");
  // Paragraphs count from 0, so this pause opens the second paragraph, and the next one stands
  // further inside it.
  EXPECT_EQ(p4[0].paragraph, 1);
  EXPECT_EQ(p4[0].offset, 0);
  EXPECT_EQ(p4[1].body, "pause=0.5");
  EXPECT_EQ(p4[1].paragraph, 1);
  EXPECT_GT(p4[1].offset, 0);
  // At 7 each clip follows its pause directly: 0.5, 1.5, 2.5.
  const std::vector<Tag>& seven = shapes[7].tags;
  const char* const clip_pauses[][2] = {
      {"pause=0.5", "vid_trenkisa"}, {"pause=1.5", "vid_yemek"}, {"pause=2.5", "vid_yuzler"}};
  for (const auto& cp : clip_pauses) {
    SCOPED_TRACE(cp[1]);
    auto clip = std::find_if(seven.begin(), seven.end(), [&](const Tag& t) { return key_of(t) == cp[1]; });
    ASSERT_NE(clip, seven.end());
    // The tag before the clip is read next, so the clip must not be the first tag.
    ASSERT_NE(clip, seven.begin());
    EXPECT_EQ((clip - 1)->body, cp[0]);
    // Equal offsets mean that no text stands between the pause and its clip.
    EXPECT_EQ((clip - 1)->offset, clip->offset);
  }
}

TEST_F(ChapterOneProse, ColourSpansAreClosedAndStandWhereTheRolesSpeak) {
  std::map<std::pair<int, std::string>, int> found;
  std::map<std::string, int> per_colour;
  for (const auto& [e, s] : shapes) {
    SCOPED_TRACE(::testing::Message() << "event " << e);
    // The open flag catches nested spans and stray closings as they occur; comparing the two
    // counts afterwards catches a span that is never closed.
    int open = 0, opened = 0, closed = 0;
    for (const Tag& t : s.tags) {
      if (t.body.rfind("color=", 0) == 0) {
        EXPECT_EQ(open, 0) << "a span opened inside another";
        open = 1;
        opened += 1;
        // Colours are lowered here and in the expected map, so "#BDB76B" and "#bdb76b" count as
        // one.
        found[{e, lower(t.body.substr(6))}] += 1;
        per_colour[lower(t.body.substr(6))] += 1;
      } else if (t.body == "/color") {
        EXPECT_EQ(open, 1) << "a span closed that was not open";
        open = 0;
        closed += 1;
      }
    }
    EXPECT_EQ(opened, closed);
    if (opened) {
      EXPECT_EQ(table[e].speaker, "") << "colour voices stand in narration";
    }
  }
  std::map<std::pair<int, std::string>, int> expected;
  for (const ch::Spans& sp : ch::spans) expected[{sp.event, lower(sp.colour)}] = sp.count;
  // Comparing whole maps also fails on a span at an event or in a colour that the list does not
  // name.
  EXPECT_EQ(found, expected);
  EXPECT_EQ(per_colour["#bdb76b"], 24);
  EXPECT_EQ(per_colour["#629e27"], 3);
  EXPECT_EQ(per_colour["#ffb6c1"], 1);
  // At 7 the second span holds the three clips: it closes after the last of them.
  const std::vector<Tag>& seven = shapes[7].tags;
  auto last_clip =
      std::find_if(seven.begin(), seven.end(), [](const Tag& t) { return key_of(t) == "vid_yuzler"; });
  ASSERT_NE(last_clip, seven.end());
  auto next = last_clip + 1;
  ASSERT_NE(next, seven.end());
  EXPECT_EQ(next->body, "/color");
}

TEST_F(ChapterOneProse, KeysStandAtTheirWords) {
  // Filled by ascending event and then by tag order within the text, so ch::keys has to be listed
  // in that same order.
  std::vector<std::pair<int, std::string>> found;
  for (const auto& [e, s] : shapes) {
    for (const Tag& t : s.tags) {
      if (t.body.rfind("event=", 0) == 0) found.push_back({e, key_of(t)});
    }
  }
  ASSERT_EQ(found.size(), ch::keys.size());
  for (std::size_t i = 0; i < ch::keys.size(); ++i) {
    const ch::Key& k = ch::keys[i];
    SCOPED_TRACE(::testing::Message() << "event " << k.event << " " << k.key);
    EXPECT_EQ(found[i], std::make_pair(k.event, std::string(k.key)));
    const TextShape& s = shapes[k.event];
    auto tag = std::find_if(s.tags.begin(), s.tags.end(), [&](const Tag& t) { return key_of(t) == k.key; });
    ASSERT_NE(tag, s.tags.end());
    // A negative paragraph stands for the last one: with three paragraphs it becomes index 2.
    const int paragraph = k.paragraph < 0 ? static_cast<int>(s.paragraph_lengths.size()) - 1 : k.paragraph;
    EXPECT_EQ(tag->paragraph, paragraph);
    // A negative offset stands for the end of the paragraph, which is the offset equal to its
    // length.
    const int offset = k.offset < 0 ? s.paragraph_lengths[static_cast<std::size_t>(paragraph)] : k.offset;
    EXPECT_EQ(tag->offset, offset);
  }
  // The bed's clip stands between the last two waits of its line.
  const std::vector<Tag>& t49 = shapes[49].tags;
  // The indexes below count back from an unsigned size and would wrap around on a shorter list.
  ASSERT_GE(t49.size(), 3u);
  EXPECT_EQ(t49[t49.size() - 1].body, "pause=-1");
  EXPECT_EQ(key_of(t49[t49.size() - 2]), "vid_yatak");
  EXPECT_EQ(t49[t49.size() - 3].body, "pause=-1");
}

TEST_F(ChapterOneProse, TextsUseOnlyTheChapterMarkup) {
  for (const auto& [e, s] : shapes) {
    SCOPED_TRACE(::testing::Message() << "event " << e);
    for (const Tag& t : s.tags) {
      const bool ok = t.body == "/color" || t.body.rfind("color=#", 0) == 0 ||
                      t.body.rfind("pause=", 0) == 0 || t.body.rfind("event=ev_other, ", 0) == 0;
      EXPECT_TRUE(ok) << t.body;
    }
    EXPECT_EQ(table[e].text.find("||"), std::string::npos);
    // A text with line breaks needs a blank line among them: "a\n\nb" passes and "a\nb" fails.
    EXPECT_EQ(
        table[e].text.find('\n') == std::string::npos || table[e].text.find("\n\n") != std::string::npos,
        true);
  }
}

}  // namespace
