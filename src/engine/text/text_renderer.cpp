/*
 * Runs the text layer's drawing pass. For each named row of the text table it restores a lost
 * image, lets typing advance, draws the result and checks the links, and only after the last row
 * performs the queued events. The full pass adds mesh deformation, shaders and link highlighting,
 * which the legacy pass leaves out. layer_draw_row computes the placement once and returns it, so
 * link areas follow the same position and scale as the image. Rows whose layout was put off by a
 * jump are typeset through the same path as lost images.
 */
#include "engine/text/text_renderer.hpp"

#include <algorithm>

#include "engine/core/columns.hpp"
#include "engine/core/entity_action.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/numbers.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/utilities.hpp"
#include "engine/motion/animation.hpp"
#include "engine/motion/deformation.hpp"
#include "engine/motion/scaling.hpp"
#include "engine/motion/shader.hpp"
#include "engine/text/markup_events.hpp"
#include "engine/text/text_actions.hpp"
#include "engine/text/typeset.hpp"
#include "engine/text/typewriter.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/shaders.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/input.hpp"

namespace orvik {
namespace {

using platform::grid_get;
using platform::grid_set;
using platform::Handle;
using platform::Value;
namespace gfx = platform::gfx;
namespace tc = col::text;
namespace lc = col::link;

double num(Handle t, int c, int r) {
  return grid_get(t, c, r).number();
}

bool surface_ok(double s) {
  // A cell can hold a negative number for no surface, or an id whose surface has since been lost,
  // so both are tested before use.
  return s >= 0 && gfx::surface_exists(to_index(s));
}

struct Tint {
  int c[4];
};

Tint tint_of(Handle t, int row) {
  Tint out{};
  // Reads one colour per corner; the four tint columns must stay consecutive.
  for (int k = 0; k < 4; ++k) out.c[k] = to_index(num(t, tc::tint_col1 + k, row));
  return out;
}

void draw_image(int surface, double l, double tp, double w, double h, double x, double y, double sx,
                double sy, double r, const Tint& tint, double alpha) {
  gfx::draw_surface_general(surface, l, tp, w, h, x, y, sx, sy, r, tint.c[0], tint.c[1], tint.c[2], tint.c[3],
                            alpha);
}

// Copies an image flat into a mesh source surface and draws that through the row's mesh.
void draw_through_mesh(Handle t, int row, int column, int image, bool whole, double l, double tp, double w,
                       double h, const text::RowPlacement& p, const Tint& tint, double alpha, int shader) {
  int iw = gfx::surface_get_width(image), ih = gfx::surface_get_height(image);
  int source = sys_deform_surface(t, row, column, iw, ih);
  // With no source surface to copy into, the image is left out for this pass.
  if (source < 0) return;
  gfx::surface_set_target(source);
  gfx::draw_clear_alpha(gfx::c_black, 0);
  // The part is copied to its own l, tp at scale 1, so each pixel keeps its place and the mesh,
  // sized to the whole image, still fits. Tint goes into this copy; opacity waits for the mesh
  // draw, or it would count twice.
  if (whole)
    draw_image(image, 0, 0, iw, ih, 0, 0, 1, 1, 0, tint, 1);
  else
    draw_image(image, l, tp, w, h, l, tp, 1, 1, 0, tint, 1);
  // The shader acts on the flat copy only. It is off for the overlay and the mesh draw, then set
  // again below because the caller may still draw the fading image with it.
  if (shader >= 0) gfx::shader_reset();
  sys_deform_draw_overlay(iw, ih);
  gfx::surface_reset_target();
  sys_deform_draw(t, row, gfx::surface_get_texture(source), iw, ih, p.px, p.py, p.sx, p.sy, p.rot, alpha);
  if (shader >= 0) gfx::shader_set(shader);
}

// The image is gone (lost with the device, or freed by a line-height change): it is
// typeset again and typed again at once up to where it stood. Its completion mark, a
// pending wait of its markup and the markup speed in force stay as they were.
void retypeset_text(Handle t, int row) {
  // A row that a jump passed was never laid out; it was completed there, fully typed.
  const bool deferred = sys_text_layout_deferred(t, row);
  // These cells are read before sys_text_init because typesetting starts the row afresh and would
  // lose them.
  const double index = num(t, tc::char_index, row);
  const Value done = grid_get(t, tc::text_done, row);
  const Value pause_time = grid_get(t, tc::pause_time, row);
  const Value pause_length = grid_get(t, tc::pause_length, row);
  const Value markup_speed = grid_get(t, tc::markup_speed, row);
  // The stored speaker is handed over separately, and stored_source keeps a "||" inside the text
  // from being read as a new speaker.
  sys_text_init(t, row, text::stored_source(t, row), grid_get(t, tc::speaker, row), num(t, tc::halign, row),
                num(t, tc::linebreak, row), num(t, tc::lineheight, row), num(t, tc::font, row),
                num(t, col::col1, row), num(t, col::col2, row), num(t, col::col3, row),
                num(t, col::col4, row), num(t, tc::shadow, row), num(t, tc::outline, row),
                num(t, tc::char_speed, row));
  text::take_surface_size(t, row);
  grid_set(t, tc::text_done, row, done);
  // The count is read after the layout, since a deferred row has no valid one earlier. A deferred
  // row of 30 glyphs gets 30 and appears complete; a lost image that had reached glyph 12 gets 12.
  grid_set(t, tc::char_redraw, row, deferred ? num(t, tc::char_count, row) : index);
  grid_set(t, tc::pause_time, row, pause_time);
  grid_set(t, tc::pause_length, row, pause_length);
  grid_set(t, tc::markup_speed, row, markup_speed);
  // The mesh source was made for the old image; freeing it lets the next deformed draw make one
  // that fits the new size.
  entity_free_surface_cell(t, col::def_surf, row);
}

// The row's links: debug boxes, hover (pointer cursor, highlight) and a click, whose event
// is queued for after the pass. Only for a row drawn without rotation.
void link_pass(ScriptState& s, Handle t, int row, const text::RowPlacement& p, bool highlight) {
  Handle links = static_cast<Handle>(num(t, tc::link_grid, row));
  if (links < 0 || !platform::grid_exists(links)) return;
  const bool debug = ov_debug == 1 && ov_debug_helpers == 1;
  // Links do not react while the interface is hidden or the game is paused, but the debug boxes
  // are still drawn.
  const bool can_react = ov_ui_visible == 1 && ov_pause == 0;
  const bool released = platform::mouse_check_button_released(platform::mb_left);
  const int surf = to_index(num(t, col::surf, row));
  for (int i = 0, n = platform::grid_height(links); i < n; ++i) {
    double lx = num(links, lc::link_x, i), ly = num(links, lc::link_y, i);
    double lw = num(links, lc::link_width, i), lh = num(links, lc::link_height, i);
    // Link cells are in image pixels and p.px, p.py is where the image's own corner lands. With px
    // 100, link_x 20, width 50 and scale 2 the area starts at 140 and is 100 wide. Such upright
    // rectangles hold only without rotation.
    double x = p.px + lx * p.sx, y = p.py + ly * p.sy, w = lw * p.sx, h = lh * p.sy;
    if (debug) {
      gfx::draw_set_colour(gfx::c_magenta);
      gfx::draw_rectangle(x + 1, y + 1, x + w - 1, y + h - 1, true);
      gfx::draw_set_colour(gfx::c_white);
    }
    if (!can_react || mouse_check_region(x, y, w, h) != 1) continue;
    s.mouse_hover = 1;
    if (highlight && surface_ok(surf)) {
      // Drawing the link's part once more with additive blending brightens it in place. The
      // previous blend state is put back so that later drawing is unaffected.
      gfx::BlendState blend = gfx::draw_get_blend_mode();
      gfx::draw_set_blend_mode(gfx::BlendMode::Add);
      gfx::draw_surface_part_ext(surf, lx, ly, lw, lh, x, y, p.sx, p.sy, gfx::c_grey, 1);
      gfx::draw_set_blend_state(blend);
    }
    if (released) {
      MarkupEvent ev;
      ev.type = to_index(num(links, lc::link_event_type, i));
      ev.number = to_index(num(links, lc::link_event_number, i));
      ev.valid = true;
      if (platform::Instance* me = self()) markup_event_queue(*me, ev);
      break;  // one click answers one link of a row
    }
  }
}

void text_layer(bool full, bool highlight) {
  ScriptState* s = self_state();
  if (!s || s->event_current < 0) return;
  // The table and its height are looked up again on every turn, so the loop ends properly if the
  // table goes away or shrinks during the pass.
  for (int row = 0; platform::grid_exists(s->ds_text) && row < platform::grid_height(s->ds_text); ++row) {
    Handle t = s->ds_text;
    // Rows named -1 are passed over before an image would be made for them.
    if (grid_get(t, col::name, row) == Value(-1)) continue;
    if (!surface_ok(num(t, col::surf, row))) retypeset_text(t, row);
    if (!surface_ok(num(t, col::surf, row))) continue;  // no surface can be made now
    // Typing comes before drawing, so glyphs added now show in this same pass.
    sys_text_perform(t, row);
    text::RowPlacement p = text::layer_draw_row(t, row, full);
    // The legacy pass draws a deformed row flat and gives it no links; the full pass checks them
    // against the undeformed rectangles.
    if (p.rot == 0 && (full || num(t, col::def_script, row) == -1))
      link_pass(*s, t, row, p, full && highlight);
  }
  // Kept outside the loop so that an event cannot alter the rows while they are being walked.
  sys_text_events_perform();
}

}  // namespace

namespace text {

void lay_out_passed(Handle t, const Value& id) {
  if (!platform::grid_exists(t)) return;
  // The number test comes first so that only a numeric id can stand for `all`; a text id is
  // matched by name.
  const bool every = id.is_number() && id.number() == all;
  for (int row = 0; row < platform::grid_height(t); ++row)
    if ((every || grid_get(t, col::name, row) == id) && sys_text_layout_deferred(t, row)) retypeset_text(t, row);
}

std::string stored_source(Handle t, int row) {
  // For example "a||b" becomes "||a||b": typesetting cuts at the first "||" and keeps "a||b"
  // whole.
  std::string raw = grid_get(t, tc::text_raw, row).text();
  // An empty prefix keeps a "||" of the text itself.
  return raw.find("||") == std::string::npos ? raw : "||" + raw;
}

RowPlacement layer_draw_row(Handle t, int row, bool full) {
  ScriptState* s = self_state();
  RowPlacement p;
  // Transition values are offsets for region, position and rotation but factors for scale and
  // opacity, so a resting transition holds 0 and 1 respectively.
  const double l = num(t, col::left, row) + num(t, col::trans_left_cur, row);
  const double tp = num(t, col::top, row) + num(t, col::trans_top_cur, row);
  const double w = num(t, col::width, row) + num(t, col::trans_width_cur, row);
  const double h = num(t, col::height, row) + num(t, col::trans_height_cur, row);
  const double x = num(t, col::x, row) + num(t, col::trans_x_cur, row);
  const double y = num(t, col::y, row) + num(t, col::trans_y_cur, row);
  double sx = num(t, col::xscale, row) * num(t, col::trans_xscale_cur, row);
  double sy = num(t, col::yscale, row) * num(t, col::trans_yscale_cur, row);
  double rot = num(t, col::rot, row) + num(t, col::trans_rot_cur, row);
  const double alpha = num(t, col::alpha, row) * num(t, col::trans_alpha_cur, row);

  // These neutral values stand when no animation runs, so the sums and products below need no
  // special case.
  double ax = 0, ay = 0, asx = 1, asy = 1, arot = 0, aalpha = 1;
  if (sys_anim_perform(t, row) == 1) {
    ax = num(t, col::anim_x_cur, row);
    ay = num(t, col::anim_y_cur, row);
    asx = num(t, col::anim_xscale_cur, row);
    asy = num(t, col::anim_yscale_cur, row);
    arot = num(t, col::anim_rot_cur, row);
    aalpha = num(t, col::anim_alpha_cur, row);
  }
  int shader = -1;
  if (full) {
    sys_deform_perform(t, row);
    sys_shader_perform(t, row);
    double sh = num(t, col::shader, row);
    if (sys_shader_exists(sh) == 1) shader = static_cast<int>(sh);
  }

  sx *= num(t, col::offset_xscale, row) * asx;
  sy *= num(t, col::offset_yscale, row) * asy;
  rot += arot;
  // Has to follow the last change to `rot`: point_rot_x and point_rot_y take no angle and use the
  // one prepared here.
  point_rot_prefetch(rot);
  const double ox = num(t, col::xorig, row) * sx, oy = num(t, col::yorig, row) * sy;
  const double room_x = s ? s->room_xoffset : 0, room_y = s ? s->room_yoffset : 0;
  // Puts the origin point, not the corner, at x, y. With xorig 50, scale 2, x 300 and no rotation,
  // room offset or animation, px is 300 - 100 = 200. A region starting at l = 10 is then drawn
  // from dx = 220.
  p.px = room_x - point_rot_x(ox, oy) + x + ax;
  p.py = room_y - point_rot_y(ox, oy) + y + ay;
  p.sx = sx;
  p.sy = sy;
  p.rot = rot;
  const double dx = p.px + point_rot_x(l * sx, tp * sy), dy = p.py + point_rot_y(l * sx, tp * sy);
  // Stores the placement with transition and animation included, which the plain x, y and scale
  // cells do not show.
  grid_set(t, col::drawn_width, row, w);
  grid_set(t, col::drawn_height, row, h);
  grid_set(t, col::drawn_x, row, dx);
  grid_set(t, col::drawn_y, row, dy);
  grid_set(t, col::drawn_xscale, row, sx);
  grid_set(t, col::drawn_yscale, row, sy);
  grid_set(t, col::drawn_rot, row, rot);

  const Tint tint = tint_of(t, row);
  const double fade_alpha = num(t, col::fade_alpha, row);
  // The new image fades in as the old one fades out. At fade_alpha 0.25 and a row opacity of 0.5,
  // with the other factors at 1, the new one gets 0.125 and the old one min(0.75, 0.5) = 0.5, so
  // the old image never exceeds the row's opacity.
  const double alpha_in = alpha * aalpha * fade_alpha * ov_ui_alpha;
  const double alpha_out = aalpha * std::min(1 - fade_alpha, alpha) * ov_ui_alpha;
  const int surf = to_index(num(t, col::surf, row));
  const double fade_cell = num(t, col::fade_surf, row);
  const int fade = surface_ok(fade_cell) ? to_index(fade_cell) : -1;

  if (!full || num(t, col::def_script, row) == -1) {
    if (surface_ok(surf)) draw_image(surf, l, tp, w, h, dx, dy, sx, sy, rot, tint, alpha_in);
    if (fade >= 0)
      draw_image(fade, 0, 0, gfx::surface_get_width(fade), gfx::surface_get_height(fade), dx, dy, sx, sy, rot,
                 tint, alpha_out);
  } else {
    // The two images can differ in size, so each has its own mesh source column.
    if (surface_ok(surf))
      draw_through_mesh(t, row, col::def_surf, surf, false, l, tp, w, h, p, tint, alpha_in, shader);
    if (fade >= 0)
      draw_through_mesh(t, row, col::def_fade_surf, fade, true, 0, 0, 0, 0, p, tint, alpha_out, shader);
  }
  // Ends the row's shader so that it does not carry over to the links or the next row.
  if (shader >= 0) gfx::shader_reset();
  return p;
}

}  // namespace text

void sys_layer_draw_text(double highlight) {
  // Only exactly 1 turns the link highlight on; hover and clicks work either way.
  text_layer(true, highlight == 1);
}

void sys_layer_draw_text_legacy() {
  text_layer(false, false);
}

}  // namespace orvik
