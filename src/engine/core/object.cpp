/*
 * Builds and tears down the script state of the calling instance: its variables, timing values,
 * hook variables and entity tables. orvik_object_init creates the state on first use and reuses it
 * afterwards, while orvik_object_clear frees the tables but keeps the state unless it also
 * destroys the instance. Init makes new tables without freeing old ones, so a clear belongs
 * between two inits.
 */
#include "engine/core/object.hpp"

#include "engine/core/sequencer.hpp"

#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/tables.hpp"
#include "engine/motion/effect.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/input.hpp"
#include "platform/runtime/frame_loop.hpp"

namespace orvik {
namespace {

using platform::Handle;

// Needs row 0 to exist already. Zoom, strength, scales and alpha start at 1, references such as
// surfaces, shaders and grids at -1; cells not set here keep what table_create put in them.
void write_perspective_row(Handle t) {
  using namespace col;
  platform::grid_set(t, name, 0, 0);
  platform::grid_set(t, persp::shader_surf, 0, -1);
  platform::grid_set(t, persp::persp_width, 0, dp_width);
  platform::grid_set(t, persp::persp_height, 0, dp_height);
  platform::grid_set(t, persp::persp_zoom, 0, 1);
  platform::grid_set(t, persp::persp_strength, 0, 1);
  platform::grid_set(t, persp::snap_surf, 0, -1);
  platform::grid_set(t, offset_xscale, 0, 1);
  platform::grid_set(t, offset_yscale, 0, 1);
  platform::grid_set(t, shader, 0, -1);
  platform::grid_set(t, shader_float_grid, 0, -1);
  platform::grid_set(t, shader_matrix_grid, 0, -1);
  platform::grid_set(t, shader_sampler_grid, 0, -1);
  platform::grid_set(t, anim_script, 0, -1);
  platform::grid_set(t, anim_xscale_cur, 0, 1);
  platform::grid_set(t, anim_yscale_cur, 0, 1);
  platform::grid_set(t, anim_alpha_cur, 0, 1);
}

// An existing variable wins, so a value given before orvik_object_init or left from an earlier
// init survives.
void set_hook_default(platform::Instance& inst, const char* name, double value) {
  if (!inst.has_var(name)) inst.set_var(name, value);
}

// Frees every row of one table and the table itself; a table that is gone is skipped.
void free_table(TableKind kind, Handle& table) {
  if (platform::grid_exists(table)) {
    // Rows are released before the grid that holds their contents, and effect rows get their own
    // release first. The index only counts up, so the loop relies on neither call removing a row.
    for (int row = 0; row < platform::grid_height(table); ++row) {
      if (kind == TableKind::effect) sys_effect_release(table, row);
      table_free_row(kind, table, row);
    }
    platform::grid_destroy(table);
  }
  // Reset even when the table was already gone, so a second clear finds nothing to free.
  table = -1;
}

}  // namespace

void orvik_object_init() {
  platform::Instance* inst = self();
  if (!inst) return;
  ScriptState* s = script_state(*inst);
  if (!s) {
    inst->data = std::make_unique<ScriptState>();
    s = script_state(*inst);
  }

  // Assigns only the ScriptVars part of the state; members outside it, such as the sequencer's,
  // keep their values and need their own reset.
  static_cast<ScriptVars&>(*s) = ScriptVars{};
  // Slots of an event that ran before a clear would complete the next event's actions.
  s->seq.slots.reset();
  s->mouse_hover = 0;
  s->mouse_hover_enable = 1;
  s->mouse_hover_check = 0;
  s->mouse_xprevious = platform::mouse_x();
  s->mouse_yprevious = platform::mouse_y();
  // Microseconds become seconds, and time_offset is the frame's length measured in target frames.
  // At 60 frames per second a frame of 33333 microseconds gives about 2. The fallback to 60 also
  // keeps the division below from dividing by zero.
  s->time_frame = static_cast<double>(platform::delta_time_us()) / 1000000.0;
  s->time_speed = platform::game_get_speed() > 0 ? platform::game_get_speed() : 60;
  s->time_target = 1 / s->time_speed;
  s->time_offset = s->time_frame / s->time_target;
  set_hook_default(*inst, hook_screen_darkener, 0);
  set_hook_default(*inst, hook_vox_speedizer, 0);
  set_hook_default(*inst, hook_forced_vox, -1);

  s->ds_perspective = table_create(TableKind::perspective, 1);
  s->ds_scene = table_create(TableKind::scene);
  s->ds_character = table_create(TableKind::character);
  s->ds_emote = table_create(TableKind::emote);
  s->ds_textbox = table_create(TableKind::textbox);
  s->ds_text = table_create(TableKind::text);
  s->ds_label = table_create(TableKind::label);
  s->ds_prompt = table_create(TableKind::prompt);
  s->ds_button = table_create(TableKind::button);
  s->ds_option = table_create(TableKind::option);
  s->ds_audio = table_create(TableKind::audio);
  s->ds_vox = table_create(TableKind::vox);
  s->ds_effect = table_create(TableKind::effect);
  // Must follow the creation of ds_perspective, the one table made here with a row already in it.
  write_perspective_row(s->ds_perspective);
}

void orvik_object_clear(double destroy) {
  platform::Instance* inst = self();
  ScriptState* s = inst ? script_state(*inst) : nullptr;
  if (!s) return;

  free_table(TableKind::perspective, s->ds_perspective);
  free_table(TableKind::scene, s->ds_scene);
  free_table(TableKind::character, s->ds_character);
  free_table(TableKind::emote, s->ds_emote);
  free_table(TableKind::effect, s->ds_effect);
  free_table(TableKind::textbox, s->ds_textbox);
  free_table(TableKind::text, s->ds_text);
  free_table(TableKind::label, s->ds_label);
  free_table(TableKind::prompt, s->ds_prompt);
  free_table(TableKind::button, s->ds_button);
  free_table(TableKind::option, s->ds_option);
  free_table(TableKind::audio, s->ds_audio);
  free_table(TableKind::vox, s->ds_vox);
  // The character highlight is made again when characters are next drawn.
  if (platform::gfx::surface_exists(s->surf_highlight)) platform::gfx::surface_free(s->surf_highlight);
  s->surf_highlight = -1;

  s->event_label.reset();
  s->event_skip_label = -1;
  s->event_current = -1;
  // The lookup cache may still name a table freed above, and it must not answer from a later grid
  // that gets the same handle.
  sys_lookup_cache_clear();
  sys_sequencer_cleared(*s);

  // Comes last, because s belongs to the instance and is used up to this point. Values other than
  // 1 leave the instance alive with an empty state that orvik_object_init can fill again.
  if (destroy == 1) platform::instance_destroy(inst);
}

}  // namespace orvik
