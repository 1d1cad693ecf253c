/*
 * Draws the rows of the script object's textbox table in table order. Each row is advanced,
 * animated and placed without perspective, and its drawn geometry is written back before drawing.
 * It is then drawn straight from its sprite or, when it has a deformation script, through a mesh
 * source surface. During a cross-fade the old sprite follows the new one along the same path with
 * its own alpha. The legacy pass skips the deformation, shader and veil steps. Drawing also
 * advances the stored frame and animation, so a second pass in the same frame would move them
 * twice.
 */
#include "engine/stage/textbox_renderer.hpp"

#include <algorithm>

#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/numbers.hpp"
#include "engine/core/script_state.hpp"
#include "engine/motion/deformation.hpp"
#include "engine/motion/shader.hpp"
#include "engine/stage/scene_row.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/shaders.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"

namespace orvik {

// A view inside the stage leaves the stage's rectangle unchanged. A view starting at x -100 and
// 2120 wide gives -100 to 2020.
VeilRect textbox_veil_rect(double vx, double vy, double vw, double vh) {
  VeilRect r;
  r.x1 = std::min(0.0, vx);
  r.y1 = std::min(0.0, vy);
  r.x2 = std::max(1920.0, vx + vw);
  r.y2 = std::max(1080.0, vy + vh);
  return r;
}

namespace {

namespace gfx = platform::gfx;
using platform::grid_get;
using platform::Handle;

double num(Handle t, int c, int r) {
  return grid_get(t, c, r).number();
}

void draw_veil(const ScriptState& s) {
  VeilRect r = textbox_veil_rect(s.room_xoffset, s.room_yoffset, dp_width, dp_height);
  gfx::draw_set_colour(gfx::c_black);
  gfx::draw_set_alpha(0.18);
  gfx::draw_rectangle(r.x1, r.y1, r.x2, r.y2, false);
  // Alpha goes back to 1 but the colour stays black; the sprite draws that follow pass their own
  // colours and alpha.
  gfx::draw_set_alpha(1);
}

// `darken` is cleared once the veil is drawn: one veil a frame, so that a second box over the
// first (a name plate) does not dim the picture again.
void draw_textbox_row(Handle t, int row, const ScriptState& s, bool legacy, bool& darken) {
  RowFrame fr = row_frame_begin(t, row, s.time_offset);
  RowAnimation anim = row_animation(t, row);
  int shader = to_index(num(t, col::shader, row));
  if (!legacy) {
    sys_deform_perform(t, row);
    sys_shader_perform(t, row);
  }
  Placed placed = place_flat({s.room_xoffset, s.room_yoffset}, row_pose(t, row, fr, anim));
  write_drawn(t, row, fr, placed);

  RowColours c = row_colours(t, row);
  double fade_alpha = num(t, col::fade_alpha, row);
  // The new image rises with the fade, while the old one stays at the row's alpha until 1 -
  // fade_alpha falls below it. With a row alpha of 0.5 and the other factors at 1, a fade of 0.25
  // gives 0.125 in and 0.5 out, and a fade of 0.75 gives 0.375 in and 0.25 out.
  double alpha_in = fr.alpha * anim.alpha * fade_alpha * ov_ui_alpha;
  double alpha_out = anim.alpha * std::min(1 - fade_alpha, fr.alpha) * ov_ui_alpha;
  int fade_sprite = to_index(num(t, col::textbox::fade_sprite, row));
  bool fade_exists = num(t, col::textbox::fade_sprite, row) != -1 && gfx::sprite_exists(fade_sprite);
  bool usable = !legacy && sys_shader_exists(shader) == 1;

  if (legacy || num(t, col::def_script, row) == -1) {
    // Deformed rows never come this way, so the flag stays set past them until the first
    // undeformed one.
    if (darken) {
      draw_veil(s);
      darken = false;
    }
    gfx::draw_sprite_general(fr.sprite, fr.frame, fr.left, fr.top, fr.part_w, fr.part_h, placed.drawn.x,
                             placed.drawn.y, placed.xscale, placed.yscale, placed.rot, c.c1, c.c2, c.c3, c.c4,
                             alpha_in);
    // The old sprite is drawn whole, so it is placed by the full image's corner and not by the
    // drawn part's. It comes second and lies over the new image.
    if (fade_exists)
      gfx::draw_sprite_general(fade_sprite, fr.frame, 0, 0, gfx::sprite_get_width(fade_sprite),
                               gfx::sprite_get_height(fade_sprite), placed.corner.x, placed.corner.y,
                               placed.xscale, placed.yscale, placed.rot, c.c1, c.c2, c.c3, c.c4, alpha_out);
  } else {
    // Colours go into the source at alpha 1, and the alpha is applied once, when the mesh is
    // drawn. `whole` selects the full sprite for the outgoing image, or the row's visible part at
    // its own position for the current one.
    auto through_mesh = [&](int column, int sprite, bool whole, double alpha) {
      int w = gfx::sprite_get_width(sprite), h = gfx::sprite_get_height(sprite);
      int source = ensure_surface(t, row, column, w, h);
      // Nothing has been reset yet, so leaving here keeps the shader state for the next call.
      if (source < 0 || !gfx::surface_set_target(source)) return;
      gfx::draw_clear_alpha(gfx::c_black, 0);
      if (whole)
        gfx::draw_sprite_general(sprite, fr.frame, 0, 0, w, h, 0, 0, 1, 1, 0, c.c1, c.c2, c.c3, c.c4, 1);
      else
        gfx::draw_sprite_general(sprite, fr.frame, fr.left, fr.top, fr.part_w, fr.part_h, fr.left, fr.top, 1,
                                 1, 0, c.c1, c.c2, c.c3, c.c4, 1);
      // The shader acts on the image as it enters the source. It is taken off before the overlay
      // and the mesh, so that it is not applied twice, and set again afterwards for a second
      // image.
      if (usable) gfx::shader_reset();
      draw_mesh_overlay(source);
      gfx::surface_reset_target();
      sys_deform_draw(t, row, gfx::surface_get_texture(source), gfx::surface_get_width(source),
                      gfx::surface_get_height(source), placed.corner.x, placed.corner.y, placed.xscale,
                      placed.yscale, placed.rot, alpha);
      if (usable) gfx::shader_set(shader);
    };
    through_mesh(col::def_surf, fr.sprite, false, alpha_in);
    // The old image has its own column, so two sprites of different sizes don't resize one surface
    // back and forth.
    if (fade_exists) through_mesh(col::def_fade_surf, fade_sprite, true, alpha_out);
  }
  if (usable) gfx::shader_reset();
}

void draw_layer(bool legacy) {
  ScriptState* s = self_state();
  // With no current event nothing is drawn, and frames and animations stand still too.
  if (!s || s->event_current < 0) return;
  Handle t = s->ds_textbox;
  if (!platform::grid_exists(t)) return;
  platform::Instance* inst = self();
  bool darken = !legacy && inst && inst->var(hook_screen_darkener) == platform::Value(1);
  for (int row = 0; row < platform::grid_height(t); ++row) {
    // Rows whose name is -1 are skipped and not advanced.
    if (grid_get(t, col::name, row) == platform::Value(-1)) continue;
    draw_textbox_row(t, row, *s, legacy, darken);
  }
}

}  // namespace

void sys_layer_draw_textbox() {
  draw_layer(false);
}

void sys_layer_draw_textbox_legacy() {
  draw_layer(true);
}

}  // namespace orvik
