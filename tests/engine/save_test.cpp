// Save files in both forms: what is written, what a load restores, the language rule, the
// plain-form defaults, and files that are refused with nothing changed.
#include "sequencer_story.hpp"

#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/core/jumps.hpp"
#include "engine/core/save_file.hpp"
#include "platform/files.hpp"
#include "platform/ini.hpp"
#include "platform/log.hpp"
#include "platform/temp_save_dir.hpp"

namespace {

using namespace orvik;
using platform::Value;
using story::count;
using story::Probe;
using story::StoryA;

// Saves a running story object, changes the engine state, loads the file and compares, both in the
// map form, which packs everything into one "data" key, and in the plain form with a key for each
// value. The fixture keeps the object at event 2 with a known position, and save() and load() work
// on files in a temporary folder with that object as the current instance. A load that succeeds
// takes the object off the stage, so a test that goes on has to run a frame and make it again. A
// refused load has to leave object, state and room as they were.
class SaveTest : public story::StoryTest {
 protected:
  void SetUp() override {
    story::StoryTest::SetUp();
    StoryA::blocks = [this](StoryA&) {
      // Events 0 and 1 hold for 0 and pass at once; events 2 and 3 hold for 1000, so the story
      // stands still at event 2 while a test works.
      for (int i = 0; i < 4; ++i) {
        if (orvik_event()) count(hold, i < 2 ? 0 : 1000);
      }
    };
    a = make_a();
    a->x = 11;
    a->y = 22;
    h.run(3);  // at event 2
  }

  // Story state that a save carries.
  void set_state() {
    // Every value here differs from the one scramble_state() sets; keep it so when adding one, or
    // a load that skips the value would go unnoticed.
    ov_halign_text = 1;
    ov_halign_label = 2;
    ov_lineheight_text = 1.25;
    ov_lineheight_label = 2;
    ov_lang_text = Value("en-US");
    ov_lang_audio = Value(-1);
    ov_text_auto_pause_indefinite = 1;
    ds_option_result = platform::map_create();
    platform::map_replace(ds_option_result, Value("choice1"), Value("left"));
    // A number as key and value beside the text entry: the load must bring back the number 7, not
    // the text "7".
    platform::map_replace(ds_option_result, Value(7), Value(3));
    // ds_read already exists once the story has run, so it only gains an entry, while the other
    // two maps are created here.
    platform::map_replace(ds_read, Value("obj_other_4"), Value(1));
    ds_style = platform::map_create();
    platform::map_replace(ds_style, Value("ds_text_Anne_c1"), Value(255));
  }
  void scramble_state() {
    ov_halign_text = 0;
    ov_halign_label = 0;
    ov_lineheight_text = 3;
    ov_lineheight_label = 3;
    ov_lang_text = Value("tr-TR");
    ov_lang_audio = Value("tr-TR");
    ov_text_auto_pause_indefinite = 0;
    // The maps are emptied, not destroyed, so their handles stay valid and whatever is found after
    // a load came from the file.
    platform::map_clear(ds_option_result);
    platform::map_clear(ds_read);
    platform::map_clear(ds_style);
  }
  // The save takes object, event and position from the current instance, so the scope has to be
  // open around the call.
  int save(const char* file, double encrypt = 1) {
    SelfScope scope(a);
    return orvik_file_save(file, encrypt);
  }
  int load(const char* file) {
    SelfScope scope(a);
    return orvik_file_load(file);
  }
  // A missing file and an empty one both give an empty text here; use file_exists where the
  // difference matters.
  std::string file_text(const char* file) {
    std::optional<std::string> t = platform::read_text_file(file);
    return t ? *t : "";
  }
  // Returns void because ASSERT_TRUE needs a function without a result; a failure ends this
  // helper, not the test that called it.
  void write_file(const char* file, const std::string& text) {
    ASSERT_TRUE(platform::write_text_file_atomic(file, text));
  }

