// Style resolution and the per-speaker style map.
#include <gtest/gtest.h>

#include <functional>

#include "engine/text/script_access.hpp"
#include "engine/text/style.hpp"
#include "text_fixture.hpp"

namespace {

using orvik::style_keep;
using orvik::style_saved;
using orvik::TextStyle;
using text_test::TextWorld;
namespace tc = text_test::tc;

class Styles : public TextWorld {
 protected:
  // Fills row 0 with four consecutive colours, so a corner read from the wrong column shows up:
  // 100 gives 100, 101, 102 and 103.
  void put_row(platform::Handle table, double font, double colour, double shadow, double outline) {
    platform::grid_set(table, tc::font, 0, font);
    for (int k = 0; k < 4; ++k) platform::grid_set(table, tc::col1 + k, 0, colour + k);
    platform::grid_set(table, tc::shadow, 0, shadow);
    platform::grid_set(table, tc::outline, 0, outline);
  }
  // The order is that of the arguments of sys_text_style_init, so a call and its expected result
  // can be compared side by side.
  static std::vector<double> fields(const TextStyle& s) {
    return {s.fnt, s.col1, s.col2, s.col3, s.col4, s.shadow, s.outline};
  }
  platform::Value saved(const std::string& key) {
    return platform::map_find(orvik::text::engine_style_map(), platform::Value(key));
  }
};

TEST_F(Styles, SavedFallsBackOnTheRowAndIsStored) {
  put_row(text_table(), 4, 100, -4, 7);
  // Nothing is saved for Anna yet, so the seven fields come from the row and are then stored under
  // "ds_text_", the name and the field. The -4 is stored like any other value.
  TextStyle s = orvik::sys_text_style_init(text_table(), 0, "Anna", style_saved, style_saved, style_saved,
                                           style_saved, style_saved, style_saved, style_saved);
  EXPECT_EQ(fields(s), (std::vector<double>{4, 100, 101, 102, 103, -4, 7}));
  EXPECT_EQ(saved("ds_text_Anna_font"), platform::Value(4));
  EXPECT_EQ(saved("ds_text_Anna_c4"), platform::Value(103));
  EXPECT_EQ(saved("ds_text_Anna_shadow"), platform::Value(-4));
  EXPECT_EQ(saved("ds_text_Anna_outline"), platform::Value(7));
}

TEST_F(Styles, SavedStyleComesBackOnAnyRow) {
  put_row(text_table(), 1, 0, -4, -4);
  // Explicit values win over the row and are saved, which is what the next call reads back.
  orvik::sys_text_style_init(text_table(), 0, "Anna", 2, 10, 20, 30, 40, 50, -4);
  put_row(text_table(), 3, 999, 5, 6);  // a different row state
  TextStyle again = orvik::sys_text_style_init(text_table(), 0, "Anna", style_saved, style_saved, style_saved,
                                               style_saved, style_saved, style_saved, style_saved);
  EXPECT_EQ(fields(again), (std::vector<double>{2, 10, 20, 30, 40, 50, -4}));
  // -1 takes the row's value and overwrites what was saved.
  TextStyle kept = orvik::sys_text_style_init(text_table(), 0, "Anna", style_keep, style_keep, style_saved,
                                              style_saved, style_saved, style_keep, style_saved);
  // Font, first corner and shadow come from the row as 3, 999 and 5; the other corners and the
  // outline come from the map as 20, 30, 40 and -4.
  EXPECT_EQ(fields(kept), (std::vector<double>{3, 999, 20, 30, 40, 5, -4}));
  EXPECT_EQ(saved("ds_text_Anna_font"), platform::Value(3));
}

TEST_F(Styles, TextAndLabelEntriesAreIndependent) {
  put_row(text_table(), 1, 0, -4, -4);
  put_row(label_table(), 6, 500, 8, 9);
  orvik::sys_text_style_init(text_table(), 0, "A", 2, 10, 10, 10, 10, -4, -4);
  TextStyle label = orvik::sys_text_style_init(label_table(), 0, "A", style_saved, style_saved, style_saved,
                                               style_saved, style_saved, style_saved, style_saved);
  // The table picks the key prefix. Anna's counterpart "A" has a saved text font of 2, but no
  // label entry, so the label takes its own row's 6.
  EXPECT_EQ(fields(label), (std::vector<double>{6, 500, 501, 502, 503, 8, 9}));
  EXPECT_EQ(saved("ds_label_A_font"), platform::Value(6));
  EXPECT_EQ(saved("ds_text_A_font"), platform::Value(2));
}

TEST_F(Styles, NarrationKeysAndPartialSaves) {
  put_row(text_table(), 1, 0, -4, -4);
  platform::Handle map = orvik::text::engine_style_map();
  // Narration has an empty name, which leaves two underscores in a row in the key.
  platform::map_replace(map, platform::Value("ds_text__font"), 3);  // only the font saved
  TextStyle s = orvik::sys_text_style_init(text_table(), 0, "", style_saved, style_saved, style_saved,
                                           style_saved, style_saved, style_saved, style_saved);
  // Fields are looked up one by one: the font is the saved 3, while the missing colours, shadow
  // and outline fall back on the row.
  EXPECT_EQ(fields(s), (std::vector<double>{3, 0, 1, 2, 3, -4, -4}));
  EXPECT_EQ(saved("ds_text__c1"), platform::Value(0));
}

// Styles stay the same line after line, and what was last written is not written again; a
// change of the map from anywhere else (a load, a script, a new map) must still be seen.
TEST_F(Styles, AChangeOfTheStyleMapFromOutsideIsSeenByTheNextInit) {
  auto all_saved = [&](const char* name) {
    return fields(orvik::sys_text_style_init(text_table(), 0, name, style_saved, style_saved, style_saved,
                                             style_saved, style_saved, style_saved, style_saved));
  };
  const std::vector<double> given{2, 10, 20, 30, 40, 50, -4};
  // This is what put_row(1, 0, -4, -4) leaves in the row, and so the result once the map holds
  // nothing for Anna.
  const std::vector<double> row{1, 0, 1, 2, 3, -4, -4};
  struct Case {
    const char* name;
    std::function<void(platform::Handle)> change;
    std::vector<double> anna;  // what a saved-style init of Anna gives after the change
  };
  const Case cases[] = {
      {"a script's replace",
       [](platform::Handle m) { platform::map_replace(m, "ds_text_Anna_font", 9); },
       {9, 10, 20, 30, 40, 50, -4}},
      {"a delete",
       [](platform::Handle m) { platform::map_delete(m, "ds_text_Anna_c1"); },
       {2, 0, 20, 30, 40, 50, -4}},
      {"a clear", [](platform::Handle m) { platform::map_clear(m); }, row},
      {"a load's read",
       [](platform::Handle m) {
         // Reading a written map replaces the contents as a whole. Just the second corner, 77,
         // survives; the other fields fall back on the row, so the font is 1 and not the earlier
         // 2.
         platform::Handle other = platform::map_create();
         platform::map_replace(other, "ds_text_Anna_c2", 77);
         platform::map_read(m, platform::map_write(other));
       },
       {1, 0, 77, 2, 3, -4, -4}},
      {"a new map",
       [](platform::Handle m) {
         // With the handle reset to -1, the next engine_style_map call has to supply a fresh,
         // empty map.
         platform::map_destroy(m);
         orvik::ds_style = -1;
       },
       row},
  };
  for (const Case& c : cases) {
    put_row(text_table(), 1, 0, -4, -4);
    // The map is shared by the cases, so entries left by the one before have to go first.
    platform::map_clear(orvik::text::engine_style_map());
    orvik::sys_text_style_init(text_table(), 0, "Anna", 2, 10, 20, 30, 40, 50, -4);
    // A second speaker in between means that Anna's style has to be found by name, not as the last
    // one written.
    orvik::sys_text_style_init(text_table(), 0, "Bert", 3, 11, 21, 31, 41, 51, -4);
    EXPECT_EQ(all_saved("Anna"), given) << c.name;  // from what was remembered
    // The handle is fetched anew for each case, since a case may have replaced the map.
    c.change(orvik::text::engine_style_map());
    EXPECT_EQ(all_saved("Anna"), c.anna) << c.name;
    // The same explicit styles again are written again where the map lost them.
    orvik::sys_text_style_init(text_table(), 0, "Anna", 2, 10, 20, 30, 40, 50, -4);
    // The saved-style init above may have stored the row's colour 0 here, so equal arguments are
    // no reason to skip the write: the 10 has to go in again.
    EXPECT_EQ(saved("ds_text_Anna_c1"), platform::Value(10)) << c.name;
    EXPECT_EQ(saved("ds_text_Anna_font"), platform::Value(2)) << c.name;
  }
}

}  // namespace
