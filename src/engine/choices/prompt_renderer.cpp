// The prompt layer: every prompt row is drawn once per text that carries it (at the typing
// pen) or once at its fixed place, with the sprite of the state of that text and of auto
// mode.
#include <algorithm>

#include "engine/choices/choices.hpp"
#include "engine/choices/prompt.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/tables.hpp"
#include "engine/core/utilities.hpp"
#include "engine/motion/animation.hpp"
#include "engine/motion/deformation.hpp"
#include "engine/motion/scaling.hpp"
#include "engine/motion/shader.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/shaders.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"

namespace orvik {
namespace {

namespace gfx = platform::gfx;
using platform::grid_get;
using platform::grid_set;
using platform::Handle;
using platform::Value;

double num(Handle t, int c, int r) {
  return grid_get(t, c, r).number();
}

// The range test comes before the cast, so a negative id such as -4, a NaN or a value too large
// for int becomes -1 and is never converted.
int sprite_of(Handle t, int c, int r) {
  double v = num(t, c, r);
  return v >= 0 && v < 2147483647.0 ? static_cast<int>(v) : -1;
}

int rows(Handle t) {
  return platform::grid_exists(t) ? platform::grid_height(t) : 0;
}

struct Anim {
  double x = 0, y = 0, xscale = 1, yscale = 1, rot = 0, alpha = 1;
};

// One placed copy. left to height are the part of the sprite in unscaled pixels; sx, sy and rot
// are final, but alpha still lacks the animation's and the UI's share, which are multiplied in
// when drawing.
struct Copy {
  double left, top, width, height;
  double sx, sy, rot, alpha;
  double cx, cy;  // corner of the whole sprite
  int c[4];
};

// Cross-fades by drawing the state's sprite first and the whole fade sprite over it. With
// fade_alpha 0.25 and the other alphas at 1 they get 0.25 and 0.75; at fade_alpha 1 the fade
// sprite's weight is 0.
void draw_flat(int sprite, int fade, double fade_alpha, const Copy& k, const Anim& an, double dx, double dy) {
  if (gfx::sprite_exists(sprite))
    gfx::draw_sprite_general(sprite, sprite_get_index(sprite), k.left, k.top, k.width, k.height, dx, dy, k.sx,
                             k.sy, k.rot, k.c[0], k.c[1], k.c[2], k.c[3],
                             k.alpha * an.alpha * fade_alpha * ov_ui_alpha);
  // The row's alpha caps the fade weight: with fade_alpha 0.25 and alpha 0.5 it is min(0.75, 0.5)
  // = 0.5, so the fade image is no more opaque than the row.
  if (gfx::sprite_exists(fade))
    gfx::draw_sprite_general(fade, sprite_get_index(fade), 0, 0, gfx::sprite_get_width(fade),
                             gfx::sprite_get_height(fade), dx, dy, k.sx, k.sy, k.rot, k.c[0], k.c[1], k.c[2],
                             k.c[3], an.alpha * std::min(1 - fade_alpha, k.alpha) * ov_ui_alpha);
}

// The image goes into its mesh surface first (with the row's shader), then the mesh is
// drawn at the corner of the whole sprite.
void draw_mesh(Handle t, int row, int sprite, int fade, double fade_alpha, const Copy& k, const Anim& an,
               int shader, bool usable) {
  // The image goes into the surface unscaled and unrotated; scale, rotation and alpha come in when
  // the mesh is drawn, so they are not applied twice. A cropped image is drawn at (left, top),
  // which keeps it where it sits in the whole sprite and so matches the mesh corner cx, cy.
  auto through = [&](int column, int image, bool whole, double w, double h, double alpha) {
    int source = sys_deform_surface(t, row, column, static_cast<int>(w), static_cast<int>(h));
    if (source < 0 || !gfx::surface_set_target(source)) return;
    gfx::draw_clear_alpha(gfx::c_black, 0);
    if (usable) gfx::shader_set(shader);
    if (gfx::sprite_exists(image)) {
      if (whole)
        gfx::draw_sprite_general(image, sprite_get_index(image), 0, 0, w, h, 0, 0, 1, 1, 0, k.c[0], k.c[1],
                                 k.c[2], k.c[3], 1);
      else
        gfx::draw_sprite_general(image, sprite_get_index(image), k.left, k.top, k.width, k.height, k.left,
                                 k.top, 1, 1, 0, k.c[0], k.c[1], k.c[2], k.c[3], 1);
    }
    if (usable) gfx::shader_reset();
    sys_deform_draw_overlay(w, h);
    gfx::surface_reset_target();
    if (gfx::sprite_exists(image))
      sys_deform_draw(t, row, gfx::surface_get_texture(source), w, h, k.cx, k.cy, k.sx, k.sy, k.rot, alpha);
  };
  bool have = gfx::sprite_exists(sprite);
  // With no sprite for the state the size falls back to the row's drawn part, and the minimum of 1
  // below keeps the surface from having a zero or negative side.
  double w = have ? gfx::sprite_get_width(sprite) : k.width;
  double h = have ? gfx::sprite_get_height(sprite) : k.height;
  through(col::def_surf, sprite, false, std::max(1.0, w), std::max(1.0, h),
          k.alpha * an.alpha * fade_alpha * ov_ui_alpha);
  if (gfx::sprite_exists(fade))
    through(col::def_fade_surf, fade, true, gfx::sprite_get_width(fade), gfx::sprite_get_height(fade),
            an.alpha * std::min(1 - fade_alpha, k.alpha) * ov_ui_alpha);
}

// Loops over the texts that may carry the prompt and draws a copy for each match. A fixed prompt
// looks at the first text alone, for both trigger and typing state; with no text rows neither kind
// is drawn.
void draw_prompt_row(Handle t, int row, const ScriptState& s, bool legacy) {
  Handle texts = s.ds_text;
  int text_rows = rows(texts);
  bool follow = num(t, col::x, row) == pos_auto || num(t, col::y, row) == pos_auto;
  int candidates = follow ? text_rows : std::min(1, text_rows);
  Value trigger = grid_get(t, col::prompt::trigger, row);
  bool any_text = trigger == Value(all);
  Anim an;
  int shader = sprite_of(t, col::shader, row);
  bool usable = false;
  for (int i = 0; i < candidates; ++i) {
    // Animation, deformation and shader run in the first pass only, and before the trigger test:
    // once per draw of the row however many texts match, and also when the first text does not.
    if (i == 0) {
      if (sys_anim_perform(t, row) == 1) {
        an = {num(t, col::anim_x_cur, row),      num(t, col::anim_y_cur, row),
              num(t, col::anim_xscale_cur, row), num(t, col::anim_yscale_cur, row),
              num(t, col::anim_rot_cur, row),    num(t, col::anim_alpha_cur, row)};
      }
      if (!legacy) {
        sys_deform_perform(t, row);
        sys_shader_perform(t, row);
        usable = sys_shader_exists(shader) == 1;
      }
    }
    if (!any_text && !(grid_get(texts, col::text::speaker, i) == trigger)) continue;

    Copy k;
    k.left = num(t, col::left, row) + num(t, col::trans_left_cur, row);
    k.top = num(t, col::top, row) + num(t, col::trans_top_cur, row);
    k.width = num(t, col::width, row) + num(t, col::trans_width_cur, row);
    k.height = num(t, col::height, row) + num(t, col::trans_height_cur, row);
    double X = num(t, col::x, row) + num(t, col::trans_x_cur, row);
    double Y = num(t, col::y, row) + num(t, col::trans_y_cur, row);
    k.sx = num(t, col::xscale, row) * num(t, col::trans_xscale_cur, row);
    k.sy = num(t, col::yscale, row) * num(t, col::trans_yscale_cur, row);
    k.rot = num(t, col::rot, row) + num(t, col::trans_rot_cur, row);
    k.alpha = num(t, col::alpha, row) * num(t, col::trans_alpha_cur, row);
    for (int c = 0; c < 4; ++c) k.c[c] = static_cast<int>(num(t, col::col1 + c, row));
    // X and Y are replaced, not shifted, so the row's own position and its transition offset have
    // no effect while it follows. The pen is scaled, then turned with the text: pen x 40 at text
    // scale 2, text x 100, no rotation and no origin gives X = 180 before the text's animation
    // offset.
    if (follow) {
      double r = num(texts, col::rot, i);
      double sxt = num(texts, col::xscale, i), syt = num(texts, col::yscale, i);
      double xot = num(texts, col::xorig, i), yot = num(texts, col::yorig, i);
      double qx = num(texts, col::text::char_x, i) * sxt, qy = num(texts, col::text::char_y, i) * syt;
      X = num(texts, col::x, i) - point_rot_x(xot, yot, r) + point_rot_x(qx, qy, r) +
          num(texts, col::anim_x_cur, i);
      Y = num(texts, col::y, i) - point_rot_y(xot, yot, r) + point_rot_y(qx, qy, r) +
          num(texts, col::anim_y_cur, i);
      k.sx *= sxt * num(texts, col::offset_xscale, i);
      k.sy *= syt * num(texts, col::offset_yscale, i);
      k.rot += r;
    }
    k.sx *= num(t, col::offset_xscale, row) * an.xscale;
    k.sy *= num(t, col::offset_yscale, row) * an.yscale;
    k.rot += an.rot;
    // The origin uses the final scale and rotation, so the prompt grows and turns about that
    // point. With xorig 16, a scale of 2 and no rotation the corner lies 32 pixels left of X.
    double ox = num(t, col::xorig, row) * k.sx, oy = num(t, col::yorig, row) * k.sy;
    k.cx = s.room_xoffset - point_rot_x(ox, oy, k.rot) + X + an.x;
    k.cy = s.room_yoffset - point_rot_y(ox, oy, k.rot) + Y + an.y;
    double lx = k.left * k.sx, ly = k.top * k.sy;
    double dx = k.cx + point_rot_x(lx, ly, k.rot), dy = k.cy + point_rot_y(lx, ly, k.rot);
    // The row has one set of drawn columns, so with several matching texts the last copy leaves
    // its geometry here.
    grid_set(t, col::drawn_width, row, k.width);
    grid_set(t, col::drawn_height, row, k.height);
    grid_set(t, col::drawn_x, row, dx);
    grid_set(t, col::drawn_y, row, dy);
    grid_set(t, col::drawn_xscale, row, k.sx);
    grid_set(t, col::drawn_yscale, row, k.sy);
    grid_set(t, col::drawn_rot, row, k.rot);

    // Auto mode wins over typing. Otherwise 10 of 30 characters with text_pause 0 is active, while
    // 30 of 30, or a text held by a pause, is wait.
    int state = prompt_wait;
    if (ov_text_auto != 0)
      state = prompt_auto;
    else if (num(texts, col::text::char_index, i) < num(texts, col::text::char_count, i) && s.text_pause == 0)
      state = prompt_active;
    if (num(t, col::prompt::prompt_state, row) != state) grid_set(t, col::prompt::prompt_state, row, state);
    int sprite = sprite_of(t,
                           state == prompt_auto     ? col::prompt::auto_sprite
                           : state == prompt_active ? col::prompt::active_sprite
                                                    : col::prompt::wait_sprite,
                           row);
    int fade = sprite_of(t, col::prompt::fade_sprite, row);
    double fade_alpha = num(t, col::fade_alpha, row);
    if (!legacy && num(t, col::def_script, row) != -1)
      draw_mesh(t, row, sprite, fade, fade_alpha, k, an, shader, usable);
    else
      draw_flat(sprite, fade, fade_alpha, k, an, dx, dy);
  }
  if (usable) gfx::shader_reset();
}

void draw_prompts(bool legacy) {
  ScriptState* s = self_state();
  if (!s || s->event_current < 0) return;
  Handle t = s->ds_prompt;
  for (int row = 0; row < rows(t); ++row) {
    // Rows named -1 are passed over, so their animation is not run either.
    if (grid_get(t, col::name, row) == Value(-1)) continue;
    draw_prompt_row(t, row, *s, legacy);
  }
}

}  // namespace

void sys_layer_draw_prompt() {
  draw_prompts(false);
}

void sys_layer_draw_prompt_legacy() {
  draw_prompts(true);
}

}  // namespace orvik
