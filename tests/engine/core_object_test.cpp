/*
 * Checks the life of a script object: init gives a plain instance its tables and start values, and
 * clear frees what the rows own, then either leaves the instance alive for another init or
 * destroys it. Init and clear take no instance argument but work on the calling one, so the tests
 * open a SelfScope on a fresh instance before they call them. The tests of freeing note the
 * handles they make and ask the platform afterwards which of them still exist. The ds_ptype and
 * ds_pdata cache is global, so tests fill it before a clear to see whether that clear emptied it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core_support.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/object.hpp"
#include "engine/core/tables.hpp"
#include "platform/audio/audio.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/log.hpp"

namespace orvik {
namespace {

using platform::Handle;
using platform::Value;
using test::CoreTest;

// Holds a pointer to member, so one loop can read the same handle from any ScriptState as
// s->*t.member. The name serves only the failure messages.
struct TableOf {
  const char* name;
  Handle ScriptTables::*member;
  int width;
};
// Widths are column counts. Attachment tables have no entry because they hang in a cell of a
// character row and not in a field of ScriptTables.
const TableOf tables[] = {
    {"ds_perspective", &ScriptTables::ds_perspective, 118},
    {"ds_scene", &ScriptTables::ds_scene, 127},
    {"ds_character", &ScriptTables::ds_character, 132},
    {"ds_emote", &ScriptTables::ds_emote, 118},
    {"ds_textbox", &ScriptTables::ds_textbox, 118},
    {"ds_text", &ScriptTables::ds_text, 152},
    {"ds_label", &ScriptTables::ds_label, 141},
    {"ds_prompt", &ScriptTables::ds_prompt, 125},
    {"ds_button", &ScriptTables::ds_button, 146},
    {"ds_option", &ScriptTables::ds_option, 146},
    {"ds_audio", &ScriptTables::ds_audio, 37},
    {"ds_vox", &ScriptTables::ds_vox, 37},
    {"ds_effect", &ScriptTables::ds_effect, 113},
};

using ObjectLifecycle = CoreTest;

TEST_F(ObjectLifecycle, InitMakesEveryTableAndThePerspectiveRow) {
  platform::Instance* inst = make();
  SelfScope self(inst);
  // Must be set before init, which copies both into the perspective row: 1600 by 900 is expected
  // again in persp_width and persp_height below.
  dp_width = 1600;
  dp_height = 900;
  orvik_object_init();
  ScriptState* s = script_state(*inst);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(is_script_object(*inst));
  EXPECT_TRUE(inst->has_var("ds_text"));
  for (const TableOf& t : tables) {
    const Handle g = s->*t.member;
    ASSERT_TRUE(platform::grid_exists(g)) << t.name;
    EXPECT_EQ(platform::grid_width(g), t.width) << t.name;
    // Only the perspective table starts with a row. The others exist but stay empty until
    // something adds to them.
    EXPECT_EQ(platform::grid_height(g), t.member == &ScriptTables::ds_perspective ? 1 : 0) << t.name;
  }
  // The perspective row: listed cells, every other one 0.
  std::vector<Value> expected(118, Value(0));
  // In an owning cell such as this one, -1 means there is nothing to free. The shader and
  // anim_script cells also start at -1, though clear has no resource to free through them.
  expected[col::persp::shader_surf] = -1;
  expected[col::persp::persp_width] = 1600;
  expected[col::persp::persp_height] = 900;
  expected[col::persp::persp_zoom] = 1;
  expected[col::persp::persp_strength] = 1;
  expected[col::persp::snap_surf] = -1;
  expected[col::offset_xscale] = 1;
  expected[col::offset_yscale] = 1;
  expected[col::shader] = -1;
  expected[col::shader_float_grid] = -1;
  expected[col::shader_matrix_grid] = -1;
  expected[col::shader_sampler_grid] = -1;
  expected[col::anim_script] = -1;
  expected[col::anim_xscale_cur] = 1;
  expected[col::anim_yscale_cur] = 1;
  expected[col::anim_alpha_cur] = 1;
  for (int c = 0; c < 118; ++c) {
    EXPECT_EQ(platform::grid_get(s->ds_perspective, c, 0), expected[c]) << "column " << c;
  }
  // A few of the variables, with their start values.
  EXPECT_EQ(s->event_current, 0);
  EXPECT_EQ(s->event_previous, -1);
  // An ASSERT, because the next line dereferences the optional, which is undefined when it is
  // empty.
  ASSERT_TRUE(s->event_label.has_value());
  EXPECT_EQ(*s->event_label, std::vector<Value>{""});
  EXPECT_EQ(s->attach_length, 118);
  EXPECT_EQ(s->fnt_console, 7);
  EXPECT_EQ(s->mouse_hover_enable, 1);
  EXPECT_DOUBLE_EQ(s->time_speed, 60);
  // The target is the length of one frame at time_speed, and the offset is the real frame measured
  // against it: a time_frame of 1/30 would give an offset of 2.
  EXPECT_DOUBLE_EQ(s->time_target, 1.0 / 60);
  EXPECT_DOUBLE_EQ(s->time_offset, s->time_frame / s->time_target);
  EXPECT_EQ(s->mouse_xprevious, platform::mouse_x());
}

// Init gives these three variables a default (0, 0 and -1) only where the instance has none yet,
// so whatever was set earlier wins.
TEST_F(ObjectLifecycle, StoryHooksKeepWhatTheInstanceSet) {
  struct Case {
    std::vector<std::pair<const char*, Value>> before;
    Value darkener, speedizer, forced;
  };
  // Each row is the variables set before init, then the three values expected after it. In the
  // last row only the darkener is unset, so it alone gets its default of 0 while 3 and 12 stay.
  const Case cases[] = {
      {{}, 0, 0, -1},                       // a demonstration sets none
      {{{"screenDarkener", 1}}, 1, 0, -1},  // the story object sets the darkener first
      {{{"VoxSpeedizer", 3}, {"forcedVox", 12}}, 0, 3, 12},
  };
  for (const Case& c : cases) {
    platform::Instance* inst = make();
    SelfScope self(inst);
    for (const auto& [name, v] : c.before) inst->set_var(name, v);
    orvik_object_init();
    EXPECT_EQ(inst->var("screenDarkener"), c.darkener);
    EXPECT_EQ(inst->var("VoxSpeedizer"), c.speedizer);
    EXPECT_EQ(inst->var("forcedVox"), c.forced);
    // A replay (clear, then init) keeps what a layout script last set.
    inst->set_var("screenDarkener", 0);
    // Clearing with 0 keeps the instance alive, so its variables last through to the next init.
    orvik_object_clear(0);
    orvik_object_init();
    EXPECT_EQ(inst->var("screenDarkener"), Value(0));
    orvik_object_clear(1);
  }
}

// Every kind of resource a script object's rows can own, made and remembered.
struct Made {
  // These are plain notes of handles. Made has no destructor that frees them, so the lists can
  // still be checked once the owner has been cleared.
  std::vector<int> surfaces;
  std::vector<Handle> grids, lists;
  std::vector<int> sounds;

  int surface() {
    surfaces.push_back(platform::gfx::surface_create(8, 8));
    return surfaces.back();
  }
  Handle grid(int w = 2) {
    grids.push_back(platform::grid_create(w, 1));
    return grids.back();
  }
  Handle list() {
    lists.push_back(platform::list_create());
    return lists.back();
  }
  // Remembers the handle of the playing sound, not the asset, since is_playing is asked about that
  // one playback later.
  int sound(int asset) {
    sounds.push_back(platform::audio::play(asset, 0, true));
    return sounds.back();
  }
};

// Fills every owning cell of a new row of the table with a fresh resource.
int owning_row(TableKind kind, Handle table, Made& made, int sound_asset) {
  const int row = table_add_row(kind, table);
  // Driven by the same ownership list that the table code publishes, so a newly listed owning
  // column is filled and checked here without a change to the test.
  for (const OwnedCell& cell : table_owned_cells(kind)) {
    Value v;
    switch (cell.what) {
      case Owned::surface:
        v = made.surface();
        break;
      case Owned::grid:
        // The attachment cell takes a table whose rows own resources themselves, not a bare grid.
        // It stays at -1 here and the caller puts a real attachment table in.
        v = cell.column == col::character::attach_grid ? Value(-1) : Value(made.grid());
        break;
      case Owned::list:
        v = made.list();
        break;
      case Owned::sound:
        v = made.sound(sound_asset);
        break;
    }
    platform::grid_set(table, cell.column, row, v);
  }
  return row;
}

// Gives each table both a fully owning row and an untouched one, clears once, and then expects
// every remembered handle to be dead while the outside ones live on.
TEST_F(ObjectLifecycle, ClearFreesWhatEveryRowOwnsAndDeactivates) {
  int asset = platform::audio::sound_find("snd_core_clear");  // repeated runs in one process
  if (asset < 0)
    asset = platform::audio::sound_add_from_pcm("snd_core_clear", std::vector<float>(4410, 0.1f), 1, 44100);
  ASSERT_GE(asset, 0);
  platform::Instance* inst = make();
  SelfScope self(inst);
  orvik_object_init();
  ScriptState* s = script_state(*inst);
  Made made;
  // Resources nobody owns must survive the clear.
  Made outside;
  outside.surface();
  outside.grid();
  outside.list();
  outside.sound(asset);

  // The perspective table is left out because init has already made its single row, which is
  // filled by hand further down.
  const std::pair<TableKind, Handle> kinds[] = {
      {TableKind::scene, s->ds_scene},   {TableKind::character, s->ds_character},
      {TableKind::emote, s->ds_emote},   {TableKind::textbox, s->ds_textbox},
      {TableKind::text, s->ds_text},     {TableKind::label, s->ds_label},
      {TableKind::prompt, s->ds_prompt}, {TableKind::button, s->ds_button},
      {TableKind::option, s->ds_option}, {TableKind::audio, s->ds_audio},
      {TableKind::vox, s->ds_vox},       {TableKind::effect, s->ds_effect},
  };
  for (const auto& [kind, table] : kinds) {
    // Added before the untouched row, so the owning row is row 0. The attachment step below relies
    // on that when it writes to row 0 of ds_character.
    owning_row(kind, table, made, asset);
    table_add_row(kind, table);  // a row whose create never wrote it
  }
  // The perspective row's surfaces and uniform grids.
  for (int c : {col::persp::shader_surf, col::persp::snap_surf})
    platform::grid_set(s->ds_perspective, c, 0, made.surface());
  for (int c : {col::shader_float_grid, col::shader_matrix_grid, col::shader_sampler_grid}) {
    platform::grid_set(s->ds_perspective, c, 0, made.grid());
  }
  // A character with attachments that use shaders and deformations.
  const Handle attachments = table_create(TableKind::attach);
  // The attachment table is itself owned by the character row, so it is expected to be freed along
  // with everything its two rows hold.
  made.grids.push_back(attachments);
  owning_row(TableKind::attach, attachments, made, asset);
  owning_row(TableKind::attach, attachments, made, asset);
  platform::grid_set(s->ds_character, col::character::attach_grid, 0, attachments);

  // A value clear has to leave alone, unlike the skip label and the cache set next, which it must
  // reset.
  s->event_count = 12;
  s->event_skip_label = "somewhere";
  ds_ptype = 1;
  orvik_object_clear(0);

  for (int h : made.surfaces) EXPECT_FALSE(platform::gfx::surface_exists(h)) << "surface " << h;
  for (Handle h : made.grids) EXPECT_FALSE(platform::grid_exists(h)) << "grid " << h;
  for (Handle h : made.lists) EXPECT_FALSE(platform::list_exists(h)) << "list " << h;
  for (int h : made.sounds) EXPECT_FALSE(platform::audio::is_playing(h)) << "sound " << h;
  for (int h : outside.surfaces) EXPECT_TRUE(platform::gfx::surface_exists(h));
  for (Handle h : outside.grids) EXPECT_TRUE(platform::grid_exists(h));
  for (Handle h : outside.lists) EXPECT_TRUE(platform::list_exists(h));
  for (int h : outside.sounds) EXPECT_TRUE(platform::audio::is_playing(h));
  for (const TableOf& t : tables) {
    // Besides destroying the grids, clear resets the fields to -1, so no stale handle is left for
    // the second clear to follow.
    EXPECT_EQ(s->*t.member, -1) << t.name;
  }
  EXPECT_TRUE(inst->alive());
  EXPECT_EQ(s->event_current, -1);
  EXPECT_FALSE(s->event_label.has_value());
  EXPECT_EQ(s->event_skip_label, Value(-1));
  EXPECT_EQ(s->event_count, 12);  // clear touches nothing else
  EXPECT_EQ(ds_ptype, none);
  EXPECT_EQ(ds_pdata, none);

  // Clearing twice is harmless; init makes it active again with fresh tables.
  orvik_object_clear(0);
  EXPECT_TRUE(inst->alive());
  orvik_object_init();
  EXPECT_EQ(s->event_current, 0);
  for (const TableOf& t : tables) {
    EXPECT_TRUE(platform::grid_exists(s->*t.member)) << t.name;
  }
  EXPECT_EQ(platform::grid_height(s->ds_scene), 0);
  // The outside sound is still playing, since clear rightly spared it, and would otherwise run on
  // into later tests.
  platform::audio::stop_all();
}

TEST_F(ObjectLifecycle, ClearWithOneDestroysAndStopsItsSounds) {
  const int asset =
      platform::audio::sound_add_from_pcm("snd_core_destroy", std::vector<float>(4410, 0.1f), 1, 44100);
  platform::Instance* inst = make();
  // Taken while the instance is still there: after the destroying clear only the number is used to
  // ask about it, not the pointer.
  const int id = inst->id();
  SelfScope self(inst);
  orvik_object_init();
  ScriptState* s = script_state(*inst);
  Made made;
  owning_row(TableKind::audio, s->ds_audio, made, asset);
  orvik_object_clear(1);
  EXPECT_FALSE(platform::instance_exists(id));
  for (int h : made.sounds) EXPECT_FALSE(platform::audio::is_playing(h));
}

// The character passes make the shade overlay when it is missing; a rebuild (clear and
// init, as a backward jump, a window change or a load does) and the destroy free it, so
// rebuilds never pile up overlays.
TEST_F(ObjectLifecycle, TheShadeOverlayIsNotLeftBehind) {
  namespace gfx = platform::gfx;
  platform::Instance* inst = make();
  SelfScope self(inst);
  orvik_object_init();
  ScriptState* s = script_state(*inst);
  // Counted after the first init, so any surface that init makes itself is already part of the
  // baseline.
  const int surfaces = gfx::surface_count();
  for (int rebuild = 0; rebuild < 3; ++rebuild) {
    const int shade = gfx::surface_create(32, 32);  // as the character pass makes it
    // The overlay hangs in a field of the state and not in a table cell, so walking the owned
    // cells of the rows would not reach it.
    s->surf_highlight = shade;
    orvik_object_clear(0);
    orvik_object_init();
    EXPECT_FALSE(gfx::surface_exists(shade));
  }
  // Three rebuilds must leave the count where it began. One overlay left behind per rebuild would
  // make it 3 higher.
  EXPECT_EQ(gfx::surface_count(), surfaces);
  const int shade = gfx::surface_create(32, 32);
  s->surf_highlight = shade;
  orvik_object_clear(1);
  EXPECT_FALSE(gfx::surface_exists(shade));
}

// Init is never called here, so the instance has no script state and even the argument 1 does not
// destroy it.
TEST_F(ObjectLifecycle, ClearOfAnInstanceThatIsNoScriptObjectDoesNothing) {
  platform::Instance* inst = make();
  SelfScope self(inst);
  ds_ptype = 5;
  orvik_object_clear(1);
  EXPECT_TRUE(inst->alive());
  EXPECT_EQ(ds_ptype, 5);  // the cache is not emptied either
  EXPECT_FALSE(is_script_object(*inst));
}

// Covers two kinds of stale handle: a cell naming a grid that is gone, and a table field naming a
// table that is gone.
TEST_F(ObjectLifecycle, ClearSkipsTablesAndResourcesThatAreGone) {
  platform::Instance* inst = make();
  SelfScope self(inst);
  orvik_object_init();
  ScriptState* s = script_state(*inst);
  const int row = table_add_row(TableKind::scene, s->ds_scene);
  const Handle g = platform::grid_create(1, 1);
  platform::grid_set(s->ds_scene, col::def_point_grid, row, g);
  platform::grid_destroy(g);  // freed by someone else already
  platform::grid_destroy(s->ds_text);
  // Read after the two destroys, so only messages logged by the clear itself could raise the
  // count.
  const int errors = platform::log_error_count();
  orvik_object_clear(0);
  EXPECT_EQ(platform::log_error_count(), errors);  // skipped without a message
  EXPECT_EQ(s->ds_text, -1);
  EXPECT_EQ(s->ds_scene, -1);
}

TEST_F(ObjectLifecycle, CallingInstanceScopesNest) {
  EXPECT_EQ(self(), nullptr);
  EXPECT_EQ(self_state(), nullptr);
  platform::Instance* a = make();
  platform::Instance* b = make();
  {
    SelfScope outer(a);
    orvik_object_init();
    EXPECT_EQ(self(), a);
    EXPECT_EQ(self_state(), script_state(*a));
    {
      // Hides the outer scope until this block ends. Only a was initialised, so the state lookups
      // give null for b although self() names it.
      SelfScope inner(b);
      EXPECT_EQ(self(), b);
      EXPECT_EQ(self_state(), nullptr);  // b is no script object
      EXPECT_EQ(self_engine_state(), nullptr);
    }
    EXPECT_EQ(self(), a);
    EXPECT_NE(self_engine_state(), nullptr);
  }
  EXPECT_EQ(self(), nullptr);
}

}  // namespace
}  // namespace orvik
