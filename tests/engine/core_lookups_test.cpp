/*
 * Checks how script entities are found by id and type code, and what is then read from or written
 * to their rows. A lookup searches the tables of the calling instance, with backlog buttons and
 * attachments as special cases, and remembers its last hit in the globals ds_ptype, ds_pdata,
 * ds_pyindex and ds_pxindex. Index, table, geometry and property queries build on that hit. Tests
 * that write a grid directly bypass the cache, so they clear it where a fresh search is meant, or
 * leave it filled to show that it answers.
 */
#include <gtest/gtest.h>

#include "core_support.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/lookups.hpp"
#include "engine/core/object.hpp"
#include "engine/core/tables.hpp"

namespace orvik {
namespace {

using platform::Handle;
using platform::Value;

// Fixture with one script object that is the calling instance for the whole test. Tests fill its
// tables through s and may enter a further SelfScope for another instance; when that scope ends,
// inst is the caller again.
class Lookups : public test::CoreTest {
 protected:
  // The order matters: orvik_object_init works on the calling instance, so the scope has to exist
  // first, and script_state can return the tables only after it.
  void SetUp() override {
    CoreTest::SetUp();
    inst = make();
    scope.emplace(inst);
    orvik_object_init();
    s = script_state(*inst);
  }
  // The backlog's button table and its visible flag are globals and would reach the next test. The
  // grid may already be gone, as one test destroys it itself, hence the check.
  void TearDown() override {
    if (platform::grid_exists(ds_log_button)) platform::grid_destroy(ds_log_button);
    ds_log_button = -1;
    ov_log_visible = 0;
  }

  // Appends a row named id to a table and returns its index.
  int add(TableKind kind, Handle table, const Value& id) {
    const int row = table_add_row(kind, table);
    // Grid coordinates are column first, then row. The id goes into the name column, which is the
    // one most lookups compare.
    platform::grid_set(table, col::name, row, id);
    return row;
  }
  // A character with attachments named by the ids.
  int character(const Value& id, std::initializer_list<Value> attachments) {
    const int row = add(TableKind::character, s->ds_character, id);
    // Attachments are not rows of the character table. Each character has a separate attachment
    // table, whose handle is stored in its attach_grid cell.
    const Handle t = table_create(TableKind::attach);
    for (const Value& a : attachments) add(TableKind::attach, t, a);
    platform::grid_set(s->ds_character, col::character::attach_grid, row, t);
    return row;
  }

