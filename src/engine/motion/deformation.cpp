/*
 * Bends the images of table rows by moving the points of a small mesh from keyframe to keyframe.
 * Starting a deformation only fills the row's cells; each perform call then runs the script for
 * the mesh size and again for the current keyframe's targets, advances the time and writes eased
 * offsets into the row's point grid, from which the drawing functions build triangles. The script
 * cell holds the state: a script while playing, -2 while returning to zero, -1 when idle. Scripts
 * and perform exchange values through shared variables that the next row advanced overwrites.
 */
#include "engine/motion/deformation.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/numbers.hpp"
#include "engine/core/script_state.hpp"
#include "engine/motion/easing.hpp"
#include "engine/motion/motion_actions.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/surfaces.hpp"

namespace orvik {
namespace {

using platform::Handle;
using platform::Value;
namespace gfx = platform::gfx;

// The row's mesh width in points, kept in the layout's unused column so that a return to
// zero keeps the mesh it began with, whatever other rows set meanwhile.
constexpr int def_mesh_width = 115;
// Also the fallback when a row has no usable stored size: 2 x 4 points make one column of three
// cells.
constexpr int default_width = 2, default_height = 4;

bool row_ok(Handle t, int row) {
  return platform::grid_exists(t) && row >= 0 && row < platform::grid_height(t);
}

// Gives -1 for an unset cell, for handle 0 and for a grid destroyed meanwhile, so callers test
// only the sign.
Handle point_grid(Handle t, int row) {
  int g = cell_handle(t, col::def_point_grid, row);
  return g > 0 && platform::grid_exists(g) ? g : -1;
}

Handle ensure_point_grid(Handle t, int row) {
  Handle g = point_grid(t, row);
  if (g < 0) {
    // Starts without rows; perform sizes it once the script's set-up pass has set the mesh size.
    g = platform::grid_create(col::mesh::width, 0);
    set_cell(t, col::def_point_grid, row, g);
  }
  return g;
}

// Makes the offsets as they stand the start of the next move, so that the points carry on from
// where they are when the targets change instead of jumping.
void starts_from_current(Handle g) {
  const int n = platform::grid_height(g);
  for (int i = 0; i < n; ++i) {
    platform::grid_set(g, col::mesh::def_xoffset_start, i, platform::grid_get(g, col::mesh::def_xoffset, i));
    platform::grid_set(g, col::mesh::def_yoffset_start, i, platform::grid_get(g, col::mesh::def_yoffset, i));
  }
}

// The mesh size the row holds: its stored width and the grid's rows.
void mesh_size(Handle t, int row, Handle g, int& w, int& h) {
  // The grid knows only its number of points, so the width is needed to split it: 32 rows are 2 x
  // 16 at width 2 but 4 x 8 at width 4.
  w = cell_handle(t, def_mesh_width, row);
  if (w < 2) w = default_width;
  const int rows = g > 0 ? platform::grid_height(g) : 0;
  h = rows / w >= 2 ? rows / w : default_height;
}

// Idle again: the grid and the source surface go.
void finish(Handle t, int row) {
  set_cell(t, col::def_script, row, -1);
  // Each handle is read before its cell is cleared, or the surface and the grid could no longer be
  // freed.
  int s = cell_handle(t, col::def_surf, row);
  if (s > 0) gfx::surface_free(s);  // a lost surface too: it still holds its slot
  set_cell(t, col::def_surf, row, -1);
  Handle g = point_grid(t, row);
  if (g > 0) platform::grid_destroy(g);
  set_cell(t, col::def_point_grid, row, -1);
}

void set_inputs(Handle t, int row) {
  KeyframeVars& k = keyframe_vars();
  k.input_width = cell(t, col::width, row);
  k.input_height = cell(t, col::height, row);
  k.input_x = cell(t, col::x, row);
  k.input_y = cell(t, col::y, row);
  k.input_xscale = cell(t, col::xscale, row) * cell(t, col::offset_xscale, row);
  k.input_yscale = cell(t, col::yscale, row) * cell(t, col::offset_yscale, row);
  k.input_rot = cell(t, col::rot, row);
}

// Forces the sign of the border targets and keeps their size, with y pointing down: a script's 5
// at the left edge becomes -5. Corners lie in a border row and a border column, so both their axes
// are forced; inner points stay as written.
void outward_edges(DeformOutputs& o) {
  const int w = o.def_width, h = o.def_height;
  for (int r = 0; r < h; ++r) {
    o.def_xpoint(0, r) = -std::abs(o.def_xpoint(0, r));
    o.def_xpoint(w - 1, r) = std::abs(o.def_xpoint(w - 1, r));
  }
  for (int c = 0; c < w; ++c) {
    o.def_ypoint(c, 0) = -std::abs(o.def_ypoint(c, 0));
    o.def_ypoint(c, h - 1) = std::abs(o.def_ypoint(c, h - 1));
  }
}

}  // namespace

// Sets each target to zero, so a point that a script does not mention heads back to rest.
void MeshTargets::reset(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  values_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0.0);
}

