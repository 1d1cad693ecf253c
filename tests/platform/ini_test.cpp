/*
 * Exercises IniFile, from reading text through editing it in memory to saving it. A test either
 * hands text straight to parse or seeds a file with put, opens it by name and compares the saved
 * bytes through get. Edits stay in memory until close or the object's destruction, so tests that
 * read a file back first end the scope of the writer or close it. Failures show up in return
 * values and in the platform log, whose error count is shared state that the fixture resets before
 * each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <malloc.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/containers.hpp"
#include "platform/files.hpp"
#include "platform/ini.hpp"
#include "platform/log.hpp"
#include "temp_save_dir.hpp"

using platform::IniFile;

namespace {

// GoogleTest builds a new fixture for each test, so dir is a different member object each time. It
// is constructed before SetUp and destroyed after TearDown.
class Ini : public ::testing::Test {
 protected:
  void SetUp() override {
    // Some tests compare the error count with an absolute 0, so errors left by an earlier test
    // must be dropped here.
    platform::log_reset();
    platform::log_set_quiet(true);
  }
  // The quiet setting lives outside the fixture and would otherwise carry over into tests that
  // follow.
  void TearDown() override { platform::log_set_quiet(false); }

  // Binary mode matters because several tests depend on exact \r\n bytes. The stream is a
  // temporary, so it is flushed and closed at the end of the statement, before IniFile opens the
  // same file.
  void put(const std::string& name, const std::string& text) {
    std::ofstream(dir.file(name), std::ios::binary) << text;
  }
  std::string get(const std::string& name) {
    // An absent file turns into a visible text, so a comparison fails with "<missing>" instead of
    // reading an empty optional.
    return platform::read_file_at(dir.file(name)).value_or("<missing>");
  }

  TempSaveDir dir;
};

// Heap in use, from the C library's own count (the sanitizers' allocator keeps its own).
std::size_t heap_in_use() {
  // glibc serves large requests by mapping them separately and does not include those in uordblks.
  // Without hblkhd a megabyte-sized buffer could go uncounted.
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;  // the small blocks in use and the large ones mapped
}

// Reading costs a small multiple of the file's size whatever its lines are like: a file of
// many short lines must not take ninety times its size.
TEST_F(Ini, ReadingTakesASmallMultipleOfTheFileWhateverItsLines) {
#if defined(__SANITIZE_ADDRESS__)
  // GCC announces the sanitizer with a macro and Clang through __has_feature. The second check is
  // nested because a preprocessor without __has_feature could not parse the call in the same
  // condition.
  GTEST_SKIP() << "the sanitizer's allocator is not counted by the C library";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the sanitizer's allocator is not counted by the C library";
#endif
#endif
  struct Case {
    const char* what;
    std::string line;
  };
  // Each line is as short as its kind allows or nearly so, which gives the largest number of lines
  // per byte and makes any fixed cost per line show.
  const Case cases[] = {
      {"blank lines", "\n"},
      {"keys", "k=\n"},
      {"headers", "[s]\n"},
      {"keys and blank lines", "k=\n\n"},
      {"headers and blank lines", "[a]\n\n"},
      {"junk", "x\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The line is repeated until the text reaches at least 1 MiB. For "k=\n", 349525 copies give
    // 1048575 bytes, one short, so a further copy brings it to 1048578.
    std::string text;
    while (text.size() < (1u << 20)) text += c.line;
    // Taken after text is built, so the source string is not charged to the parsed file. The inner
    // scope then frees ini before the next case takes its own baseline.
    const std::size_t before = heap_in_use();
    {
      IniFile ini = IniFile::parse(text);
      const std::size_t held = heap_in_use() - before;
      // For blank lines the limit comes to less than 10 bytes per line, since each line is one
      // byte. A separate string object for each line would already break it.
      EXPECT_LT(held, 10 * text.size()) << held << " bytes for a text of " << text.size();
      EXPECT_TRUE(ini.text() == text) << "written back otherwise";  // no diff of a megabyte
    }
  }
}

// A file larger than any the game writes is not read: it opens empty and says so, and the
// first write replaces it.
TEST_F(Ini, AFileLargerThanAnyTheGameWritesOpensEmptyAndSaysSo) {
  // The header and key take 20 bytes, so the file is 20 bytes over the limit. The key stands at
  // the front, where reading just the permitted part of the file would still find "kept".
  put("big.ini", "[SET]\nlanguage=kept\n" + std::string(platform::max_save_file_bytes, '\n'));
  IniFile ini = IniFile::open("big.ini");
  EXPECT_TRUE(ini.is_open());
  EXPECT_TRUE(ini.file_refused());
  // Getting the default shows that the file was not cut to size and partly read.
  EXPECT_EQ(ini.read_string("SET", "language", "default"), "default");
  EXPECT_NE(platform::log_last_error().find("big.ini"), std::string::npos) << platform::log_last_error();
  EXPECT_FALSE(IniFile::open("missing.ini").file_refused()) << "a missing file is no refusal";
  ini.write_string("SET", "language", "new");
  EXPECT_TRUE(ini.close());
  // The megabytes of newlines are gone too: the refused content is not merged into the new file.
  EXPECT_EQ(get("big.ini"), "[SET]\nlanguage=new\n");
}

// A file written new keeps nothing of what the old one held.
TEST_F(Ini, AReplacedFileHoldsOnlyWhatWasWritten) {
  put("save", "[other]\njunk=1\n[engine]\nold=1\n");
  // With open, the [other] section and the old key would have been kept and saved again. With
  // replace, even the section that is written to loses its former keys.
  IniFile ini = IniFile::replace("save");
  ini.write_string("engine", "data", "x");
  EXPECT_TRUE(ini.close());
  EXPECT_EQ(get("save"), "[engine]\ndata=x\n");
}

TEST_F(Ini, ReadsSectionsKeysAndSkipsWhatIsNotAKey) {
  // The text mixes a byte-order mark, both line endings, comments and malformed lines. The mark
  // must not become part of the name "top". The broken header "[unclosed" does not end [SET]
  // either, since lastchapter after it is still found there.
  IniFile ini = IniFile::parse(
      "\xEF\xBB\xBF"
      "top=before any section\r\n"
      "; a comment\n"
      "# another\n"
      "[SET]\r\n"
      "language = Language: English\n"
      "  typewriter=1  \n"
      "this line is broken\n"
      "=no key\n"
      "[unclosed\n"
      "lastchapter=2\n"
      "lastchapter=3\n"
      "quoted=\"  padded  \"\n"
      "half=\"open\n"
      "empty=\n"
      "[ engine ]\n"
      "data=0100000000\n"
      "[SET]\n"
      "gamecomplete=no\n");
  struct Case {
    const char *section, *key, *value;
  };
  const Case cases[] = {
      {"", "top", "before any section"},
      {"SET", "language", "Language: English"},
      {"SET", "typewriter", "1"},
      {"SET", "lastchapter", "2"},  // the first of two
      {"SET", "quoted", "  padded  "},
      {"SET", "half", "\"open"},
      {"SET", "empty", ""},
      {"SET", "gamecomplete", "no"},  // a repeated header continues the section
      {"engine", "data", "0100000000"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(ini.key_exists(c.section, c.key)) << c.section << "/" << c.key;
    // The default differs from every expected value, so "empty=" must give an empty text as an
    // existing key, not as a missing one.
    EXPECT_EQ(ini.read_string(c.section, c.key, "<default>"), c.value) << c.section << "/" << c.key;
  }
  EXPECT_FALSE(ini.key_exists("SET", "this line is broken"));
  EXPECT_FALSE(ini.key_exists("SET", ""));
  EXPECT_FALSE(ini.key_exists("set", "language")) << "names are case-sensitive";
  EXPECT_EQ(ini.read_string("SET", "missing", "fallback"), "fallback");
  EXPECT_EQ(ini.read_string("nosuch", "language", "fallback"), "fallback");
  EXPECT_TRUE(ini.section_exists("SET"));
  EXPECT_TRUE(ini.section_exists("engine"));
  // Keys before the first header belong to the section with the empty name, which exists here
  // because of "top".
  EXPECT_TRUE(ini.section_exists(""));
  EXPECT_FALSE(ini.section_exists("unclosed"));
  EXPECT_FALSE(ini.section_exists("nosuch"));
  EXPECT_EQ(platform::log_error_count(), 0) << "malformed lines are not errors";
}

// The whole value has to be a number once surrounding blanks are gone: " 7 " gives 7, while
// "12abc" and "1 2" give the default, not 12 or 1. The default -9 is none of the numbers in the
// text.
TEST_F(Ini, ReadRealGivesTheDefaultForWhatIsNotANumber) {
  IniFile ini = IniFile::parse(
      "[n]\nint=42\nneg=-1.5\nspaced= 7 \nexp=1e3\n"
      "word=abc\nprefix=12abc\nempty=\ntwo=1 2\ncomma=1,5\n");
  struct Case {
    const char* key;
    double expect;
  };
  for (auto c :
       {Case{"int", 42}, Case{"neg", -1.5}, Case{"spaced", 7}, Case{"exp", 1000}, Case{"word", -9},
        Case{"prefix", -9}, Case{"empty", -9}, Case{"two", -9}, Case{"comma", -9}, Case{"missing", -9}})
    EXPECT_EQ(ini.read_real("n", c.key, -9), c.expect) << c.key;
}

TEST_F(Ini, NumbersReadBackAsTheSameDoubles) {
  // These cover the awkward ends of the range: signed zero, the smallest subnormal 5e-324, a
  // fraction with no finite binary form, and both infinities.
  const double numbers[] = {0.1,
                            -0.0,
                            0.0,
                            1e300,
                            -1e-300,
                            5e-324,
                            1.0 / 3.0,
                            1920,
                            -1,
                            1.5,
                            123456789.125,
                            1e21,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
  {
    IniFile ini = IniFile::open("numbers.ini");
    int i = 0;
    // Keys are numbered by position, n0, n1 and so on. The reading loop counts the same way, so
    // both loops must walk the array in the same order.
    for (double n : numbers) ASSERT_TRUE(ini.write_real("engine", "n" + std::to_string(i++), n));
    ASSERT_TRUE(ini.close());
  }
  IniFile ini = IniFile::open("numbers.ini");
  int i = 0;
  for (double n : numbers) {
    double back = ini.read_real("engine", "n" + std::to_string(i++), 12345);
    // Comparing bytes tells -0.0 from 0.0, which == would treat as equal.
    EXPECT_EQ(std::memcmp(&back, &n, sizeof n), 0) << n << " came back as " << back;
  }
  // A fixed 17 significant digits would also read back exactly, but would store 0.1 as
  // 0.10000000000000001.
  EXPECT_NE(get("numbers.ini").find("n0=0.1\n"), std::string::npos) << "short, readable numbers";
}

TEST_F(Ini, TextsReadBackUnchanged) {
  // Reading trims blanks and takes off a surrounding pair of quotes, so texts such as "  leading
  // and trailing  " or "\"quoted\"" survive only if writing protects them from that.
  const std::string texts[] = {"",
                               "plain",
                               "  leading and trailing  ",
                               "\ttab",
                               "\"",
                               "\"quoted\"",
                               "\"half",
                               "half\"",
                               "a=b=c",
                               "; not a comment",
                               "# not a comment",
                               "[not a section]",
                               "Language: Türkçe ğüşıöç",
                               "C:\\path\\with\\backslashes"};
  {
    IniFile ini = IniFile::open("texts.ini");
    int i = 0;
    for (const auto& t : texts) ASSERT_TRUE(ini.write_string("SET", "k" + std::to_string(i++), t)) << t;
    ASSERT_TRUE(ini.close());
  }
  IniFile ini = IniFile::open("texts.ini");
  int i = 0;
  for (const auto& t : texts) EXPECT_EQ(ini.read_string("SET", "k" + std::to_string(i++), "<default>"), t);
}

// The map key contains a newline, which write_string would refuse inside a value. The serialised
// form therefore has to fit on one line.
TEST_F(Ini, SerialisedMapSurvivesTheFile) {
  platform::containers_reset();
  platform::Handle m = platform::map_create();
  platform::map_replace(m, "lang_text", "en-US");
  platform::map_replace(m, "text with\nnewline; and = signs", 0.1);
  {
    IniFile ini = IniFile::open("save");
    ASSERT_TRUE(ini.write_string("engine", "data", platform::map_write(m)));
    ASSERT_TRUE(ini.close());
  }
  std::string file = get("save");
  // One newline ends the header and one ends the data line. A third would mean the map text had
  // broken across lines.
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 2) << file;
  // Reading into a second map makes sure the values found come from the file and not from m.
  platform::Handle back = platform::map_create();
  ASSERT_TRUE(platform::map_read(back, IniFile::open("save").read_string("engine", "data", "")));
  EXPECT_EQ(platform::map_find(back, "text with\nnewline; and = signs"), platform::Value(0.1));
  EXPECT_EQ(platform::map_find(back, "lang_text"), platform::Value("en-US"));
  platform::containers_reset();
}

TEST_F(Ini, WritesThatCannotBeStoredAreRefused) {
  IniFile ini = IniFile::open("refused.ini");
  struct Case {
    const char *section, *key, *value;
  };
  // Stored as they are, these would read back as something else: a line break splits the line,
  // "[k" looks like a header, ";k" and "#k" look like comments, and " k" would lose its blank. In
  // "a=b=v" nothing shows where the name ends.
  const Case cases[] = {
      {"SET", "k", "two\nlines"}, {"SET", "k", "carriage\rreturn"},
      {"SET", "", "v"},           {"SET", "a=b", "v"},
      {"SET", "[k", "v"},         {"SET", ";k", "v"},
      {"SET", "#k", "v"},         {"SET", " k", "v"},
      {"SET", "k\n", "v"},        {"S\nT", "k", "v"},
      {" SET", "k", "v"},
  };
  for (const auto& c : cases) {
    int before = platform::log_error_count();
    EXPECT_FALSE(ini.write_string(c.section, c.key, c.value)) << c.section << "/" << c.key;
    // Exactly one error per refusal, so a caller counting errors can count refused writes.
    EXPECT_EQ(platform::log_error_count(), before + 1);
  }
  EXPECT_FALSE(ini.changed());
  // The object remembers the refusals, so close reports them even though there is no change to
  // save.
  EXPECT_FALSE(ini.close()) << "a refused write makes the close fail";
  EXPECT_FALSE(platform::file_exists("refused.ini")) << "nothing written, nothing created";
}

TEST_F(Ini, KeepsOrderCommentsAndAddsAtTheEnd) {
  put("options.ini",
      "; settings\n"
      "[SET]\n"
      "language=Language: English\n"
      "typewriter=1\n"
      "; end of SET\n"
      "\n"
      "[other]\n"
      "x=1\n");
  // A changed key stays on its line, while a new key goes after the last key of its section, ahead
  // of the closing comment and the blank line. A new section goes at the end, set off by a blank
  // line.
  IniFile ini = IniFile::open("options.ini");
  ini.write_string("SET", "typewriter", "0");
  ini.write_string("SET", "gamecomplete", "no");
  ini.write_string("new", "k", "v");
  // Written after [new] was added, yet it must land in [other], not at the end of the file.
  ini.write_string("other", "y", "2");
  ASSERT_TRUE(ini.close());
  EXPECT_EQ(get("options.ini"),
            "; settings\n"
            "[SET]\n"
            "language=Language: English\n"
            "typewriter=0\n"
            "gamecomplete=no\n"
            "; end of SET\n"
            "\n"
            "[other]\n"
            "x=1\n"
            "y=2\n"
            "\n"
            "[new]\n"
            "k=v\n");
}

TEST_F(Ini, ARewriteKeepsEveryLineItDoesNotChange) {
  struct Case {
    const char* name;
    std::string before, after;  // after changing [SET] k from 1 to 2
  };
  // The changed line keeps its indentation and the spacing around "=", but not the blanks after
  // the value: "  k = 1  " becomes "  k = 2". A last line without an ending gains one, and a new
  // key takes the \r\n of its file.
  const Case cases[] = {
      {"a value ending in a carriage return", "[SET]\r\nvalue=ends in cr\r\r\nk=1\r\n",
       "[SET]\r\nvalue=ends in cr\r\r\nk=2\r\n"},
      {"a first key of blanks and a byte-order mark", "  \xEF\xBB\xBFkey=1\n[SET]\nk=1\n",
       "  \xEF\xBB\xBFkey=1\n[SET]\nk=2\n"},
      {"a byte-order mark", "\xEF\xBB\xBF[SET]\nk=1\n", "\xEF\xBB\xBF[SET]\nk=2\n"},
      {"spacing, headers and other lines", "[ SET ]\n  k = 1  \n odd line\n\tx =\t\"  y \"\n",
       "[ SET ]\n  k = 2\n odd line\n\tx =\t\"  y \"\n"},
      {"mixed line endings and no final one", "[SET]\nk=1\r\nlast=v", "[SET]\nk=2\r\nlast=v\n"},
      {"a new key in a CRLF file", "[SET]\r\nother=1\r\n", "[SET]\r\nother=1\r\nk=2\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put("keep.ini", c.before);
    IniFile before = IniFile::parse(c.before);
    {
      IniFile ini = IniFile::open("keep.ini");
      ASSERT_TRUE(ini.write_string("SET", "k", "2"));
      ASSERT_TRUE(ini.close());
    }
    EXPECT_EQ(get("keep.ini"), c.after);
    IniFile after = IniFile::open("keep.ini");
    for (const char* key : {"value", "last", "other", "x"})
      EXPECT_EQ(after.read_string("SET", key, "<none>"), before.read_string("SET", key, "<none>")) << key;
    // After two blanks the mark no longer opens the file, so it counts as part of the key's name.
    EXPECT_EQ(after.read_string("", "\xEF\xBB\xBFkey", "<none>"), before.read_string("", "\xEF\xBB\xBFkey", "<none>"));
  }
}

TEST_F(Ini, AKeyThatBeginsWithTheMarkKeepsItsName) {
  const std::string key = "\xEF\xBB\xBFkey";
  {
    // This key would be the first thing in a new file. Written plainly, its first three bytes
    // would be taken for a byte-order mark and dropped on reading, leaving "key".
    IniFile ini = IniFile::open("mark.ini");
    ASSERT_TRUE(ini.write_string("", key, "1"));
    ASSERT_TRUE(ini.close());
  }
  IniFile ini = IniFile::open("mark.ini");
  EXPECT_EQ(ini.read_string("", key, "<none>"), "1");
  EXPECT_FALSE(ini.key_exists("", "key"));
}

TEST_F(Ini, ARefusedWriteLeavesTheFileAsItWas) {
  put("options.ini", "[SET]\nlanguage=x\ntypewriter=1\n");
  IniFile ini = IniFile::open("options.ini");
  EXPECT_TRUE(ini.write_string("SET", "typewriter", "0"));
  EXPECT_FALSE(ini.write_string("SET", "language", "carriage\rreturn"));
  // One refusal spoils the whole save: the accepted change to typewriter is dropped as well, so
  // the file is not left with half of the edits.
  EXPECT_FALSE(ini.close());
  EXPECT_EQ(get("options.ini"), "[SET]\nlanguage=x\ntypewriter=1\n");
}

TEST_F(Ini, DeletesKeysAndSections) {
  IniFile ini = IniFile::parse("[engine]\ndata=AA\nroom=3\n[SET]\nlanguage=x\ndup=1\ndup=2\n");
  // If just the first copy were removed, the second would come to light and the key would still
  // exist with the value 2.
  ini.key_delete("SET", "dup");
  EXPECT_FALSE(ini.key_exists("SET", "dup")) << "every copy of the key goes";
  // Deleting what is absent leaves the text alone, as the exact comparison further down confirms.
  ini.key_delete("SET", "missing");
  ini.key_delete("missing", "language");
  ini.section_delete("engine");
  EXPECT_FALSE(ini.section_exists("engine"));
  EXPECT_FALSE(ini.key_exists("engine", "data"));
  ini.write_string("engine", "data", "BB");  // the map form after a plain one
  // The deleted section does not get its old place back: writing to it again appends it at the
  // end.
  EXPECT_EQ(ini.text(), "[SET]\nlanguage=x\n\n[engine]\ndata=BB\n");
  ini.section_delete("missing");
}

TEST_F(Ini, CloseWritesOnlyWhatChanged) {
  put("same.ini", "[a]\nk = v\n");
  {
    IniFile ini = IniFile::open("same.ini");
    // The comparison is between values, not between lines, so "k = v" already holds "v" and the
    // object stays unchanged.
    ini.write_string("a", "k", "v");  // the value it already has
    EXPECT_FALSE(ini.changed());
    EXPECT_TRUE(ini.close());
  }
  EXPECT_EQ(get("same.ini"), "[a]\nk = v\n") << "an unchanged file is not rewritten";

  IniFile untouched = IniFile::open("never.ini");
  EXPECT_EQ(untouched.read_string("a", "k", "d"), "d");
  // Closing succeeds with nothing to save and does not create the file that open failed to find.
  EXPECT_TRUE(untouched.close());
  EXPECT_FALSE(platform::file_exists("never.ini"));

  IniFile closed = IniFile::open("closed.ini");
  EXPECT_TRUE(closed.close());
  EXPECT_FALSE(closed.close());
  EXPECT_FALSE(closed.write_string("a", "k", "v")) << "a closed file takes no writes";
}

TEST_F(Ini, GoingOutOfScopeWritesTheChanges) {
  {
    IniFile ini = IniFile::open("scoped.ini");
    ini.write_real("SET", "lastchapter", 2);
    // Both objects are destroyed at the closing brace, moved first and then ini. The moved-from
    // object must have given up its right to save.
    IniFile moved = std::move(ini);  // only one of them writes
  }
  EXPECT_EQ(get("scoped.ini"), "[SET]\nlastchapter=2\n");
}

TEST_F(Ini, RefusedNameGivesAFileThatIsNotOpen) {
  IniFile ini = IniFile::open("../escape.ini");
  EXPECT_FALSE(ini.is_open());
  // An object that is not open still answers reads with the default, so callers need not check
  // before reading.
  EXPECT_EQ(ini.read_real("a", "b", 5), 5);
  EXPECT_FALSE(ini.write_string("a", "b", "c"));
  EXPECT_FALSE(ini.close());
  // The check looks in the parent of the save folder, where the name would have led.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.path()).parent_path() / "escape.ini"));
}

TEST_F(Ini, FailedWriteLeavesTheOldFileIntact) {
  put("save", "[engine]\ndata=OLD\n");
  // A folder where the temporary file must go: no write can succeed, even as root.
  std::filesystem::create_directory(platform::temp_path_for(dir.file("save")));
  // Opening still works because the obstacle is at the temporary path, not at the file. The
  // failure therefore comes at close, before the old content is touched.
  IniFile ini = IniFile::open("save");
  ASSERT_EQ(ini.read_string("engine", "data", ""), "OLD");
  ini.write_string("engine", "data", "NEW");
  EXPECT_FALSE(ini.close());
  EXPECT_EQ(get("save"), "[engine]\ndata=OLD\n");
  EXPECT_TRUE(std::filesystem::is_directory(platform::temp_path_for(dir.file("save"))))
      << "a folder in the way is not removed";
  EXPECT_GT(platform::log_error_count(), 0);
}

TEST_F(Ini, FailedWriteInAReadOnlyFolderLeavesTheOldFileIntact) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  put("options.ini", "[SET]\ntypewriter=1\n");
  // Without write permission on the folder no new file can be created in it, while the existing
  // one can still be read.
  std::filesystem::permissions(dir.path(),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  IniFile ini = IniFile::open("options.ini");
  ini.write_string("SET", "typewriter", "0");
  // This must not be an ASSERT: leaving the test here would skip the line that gives the folder
  // its permissions back, and its contents could then not be removed.
  EXPECT_FALSE(ini.close());
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(get("options.ini"), "[SET]\ntypewriter=1\n");
}

}  // namespace