  // Built with the fixture, before SetUp runs, so the folder is in place before the first file
  // call.
  TempSaveDir dir;
  Probe hold;
  StoryA* a = nullptr;
};

TEST_F(SaveTest, RoundTripInBothForms) {
  for (double encrypt : {1.0, 0.0}) {
    SCOPED_TRACE(encrypt);
    set_state();
    ASSERT_EQ(save("save", encrypt), 1);
    // Without this step a load that did nothing would pass all the comparisons below.
    scramble_state();
    ASSERT_EQ(load("save"), 1);
    EXPECT_EQ(ov_halign_text, 1);
    EXPECT_EQ(ov_halign_label, 2);
    EXPECT_EQ(ov_lineheight_text, 1.25);
    EXPECT_EQ(ov_lineheight_label, 2);
    EXPECT_EQ(ov_lang_text, Value("en-US"));
    EXPECT_EQ(ov_lang_audio, Value(-1));
    EXPECT_EQ(ov_text_auto_pause_indefinite, 1);
    EXPECT_EQ(platform::map_find(ds_option_result, Value("choice1")), Value("left"));
    EXPECT_EQ(platform::map_find(ds_option_result, Value(7)), Value(3));
    EXPECT_EQ(platform::map_find(ds_read, Value("obj_other_4")), Value(1));
    // Nobody set this entry by hand: the story made it by reaching event 2. It was cleared above,
    // so it can only come from the file.
    EXPECT_EQ(platform::map_find(ds_read, Value("obj_story_a_2")), Value(1));
    EXPECT_EQ(platform::map_find(ds_style, Value("ds_text_Anne_c1")), Value(255));
    // The load left the room for the saved one; the saved object jumps there to event 2.
    EXPECT_FALSE(a->alive());
    EXPECT_EQ(ov_room_object, story::obj_story_a);
    EXPECT_EQ(ov_room_event, Value(2));
    EXPECT_TRUE(platform::room_change_pending());
    // Back on stage for the next form.
    h.run(1);
    // The frame just run carries out the pending room change. The old pointer names an instance
    // that is gone, so it is replaced before the second form is saved, and three frames bring the
    // new object to event 2 again.
    a = make_a();
    h.run(3);
  }
}

TEST_F(SaveTest, TheFormsReplaceEachOther) {
  ASSERT_EQ(save("save", 0), 1);
  platform::IniFile plain = platform::IniFile::parse(file_text("save"));
  EXPECT_FALSE(plain.key_exists("engine", "data"));
  // The plain form stores the object by name, whereas the record map holds its number, as
  // TheSaveMapAndLoadMap shows.
  EXPECT_EQ(plain.read_string("engine", "object", ""), "obj_story_a");
  EXPECT_EQ(plain.read_real("engine", "event", -1), 2);
  EXPECT_EQ(plain.read_real("engine", "x", 0), 11);
  EXPECT_EQ(plain.read_string("engine", "options", ""), "0");  // no choice made yet

  ASSERT_EQ(save("save", 1), 1);
  platform::IniFile map_form = platform::IniFile::parse(file_text("save"));
  EXPECT_TRUE(map_form.key_exists("engine", "data"));
  // Writing one form must remove the keys of the other, or the section would hold two saves that
  // can disagree.
  EXPECT_FALSE(map_form.key_exists("engine", "event"));

  ASSERT_EQ(save("save", 0), 1);
  EXPECT_FALSE(platform::IniFile::parse(file_text("save")).key_exists("engine", "data"));
}

// A save writes what it owns and drops what no part of the game wrote: a file that grew with
// junk shrinks to a save again, in both forms.
TEST_F(SaveTest, ASaveWritesOnlyItsOwnSection) {
  for (double encrypt : {1.0, 0.0}) {
    SCOPED_TRACE(encrypt);
    const std::string junk(1 << 20, 'j');
    // The junk is 1048576 characters long, so a file below 4096 bytes proves it was dropped. The
    // stale key "old" sits inside the save's own section, which must therefore be rebuilt and not
    // just added to.
    write_file("save", "[SET]\nlanguage=1\n\n[engine]\nold=1\n[junk]\n" + junk + "\n");
    ASSERT_EQ(save("save", encrypt), 1);
    const std::string text = file_text("save");
    EXPECT_LT(text.size(), 4096u);
    platform::IniFile ini = platform::IniFile::parse(text);
    EXPECT_FALSE(ini.section_exists("SET"));
    EXPECT_FALSE(ini.section_exists("junk"));
    EXPECT_FALSE(ini.key_exists("engine", "old"));
    // The "data" key is there exactly when encrypt is not 0.
    EXPECT_EQ(ini.key_exists("engine", "data"), encrypt != 0);
    // The shrunken file must still be a complete save, not merely a small one.
    ASSERT_EQ(load("save"), 1);
    h.run(1);
    a = make_a();
    h.run(3);
  }
}

TEST_F(SaveTest, LanguageRule) {
  struct Case {
    Value saved;
    Value loaded;
  };
  // A text that reads as a number becomes that number: "-1" gives -1 and "12" gives 12. Other
  // texts stay as they are, and so do values that were numbers already.
  const Case cases[] = {
      {Value("en-US"), Value("en-US")}, {Value(-1), Value(-1)},     {Value("-1"), Value(-1)},
      {Value("12"), Value(12)},         {Value("tr"), Value("tr")}, {Value(3.5), Value(3.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved.to_string());
    EXPECT_EQ(sys_lang_from_save(c.saved), c.loaded);
  }
  // Through the plain form a text of digits comes back as a number.
  ov_lang_text = Value("42");
  ASSERT_EQ(save("save", 0), 1);
  ASSERT_EQ(load("save"), 1);
  EXPECT_EQ(ov_lang_text, Value(42));
}

TEST_F(SaveTest, MapsSavedAsZeroKeepTheCurrentOnes) {
  ds_option_result = -1;
  ds_style = -1;
  // The map is destroyed before its handle is overwritten, since afterwards nothing could reach
  // it.
  platform::map_destroy(ds_read);
  ds_read = -1;
  ASSERT_EQ(save("save", 1), 1);
  ds_read = platform::map_create();
  // This map is made after the save, so its entry survives only if the load leaves the current map
  // alone when the file holds none.
  platform::map_replace(ds_read, Value("kept"), Value(1));
  ASSERT_EQ(load("save"), 1);
  EXPECT_EQ(ds_option_result, -1);  // not created
  EXPECT_EQ(platform::map_find(ds_read, Value("kept")), Value(1));
}

TEST_F(SaveTest, APlainFileWithMissingKeysLoadsTheDefaults) {
  write_file("save", "[engine]\nroom=" + std::to_string(platform::room_current()) + "\nevent=3\nlineheight_text=2\n");
  // Both values are moved away from their defaults first, so that the 0 and the -1 expected below
  // show that the load wrote them.
  ov_halign_text = 2;
  ov_lang_text = Value("en-US");
  ASSERT_EQ(load("save"), 1);
  EXPECT_EQ(ov_halign_text, 0);
  EXPECT_EQ(ov_lineheight_text, 2);
  // The file gives only the text line height, 2; the label's missing key falls back to 1.5 on its
  // own and does not follow the text.
  EXPECT_EQ(ov_lineheight_label, 1.5);
  EXPECT_EQ(ov_lang_text, Value(-1));
  EXPECT_EQ(ov_room_object, story::obj_story_a);  // the caller's object
  EXPECT_EQ(ov_room_event, Value(3));
}

TEST_F(SaveTest, FilesThatHoldNoValidSaveAreRefusedWithNothingChanged) {
  struct Case {
    const char* what;
    std::string text;
  };
  std::string map_with_bad_object;
  {
    platform::Handle m = platform::map_create();
    platform::map_replace(m, Value("room"), Value(platform::room_current()));
    platform::map_replace(m, Value("object"), Value(987654));
    platform::map_replace(m, Value("event"), Value(1));
    map_with_bad_object = "[engine]\ndata=" + platform::map_write(m) + "\n";
    platform::map_destroy(m);
  }
  std::string map_with_text_event;
  {
    platform::Handle m = platform::map_create();
    platform::map_replace(m, Value("event"), Value("two"));
    map_with_text_event = "[engine]\ndata=" + platform::map_write(m) + "\n";
    platform::map_destroy(m);
  }
  // Numbers beyond the int range, or NaN, where a room or an object is read.
  auto map_with = [](const char* key, double v) {
    platform::Handle m = platform::map_create();
    platform::map_replace(m, Value("room"), Value(platform::room_current()));
    platform::map_replace(m, Value("event"), Value(1));
    // Written last, so a key of "room" or "event" replaces the valid value above, and any other
    // key is added to an otherwise loadable record.
    platform::map_replace(m, Value(key), Value(v));
    std::string text = "[engine]\ndata=" + platform::map_write(m) + "\n";
    platform::map_destroy(m);
    return text;
  };
  auto map_without = [](const char* key) {
    platform::Handle m = platform::map_create();
    platform::map_replace(m, Value("room"), Value(platform::room_current()));
    platform::map_replace(m, Value("event"), Value(1));
    // Starts from the same two entries as map_with and takes one away, so the missing key is the
    // only difference from a record with both.
    platform::map_delete(m, Value(key));
    std::string text = "[engine]\ndata=" + platform::map_write(m) + "\n";
    platform::map_destroy(m);
    return text;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The number 4294967296 is 2 to the power of 32: cut to 32 bits it becomes 0, which could pass
  // for a real room. The range and NaN checks therefore have to come before any conversion to int,
  // which C++ leaves undefined for values that do not fit.
  const Case cases[] = {
      {"room far beyond the int range", "[engine]\nroom=1e300\nevent=1\n"},
      {"room just past the int range", "[engine]\nroom=4294967296\nevent=1\n"},
      {"room that is NaN", "[engine]\nroom=nan\nevent=1\n"},
      {"room that is minus infinity", "[engine]\nroom=-inf\nevent=1\n"},
      {"map form with a huge room", map_with("room", 1e300)},
      {"map form with a NaN room", map_with("room", nan)},
      {"map form with a huge object", map_with("object", 1e300)},
      {"map form with a NaN object", map_with("object", nan)},
      {"record that does not parse", "[engine]\ndata=not a map\n"},
      {"room that does not exist", "[engine]\nroom=9999\nevent=1\n"},
      {"room that is no number", "[engine]\nroom=first\nevent=1\n"},
      {"object that does not exist", "[engine]\nobject=obj_nowhere\nevent=1\n"},
      {"event that is no number", "[engine]\nevent=two\n"},
      {"read map that does not parse", "[engine]\nevent=1\nread=garbage\n"},
      {"options map that does not parse", "[engine]\nevent=1\noptions=zz\n"},
      {"map form with an unknown object", map_with_bad_object},
      {"map form with a text event", map_with_text_event},
      // Numbers that are not finite, anywhere a load would take them as they are.
      {"event that is NaN", "[engine]\nevent=nan\n"},
      {"event that is minus NaN", "[engine]\nevent=-nan\n"},
      {"event that is infinite", "[engine]\nevent=inf\n"},
      {"line height that is NaN", "[engine]\nevent=1\nlineheight_text=nan\n"},
      {"alignment that is infinite", "[engine]\nevent=1\nhalign_label=-inf\n"},
      {"auto type that is NaN", "[engine]\nevent=1\nauto_type=nan\n"},
      {"map form with a NaN event", map_with("event", nan)},
      {"map form with an infinite line height",
       map_with("lineheight_label", std::numeric_limits<double>::infinity())},
      {"map form with a NaN alignment", map_with("halign_text", nan)},
      {"map form with a NaN auto type", map_with("auto_type", nan)},
      // Without the room or the event every save holds: a file cut after its first lines.
      {"plain form cut after its header", "[engine]\n"},
      {"plain form without its room", "[engine]\nevent=3\nlineheight_text=2\n"},
      {"plain form without its event", "[engine]\nroom=" + std::to_string(platform::room_current()) + "\n"},
      {"map form without its event", map_without("event")},
      {"map form without its room", map_without("room")},
      // No "engine" section: no save at all.
      {"empty file", ""},
      {"file cut inside its header", "[eng"},
      {"the settings file", "[SET]\nlanguage=Language: English\nlastchapter=2\n"},
  };
  // Set once for all cases: as a refusal changes nothing, the same state must still stand after
  // the last one.
  set_state();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("save", c.text);
    // Clears the log for each case, so the message found below belongs to this load and not to an
    // earlier one.
    platform::log_reset();
    platform::log_set_quiet(true);
    EXPECT_EQ(load("save"), 0);
    platform::log_set_quiet(false);
    EXPECT_NE(platform::log_last_error().find("save file \"save\" refused: "), std::string::npos)
        << "refused without a word: " << platform::log_last_error();
    EXPECT_TRUE(a->alive());
    EXPECT_EQ(ov_halign_text, 1);
    EXPECT_EQ(ov_lang_text, Value("en-US"));
    EXPECT_EQ(platform::map_find(ds_option_result, Value("choice1")), Value("left"));
    // With -1 here and no room change pending, the refused load has not even begun to prepare a
    // jump.
    EXPECT_EQ(ov_room_object, -1);
    EXPECT_FALSE(platform::room_change_pending());
    SelfScope scope(a);
    platform::log_set_quiet(true);
    // Loading the record by file name must refuse the same texts, with undefined as its answer
    // instead of 0.
    EXPECT_TRUE(orvik_file_load_map(Value("save")).is_undefined());
    platform::log_set_quiet(false);
  }
}

TEST_F(SaveTest, MissingFilesAndNamesOutsideTheSaveFolder) {
  EXPECT_EQ(load("nothing here"), 0);
  EXPECT_EQ(orvik_file_delete("nothing here"), 0);
  platform::log_set_quiet(true);
  // One name climbs out of the save folder and the other is an absolute path. Both are refused
  // with 0, and the check below looks for a file beside the folder.
  EXPECT_EQ(save("../escape"), 0);
  EXPECT_EQ(save("/tmp/escape"), 0);
  platform::log_set_quiet(false);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.path()).parent_path() / "escape"));
  ASSERT_EQ(save("save"), 1);
  EXPECT_EQ(orvik_file_delete("save"), 1);
  EXPECT_FALSE(platform::file_exists("save"));
}