double& MeshTargets::operator()(int column, int row) {
  if (column < 0 || row < 0 || column >= width_ || row >= height_) {
    // Cleared on each access, so a value written outside the mesh is not read back later.
    scratch_ = 0;
    return scratch_;
  }
  // Points are stored row by row, in the order of the point grid: column 1 of row 2 at width 2 is
  // index 5.
  return values_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(column)];
}

double MeshTargets::get(int column, int row) const {
  if (column < 0 || row < 0 || column >= width_ || row >= height_) return 0;
  return values_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(column)];
}

DeformOutputs& deform_outputs() {
  static DeformOutputs outputs;
  return outputs;
}

bool deform() {
  return keyframe_vars().keyframe_current == keyframe_apply_pass;
}

DeformRow deform_row_kind(Handle table, int row) {
  DeformRow k;
  if (const ScriptState* s = self_state())
    k.outward_edges = table == s->ds_scene && ov_renderlevel == 0 && cell(table, col::scene::tiled, row) == 1;
  return k;
}

void sys_deform_init_ext(Handle t, int row, double script, double duration, double loop, double reverse,
                         double ease, const MotionClock& clock) {
  if (!row_ok(t, row)) return;
  // While fast-forwarding, a deformation that plays once is skipped; a looping one has no end to
  // skip to and still starts.
  if (loop == 0 && clock.fast_forward) return;
  if (!keyframe_script_exists(script)) return;
  Handle g = point_grid(t, row);
  if (g > 0)
    starts_from_current(g);
  else
    ensure_point_grid(t, row);
  set_cell(t, col::def_script, row, script);
  set_cell(t, col::def_keyframe, row, 0);
  // Keeps the keyframe length above zero, since perform divides the time by it.
  set_cell(t, col::def_duration, row, std::max(0.01, duration));
  set_cell(t, col::def_loop, row, loop);
  set_cell(t, col::def_reverse, row, reverse);
  set_cell(t, col::def_ease_override, row, ease);
  set_cell(t, col::def_time, row, 0);
  // Backward play begins at the last block, index 2 of three, and perform steps down to 0.
  if (reverse == 1) set_cell(t, col::def_keyframe, row, keyframe_last_block(script));
}