  platform::Instance* inst = nullptr;
  // Optional because SelfScope needs an instance, and that exists only once SetUp runs.
  std::optional<SelfScope> scope;
  ScriptState* s = nullptr;
};

TEST_F(Lookups, IdsMatchByKindAndValueFirstRowWins) {
  add(TableKind::scene, s->ds_scene, "bg");
  add(TableKind::scene, s->ds_scene, 7);
  add(TableKind::scene, s->ds_scene, "bg");
  add(TableKind::scene, s->ds_scene, -1);
  struct Case {
    Value id;
    Value index;
  };
  // The number 7 and the text "7" are different ids, and 7.5 is not rounded to 7. "bg" stands in
  // rows 0 and 2 and gives 0. -1 is an ordinary id here, found in row 3, while undefined matches
  // nothing.
  const Case cases[] = {
      {"bg", 0}, {7, 1}, {"7", Value()}, {7.5, Value()}, {-1, 3}, {"missing", Value()}, {Value(), Value()},
  };
  for (const Case& c : cases) {
    // Makes each case a real search and not an answer left by the one before.
    sys_lookup_cache_clear();
    EXPECT_EQ(orvik_get_index(c.id, orvik_type_scene), c.index) << c.id.to_string();
    EXPECT_EQ(orvik_exists(c.id, orvik_type_scene), c.index.is_undefined() ? 0 : 1) << c.id.to_string();
  }
  EXPECT_EQ(orvik_get_struct("bg", orvik_type_scene), Value(s->ds_scene));
  EXPECT_EQ(orvik_count(orvik_type_scene), 4);
}

TEST_F(Lookups, EachCodeSearchesItsTable) {
  struct Case {
    int type;
    TableKind kind;
    // A pointer to member, so that one loop can reach a different table of the same script state
    // in each case.
    Handle ScriptTables::*table;
  };
  const Case cases[] = {
      {orvik_type_scene, TableKind::scene, &ScriptTables::ds_scene},
      {orvik_type_char, TableKind::character, &ScriptTables::ds_character},
      {orvik_type_emote, TableKind::emote, &ScriptTables::ds_emote},
      {orvik_type_textbox, TableKind::textbox, &ScriptTables::ds_textbox},
      {orvik_type_text, TableKind::text, &ScriptTables::ds_text},
      {orvik_type_label, TableKind::label, &ScriptTables::ds_label},
      {orvik_type_prompt, TableKind::prompt, &ScriptTables::ds_prompt},
      {orvik_type_option, TableKind::option, &ScriptTables::ds_option},
      {orvik_type_audio, TableKind::audio, &ScriptTables::ds_audio},
      {orvik_type_vox, TableKind::vox, &ScriptTables::ds_vox},
      {orvik_type_effect, TableKind::effect, &ScriptTables::ds_effect},
      {orvik_type_button, TableKind::button, &ScriptTables::ds_button},
  };
  for (const Case& c : cases) {
    // The row before it puts "it" at index 1, so a result of 0 by default cannot pass. The id and
    // index are the same in each table, which leaves the handle from orvik_get_struct to show that
    // the right table was searched.
    add(c.kind, s->*c.table, "other");
    add(c.kind, s->*c.table, "it");
    EXPECT_EQ(orvik_get_index("it", c.type), Value(1)) << c.type;
    EXPECT_EQ(orvik_get_struct("it", c.type), Value(s->*c.table)) << c.type;
  }
  // Every code is searched in its own table only.
  sys_lookup_cache_clear();
  // A character named "it" exists by now, but characters are not attachments, so this finds
  // nothing.
  EXPECT_EQ(orvik_get_index("it", orvik_type_attach), Value());
  // The perspective's one row is named 0.
  EXPECT_EQ(orvik_get_index(0, orvik_type_perspective), Value(0));
  EXPECT_EQ(orvik_get_index(1, orvik_type_perspective), Value());
  EXPECT_EQ(orvik_count(orvik_type_perspective), 1);
  // Codes outside a query's list give its fallback.
  for (int bad : {-1, 15, 100}) {
    EXPECT_EQ(orvik_get_index("it", bad), Value()) << bad;
    EXPECT_EQ(orvik_exists("it", bad), 0) << bad;
    EXPECT_EQ(orvik_count(bad), 0) << bad;
    // An unknown code gives 0 here, unlike an absent entity under a valid code, which gives
    // undefined.
    EXPECT_EQ(orvik_get_prop("it", bad, col::x), Value(0)) << bad;
  }
  // The speaker code works for index, exists and count, but orvik_get_struct does not accept it.
  EXPECT_EQ(orvik_get_struct("it", orvik_type_speaker), Value());
}

TEST_F(Lookups, AllAddressesTheWholeTableOnlyInExists) {
  EXPECT_EQ(orvik_exists(all, orvik_type_option), 0);
  add(TableKind::option, s->ds_option, "yes");
  EXPECT_EQ(orvik_exists(all, orvik_type_option), 1);
  // "all" names no single row, so there is no index to give.
  EXPECT_EQ(orvik_get_index(all, orvik_type_option), Value());
  // The deletion returns the handle to go on using, so it has to be stored back. With its one row
  // removed, the table counts as empty again.
  s->ds_option = sys_grid_delete(s->ds_option, 0);
  EXPECT_EQ(orvik_exists(all, orvik_type_option), 0);
  // Attachments: some character that matches the parent has one.
  character("a", {});
  // A character whose attachment table is empty does not count. Once "b" has a hat, the query
  // without a parent succeeds while the one for "a" still fails.
  EXPECT_EQ(orvik_exists(all, orvik_type_attach), 0);
  character("b", {"hat"});
  EXPECT_EQ(orvik_exists(all, orvik_type_attach), 1);
  EXPECT_EQ(orvik_exists(all, orvik_type_attach, "a"), 0);
  EXPECT_EQ(orvik_exists(all, orvik_type_attach, "b"), 1);
}

TEST_F(Lookups, ButtonsOfTheBacklogComeFirst) {
  ds_log_button = table_create(TableKind::log_button);
  add(TableKind::log_button, ds_log_button, "x");
  add(TableKind::log_button, ds_log_button, "both");
  add(TableKind::button, s->ds_button, "both");
  add(TableKind::button, s->ds_button, "mine");
  add(TableKind::button, s->ds_button, "mine2");
  // "both" is row 1 of the backlog's table and row 0 of the object's own. Index and struct prefer
  // the backlog's whether or not it is shown, and fall back to the object's table for "mine".
  for (double visible : {0.0, 1.0}) {
    ov_log_visible = visible;
    sys_lookup_cache_clear();
    EXPECT_EQ(orvik_get_index("both", orvik_type_button), Value(1));
    EXPECT_EQ(orvik_get_struct("both", orvik_type_button), Value(ds_log_button));
    EXPECT_EQ(orvik_get_struct("mine", orvik_type_button), Value(s->ds_button));
  }
  // exists and count see one table: the backlog's while it is shown.
  ov_log_visible = 1;
  // Two buttons in the backlog and three in the object, so the count tells which table was used.
  EXPECT_EQ(orvik_count(orvik_type_button), 2);
  EXPECT_EQ(orvik_exists("mine", orvik_type_button), 0);
  EXPECT_EQ(orvik_exists("x", orvik_type_button), 1);
  ov_log_visible = 0;
  EXPECT_EQ(orvik_count(orvik_type_button), 3);
  EXPECT_EQ(orvik_exists("mine", orvik_type_button), 1);
  EXPECT_EQ(orvik_exists("x", orvik_type_button), 0);
  // Destroying the grid leaves its old number in ds_log_button. With the backlog hidden, the
  // object's own buttons are still found.
  platform::grid_destroy(ds_log_button);
  EXPECT_EQ(orvik_exists(all, orvik_type_button), 1);
}

TEST_F(Lookups, AnInstanceWithoutTablesFindsOnlyBacklogButtons) {
  ds_log_button = table_create(TableKind::log_button);
  add(TableKind::log_button, ds_log_button, "b");
  add(TableKind::scene, s->ds_scene, "bg");
  // Made without orvik_object_init, so it has no tables. The scene "bg" belongs to inst and must
  // not be found from here, while the backlog's buttons belong to no object.
  platform::Instance* plain = make();
  SelfScope other(plain);
  EXPECT_EQ(orvik_get_index("b", orvik_type_button), Value(0));
  EXPECT_EQ(orvik_get_index("bg", orvik_type_scene), Value());
  EXPECT_EQ(orvik_count(orvik_type_scene), 0);
  EXPECT_EQ(orvik_get_x("bg", orvik_type_scene), 0);
}

TEST_F(Lookups, AttachmentsByParent) {
  character("amy", {"hat", "bag"});
  character("bob", {"hat"});
  character("amy", {"scarf", "pin", "ring"});
  struct Case {
    Value id, parent;
    Value index;
    int char_row;
  };
  // Without a parent (-1) the characters are searched in row order, so "hat" is found with the
  // first amy. "ring" is missing there, so the search goes on to the second amy in row 2, where it
  // is attachment 2.
  const Case cases[] = {
      {"hat", -1, 0, 0},  {"hat", "bob", 0, 1},  {"bag", "bob", Value(), -1},
      {"ring", -1, 2, 2}, {"ring", "amy", 2, 2}, {"hat", "nobody", Value(), -1},
  };
  for (const Case& c : cases) {
    sys_lookup_cache_clear();
    const auto found = sys_lookup(c.id, orvik_type_attach, c.parent);
    EXPECT_EQ(orvik_get_index(c.id, orvik_type_attach, c.parent), c.index)
        << c.id.to_string() << " of " << c.parent.to_string();
    // Cases without a result have no character row to compare; their -1 is just a filler.
    if (found) {
      EXPECT_EQ(found->char_row, c.char_row);
    }
  }
  // Two, one and three attachments make 6. Counting by name stops at the first amy and gives 2,
  // although a lookup by the same name also reaches the second.
  EXPECT_EQ(orvik_count(orvik_type_attach), 6);
  EXPECT_EQ(orvik_count(orvik_type_attach, -1), 6);
  EXPECT_EQ(orvik_count(orvik_type_attach, "amy"), 2);  // the first character of that id
  EXPECT_EQ(orvik_count(orvik_type_attach, "bob"), 1);
  EXPECT_EQ(orvik_count(orvik_type_attach, "nobody"), 0);
  EXPECT_EQ(orvik_exists("pin", orvik_type_attach, "amy"), 1);
  EXPECT_EQ(orvik_exists("pin", orvik_type_attach, "bob"), 0);
}

TEST_F(Lookups, SpeakerSearchesTheTextsBySpeaker) {
  const int a = add(TableKind::text, s->ds_text, "Anna");
  const int b = add(TableKind::text, s->ds_text, "t2");
  // "Anna" is the id of text 0 and the speaker of text 1, so the two codes must give different
  // rows for the same word.
  platform::grid_set(s->ds_text, col::text::speaker, a, "Narrator");
  platform::grid_set(s->ds_text, col::text::speaker, b, "Anna");
  EXPECT_EQ(orvik_get_index("Anna", orvik_type_speaker), Value(1));
  // Asked again (from the cache) it is the same row, though text 0 is itself named Anna.
  EXPECT_EQ(orvik_get_index("Anna", orvik_type_speaker), Value(1));
  // Asking by id in between puts row 0 into the cache. The speaker query after it must not take
  // that row.
  EXPECT_EQ(orvik_get_index("Anna", orvik_type_text), Value(0));
  EXPECT_EQ(orvik_get_index("Anna", orvik_type_speaker), Value(1));
  // Counts texts, not different speakers.
  EXPECT_EQ(orvik_count(orvik_type_speaker), 2);
  EXPECT_EQ(orvik_exists(all, orvik_type_speaker), 1);
  EXPECT_EQ(orvik_exists("Narrator", orvik_type_speaker), 1);
}

TEST_F(Lookups, CacheAnswersOnlyAnExactHitAndEmptiesOnDeletion) {
  add(TableKind::scene, s->ds_scene, "y");
  add(TableKind::scene, s->ds_scene, "x");
  EXPECT_EQ(orvik_get_index("x", orvik_type_scene), Value(1));
  // What a hit leaves behind: the type code, the table's handle and the row.
  EXPECT_EQ(ds_ptype, orvik_type_scene);
  EXPECT_EQ(ds_pdata, s->ds_scene);
  EXPECT_EQ(ds_pyindex, 1);
  // A row before it takes the same id: the cache still answers with the row it holds.
  platform::grid_set(s->ds_scene, col::name, 0, "x");
  EXPECT_EQ(orvik_get_index("x", orvik_type_scene), Value(1));
  // Another code, or another id, is searched.
  EXPECT_EQ(orvik_get_index("x", orvik_type_textbox), Value());
  // Row 0 was renamed from "y" to "x" above, so the search finds nothing, and the cached row 1 is
  // not returned for a different id.
  EXPECT_EQ(orvik_get_index("y", orvik_type_scene), Value());
  // A failed lookup leaves the cache as it was.
  EXPECT_EQ(ds_pyindex, 1);
  // Any deletion, in any table, empties it: the next lookup searches.
  add(TableKind::emote, s->ds_emote, "e");
  // The deletion is in the emote table, yet it empties the cache of the scene hit. The search that
  // follows finds the earlier "x" in row 0.
  s->ds_emote = sys_grid_delete(s->ds_emote, 0);
  EXPECT_EQ(orvik_get_index("x", orvik_type_scene), Value(0));
  // So does a clear.
  platform::grid_set(s->ds_scene, col::name, 0, "z");
  // Fills the cache with row 1 again while row 0 is out of the way. Row 0 then becomes "x", so an
  // answer of 1 would come from the cache and 0 from a search.
  EXPECT_EQ(orvik_get_index("x", orvik_type_scene), Value(1));
  platform::grid_set(s->ds_scene, col::name, 0, "x");
  platform::Instance* other = make();
  {
    // The inner block ends this scope before the last lookup, which has to run for inst. Clearing
    // a different object is enough to empty the shared cache.
    SelfScope o(other);
    orvik_object_init();
    orvik_object_clear(1);
  }
  EXPECT_EQ(orvik_get_index("x", orvik_type_scene), Value(0));
}

TEST_F(Lookups, CacheNeverAnswersForAnotherObjectsTable) {
  add(TableKind::scene, s->ds_scene, "a");
  add(TableKind::scene, s->ds_scene, "x");
  EXPECT_EQ(orvik_get_index("x", orvik_type_scene), Value(1));
  platform::Instance* other = make();
  SelfScope o(other);
  orvik_object_init();
  ScriptState* t = script_state(*other);
  // Both rows are named "x" on purpose. The cached row 1 would also look right in this table, so
  // only a fresh search gives 0.
  add(TableKind::scene, t->ds_scene, "x");
  add(TableKind::scene, t->ds_scene, "x");
  EXPECT_EQ(orvik_get_index("x", orvik_type_scene), Value(0));
  EXPECT_EQ(orvik_get_struct("x", orvik_type_scene), Value(t->ds_scene));
}

TEST_F(Lookups, CacheOfAttachmentsChecksTheParent) {
  character("amy", {"hat"});
  character("bob", {"hat"});
  EXPECT_EQ(orvik_get_struct("hat", orvik_type_attach, "bob"),
            platform::grid_get(s->ds_character, col::character::attach_grid, 1));
  // For an attachment ds_pyindex holds the character's row and ds_pxindex the attachment's row,
  // here bob in row 1 and his hat in row 0.
  EXPECT_EQ(ds_pyindex, 1);
  EXPECT_EQ(ds_pxindex, 0);
  // Another parent is searched again; -1 takes the cached one.
  EXPECT_EQ(orvik_get_struct("hat", orvik_type_attach, "amy"),
            platform::grid_get(s->ds_character, col::character::attach_grid, 0));
  EXPECT_EQ(ds_pyindex, 0);
  // Puts bob's hat back into the cache. A search with -1 would find amy's first, so getting bob's
  // table shows that the cache answered.
  orvik_get_struct("hat", orvik_type_attach, "bob");
  EXPECT_EQ(orvik_get_struct("hat", orvik_type_attach, -1),
            platform::grid_get(s->ds_character, col::character::attach_grid, 1));
}

TEST_F(Lookups, GeometryOfTheLastDraw) {
  const int r = add(TableKind::scene, s->ds_scene, "bg");
  const std::pair<int, double> drawn[] = {
      {col::drawn_width, 200}, {col::drawn_height, 100}, {col::drawn_x, 5},   {col::drawn_y, 6},
      {col::drawn_xscale, 2},  {col::drawn_yscale, 3},   {col::drawn_rot, 45}};
  for (auto [c, v] : drawn) platform::grid_set(s->ds_scene, c, r, v);
  EXPECT_EQ(orvik_get_x("bg", orvik_type_scene), 5);
  EXPECT_EQ(orvik_get_y("bg", orvik_type_scene), 6);
  // Sizes are the drawn size times the scale: 200 * 2 is 400 and 100 * 3 is 300.
  EXPECT_EQ(orvik_get_width("bg", orvik_type_scene), 400);
  EXPECT_EQ(orvik_get_height("bg", orvik_type_scene), 300);
  EXPECT_EQ(orvik_get_xscale("bg", orvik_type_scene), 2);
  EXPECT_EQ(orvik_get_yscale("bg", orvik_type_scene), 3);
  EXPECT_EQ(orvik_get_rot("bg", orvik_type_scene), 45);
  // An absent entity.
  EXPECT_EQ(orvik_get_xscale("none", orvik_type_scene), 1);
  EXPECT_EQ(orvik_get_yscale("none", orvik_type_scene), 1);
  EXPECT_EQ(orvik_get_width("none", orvik_type_scene), 0);
  EXPECT_EQ(orvik_get_x("none", orvik_type_scene), 0);
  // Audio rows have no geometry, also right after a lookup found the row.
  add(TableKind::audio, s->ds_audio, "music");
  // Puts the audio row into the cache, so the geometry queries below have to refuse it by its type
  // and not because nothing was found.
  EXPECT_EQ(orvik_get_index("music", orvik_type_audio), Value(0));
  EXPECT_EQ(orvik_get_x("music", orvik_type_audio), 0);
  EXPECT_EQ(orvik_get_xscale("music", orvik_type_audio), 1);
}

TEST_F(Lookups, AttachmentGeometryFollowsItsCharacter) {
  const int c = character("amy", {"hat"});
  platform::grid_set(s->ds_character, col::drawn_x, c, 100);
  platform::grid_set(s->ds_character, col::drawn_y, c, 50);
  platform::grid_set(s->ds_character, col::drawn_xscale, c, 2);
  platform::grid_set(s->ds_character, col::drawn_yscale, c, 3);
  platform::grid_set(s->ds_character, col::drawn_rot, c, 90);
  // The attachment's values are relative to its character, and they go into the separate table
  // that the attach_grid cell names.
  const Handle t =
      static_cast<Handle>(platform::grid_get(s->ds_character, col::character::attach_grid, c).integer());
  platform::grid_set(t, col::drawn_x, 0, 10);
  platform::grid_set(t, col::drawn_y, 0, 0);
  platform::grid_set(t, col::drawn_width, 0, 8);
  platform::grid_set(t, col::drawn_height, 0, 4);
  platform::grid_set(t, col::drawn_xscale, 0, 0.5);
  platform::grid_set(t, col::drawn_yscale, 0, 1);
  platform::grid_set(t, col::drawn_rot, 0, 10);
  // The offset of 20 pixels turns a quarter turn to point straight up.
  EXPECT_NEAR(orvik_get_x("hat", orvik_type_attach), 100, 1e-9);
  // The x offset is 10 times the character's scale of 2, so 20. At 90 degrees it points up, and y
  // grows downwards: 50 - 20 is 30. The tolerance is for the rounding of sine and cosine.
  EXPECT_NEAR(orvik_get_y("hat", orvik_type_attach), 30, 1e-9);
  // Both scales multiply: the width is 8 * 0.5 * 2 and the height 4 * 1 * 3. In the same way the x
  // scale is 0.5 * 2, and the rotations add up to 100.
  EXPECT_DOUBLE_EQ(orvik_get_width("hat", orvik_type_attach), 8);
  EXPECT_DOUBLE_EQ(orvik_get_height("hat", orvik_type_attach), 12);
  EXPECT_DOUBLE_EQ(orvik_get_xscale("hat", orvik_type_attach), 1);
  EXPECT_DOUBLE_EQ(orvik_get_yscale("hat", orvik_type_attach, "amy"), 3);
  EXPECT_DOUBLE_EQ(orvik_get_rot("hat", orvik_type_attach), 100);
  // The y offset becomes 5 * 3, so 15. The quarter turn moves it to the right, from 100 to 115.
  platform::grid_set(t, col::drawn_y, 0, 5);
  EXPECT_NEAR(orvik_get_x("hat", orvik_type_attach), 115, 1e-9);  // y offset 15 turns to +x
}

TEST_F(Lookups, PropertiesByColumn) {
  add(TableKind::scene, s->ds_scene, "bg");
  character("amy", {"hat"});
  orvik_set_prop("bg", orvik_type_scene, col::alpha, 0.5);
  EXPECT_EQ(platform::grid_get(s->ds_scene, col::alpha, 0), Value(0.5));
  EXPECT_EQ(orvik_get_prop("bg", orvik_type_scene, col::alpha), Value(0.5));
  // With the parent of an attachment in the longer forms.
  orvik_set_prop("hat", orvik_type_attach, "amy", col::z, 3);
  EXPECT_EQ(orvik_get_prop("hat", orvik_type_attach, "amy", col::z), Value(3));
  EXPECT_EQ(orvik_get_prop("hat", orvik_type_attach, "bob", col::z), Value());
  // Bob does not exist, so this write must be dropped. Amy's hat still has 3 in the next check,
  // which names no parent.
  orvik_set_prop("hat", orvik_type_attach, "bob", col::z, 9);
  EXPECT_EQ(orvik_get_prop("hat", orvik_type_attach, col::z), Value(3));
  // An absent entity: no value, nothing written.
  EXPECT_EQ(orvik_get_prop("none", orvik_type_scene, col::alpha), Value());
  orvik_set_prop("none", orvik_type_scene, col::alpha, 1);
  // Columns outside the table: no value, nothing written, nothing grown.
  for (int column : {-1, 127, 500}) {
    EXPECT_EQ(orvik_get_prop("bg", orvik_type_scene, column), Value()) << column;
    orvik_set_prop("bg", orvik_type_scene, column, 1);
  }
  // Columns run from 0 to 126, so 127 is the first one outside. The unchanged width shows that the
  // writes did not enlarge the grid.
  EXPECT_EQ(platform::grid_width(s->ds_scene), 127);
  EXPECT_EQ(orvik_get_prop("bg", orvik_type_scene, 126), Value(-1));  // the last column is inside
  // Codes without props: 10 to 12 and 14.
  add(TableKind::audio, s->ds_audio, "m");
  // The audio row exists, so this 0 comes from the code being unsupported; a missing row would
  // give undefined. The write below is ignored for the same reason.
  EXPECT_EQ(orvik_get_prop("m", orvik_type_audio, 0), Value(0));
  orvik_set_prop("m", orvik_type_audio, col::name, "changed");
  EXPECT_EQ(platform::grid_get(s->ds_audio, col::name, 0), Value("m"));
}

}  // namespace
}  // namespace orvik
