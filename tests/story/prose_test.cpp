/*
 * Checks the parser that turns a chapter's text into a table of events with speaker and text,
 * first on well-formed input, then on damaged input, then through the lookup that reads files
 * below the asset root. The log's quiet flag, the asset root and the loaded chapters are shared by
 * the whole process, so each test puts back what it changed.
 */
#include "story/prose.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/asset_list.hpp"
#include "platform/log.hpp"

namespace {

using story::prose_parse;

TEST(Prose, ReadsSpeakersParagraphsAndMarkup) {
  const char* src =
      "# Chapter one\n"
      "# second header line\n"
      "@ 2\n"
      "\n"
      "Rain on the roof.[pause=-1]\n"
      "\n"
      "He lay still. [color=#BDB76B]Not yet.[/color]\r\n"
      "\n"
      "\n"
      "@ 25 Mother\n"
      "Davrin? It is a quarter to seven.\n"
      "@ 84 Father\n"
      "@ 7\n"
      "One.[pause=0.5][event=ev_other, vid_trenkisa]\n";
  platform::log_set_quiet(true);
  // The table is looked up by event number, not by position: four entries, yet t[84] is one of
  // them. Header lines and the carriage return vanish, and extra blank lines before the next "@"
  // add nothing to the text.
  story::ProseTable t = prose_parse(src, "fixture");
  platform::log_set_quiet(false);
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[2].speaker, "");
  EXPECT_EQ(t[2].text, "Rain on the roof.[pause=-1]\n\nHe lay still. [color=#BDB76B]Not yet.[/color]");
  EXPECT_EQ(t[25].speaker, "Mother");
  EXPECT_EQ(t[25].text, "Davrin? It is a quarter to seven.");
  EXPECT_EQ(t[84].speaker, "Father");
  EXPECT_EQ(t[84].text, "");
  EXPECT_EQ(t[7].text, "One.[pause=0.5][event=ev_other, vid_trenkisa]");
}

TEST(Prose, BrokenLinesAreReportedAndSkipped) {
  struct Case {
    const char* src;
    int events;
    const char* text_of_3;
  };
  // A bad event number drops its text too, a repeated number keeps the later text, and a single
  // line break becomes a space.
  const Case cases[] = {
      {"@ x\nlost\n@ 3\nkept\n", 1, "kept"},
      {"stray words\n@ 3\nkept\n", 1, "kept"},
      {"@ 3\nfirst\n@ 3\nsecond\n", 1, "second"},
      {"@3 Mother\nno space is fine\n", 1, "no space is fine"},
      {"\xEF\xBB\xBF@ 3\nbom\n", 1, "bom"},
      {"@ 3\nfirst half\nsecond half\n", 1, "first half second half"},
      {"", 0, nullptr},
  };
  platform::log_set_quiet(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    story::ProseTable t = prose_parse(c.src, "fixture");
    EXPECT_EQ(static_cast<int>(t.size()), c.events);
    if (c.text_of_3) {
      EXPECT_EQ(t[3].text, c.text_of_3);
    }
  }
  platform::log_set_quiet(false);
}

TEST(Prose, MissingFileAndEventGiveEmptyTexts) {
  const std::string root = platform::asset_root();
  const auto dir = std::filesystem::temp_directory_path() / "orvik_prose_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "story");
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // read.
  std::ofstream(dir / "story" / "chapterx.txt") << "@ 4 Chief Clerk\nGood morning.\n";
  platform::set_asset_root(dir.string());
  // Forgetting after the root changes makes the lookups below read from the new folder; the second
  // call keeps the fixture from outliving the test.
  story::prose_forget();
  platform::log_set_quiet(true);
  EXPECT_EQ(story::prose_line("chapterx", 4).text, "Good morning.");
  EXPECT_EQ(story::prose_line("chapterx", 4).speaker, "Chief Clerk");
  EXPECT_EQ(story::prose_line("chapterx", 5).text, "");
  EXPECT_TRUE(story::prose("nosuchchapter").empty());
  platform::log_set_quiet(false);
  platform::set_asset_root(root);
  story::prose_forget();
  std::filesystem::remove_all(dir);
}

}  // namespace