// Advances the row by one frame. The order is fixed: the set-up pass gives the mesh size, the
// targets are sized and cleared with it, the keyframe pass fills them, and only then can the
// points move.
int sys_deform_perform_ext(Handle t, int row, DeformRow kind, const MotionClock& clock) {
  if (!row_ok(t, row)) return 0;
  const double script = cell(t, col::def_script, row);
  if (script == -1) return 0;
  const bool returning = script == -2;
  Handle g = ensure_point_grid(t, row);
  DeformOutputs& o = deform_outputs();

  if (!returning) {
    // The shared outputs still hold the size of the row advanced before, so the defaults are
    // restored first.
    o.def_width = default_width;
    o.def_height = default_height;
    keyframe_run(script, keyframe_apply_pass);
    o.def_width = std::max(2, o.def_width);
    o.def_height = std::max(2, o.def_height);
    set_cell(t, def_mesh_width, row, o.def_width);
  } else {
    mesh_size(t, row, g, o.def_width, o.def_height);
  }
  const int w = o.def_width, h = o.def_height;
  if (platform::grid_height(g) != w * h) platform::grid_resize(g, col::mesh::width, w * h);

  // While returning, no script writes these targets again, so the zeros set here are what the
  // points ease to.
  o.def_xpoint.reset(w, h);
  o.def_ypoint.reset(w, h);
  o.def_ease = 0;
  set_inputs(t, row);

  int n = 1;
  double length = cell(t, col::def_duration, row);
  if (!returning) {
    // Fills the targets of the current block and leaves keyframe_id at the index of the last one.
    // Three blocks leave 2, so n is 3 and a duration of 900 gives each keyframe 300.
    keyframe_run(script, to_index(cell(t, col::def_keyframe, row)));
    KeyframeVars& k = keyframe_vars();
    k.keyframe_count = k.keyframe_id;
    n = k.keyframe_count + 1;
    if (n < 1) {  // a script without blocks has nothing to play
      finish(t, row);
      return 0;
    }
    length /= n;
    // The set-up pass may not resize the mesh in a keyframe pass.
    o.def_width = w;
    o.def_height = h;
    if (kind.outward_edges) outward_edges(o);
  }

  const bool backwards = cell(t, col::def_reverse, row) != 0;
  const int last = backwards ? 0 : n - 1;
  const int first = backwards ? n - 1 : 0;
  const int step = backwards ? -1 : 1;

  double time = cell(t, col::def_time, row);
  if (time <= length) {
    // A paused row keeps its time but still goes through the point loop, so it holds its shape.
    if (!clock.paused) time += clock.time_frame;
    set_cell(t, col::def_time, row, time);
    // The excess time is dropped: at 290 of 300, a frame of 33 gives 323 and the next keyframe
    // starts at 0, not 23. However long the frame, one call passes at most one keyframe.
    if (time > length) {
      starts_from_current(g);
      set_cell(t, col::def_time, row, 0);
      const int keyframe = to_index(cell(t, col::def_keyframe, row));
      if (keyframe != last) {
        set_cell(t, col::def_keyframe, row, keyframe + step);
      } else if (cell(t, col::def_loop, row) == 1) {
        set_cell(t, col::def_keyframe, row, first);
      } else if (returning) {
        // This destroys the grid behind g, so the function has to return before the point loop.
        finish(t, row);
        set_cell(t, col::def_time, row, length);
        return 0;
      } else {
        // The return lasts as long as one keyframe: 900 over three keyframes stores 300, which the
        // next call uses undivided because n is then 1.
        set_cell(t, col::def_script, row, -2);
        set_cell(t, col::def_keyframe, row, 0);
        set_cell(t, col::def_duration, row, cell(t, col::def_duration, row) / n);
      }
    }
  }

  // An override of 0 means none, not linear. A return runs no script, so without an override it is
  // linear.
  const double override_ease = cell(t, col::def_ease_override, row);
  const double ease = override_ease > 0 ? override_ease : o.def_ease;
  // Reads the cell, not the local time, because a keyframe change has just reset it to 0. The
  // fraction is then about 0, so the points stay put for that frame although o still holds the old
  // keyframe's targets.
  const double f = interp(0, 1, cell(t, col::def_time, row) / length, ease);
  const int points = w * h;
  for (int i = 0; i < points; ++i) {
    const int c = i % w, r = i / w;
    const double xs = platform::grid_get(g, col::mesh::def_xoffset_start, i).number();
    const double ys = platform::grid_get(g, col::mesh::def_yoffset_start, i).number();
    // Eases from the stored start, not from the previous frame, so errors do not add up: start 10,
    // target 30 and fraction 0.25 give 15.
    platform::grid_set(g, col::mesh::def_xoffset, i, xs + (o.def_xpoint.get(c, r) - xs) * f);
    platform::grid_set(g, col::mesh::def_yoffset, i, ys + (o.def_ypoint.get(c, r) - ys) * f);
  }
  return 1;
}

