// Style resolution and the per-speaker style map.
#include <gtest/gtest.h>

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
  void put_row(platform::Handle table, double font, double colour, double shadow, double outline) {
    platform::grid_set(table, tc::font, 0, font);
    for (int k = 0; k < 4; ++k) platform::grid_set(table, tc::col1 + k, 0, colour + k);
    platform::grid_set(table, tc::shadow, 0, shadow);
    platform::grid_set(table, tc::outline, 0, outline);
  }
  static std::vector<double> fields(const TextStyle& s) {
    return {s.fnt, s.col1, s.col2, s.col3, s.col4, s.shadow, s.outline};
  }
  platform::Value saved(const std::string& key) {
    return platform::map_find(orvik::text::engine_style_map(), platform::Value(key));
  }
};

TEST_F(Styles, SavedFallsBackOnTheRowAndIsStored) {
  put_row(text_table(), 4, 100, -4, 7);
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
  orvik::sys_text_style_init(text_table(), 0, "Anna", 2, 10, 20, 30, 40, 50, -4);
  put_row(text_table(), 3, 999, 5, 6);  // a different row state
  TextStyle again = orvik::sys_text_style_init(text_table(), 0, "Anna", style_saved, style_saved, style_saved,
                                               style_saved, style_saved, style_saved, style_saved);
  EXPECT_EQ(fields(again), (std::vector<double>{2, 10, 20, 30, 40, 50, -4}));
  // -1 takes the row's value and overwrites what was saved.
  TextStyle kept = orvik::sys_text_style_init(text_table(), 0, "Anna", style_keep, style_keep, style_saved,
                                              style_saved, style_saved, style_keep, style_saved);
  EXPECT_EQ(fields(kept), (std::vector<double>{3, 999, 20, 30, 40, 5, -4}));
  EXPECT_EQ(saved("ds_text_Anna_font"), platform::Value(3));
}

TEST_F(Styles, TextAndLabelEntriesAreIndependent) {
  put_row(text_table(), 1, 0, -4, -4);
  put_row(label_table(), 6, 500, 8, 9);
  orvik::sys_text_style_init(text_table(), 0, "A", 2, 10, 10, 10, 10, -4, -4);
  TextStyle label = orvik::sys_text_style_init(label_table(), 0, "A", style_saved, style_saved, style_saved,
                                               style_saved, style_saved, style_saved, style_saved);
  EXPECT_EQ(fields(label), (std::vector<double>{6, 500, 501, 502, 503, 8, 9}));
  EXPECT_EQ(saved("ds_label_A_font"), platform::Value(6));
  EXPECT_EQ(saved("ds_text_A_font"), platform::Value(2));
}

TEST_F(Styles, NarrationKeysAndPartialSaves) {
  put_row(text_table(), 1, 0, -4, -4);
  platform::Handle map = orvik::text::engine_style_map();
  platform::map_replace(map, platform::Value("ds_text__font"), 3);  // only the font saved
  TextStyle s = orvik::sys_text_style_init(text_table(), 0, "", style_saved, style_saved, style_saved,
                                           style_saved, style_saved, style_saved, style_saved);
  EXPECT_EQ(fields(s), (std::vector<double>{3, 0, 1, 2, 3, -4, -4}));
  EXPECT_EQ(saved("ds_text__c1"), platform::Value(0));
}

}  // namespace
