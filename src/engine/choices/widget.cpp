/*
 * Builds, places, animates and draws the table rows behind clickable widgets. A WidgetSpec is
 * filled first and may then be adjusted by the extended and transformed forms; widget_add_row
 * turns it into a row, and the table carries the state between later calls. widget_geometry reads
 * the row and stores the drawn columns that widget_pointer_on_any_drawn tests, while
 * widget_highlight moves position and scale towards the state's targets for the next geometry call
 * to pick up. Outside its legacy form, widget_draw shows the caption only if
 * widget_caption_surface has made the surface before.
 */
#include "engine/choices/widget.hpp"

#include <algorithm>
#include <cmath>

#include "engine/choices/input.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/utilities.hpp"
#include "engine/motion/easing.hpp"
#include "engine/motion/scaling.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/input.hpp"

namespace orvik {
namespace {

namespace gfx = platform::gfx;
using platform::grid_get;
using platform::grid_set;
using platform::Handle;

double num(Handle t, int c, int r) {
  return grid_get(t, c, r).number();
}

int sprite_at(Handle t, int c, int r) {
  double v = num(t, c, r);
  return std::isfinite(v) ? static_cast<int>(v) : -1;
}

int default_font() {
  return gfx::font_find("fnt_default");
}

}  // namespace

// Replaces the colours and the duration that widget_button_spec sets, so it has to run after it.
// It touches no field that widget_button_ext writes, so the order of those two does not matter.
void widget_transform(WidgetSpec& w, const Highlight& h) {
  w.hover_dx = h.hover_dx;
  w.hover_dy = h.hover_dy;
  w.hover_xscale = h.hover_xscale;
  w.hover_yscale = h.hover_yscale;
  w.hover_col = h.hover_col;
  w.select_dx = h.select_dx;
  w.select_dy = h.select_dy;
  w.select_xscale = h.select_xscale;
  w.select_yscale = h.select_yscale;
  w.select_col = h.select_col;
  w.state_duration = std::max(0.01, h.duration);
}

// With a target of 1/60 s, a select sprite of 6 frames gives 0.1 s and a missing one 1/60 s.
// Without an engine state the frame time is taken as 1/60 s.
double widget_plain_duration(int select_sprite) {
  EngineObjectState* e = self_engine_state();
  double frame = e ? e->time_target : 1.0 / 60;
  if (gfx::sprite_exists(select_sprite)) return frame * gfx::sprite_get_number(select_sprite);
  return frame;
}

// The row starts as ui_state_new, so the first widget_highlight call with a real state sees a
// change and fills the start columns, which are not set here.
int widget_add_row(TableKind kind, Handle t, const WidgetSpec& w) {
  if (!platform::grid_exists(t)) return -1;
  int row = table_add_row(kind, t);
  double sw = gfx::sprite_get_width(w.sprite), sh = gfx::sprite_get_height(w.sprite);
  double cx = w.text_x, cy = w.text_y;
  // One coordinate of -1 is enough to centre both. A sprite 200 wide with a caption 80 wide gives
  // cx = 100 - 40 = 60, measured from the sprite's left edge.
  if (cx == -1 || cy == -1) {
    cx = sw * 0.5 - gfx::string_width_font(w.font, w.caption) * 0.5;
    cy = sh * 0.5 - gfx::string_height_font(w.font, w.caption) * 0.5;
  }
  auto set = [&](int c, const platform::Value& v) { grid_set(t, c, row, v); };
  set(col::name, w.id);
  set(col::sprite, w.sprite);
  set(col::width, sw);
  set(col::height, sh);
  set(col::xorig, gfx::sprite_get_xoffset(w.sprite));
  set(col::yorig, gfx::sprite_get_yoffset(w.sprite));
  set(col::x, w.x);
  set(col::y, w.y);
  set(col::z, w.z);
  set(col::xscale, 1);
  set(col::yscale, 1);
  set(col::ui::idle_col, w.colour);
  set(col::alpha, 1);
  set(col::offset_xscale, 1);
  set(col::offset_yscale, 1);
  set(col::frame, 0);
  set(col::frame_count, gfx::sprite_get_number(w.sprite));
  set(col::ui::hover_sprite, w.hover_sprite);
  set(col::ui::select_sprite, w.select_sprite);
  set(col::ui::caption_x, cx);
  set(col::ui::caption_y, cy);
  set(col::ui::ui_state, ui_state_new);
  set(col::surf, -1);
  set(col::ui::font, w.font);
  set(col::ui::caption, w.caption);
  set(col::ui::lineheight, ov_lineheight_text);
  set(col::ui::idle_x, w.x);
  set(col::ui::idle_y, w.y);
  set(col::ui::idle_xscale, 1);
  set(col::ui::idle_yscale, 1);
  set(col::ui::hover_x, w.x + w.hover_dx);
  set(col::ui::hover_y, w.y + w.hover_dy);
  set(col::ui::hover_xscale, w.hover_xscale);
  set(col::ui::hover_yscale, w.hover_yscale);
  set(col::ui::hover_col, w.hover_col);
  set(col::ui::select_x, w.x + w.select_dx);
  set(col::ui::select_y, w.y + w.select_dy);
  set(col::ui::select_xscale, w.select_xscale);
  set(col::ui::select_yscale, w.select_yscale);
  set(col::ui::select_col, w.select_col);
  set(col::ui::state_time, 0);
  set(col::ui::state_duration, w.state_duration);
  set(col::ui::state_ease, w.ease);
  // Nothing attached: no fade image, shader, animation or deformation.
  set(col::fade_surf, -1);
  set(col::fade_alpha, 1);
  set(col::shader, -1);
  set(col::shader_float_grid, -1);
  set(col::shader_matrix_grid, -1);
  set(col::shader_sampler_grid, -1);
  set(col::anim_script, -1);
  set(col::anim_alpha_cur, 1);
  set(col::def_script, -1);
  set(col::def_point_grid, -1);
  set(col::def_surf, -1);
  set(col::def_fade_surf, -1);
  // The transition block at rest until the caller starts the entry.
  set(col::trans_script, -1);
  set(col::trans_xscale_cur, 1);
  set(col::trans_yscale_cur, 1);
  set(col::trans_alpha_cur, 1);
  if (kind != TableKind::option) {
    set(col::ui::snd_hover, w.hover_sound);
    set(col::ui::snd_select, w.select_sound);
  }
  // own_origin keeps the sprite's offsets written above. Origin and scaling must be settled before
  // the seeding below, which reads the origin and offset scale columns.
  if (!w.own_origin) sys_orig_init(t, row, w.xorig, w.yorig);
  sys_scale_init(t, row, dp_width, dp_height, dp_width_init, dp_height_init, w.scaling);
  widget_seed_drawn(t, row);
  return row;
}

// Gives pointer tests a place to work with before the first draw, leaving out crop, rotation and
// transition. With x 300, xorig 50 and a combined scale of 0.5, drawn_x is 300 - 25 = 275.
void widget_seed_drawn(Handle t, int row) {
  double xs = num(t, col::xscale, row) * num(t, col::offset_xscale, row);
  double ys = num(t, col::yscale, row) * num(t, col::offset_yscale, row);
  grid_set(t, col::drawn_xscale, row, xs);
  grid_set(t, col::drawn_yscale, row, ys);
  grid_set(t, col::drawn_width, row, num(t, col::width, row));
  grid_set(t, col::drawn_height, row, num(t, col::height, row));
  grid_set(t, col::drawn_x, row, num(t, col::x, row) - num(t, col::xorig, row) * xs);
  grid_set(t, col::drawn_y, row, num(t, col::y, row) - num(t, col::yorig, row) * ys);
}

WidgetGeom widget_geometry(Handle t, int row, double ox, double oy) {
  WidgetGeom g;
  g.left = num(t, col::left, row) + num(t, col::trans_left_cur, row);
  g.top = num(t, col::top, row) + num(t, col::trans_top_cur, row);
  g.width = num(t, col::width, row) + num(t, col::trans_width_cur, row);
  g.height = num(t, col::height, row) + num(t, col::trans_height_cur, row);
  g.xscale = num(t, col::xscale, row) * num(t, col::trans_xscale_cur, row) * num(t, col::offset_xscale, row);
  g.yscale = num(t, col::yscale, row) * num(t, col::trans_yscale_cur, row) * num(t, col::offset_yscale, row);
  g.rot = num(t, col::rot, row) + num(t, col::trans_rot_cur, row);
  g.alpha = num(t, col::alpha, row) * num(t, col::trans_alpha_cur, row);
  double x = num(t, col::x, row) + num(t, col::trans_x_cur, row);
  double y = num(t, col::y, row) + num(t, col::trans_y_cur, row);
  // The origin is scaled and turned before it is subtracted, so it stays on the row's position at
  // any scale: ox 0, x 300, xorig 50 and scale 2 with no rotation give px = 200.
  double ux = num(t, col::xorig, row) * g.xscale, uy = num(t, col::yorig, row) * g.yscale;
  double px = ox + x - point_rot_x(ux, uy, g.rot);
  double py = oy + y - point_rot_y(ux, uy, g.rot);
  double lx = g.left * g.xscale, ly = g.top * g.yscale;
  g.x = px + point_rot_x(lx, ly, g.rot);
  g.y = py + point_rot_y(lx, ly, g.rot);
  grid_set(t, col::drawn_width, row, g.width);
  grid_set(t, col::drawn_height, row, g.height);
  grid_set(t, col::drawn_x, row, g.x);
  grid_set(t, col::drawn_y, row, g.y);
  grid_set(t, col::drawn_xscale, row, g.xscale);
  grid_set(t, col::drawn_yscale, row, g.yscale);
  grid_set(t, col::drawn_rot, row, g.rot);
  return g;
}

// The speed is the idle sprite's in every state, while frame_count may belong to another state's
// sprite, because widget_highlight replaces it. From 3.5 with a step of 1 and a count of 4, 4.5 -
// 4 = 0.5 is stored and 3.5 is returned.
double widget_frame_step(Handle t, int row, double time_offset) {
  double frame = num(t, col::frame, row);
  double next = frame + sprite_get_speed_real(sprite_at(t, col::sprite, row)) * time_offset;
  double count = num(t, col::frame_count, row);
  if (next > count) next -= count;
  grid_set(t, col::frame, row, next);
  return frame;
}

// Uses only the position and scales of g, not its rotation. The idle sprite's box counts in every
// state, so a hover sprite of another shape does not change the hit area. With g.x 100, a box from
// 10 to 90 and scale 2, the region starts at 120 and is 160 wide.
bool widget_pointer_inside(Handle t, int row, const WidgetGeom& g) {
  gfx::BBox b = gfx::sprite_get_bbox(sprite_at(t, col::sprite, row));
  return mouse_check_region(g.x + b.left * g.xscale, g.y + b.top * g.yscale, (b.right - b.left) * g.xscale,
                            (b.bottom - b.top) * g.yscale) == 1;
}

bool widget_pointer_on_any_drawn(Handle t) {
  if (!platform::grid_exists(t)) return false;
  for (int r = 0; r < platform::grid_height(t); ++r) {
    // Rotated rows are left out because the hit box is not turned with them.
    if (grid_get(t, col::name, r) == platform::Value(-1) || num(t, col::drawn_rot, r) != 0) continue;
    WidgetGeom g;
    g.x = num(t, col::drawn_x, r);
    g.y = num(t, col::drawn_y, r);
    g.xscale = num(t, col::drawn_xscale, r);
    g.yscale = num(t, col::drawn_yscale, r);
    if (widget_pointer_inside(t, r, g)) return true;
  }
  return false;
}

bool widget_pointer_moved(double xprevious, double yprevious) {
  return platform::mouse_x() != xprevious || platform::mouse_y() != yprevious;
}

bool widget_pressed() {
  return platform::mouse_check_button_pressed(platform::mb_left);
}

bool widget_released() {
  return platform::mouse_check_button_released(platform::mb_left);
}

bool widget_held() {
  return platform::mouse_check_button(platform::mb_left);
}

// Other states, including new, get the idle sprite. The result may be a sprite that does not
// exist; widget_draw then shows the caption alone.
int widget_state_sprite(Handle t, int row, int state) {
  if (state == ui_state_select) return sprite_at(t, col::ui::select_sprite, row);
  if (state == ui_state_hover) return sprite_at(t, col::ui::hover_sprite, row);
  return sprite_at(t, col::sprite, row);
}

// x, y and both scales are written on each call, even after the tween has ended, so a lasting move
// has to change the idle, hover and select columns; a value set in x alone is overwritten.
void widget_highlight(Handle t, int row, int state, double time_frame, double& frame) {
  if (num(t, col::ui::ui_state, row) != state) {
    int sprite = widget_state_sprite(t, row, state);
    if (gfx::sprite_exists(sprite)) {
      grid_set(t, col::frame, row, 0);
      grid_set(t, col::frame_count, row, gfx::sprite_get_number(sprite));
      frame = 0;
    }
    // The tween starts from the current values, not from the old state's target. If hover runs
    // from x 100 to 110 and is left at 105, the way back runs from 105 to 100.
    grid_set(t, col::x_start, row, num(t, col::x, row));
    grid_set(t, col::y_start, row, num(t, col::y, row));
    grid_set(t, col::xscale_start, row, num(t, col::xscale, row));
    grid_set(t, col::yscale_start, row, num(t, col::yscale, row));
    grid_set(t, col::ui::state_time, row, 0);
    grid_set(t, col::ui::ui_state, row, state);
  }
  double time = num(t, col::ui::state_time, row), duration = num(t, col::ui::state_duration, row);
  if (time < duration) {
    time += time_frame;
    grid_set(t, col::ui::state_time, row, time);
  }
  // A duration of 0 (a row made by other code) is a tween already at its end.
  double f = duration > 0 ? interp(0, 1, time / duration, num(t, col::ui::state_ease, row)) : 1;
  struct Target {
    int value, start, idle, hover, select;
  };
  for (Target k : {Target{col::x, col::x_start, col::ui::idle_x, col::ui::hover_x, col::ui::select_x},
                   Target{col::y, col::y_start, col::ui::idle_y, col::ui::hover_y, col::ui::select_y},
                   Target{col::xscale, col::xscale_start, col::ui::idle_xscale, col::ui::hover_xscale,
                          col::ui::select_xscale},
                   Target{col::yscale, col::yscale_start, col::ui::idle_yscale, col::ui::hover_yscale,
                          col::ui::select_yscale}}) {
    int target = state == ui_state_select ? k.select : state == ui_state_hover ? k.hover : k.idle;
    double a = num(t, k.start, row);
    grid_set(t, k.value, row, a + (num(t, target, row) - a) * f);
  }
}

void widget_caption_surface(Handle t, int row) {
  int surf = sprite_at(t, col::surf, row);
  // Surfaces can be lost while the game runs, so the stored handle is not enough: existence is
  // tested too, and a lost caption is drawn again.
  if (surf >= 0 && gfx::surface_exists(surf)) return;
  int sprite = sprite_at(t, col::sprite, row);
  int w = std::max(1, gfx::sprite_get_width(sprite)), h = std::max(1, gfx::sprite_get_height(sprite));
  surf = gfx::surface_create(w, h);
  if (surf < 0) return;
  grid_set(t, col::surf, row, surf);
  if (!gfx::surface_set_target(surf)) return;
  gfx::draw_clear_alpha(gfx::c_black, 0);
  // Colour and alpha are shared drawing state: they are saved here and put back at the end, while
  // the font goes to the default one, not the previous one.
  int colour = gfx::draw_get_colour();
  double alpha = gfx::draw_get_alpha();
  gfx::draw_set_colour(gfx::c_white);
  gfx::draw_set_alpha(1);
  gfx::draw_set_font(sprite_at(t, col::ui::font, row));
  platform::Value text = grid_get(t, col::ui::caption, row);
  std::string caption = text.is_text() ? text.text() : text.to_string();
  double cx = num(t, col::ui::caption_x, row), cy = num(t, col::ui::caption_y, row);
  // Twice over itself: the anti-aliased edges come out as solid as the game's art expects.
  gfx::draw_text(cx, cy, caption);
  gfx::draw_text(cx, cy, caption);
  gfx::draw_set_font(default_font());
  gfx::draw_set_colour(colour);
  gfx::draw_set_alpha(alpha);
  gfx::surface_reset_target();
}

// Sprite and caption surface share crop, position, scale and rotation, so the caption keeps its
// place on the widget. The sprite is drawn untinted; colour applies to the caption alone.
void widget_draw(Handle t, int row, const WidgetGeom& g, int state, double frame, int colour, bool legacy) {
  int sprite = widget_state_sprite(t, row, state);
  double a = g.alpha * ov_ui_alpha;
  if (gfx::sprite_exists(sprite))
    gfx::draw_sprite_general(sprite, frame, g.left, g.top, g.width, g.height, g.x, g.y, g.xscale, g.yscale,
                             g.rot, gfx::c_white, gfx::c_white, gfx::c_white, gfx::c_white, a);
  if (!legacy) {
    int surf = sprite_at(t, col::surf, row);
    if (surf >= 0 && gfx::surface_exists(surf))
      gfx::draw_surface_general(surf, g.left, g.top, g.width, g.height, g.x, g.y, g.xscale, g.yscale, g.rot,
                                colour, colour, colour, colour, a);
    return;
  }
  platform::Value text = grid_get(t, col::ui::caption, row);
  if (!text.is_text()) return;
  // Text drawn directly has no surface to place it, so its position is scaled and turned here:
  // caption_x 60 at scale 2 lands 120 right of g.x when unrotated.
  double cx = num(t, col::ui::caption_x, row) * g.xscale, cy = num(t, col::ui::caption_y, row) * g.yscale;
  gfx::draw_set_font(sprite_at(t, col::ui::font, row));
  gfx::draw_text_general(g.x + point_rot_x(cx, cy, g.rot), g.y + point_rot_y(cx, cy, g.rot), text.text(), -1,
                         -1, g.xscale, g.yscale, g.rot, colour, colour, colour, colour, a);
  gfx::draw_set_font(default_font());
}

// Hover and select start with the idle colour and no offsets, so without widget_transform a state
// change alters neither caption colour nor place.
WidgetSpec widget_button_spec(const platform::Value& id, const std::string& text, int sprite,
                              int hover_sprite, int select_sprite, double x, double y, double z, int font,
                              double colour, double ease) {
  WidgetSpec w;
  w.id = id;
  w.caption = text;
  w.sprite = sprite;
  w.hover_sprite = hover_sprite;
  w.select_sprite = select_sprite;
  w.x = x;
  w.y = y;
  w.z = z;
  w.font = font;
  w.colour = w.hover_col = w.select_col = colour;
  w.state_duration = widget_plain_duration(select_sprite);
  w.ease = ease;
  return w;
}

// Clearing own_origin makes widget_add_row apply the given origin instead of the sprite's offsets.
// A text_x or text_y of -1 still centres the caption.
void widget_button_ext(WidgetSpec& w, double xorig, double yorig, double text_x, double text_y,
                       double scaling, double hover_sound, double select_sound) {
  w.own_origin = false;
  w.xorig = xorig;
  w.yorig = yorig;
  w.text_x = text_x;
  w.text_y = text_y;
  w.scaling = scaling;
  w.hover_sound = sys_sound_valid(hover_sound) ? hover_sound : -1;
  w.select_sound = sys_sound_valid(select_sound) ? select_sound : -1;
}

}  // namespace orvik