// Stops by turning the row into a return to zero from wherever its points are. The script is
// needed to work out the length of one keyframe, so its cell becomes -2 last.
void sys_deform_term_ext(Handle t, int row, const MotionClock& clock) {
  if (!row_ok(t, row)) return;
  const double script = cell(t, col::def_script, row);
  if (!keyframe_script_exists(script)) return;
  const int n = std::max(1, keyframe_last_block(script) + 1);
  set_cell(t, col::def_keyframe, row, 0);
  set_cell(t, col::def_duration, row, cell(t, col::def_duration, row) / n);
  set_cell(t, col::def_time, row, 0);
  // With a loop of 1 left in place, the return would start over and never finish.
  set_cell(t, col::def_loop, row, 0);
  // Puts the return at its end, so the next unpaused frame with time to add finishes it. It needs
  // the duration divided above.
  if (clock.fast_forward) set_cell(t, col::def_time, row, cell(t, col::def_duration, row));
  if (Handle g = point_grid(t, row); g > 0) starts_from_current(g);
  set_cell(t, col::def_script, row, -2);
}

void sys_deform_init(Handle t, int row, double script, double duration, double loop, double reverse,
                     double ease) {
  sys_deform_init_ext(t, row, script, duration, loop, reverse, ease, motion_clock());
}
int sys_deform_perform(Handle t, int row) {
  // Tested here as well, because deform_row_kind can read the table before the inner function
  // makes its own test.
  if (!row_ok(t, row)) return 0;
  return sys_deform_perform_ext(t, row, deform_row_kind(t, row), motion_clock());
}
void sys_deform_term(Handle t, int row) {
  sys_deform_term_ext(t, row, motion_clock());
}

// ---- drawing ----
std::vector<MeshVertex> sys_deform_vertices(Handle t, int row, double width, double height, double x,
                                            double y, double xscale, double yscale, double rot) {
  std::vector<MeshVertex> out;
  if (!row_ok(t, row)) return out;
  Handle g = point_grid(t, row);
  if (g < 0) return out;
  int w = 0, h = 0;
  mesh_size(t, row, g, w, h);
  // Right after a first start the grid has 0 rows while the fallback size asks for at least 8, so
  // nothing is drawn until perform has sized it.
  if (platform::grid_height(g) != w * h) return out;
  const double cw = width / (w - 1), ch = height / (h - 1);
  double s = 0, c = 1;
  if (rot != 0) {
    s = std::sin(rot * std::numbers::pi / 180);
    c = std::cos(rot * std::numbers::pi / 180);
  }
  auto point = [&](int pc, int pr) {
    const int i = pr * w + pc;
    // Offsets are added before scale and rotation, so they are in unscaled image pixels and turn
    // with the image.
    const double a = (pc * cw + platform::grid_get(g, col::mesh::def_xoffset, i).number()) * xscale;
    const double b = (pr * ch + platform::grid_get(g, col::mesh::def_yoffset, i).number()) * yscale;
    // Positive angles turn counter-clockwise on screen: at 90 degrees a point 10 to the right
    // lands 10 above (x, y). Texture coordinates ignore the offsets, which is why the picture
    // stretches with the points.
    return MeshVertex{x + a * c + b * s, y - a * s + b * c, static_cast<double>(pc) / (w - 1),
                      static_cast<double>(pr) / (h - 1)};
  };
  out.reserve(static_cast<std::size_t>((w - 1) * (h - 1) * 6));
  for (int pr = 0; pr + 1 < h; ++pr) {
    for (int pc = 0; pc + 1 < w; ++pc) {
      const MeshVertex tl = point(pc, pr), tr = point(pc + 1, pr);
      const MeshVertex bl = point(pc, pr + 1), br = point(pc + 1, pr + 1);
      // The two triangles share the edge from top right to bottom left. A 2 x 16 mesh has 15 cells
      // and so 90 vertices.
      out.insert(out.end(), {tl, tr, bl, bl, tr, br});
    }
  }
  return out;
}

