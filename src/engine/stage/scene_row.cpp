/*
 * Carries out the steps of drawing one table row for its callers. The row's stored values and
 * their transition counterparts are merged into a RowFrame, which the bake, pose and write-back
 * helpers then share, so one draw works from a single reading. State that outlives the draw sits
 * in the grid: the frame, the surface handles and the drawn geometry. bake_scene compares the
 * row's size with the drawn size left by the previous write_drawn, so within a draw the bake has
 * to come before the write-back.
 */
#include "engine/stage/scene_row.hpp"

#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/numbers.hpp"
#include "engine/core/utilities.hpp"
#include "engine/motion/animation.hpp"
#include "engine/motion/deformation.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"

namespace orvik {
namespace {

namespace gfx = platform::gfx;
using platform::grid_get;
using platform::grid_set;
using platform::Handle;

double num(Handle t, int c, int r) {
  return grid_get(t, c, r).number();
}

}  // namespace

// The caller gets the frame from before the advance, while the grid gets the next one. With a
// count of 4, a stored frame of 3.5 and a step of 1, this draw uses 3.5 and 4.5 - 4 = 0.5 is
// stored. One subtraction is made, so a step longer than the whole count can leave the frame past
// it.
RowFrame row_frame_begin(Handle t, int row, double time_offset) {
  RowFrame f = row_frame_peek(t, row);
  if (ov_pause != 1) {
    double frame = f.frame + sprite_get_speed_real(f.sprite) * time_offset;
    double count = num(t, col::frame_count, row);
    if (frame > count) frame -= count;
    grid_set(t, col::frame, row, frame);
  }
  return f;
}

// Offsets are added and factors multiplied, so a transition at rest must hold 0 in the former and
// 1 in the latter. For example, x 100 with an offset of -20 gives 80, and alpha 0.5 with a factor
// of 0.5 gives 0.25.
RowFrame row_frame_peek(Handle t, int row) {
  RowFrame f;
  f.sprite = to_index(num(t, col::sprite, row));
  f.sprite_w = gfx::sprite_get_width(f.sprite);
  f.sprite_h = gfx::sprite_get_height(f.sprite);
  f.left = num(t, col::left, row) + num(t, col::trans_left_cur, row);
  f.top = num(t, col::top, row) + num(t, col::trans_top_cur, row);
  f.part_w = num(t, col::width, row) + num(t, col::trans_width_cur, row);
  f.part_h = num(t, col::height, row) + num(t, col::trans_height_cur, row);
  f.pos = {num(t, col::x, row) + num(t, col::trans_x_cur, row),
           num(t, col::y, row) + num(t, col::trans_y_cur, row)};
  f.xscale = num(t, col::xscale, row) * num(t, col::trans_xscale_cur, row);
  f.yscale = num(t, col::yscale, row) * num(t, col::trans_yscale_cur, row);
  f.rot = num(t, col::rot, row) + num(t, col::trans_rot_cur, row);
  f.alpha = num(t, col::alpha, row) * num(t, col::trans_alpha_cur, row);
  f.frame = num(t, col::frame, row);
  return f;
}

void draw_scene_image(const RowFrame& f) {
  // Blending is off so that pixels are copied with their alpha intact. Under ordinary alpha
  // blending a pixel of alpha 0.5 would reach a cleared surface as 0.25. The caller's setting is
  // put back even when the part is empty and nothing is drawn.
  bool blend = gfx::draw_get_blend_enable();
  gfx::draw_set_blend_enable(false);
  // The part is drawn at its own left and top, which keeps it where it lies in the full sprite.
  if (f.part_w > 0 && f.part_h > 0)
    gfx::draw_sprite_general(f.sprite, f.frame, f.left, f.top, f.part_w, f.part_h, f.left, f.top, 1, 1, 0,
                             gfx::c_white, gfx::c_white, gfx::c_white, gfx::c_white, 1);
  gfx::draw_set_blend_enable(blend);
}

void bake_scene(Handle t, int row, const RowFrame& f) {
  int surf = to_index(num(t, col::surf, row));
  bool exists = surf >= 0 && gfx::surface_exists(surf);
  // A still image is kept while its size matches the last drawn one. A row 100 wide last drawn at
  // 120 during a transition is baked again, which also brings the image back to its own size after
  // the transition ends.
  if (exists && num(t, col::frame_count, row) <= 1 &&
      num(t, col::width, row) == num(t, col::drawn_width, row) &&
      num(t, col::height, row) == num(t, col::drawn_height, row))
    return;
  if (!exists) {
    if (surf > 0) gfx::surface_free(surf);  // lost: it still holds its slot
    surf = gfx::surface_create(std::max(1, f.sprite_w), std::max(1, f.sprite_h));
    grid_set(t, col::surf, row, surf);
    int def = to_index(num(t, col::def_surf, row));
    // Writing -1 after the free keeps the row from holding a dead handle, and ensure_surface makes
    // a new mesh source when one is next needed.
    if (def >= 0) {
      gfx::surface_free(def);
      grid_set(t, col::def_surf, row, -1);
    }
    // The failed handle is already stored, so the next call finds no surface and tries again.
    if (surf < 0) return;
  }
  if (!gfx::surface_set_target(surf)) return;
  gfx::draw_clear_alpha(gfx::c_black, 0);
  draw_scene_image(f);
  gfx::surface_reset_target();
}

// When no animation runs, the defaults are returned: offsets and rotation of 0, scales and alpha
// of 1. Callers can therefore apply the result without looking at `active`.
RowAnimation row_animation(Handle t, int row) {
  RowAnimation a;
  if (sys_anim_perform(t, row) != 1) return a;
  a.active = true;
  a.x = num(t, col::anim_x_cur, row);
  a.y = num(t, col::anim_y_cur, row);
  a.xscale = num(t, col::anim_xscale_cur, row);
  a.yscale = num(t, col::anim_yscale_cur, row);
  a.rot = num(t, col::anim_rot_cur, row);
  a.alpha = num(t, col::anim_alpha_cur, row);
  return a;
}

RowPose row_pose(Handle t, int row, const RowFrame& f, const RowAnimation& anim) {
  RowPose p;
  p.pos = f.pos;
  p.z = num(t, col::z, row);
  p.xscale = f.xscale * num(t, col::offset_xscale, row) * anim.xscale;
  p.yscale = f.yscale * num(t, col::offset_yscale, row) * anim.yscale;
  p.rot = f.rot;
  p.anim_rot = anim.rot;
  p.anim = {anim.x, anim.y};
  p.origin = {num(t, col::xorig, row), num(t, col::yorig, row)};
  p.part = {f.left, f.top};
  return p;
}

// The size is stored unscaled with the scales beside it, so bake_scene can compare it directly
// with the row's width and height.
void write_drawn(Handle t, int row, const RowFrame& f, const Placed& placed) {
  grid_set(t, col::drawn_width, row, f.part_w);
  grid_set(t, col::drawn_height, row, f.part_h);
  grid_set(t, col::drawn_x, row, placed.drawn.x);
  grid_set(t, col::drawn_y, row, placed.drawn.y);
  grid_set(t, col::drawn_xscale, row, placed.xscale);
  grid_set(t, col::drawn_yscale, row, placed.yscale);
  grid_set(t, col::drawn_rot, row, placed.rot);
}

RowColours row_colours(Handle t, int row) {
  auto c = [&](int column) {
    // Only the low 24 bits are kept, so a stored -1 becomes 0xFFFFFF, white.
    return static_cast<int>(platform::Value(num(t, column, row)).integer() & 0xFFFFFF);
  };
  return {c(col::col1), c(col::col2), c(col::col3), c(col::col4)};
}

// Sizes below 1 are raised to 1, so an empty sprite still gets a surface. The column is written
// only when a surface is created, since a resize keeps the handle.
int ensure_surface(Handle t, int row, int column, int width, int height) {
  int s = to_index(num(t, column, row));
  width = std::max(1, width);
  height = std::max(1, height);
  if (s >= 0 && gfx::surface_exists(s)) {
    // A source left from an earlier image (a jump keeps it) is sized to the one it holds now.
    if (gfx::surface_get_width(s) != width || gfx::surface_get_height(s) != height)
      gfx::surface_resize(s, width, height);
    return s;
  }
  if (s > 0) gfx::surface_free(s);  // lost: it still holds its slot
  s = gfx::surface_create(width, height);
  grid_set(t, column, row, s);
  return s;
}

// On failure the drawing target is left as it was, so the caller has nothing to reset.
int bake_into(Handle t, int row, int column, const RowFrame& f, int width, int height) {
  int s = ensure_surface(t, row, column, width, height);
  if (s < 0 || !gfx::surface_set_target(s)) return -1;
  gfx::draw_clear_alpha(gfx::c_black, 0);
  draw_scene_image(f);
  gfx::surface_reset_target();
  return s;
}

void draw_mesh_overlay(int source) {
  sys_deform_draw_overlay(gfx::surface_get_width(source), gfx::surface_get_height(source));
}

}  // namespace orvik
