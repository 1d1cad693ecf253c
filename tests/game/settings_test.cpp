/*
 * Carries the game's settings globals out to options.ini and back, checking both the globals and
 * the text of the file after each trip. The globals are shared by the whole process, so the Shell
 * fixture resets them to their defaults around each test and gives it a save folder of its own. A
 * test typically sets globals or writes the file by hand, then calls scr_ini_load or scr_ini_save.
 * Whatever must be proved to come from the load is first set to something else.
 */
#include <gtest/gtest.h>

#include "platform/files.hpp"
#include "platform/log.hpp"
#include "shell_support.hpp"

namespace {

using shell_test::Shell;
using SettingsFile = Shell;

TEST_F(SettingsFile, MissingFileKeepsEveryDefault) {
  // The fixture has already set the defaults, so each global is moved off its default here;
  // otherwise a reset that did nothing would pass.
  game::LangSelected = "something";
  orvik::daktiloSounds = 0;
  game::debugChapter = 3;
  game::gameComplete = "yes";
  game::settings_defaults();
  game::scr_ini_load();
  EXPECT_EQ(game::LangSelected, "Language: English");
  EXPECT_EQ(orvik::daktiloSounds, 1);
  EXPECT_EQ(game::debugChapter, 1);
  EXPECT_EQ(game::gameComplete, "no");
}

TEST_F(SettingsFile, SaveWritesTheFourKeysAsTextAndLoadReadsThemBack) {
  game::LangSelected = game::lang_turkish;
  orvik::daktiloSounds = 0;
  game::debugChapter = 2;
  game::gameComplete = "yes";
  ASSERT_TRUE(game::scr_ini_save());
  std::string text = read_file("options.ini");
  EXPECT_NE(text.find("[SET]"), std::string::npos);
  EXPECT_NE(text.find("language=Dil: Türkçe"), std::string::npos);
  EXPECT_NE(text.find("typewriter=0"), std::string::npos);
  EXPECT_NE(text.find("lastchapter=2"), std::string::npos);
  EXPECT_NE(text.find("gamecomplete=yes"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(platform::temp_path_for(file("options.ini"))));

  // Back to the defaults first, so the values checked below can only have come from the file.
  game::settings_defaults();
  game::scr_ini_load();
  EXPECT_EQ(game::LangSelected, game::lang_turkish);
  EXPECT_EQ(orvik::daktiloSounds, 0);
  EXPECT_EQ(game::debugChapter, 2);
  EXPECT_EQ(game::gameComplete, "yes");
}

TEST_F(SettingsFile, SavingKeepsOtherSectionsAndKeysOfTheFile) {
  write_file("options.ini", "; player notes\n[SET]\nlanguage=Language: English\nextra=kept\n[OTHER]\nk=v\n");
  game::debugChapter = 3;
  ASSERT_TRUE(game::scr_ini_save());
  std::string text = read_file("options.ini");
  EXPECT_NE(text.find("; player notes"), std::string::npos);
  EXPECT_NE(text.find("extra=kept"), std::string::npos);
  EXPECT_NE(text.find("[OTHER]"), std::string::npos);
  EXPECT_NE(text.find("lastchapter=3"), std::string::npos);
}

TEST_F(SettingsFile, DamagedValuesReadAsTheirDefaults) {
  struct Case {
    const char* line;
    double chapter, typewriter;
  };
  // Each line stands alone in the file, so the other setting must keep its default of 1. A chapter
  // outside 1 to 3 or with a fraction falls back to 1: 2.5 is not rounded to 2, while 3 is kept.
  const Case cases[] = {
      {"lastchapter=abc", 1, 1}, {"lastchapter=7", 1, 1}, {"lastchapter=2.5", 1, 1},
      {"lastchapter=0", 1, 1},   {"lastchapter=3", 3, 1}, {"typewriter=0", 1, 0},
      {"typewriter=x", 1, 1},    {"typewriter=2", 1, 1},  {"lastchapter=", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    write_file("options.ini", std::string("[SET]\n") + c.line + "\n");
    game::settings_defaults();
    game::scr_ini_load();
    EXPECT_EQ(game::debugChapter, c.chapter);
    EXPECT_EQ(orvik::daktiloSounds, c.typewriter);
  }
}

TEST_F(SettingsFile, AFailedSaveLeavesTheFileAsItWas) {
  const std::string old = "[SET]\nlanguage=Language: English\ntypewriter=1\nlastchapter=1\ngamecomplete=no\n";
  write_file("options.ini", old);
  game::LangSelected = "carriage\rreturn";
  // Chapter 3 saves without trouble in an earlier test, so the language is what makes this save
  // fail; a 3 in the file would betray a partial write.
  game::debugChapter = 3;
  EXPECT_FALSE(game::scr_ini_save());
  EXPECT_EQ(read_file("options.ini"), old);
}

TEST_F(SettingsFile, AValueReadWithACarriageReturnSavesBackUnchanged) {
  // In "yes\r\r\n" the last two characters end the line and the first return belongs to the value,
  // hence "yes\r" below.
  const std::string old = "[SET]\r\ngamecomplete=yes\r\r\nlastchapter=1\r\n";
  write_file("options.ini", old);
  game::scr_ini_load();
  EXPECT_EQ(game::gameComplete, "yes\r");
  game::debugChapter = 2;
  ASSERT_TRUE(game::scr_ini_save());
  game::scr_ini_load();
  EXPECT_EQ(game::gameComplete, "yes\r");
  EXPECT_EQ(game::debugChapter, 2);
}

// Only the two languages register the story's chapters and label the menu: any other value
// would leave a new game standing at event 2 for ever. It reads as English, is said, and the
// next save writes it corrected.
TEST_F(SettingsFile, AnUnknownLanguageReadsAsEnglishIsSaidAndIsWrittenBackCorrected) {
  // The match is exact: a different letter case, a damaged last byte or extra text around a known
  // name makes the value unknown.
  const char* const unknown[] = {"English", "Language: english", "", "Language: Englis\xC8", "Klingon\r",
                                 "  Dil: Türkçe  x"};
  for (const char* value : unknown) {
    SCOPED_TRACE(value);
    write_file("options.ini", std::string("[SET]\nlanguage=") + value + "\nlastchapter=2\n");
    game::LangSelected = game::lang_turkish;
    platform::log_reset();
    // Quiet mode does not stop the counting: the error is still expected in log_error_count.
    platform::log_set_quiet(true);
    game::scr_ini_load();
    platform::log_set_quiet(false);
    EXPECT_EQ(game::LangSelected, game::lang_english);
    EXPECT_EQ(game::debugChapter, 2);
    EXPECT_EQ(platform::log_error_count(), 1);
    EXPECT_NE(platform::log_last_error().find("language"), std::string::npos) << platform::log_last_error();
    // No setting is changed between the load and this save, so the correction alone must cause the
    // rewrite.
    ASSERT_TRUE(game::scr_ini_save());
    EXPECT_NE(read_file("options.ini").find("Language: English"), std::string::npos)
        << read_file("options.ini");
    platform::log_reset();
    game::scr_ini_load();
    EXPECT_EQ(platform::log_error_count(), 0) << "written corrected: " << platform::log_last_error();
  }
  // The two known values stand as they are, without a word.
  for (const char* value : {game::lang_english, game::lang_turkish}) {
    write_file("options.ini", std::string("[SET]\nlanguage=") + value + "\n");
    platform::log_reset();
    game::scr_ini_load();
    EXPECT_EQ(game::LangSelected, value);
    EXPECT_EQ(platform::log_error_count(), 0);
  }
}

// A settings file larger than any the game writes is read as the defaults and said; it is
// left as it is until a setting changes, and then written new.
TEST_F(SettingsFile, AFileTooLargeToBeSettingsReadsAsDefaultsAndStaysUntilASettingChanges) {
  // The start is a well-formed section, so reading chapter 1 rather than 3 shows that nothing was
  // taken from it.
  const std::string junk = "[SET]\nlastchapter=3\n" + std::string(std::size_t{5} << 20, 'x');  // 5 MiB
  write_file("options.ini", junk);
  // No settings_defaults call follows: the load itself has to replace this 2 with the default 1.
  game::debugChapter = 2;
  platform::log_reset();
  platform::log_set_quiet(true);
  game::scr_ini_load();
  platform::log_set_quiet(false);
  EXPECT_EQ(game::debugChapter, 1);
  EXPECT_EQ(game::LangSelected, game::lang_english);
  EXPECT_GE(platform::log_error_count(), 1);
  EXPECT_NE(platform::log_last_error().find("options.ini"), std::string::npos) << platform::log_last_error();
  EXPECT_TRUE(game::scr_ini_save()) << "nothing to write is no failure";
  EXPECT_EQ(read_file("options.ini").size(), junk.size()) << "not overwritten while nothing changed";
  game::debugChapter = 2;
  ASSERT_TRUE(game::scr_ini_save());
  // Under 200 bytes means the junk was dropped, whereas a file of normal size keeps its foreign
  // lines when saved.
  EXPECT_LT(read_file("options.ini").size(), 200u);
  game::scr_ini_load();
  EXPECT_EQ(game::debugChapter, 2);
}

}  // namespace