void sys_deform_draw(Handle t, int row, const gfx::Texture& texture, double width, double height, double x,
                     double y, double xscale, double yscale, double rot, double alpha) {
  const std::vector<MeshVertex> mesh = sys_deform_vertices(t, row, width, height, x, y, xscale, yscale, rot);
  if (!mesh.empty()) {
    std::vector<gfx::Vertex> vertices;
    vertices.reserve(mesh.size());
    for (const MeshVertex& m : mesh)
      vertices.push_back({static_cast<float>(m.x), static_cast<float>(m.y), static_cast<float>(m.u),
                          static_cast<float>(m.v), gfx::c_white, static_cast<float>(alpha)});
    gfx::draw_primitive(gfx::Primitive::TriangleList, vertices, texture);
  }
  gfx::draw_set_alpha(1);
}

int sys_deform_surface(Handle t, int row, int column, int width, int height) {
  if (!row_ok(t, row) || width < 1 || height < 1) return -1;
  int s = cell_handle(t, column, row);
  if (s >= 0 && gfx::surface_exists(s)) {
    if (gfx::surface_get_width(s) != width || gfx::surface_get_height(s) != height)
      gfx::surface_resize(s, width, height);
    return s;
  }
  if (s > 0) gfx::surface_free(s);  // lost: it still holds its slot
  s = gfx::surface_create(width, height);
  // Kept in the row so that later calls reuse it; finish frees only the one in def_surf.
  set_cell(t, column, row, s);
  return s;
}

void sys_deform_draw_overlay(double width, double height) {
  if (ov_debug != 1 || ov_debug_helpers != 1) return;
  const DeformOutputs& o = deform_outputs();
  const int w = std::max(2, o.def_width), h = std::max(2, o.def_height);
  const double cw = width / (w - 1), ch = height / (h - 1);
  gfx::draw_set_colour(gfx::c_green);
  for (int r = 0; r + 1 < h; ++r) {
    for (int c = 0; c + 1 < w; ++c) {
      const double x = cw * c, y = ch * r;
      // The far edge is one pixel short of the next cell: a cell 10 wide at 0 spans 0 to 9.
      gfx::draw_rectangle(x, y, x + cw - 1, y + ch - 1, true);
      gfx::draw_line(x, y + ch - 1, x + cw - 1, y);
    }
  }
  gfx::draw_set_colour(gfx::c_white);
}

// ---- story actions ----
namespace {

using DeformRows = MotionRowActions<sys_deform_init, sys_deform_term>;

}  // namespace

// These actions differ only in the table kind they choose; DeformRows is bound to the init and
// term functions above.
void orvik_scene_deform_start(const Value& id, KeyScript script, double duration, double loop, double reverse,
                              double ease) {
  DeformRows::start(entity_kind(TableKind::scene), id, script.handle, duration, loop, reverse, ease);
}
void orvik_scene_deform_stop(const Value& id) {
  DeformRows::stop(entity_kind(TableKind::scene), id);
}
void orvik_char_deform_start(const Value& id, KeyScript script, double duration, double loop, double reverse,
                             double ease) {
  DeformRows::start(entity_kind(TableKind::character), id, script.handle, duration, loop, reverse, ease);
}
void orvik_char_deform_stop(const Value& id) {
  DeformRows::stop(entity_kind(TableKind::character), id);
}
void orvik_attach_deform_start(const Value& character, const Value& id, KeyScript script, double duration,
                               double loop, double reverse, double ease) {
  DeformRows::start(motion_attach_kind(character), id, script.handle, duration, loop, reverse, ease);
}
void orvik_attach_deform_stop(const Value& character, const Value& id) {
  DeformRows::stop(motion_attach_kind(character), id);
}
void orvik_textbox_deform_start(const Value& id, KeyScript script, double duration, double loop,
                                double reverse, double ease) {
  DeformRows::start(entity_kind(TableKind::textbox), id, script.handle, duration, loop, reverse, ease);
}
void orvik_textbox_deform_stop(const Value& id) {
  DeformRows::stop(entity_kind(TableKind::textbox), id);
}
void orvik_text_deform_start(const Value& id, KeyScript script, double duration, double loop, double reverse,
                             double ease) {
  DeformRows::start(entity_kind(TableKind::text), id, script.handle, duration, loop, reverse, ease);
}
void orvik_text_deform_stop(const Value& id) {
  DeformRows::stop(entity_kind(TableKind::text), id);
}
void orvik_label_deform_start(const Value& id, KeyScript script, double duration, double loop, double reverse,
                              double ease) {
  DeformRows::start(entity_kind(TableKind::label), id, script.handle, duration, loop, reverse, ease);
}
void orvik_label_deform_stop(const Value& id) {
  DeformRows::stop(entity_kind(TableKind::label), id);
}
void orvik_prompt_deform_start(const Value& id, KeyScript script, double duration, double loop,
                               double reverse, double ease) {
  DeformRows::start(entity_kind(TableKind::prompt), id, script.handle, duration, loop, reverse, ease);
}
void orvik_prompt_deform_stop(const Value& id) {
  DeformRows::stop(entity_kind(TableKind::prompt), id);
}