TEST_F(SaveTest, AFailedWriteReturnsZeroAndKeepsTheOldFile) {
  ASSERT_EQ(save("save", 0), 1);
  std::string before = file_text("save");
  // A folder where the temporary file must go makes the write fail, also for root.
  std::optional<std::string> path = platform::resolve_save_path("save");
  ASSERT_TRUE(path);
  std::filesystem::create_directory(platform::temp_path_for(*path));
  platform::log_set_quiet(true);
  // Changes the state and, with the next line, the form, so a write that went through after all
  // would differ from the text kept in before.
  set_state();
  EXPECT_EQ(save("save", 1), 0);
  platform::log_set_quiet(false);
  EXPECT_EQ(file_text("save"), before);
}

TEST_F(SaveTest, WithoutAScriptObjectNothingIsSaved) {
  // From here on there is no object whose place in the story could be saved, so the file call
  // gives 0 and the map call undefined. The pointer must not be used again.
  platform::instance_destroy(a);
  EXPECT_EQ(orvik_file_save("save"), 0);
  EXPECT_FALSE(platform::file_exists("save"));
  EXPECT_TRUE(orvik_file_save_map().is_undefined());
}

TEST_F(SaveTest, TheSaveMapAndLoadMap) {
  set_state();
  platform::Value record;
  {
    SelfScope scope(a);
    record = orvik_file_save_map();
  }
  // The record is a map handle carried in a Value. The caller owns the map and destroys it below.
  ASSERT_TRUE(record.is_number());
  platform::Handle m = static_cast<platform::Handle>(record.number());
  EXPECT_EQ(platform::map_find(m, Value("object")), Value(story::obj_story_a));
  EXPECT_EQ(platform::map_find(m, Value("x")), Value(11));
  scramble_state();
  // An entry the record lacks: it must be gone after the load, which shows that the saved contents
  // replace the map and are not merged into it.
  platform::map_replace(ds_option_result, Value("later"), Value(1));
  EXPECT_EQ(orvik_file_load_map(record), record);  // the same map comes back
  EXPECT_EQ(platform::map_find(ds_option_result, Value("choice1")), Value("left"));
  EXPECT_FALSE(platform::map_has(ds_option_result, Value("later")));
  EXPECT_EQ(platform::map_find(ds_style, Value("ds_text_Anne_c1")), Value(255));
  EXPECT_EQ(ov_halign_text, 0);  // only the three maps
  EXPECT_TRUE(a->alive());
  platform::map_destroy(m);

  ASSERT_EQ(save("save", 0), 1);
  Value from_file;
  {
    SelfScope scope(a);
    // Given a name instead of a handle, the call reads the file into a new map, again for the
    // caller to destroy. Unlike orvik_file_load it starts no room change.
    from_file = orvik_file_load_map(Value("save"));
  }
  ASSERT_TRUE(from_file.is_number());
  platform::Handle f = static_cast<platform::Handle>(from_file.number());
  EXPECT_EQ(platform::map_find(f, Value("y")), Value(22));
  EXPECT_FALSE(platform::room_change_pending());
  platform::map_destroy(f);
  // A number that is no map's handle gives undefined.
  EXPECT_TRUE(orvik_file_load_map(Value(987654)).is_undefined());
}

}  // namespace
