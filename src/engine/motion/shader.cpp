/*
 * Gives entity rows a shader program, fades its strength and sends its uniforms whenever a row is
 * bound for drawing. The state lives in the row's columns: program number, amount, running time,
 * fade timer and handles of the grids of named uniforms. shader_start and shader_stop set up their
 * targets on an action's first call, then fade_step moves the amount on that call and later ones.
 * The setters only add or change entries in the uniform grids, which sys_shader_perform_ext reads
 * at the next bind. A row must already hold a usable shader before a setter stores anything, so a
 * start action has to come first.
 */
#include "engine/motion/shader.hpp"

#include <cmath>

#include "engine/core/columns.hpp"
#include "engine/core/entity_action.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/lookups.hpp"
#include "engine/core/numbers.hpp"
#include "engine/core/script_state.hpp"
#include "engine/motion/motion_actions.hpp"
#include "engine/motion/motion_clock.hpp"
#include "platform/gfx/shaders.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/input.hpp"

namespace orvik {
namespace {

using platform::Handle;
using platform::Value;
namespace gfx = platform::gfx;

// Limit for a row's running shader time. Passing it subtracts the limit instead of restarting at
// 0, so the excess is kept: 1999999999.5 plus 1 becomes 0.5.
constexpr double time_wrap = 2000000000;

bool row_ok(Handle t, int row) {
  return platform::grid_exists(t) && row >= 0 && row < platform::grid_height(t);
}

// Gives -1 unless the cell holds the handle of a grid that still exists, so callers need only test
// for a positive result. A cell of 0 counts as no grid.
Handle uniform_grid(Handle t, int column, int row) {
  int g = cell_handle(t, column, row);
  return g > 0 && platform::grid_exists(g) ? g : -1;
}

// The cell is reset even when its grid is already gone, so no stale handle stays behind that could
// later match an unrelated grid.
void destroy_uniform_grids(Handle t, int row) {
  for (int column : {col::shader_float_grid, col::shader_matrix_grid, col::shader_sampler_grid}) {
    if (Handle g = uniform_grid(t, column, row); g > 0) platform::grid_destroy(g);
    if (cell(t, column, row) != -1) set_cell(t, column, row, -1);
  }
}

// Rows of the text, label and perspective tables keep no sprite frame.
bool keeps_frame(Handle t) {
  if (const ScriptState* s = self_state())
    return t != s->ds_text && t != s->ds_label && t != s->ds_perspective;
  // Without engine state the tables can't be told apart, so the row is taken to have a frame
  // column.
  return true;
}

bool carries_shaders(int type) {
  switch (type) {
    case orvik_type_perspective:
    case orvik_type_scene:
    case orvik_type_char:
    case orvik_type_attach:
    case orvik_type_textbox:
    case orvik_type_text:
    case orvik_type_label:
    case orvik_type_prompt:
      return true;
    default:
      return false;
  }
}

// The uniform grid of a setter's target: found, usable, made when missing; the grid row for
// the name (appended when new). False when nothing may be stored.
bool setter_row(const Value& id, int type, const Value& parent, std::string_view name, int column, int width,
                Handle& grid, int& grid_row) {
  // A type outside the list is refused before any lookup, so nothing is created for it.
  if (!carries_shaders(type)) return false;
  Value table = orvik_get_struct(id, type, parent);
  Value row = orvik_get_index(id, type, parent);
  // A lookup that finds nothing usable is recognised by a result that is not a number; both table
  // and row are needed.
  if (!table.is_number() || !row.is_number()) return false;
  const Handle t = to_index(table.number());
  const int r = to_index(row.number());
  // Checked before the grid is made, so a row without a usable shader never gets a uniform grid
  // from a setter.
  if (!row_ok(t, r) || sys_shader_exists(cell(t, col::shader, r)) != 1) return false;
  grid = uniform_grid(t, column, r);
  if (grid < 0) {
    // The grid starts with no rows and its handle goes into the row at once. From then on the row
    // owns it, until destroy_uniform_grids frees it at the end of a stop action.
    grid = platform::grid_create(width, 0);
    set_cell(t, column, r, grid);
  }
  const Value key{std::string(name)};
  // Column 0 holds the uniform names. Setting a name again finds its row and overwrites the value,
  // so a setter called every frame does not make the grid grow.
  grid_row = platform::grid_find_in_column(grid, 0, key);
  if (grid_row < 0) {
    grid_row = platform::grid_height(grid);
    platform::grid_resize(grid, width, grid_row + 1);
  }
  platform::grid_set(grid, 0, grid_row, key);
  return true;
}

}  // namespace

int sys_shader_exists(double shader) {
  if (ov_renderlevel != 0) return 0;
  // The range test comes before the cast below, because converting NaN or a number outside int is
  // undefined. It also rejects -1, the value a finished stop leaves in the column.
  if (!std::isfinite(shader) || shader < 0 || shader > 2147483647.0) return 0;
  if (!gfx::shader_is_supported()) return 0;
  return gfx::shader_is_compiled(static_cast<int>(shader)) ? 1 : 0;
}

// Restarting on a row that already shows a shader drops its amount to 0, so the new fade begins
// from nothing.
void sys_shader_init(Handle t, int row, double shader) {
  if (!row_ok(t, row) || sys_shader_exists(shader) != 1) return;
  set_cell(t, col::shader, row, shader);
  set_cell(t, col::shader_time, row, 0);
  set_cell(t, col::shader_amount, row, 0);
  set_cell(t, col::shader_fade_time, row, 0);
}

void sys_shader_perform_ext(Handle t, int row, const ShaderBinding& b) {
  if (!row_ok(t, row)) return;
  const double value = cell(t, col::shader, row);
  if (sys_shader_exists(value) != 1) return;
  const int shader = static_cast<int>(value);
  // The program goes on first, since the uniform calls below name no program and so concern the
  // one that is on.
  gfx::shader_set(shader);

  const int u_amount = gfx::shader_get_uniform(shader, "in_Amount");
  const int u_mouse = gfx::shader_get_uniform(shader, "in_Mouse");
  const int u_offset = gfx::shader_get_uniform(shader, "in_Offset");
  const int u_resolution = gfx::shader_get_uniform(shader, "in_Resolution");
  const int u_time = gfx::shader_get_uniform(shader, "in_Time");

  const Handle floats = uniform_grid(t, col::shader_float_grid, row);
  const Handle matrices = uniform_grid(t, col::shader_matrix_grid, row);
  const Handle samplers = uniform_grid(t, col::shader_sampler_grid, row);
  // Handles are looked up by name at each bind and kept in the grid for the sending loops below.
  // They belong to one program, and a row can be given another shader while its grids stay, so
  // handles from an earlier bind can't be relied on.
  for (int i = 0, n = floats > 0 ? platform::grid_height(floats) : 0; i < n; ++i)
    platform::grid_set(floats, col::float_uniform::float_handle, i,
                       gfx::shader_get_uniform(shader, platform::grid_get(floats, 0, i).to_string()));
  for (int i = 0, n = matrices > 0 ? platform::grid_height(matrices) : 0; i < n; ++i)
    platform::grid_set(matrices, col::matrix_uniform::matrix_handle, i,
                       gfx::shader_get_uniform(shader, platform::grid_get(matrices, 0, i).to_string()));
  for (int i = 0, n = samplers > 0 ? platform::grid_height(samplers) : 0; i < n; ++i)
    platform::grid_set(samplers, col::sampler::sampler_stage, i,
                       gfx::shader_get_sampler_index(shader, platform::grid_get(samplers, 0, i).to_string()));

  // Time advances per bind, not per frame. A row bound twice in one frame moves on twice unless
  // the caller passes a time_frame of 0 for one of the binds.
  double time = cell(t, col::shader_time, row) + b.time_frame;
  if (time > time_wrap) time -= time_wrap;
  set_cell(t, col::shader_time, row, time);

  gfx::shader_set_uniform_f(u_amount, static_cast<float>(cell(t, col::shader_amount, row)));
  gfx::shader_set_uniform_f(u_mouse, static_cast<float>(b.mouse_x), static_cast<float>(b.mouse_y));
  gfx::shader_set_uniform_f(u_offset, static_cast<float>(b.offset_x), static_cast<float>(b.offset_y));
  // The resolution is the row's own width and height as stored, without its scale.
  gfx::shader_set_uniform_f(u_resolution, static_cast<float>(cell(t, col::width, row)),
                            static_cast<float>(cell(t, col::height, row)));
  gfx::shader_set_uniform_f(u_time, static_cast<float>(time));

  // Sent after the built-in uniforms, so a story uniform that shares a built-in's name replaces
  // its value.
  for (int i = 0, n = floats > 0 ? platform::grid_height(floats) : 0; i < n; ++i)
    gfx::shader_set_uniform_f(static_cast<int>(cell(floats, col::float_uniform::float_handle, i)),
                              static_cast<float>(cell(floats, col::float_uniform::float_value, i)));
  for (int i = 0, n = matrices > 0 ? platform::grid_height(matrices) : 0; i < n; ++i)
    gfx::shader_set_uniform_matrix(static_cast<int>(cell(matrices, col::matrix_uniform::matrix_handle, i)));
  // The sampler source is resolved here at each bind, so a sprite or surface that has gone is
  // skipped for this draw while its entry stays in the grid.
  for (int i = 0, n = samplers > 0 ? platform::grid_height(samplers) : 0; i < n; ++i)
    sys_shader_set_sampler(static_cast<int>(cell(samplers, col::sampler::sampler_stage, i)),
                           platform::grid_get(samplers, col::sampler::sampler_source, i), b.frame);
}

// Collects the binding from the running script object and the motion clock. Without engine state
// the offsets stay 0 and the pointer is passed unshifted; with an x offset of 100, a pointer at
// 500 is sent as 400.
void sys_shader_perform(Handle t, int row) {
  if (!row_ok(t, row)) return;
  ShaderBinding b;
  b.time_frame = motion_clock().time_frame;
  if (const ScriptState* s = self_state()) {
    b.offset_x = s->room_xoffset;
    b.offset_y = s->room_yoffset;
  }
  b.mouse_x = platform::mouse_x() - b.offset_x;
  b.mouse_y = platform::mouse_y() - b.offset_y;
  b.frame = keeps_frame(t) ? cell(t, col::frame, row) : 0;
  sys_shader_perform_ext(t, row, b);
}

void sys_shader_set_sampler(int stage, const Value& source, double frame) {
  // A negative stage means the program has no such sampler, so there is nothing to bind to.
  if (stage < 0) return;
  if (source.is_number()) {
    const double n = source.number();
    if (n < 0 || n > 2147483647.0 || !gfx::sprite_exists(static_cast<int>(n))) return;
    gfx::Texture tex = gfx::sprite_get_texture(static_cast<int>(n), frame);
    if (tex.valid()) gfx::texture_set_stage(stage, tex);
    return;
  }
  // The variable is read by name at each bind, not when the sampler is set. A story that recreates
  // its surface only has to store the new number in the same variable.
  if (!source.is_text()) return;
  platform::Instance* inst = self();
  if (!inst || !inst->has_var(source.text())) return;
  const Value v = inst->var(source.text());
  if (!v.is_number() || v.number() < 0 || v.number() > 2147483647.0) return;
  const int surface = static_cast<int>(v.number());
  if (!gfx::surface_exists(surface)) return;
  gfx::texture_set_stage(stage, gfx::surface_get_texture(surface));
}

// ---- setters ----
void orvik_set_shader_float(const Value& id, int type, const Value& parent, std::string_view name,
                            double value) {
  Handle g = -1;
  int r = -1;
  if (setter_row(id, type, parent, name, col::shader_float_grid, col::float_uniform::width, g, r))
    platform::grid_set(g, col::float_uniform::float_value, r, value);
}
void orvik_set_shader_float(const Value& id, int type, std::string_view name, double value) {
  // A parent of -1 stands for no particular character, as in the other overloads without a parent.
  orvik_set_shader_float(id, type, -1, name, value);
}
void orvik_set_shader_matrix(const Value& id, int type, const Value& parent, std::string_view name, double) {
  Handle g = -1;
  int r = -1;
  // The result is not needed: having the name in the grid is enough, because the bind sends the
  // matrix without any stored value.
  setter_row(id, type, parent, name, col::shader_matrix_grid, col::matrix_uniform::width, g, r);
}
void orvik_set_shader_matrix(const Value& id, int type, std::string_view name, double value) {
  orvik_set_shader_matrix(id, type, -1, name, value);
}
void orvik_set_shader_sampler(const Value& id, int type, const Value& parent, std::string_view name,
                              const Value& source) {
  Handle g = -1;
  int r = -1;
  if (setter_row(id, type, parent, name, col::shader_sampler_grid, col::sampler::width, g, r))
    platform::grid_set(g, col::sampler::sampler_source, r, source);
}
void orvik_set_shader_sampler(const Value& id, int type, std::string_view name, const Value& source) {
  orvik_set_shader_sampler(id, type, -1, name, source);
}

// ---- actions ----
namespace {

// row_ok has to be tested first, since reading the shader cell needs a valid row. A row of -1 from
// a vanished target therefore counts as unusable.
bool usable_row(Handle t, int row) {
  return row_ok(t, row) && sys_shader_exists(cell(t, col::shader, row)) == 1;
}

// One unpaused step of a shader fade in or out: each target still fading advances its timer
// and `apply` writes the row's amount. A row whose shader stopped being usable (another
// render level) keeps what it reached.
template <class Fn>
void fade_step(EntityAction& a, double duration, double ease, Fn&& apply) {
  // While held, neither the timers nor the completion check run, so a paused fade resumes where it
  // stood.
  if (entity_hold()) return;
  for (int n = entity_target_count(a) - 1; n >= 0; --n) {
    if (entity_target_done(a, n)) continue;
    const int row = entity_target_row(a, n);
    // Tested again on every step, because the row or the render level can change during the fade.
    // Finishing the target here keeps the action from waiting for it forever.
    if (!usable_row(a.table(), row)) {
      entity_target_finish(a, n);
      continue;
    }
    TimerStep s = entity_timer_step(a, n, duration, ease, col::shader_fade_time);
    // The last step also arrives here, with `finished` set, so `apply` can write the exact end
    // value.
    if (s.running) apply(row, s);
  }
  entity_complete_if_done(a);
}

// Called again on every step of the action with the same arguments. The first call prepares the
// targets and falls through to the fade; later calls only fade.
void shader_start(const EntityKind& kind, const Value& id, double shader, double duration, double ease) {
  EntityAction a = entity_action_begin(kind);
  if (!a) return;
  if (a.start()) {
    if (!entity_target(a, id)) return;
    const bool usable = sys_shader_exists(shader) == 1;
    for (int n = entity_target_count(a) - 1; n >= 0; --n) {
      const int row = entity_target_row(a, n);
      // An unusable shader finishes every target at once, so the story moves on and the rows keep
      // whatever shader they had.
      if (!usable || row < 0) {
        entity_target_finish(a, n);
        continue;
      }
      sys_shader_init(a.table(), row, shader);
      entity_timer_start(a, n, duration, col::shader_fade_time);
    }
    entity_complete_if_done(a);
  }
  fade_step(a, duration, ease, [&](int row, const TimerStep& s) {
    // The end is written as exactly 1 instead of relying on the eased value to land there.
    set_cell(a.table(), col::shader_amount, row, s.finished ? 1.0 : s.t);
  });
}

// Mirrors shader_start, but leaves time and amount alone at the start, so the shader's animation
// runs on while it fades out.
void shader_stop(const EntityKind& kind, const Value& id, double duration, double ease) {
  EntityAction a = entity_action_begin(kind);
  if (!a) return;
  if (a.start()) {
    if (!entity_target(a, id)) return;
    // Only rows that have a usable shader are stopped; the others keep their columns.
    for (int n = entity_target_count(a) - 1; n >= 0; --n) {
      const int row = entity_target_row(a, n);
      if (!usable_row(a.table(), row))
        entity_target_finish(a, n);
      else
        entity_timer_start(a, n, duration, col::shader_fade_time);
    }
    entity_complete_if_done(a);
  }
  fade_step(a, duration, ease, [&](int row, const TimerStep& s) {
    // Clearing waits for the last step, since the row still needs its program and uniforms while
    // it fades. Before that the amount counts down from 1: a t of 0.25 writes 0.75.
    if (s.finished) {
      set_cell(a.table(), col::shader, row, -1);
      set_cell(a.table(), col::shader_amount, row, 0);
      destroy_uniform_grids(a.table(), row);
    } else {
      set_cell(a.table(), col::shader_amount, row, 1 - s.t);
    }
  });
}

}  // namespace

// The public actions differ only in the entity kind, which decides the table whose rows are
// addressed.
void orvik_scene_shader_start(const Value& id, double shader, double duration, double ease) {
  shader_start(entity_kind(TableKind::scene), id, shader, duration, ease);
}
void orvik_scene_shader_stop(const Value& id, double duration, double ease) {
  shader_stop(entity_kind(TableKind::scene), id, duration, ease);
}
void orvik_char_shader_start(const Value& id, double shader, double duration, double ease) {
  shader_start(entity_kind(TableKind::character), id, shader, duration, ease);
}
void orvik_char_shader_stop(const Value& id, double duration, double ease) {
  shader_stop(entity_kind(TableKind::character), id, duration, ease);
}
void orvik_attach_shader_start(const Value& character, const Value& id, double shader, double duration,
                               double ease) {
  // The kind is built from the character, so the id is looked up among that character's
  // attachments.
  shader_start(motion_attach_kind(character), id, shader, duration, ease);
}
void orvik_attach_shader_stop(const Value& character, const Value& id, double duration, double ease) {
  shader_stop(motion_attach_kind(character), id, duration, ease);
}
void orvik_textbox_shader_start(const Value& id, double shader, double duration, double ease) {
  shader_start(entity_kind(TableKind::textbox), id, shader, duration, ease);
}
void orvik_textbox_shader_stop(const Value& id, double duration, double ease) {
  shader_stop(entity_kind(TableKind::textbox), id, duration, ease);
}
void orvik_text_shader_start(const Value& id, double shader, double duration, double ease) {
  shader_start(entity_kind(TableKind::text), id, shader, duration, ease);
}
void orvik_text_shader_stop(const Value& id, double duration, double ease) {
  shader_stop(entity_kind(TableKind::text), id, duration, ease);
}
void orvik_label_shader_start(const Value& id, double shader, double duration, double ease) {
  shader_start(entity_kind(TableKind::label), id, shader, duration, ease);
}
void orvik_label_shader_stop(const Value& id, double duration, double ease) {
  shader_stop(entity_kind(TableKind::label), id, duration, ease);
}
void orvik_prompt_shader_start(const Value& id, double shader, double duration, double ease) {
  shader_start(entity_kind(TableKind::prompt), id, shader, duration, ease);
}
void orvik_prompt_shader_stop(const Value& id, double duration, double ease) {
  shader_stop(entity_kind(TableKind::prompt), id, duration, ease);
}
void orvik_perspective_shader_start(double shader, double duration, double ease) {
  // The perspective action takes no id from the story, so a fixed 0 is passed as the target.
  shader_start(motion_perspective_kind(), 0, shader, duration, ease);
}
void orvik_perspective_shader_stop(double duration, double ease) {
  shader_stop(motion_perspective_kind(), 0, duration, ease);
}

}  // namespace orvik