// ---- the engine's scripts ----
void def_breathe() {
  DeformOutputs& o = deform_outputs();
  const KeyframeVars& k = keyframe_vars();
  const double w = k.input_width, h = k.input_height;
  // Moves only the top two of the four mesh rows. In an image 200 wide, the top left point goes 5
  // right and the right point below it goes 3 left.
  if (keyframe()) {
    o.def_xpoint(0, 0) = 0.025 * w;
    o.def_ypoint(0, 0) = -0.005 * h;
    o.def_xpoint(1, 0) = 0.015 * w;
    o.def_ypoint(1, 0) = 0.01 * h;
    o.def_xpoint(0, 1) = 0.015 * w;
    o.def_xpoint(1, 1) = -0.015 * w;
    o.def_ypoint(1, 1) = 0.005 * h;
    o.def_ease = ease_sine_in_out;
  }
  // Sets no points, so the cleared targets bring the mesh back to rest.
  if (keyframe()) o.def_ease = ease_sine_in_out;
}

void def_sweep() {
  DeformOutputs& o = deform_outputs();
  const KeyframeVars& k = keyframe_vars();
  const double w = k.input_width, h = k.input_height;
  if (keyframe()) {
    o.def_xpoint(0, 2) = 0.02 * w;
    o.def_xpoint(1, 2) = -0.02 * w;
    o.def_ypoint(1, 2) = 0.01 * h;
    o.def_xpoint(0, 3) = 0.05 * w;
    o.def_ypoint(0, 3) = 0.02 * h;
    o.def_xpoint(1, 3) = 0.03 * w;
    o.def_ypoint(1, 3) = 0.02 * h;
    o.def_ease = ease_sine_in_out;
  }
  if (keyframe()) o.def_ease = ease_sine_in_out;
}

void def_wave() {
  DeformOutputs& o = deform_outputs();
  if (deform()) {
    o.def_width = 2;
    o.def_height = 16;
  }
  const double amp = 0.033 * keyframe_vars().input_width;
  const double pattern[4] = {0.4 * amp, (0.4 + std::sin(-0.785395)) * amp, (0.4 + std::sin(-1.570795)) * amp,
                             (0.4 + std::sin(-3.141595)) * amp};
  for (int k = 0; k < 4; ++k) {
    // Each round is a block of its own, so the loop makes four keyframes. The ease stays 0, which
    // is linear.
    if (keyframe()) {
      for (int r = 0; r < o.def_height; ++r) {
        // Moves the pattern down one mesh row per keyframe. The added 4 keeps the index from going
        // negative: row 0 at k = 1 takes entry (0 + 4 - 1) % 4 = 3.
        const double a = pattern[(r % 4 + 4 - k) % 4];
        for (int c = 0; c < o.def_width; ++c) o.def_xpoint(c, r) = a;
      }
    }
  }
}

const DeformHandles& deform_handles() {
  static const DeformHandles handles = [] {
    DeformHandles h;
    h.breathe = keyframe_script_register("def_breathe", def_breathe);
    h.sweep = keyframe_script_register("def_sweep", def_sweep);
    h.wave = keyframe_script_register("def_wave", def_wave);
    return h;
  }();
  return handles;
}

namespace {
// Registers the scripts during static initialisation, without waiting for a caller to ask for
// their handles.
const bool registered = (deform_handles(), true);
}  // namespace

}  // namespace orvik
