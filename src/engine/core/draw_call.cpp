/*
 * Runs one complete draw of a script object: a start step prepares shared values, the layers are
 * drawn over one another, and a finish step handles the cursor and the debug overlay. The start
 * step turns the first row of the perspective table, plus its running animation, into the values
 * held by sys_perspective_values. It also clears the hover flag that the finish step reads, so the
 * three stages must keep their order. The debug text and guides are built from the same state once
 * the layers are done.
 */
#include "engine/core/draw_call.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/characters/characters.hpp"
#include "engine/choices/choices.hpp"
#include "engine/console/console.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/config.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/log_record.hpp"
#include "engine/core/script_state.hpp"
#include "engine/motion/animation.hpp"
#include "engine/motion/effect.hpp"
#include "engine/stage/perspective.hpp"
#include "engine/stage/scene_renderer.hpp"
#include "engine/stage/textbox_renderer.hpp"
#include "engine/text/label_renderer.hpp"
#include "engine/text/text_renderer.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/input.hpp"
#include "platform/runtime/instance.hpp"

namespace orvik {
namespace {

namespace gfx = platform::gfx;
using platform::grid_cell;
using platform::grid_get;
using platform::grid_set;
using platform::Handle;
using platform::number_to_text;

double num(Handle t, int c, int r) {
  return grid_cell(t, c, r).number();
}

// A table that does not exist counts as empty, so callers can test or print the count without
// checking the handle.
int rows(Handle t) {
  return platform::grid_exists(t) ? platform::grid_height(t) : 0;
}

std::string n(double v) {
  return number_to_text(v);
}

// Later calls paint over earlier ones, so the order of the calls is the depth order. The legacy
// branch takes no highlight, which therefore has no effect at level 2.
void draw_layers(double highlight) {
  if (ov_renderlevel < 2) {
    sys_layer_draw_scene(0);
    sys_layer_draw_char(highlight);
    sys_layer_draw_emote();
    sys_layer_draw_scene(1);
    sys_layer_draw_perspective();
    sys_layer_draw_effect();
    sys_layer_draw_textbox();
    sys_layer_draw_char_top(highlight);
    sys_layer_draw_text(highlight);
    sys_layer_draw_label();
    sys_layer_draw_prompt();
    sys_layer_draw_button();
    sys_layer_draw_option();
  } else {
    sys_layer_draw_scene_legacy(0);
    sys_layer_draw_char_legacy();
    sys_layer_draw_emote_legacy();
    sys_layer_draw_scene_legacy(1);
    sys_layer_draw_perspective();
    sys_layer_draw_effect();
    sys_layer_draw_textbox_legacy();
    sys_layer_draw_text_legacy();
    sys_layer_draw_label_legacy();
    sys_layer_draw_prompt_legacy();
    sys_layer_draw_button_legacy();
    sys_layer_draw_option_legacy();
  }
}

// The alignment stays set after the call; draw_debug_overlay puts it back to left when its texts
// are done.
void draw_text_aligned(double x, double y, const std::string& text, gfx::HAlign align) {
  gfx::draw_set_halign(align);
  gfx::draw_text(x, y, text);
}

// The perspective guides around the view centre: the horizon and the up arrow turned with
// the camera, the offset line and the zoom cross at the end of it.
void draw_perspective_guides(const ScriptState& s, double f) {
  const PerspectiveValues& p = sys_perspective_values();
  double cx = s.room_xoffset + dp_width * 0.5, cy = s.room_yoffset + dp_height * 0.5;
  double a = p.per_rot * std::numbers::pi / 180;
  // Both parts are scaled to 1.5 font sizes, the half length of the horizon and the arrow. With y
  // growing downwards, a positive rotation turns them anticlockwise: at 90 degrees and f = 10, sn
  // is 15 and cs is 0, so the arrow runs from cx + 15 to cx - 15 and points left.
  double sn = std::sin(a) * 1.5 * f, cs = std::cos(a) * 1.5 * f;
  gfx::draw_set_colour(65280);
  gfx::draw_line(cx - cs, cy + sn, cx + cs, cy - sn);
  gfx::draw_arrow(cx + sn, cy + cs, cx - sn, cy - cs, 0.75 * f);
  draw_text_aligned(cx + 2 * f, cy - 3 * f, "(" + n(p.per_rot) + "deg)", gfx::HAlign::Left);
  draw_text_aligned(cx - f, cy + 1.5 * f, "(" + n(p.per_x) + "x, " + n(p.per_y) + "y)", gfx::HAlign::Right);

  // The end of the offset line is also the centre of the zoom cross, so the two drawings meet
  // there.
  double ox = cx + p.per_xoffset, oy = cy + p.per_yoffset;
  gfx::draw_set_colour(65535);
  gfx::draw_line(cx, cy, ox, oy);
  draw_text_aligned((cx + ox) / 2, (cy + oy) / 2, "(" + n(p.per_strength_fg) + "st)", gfx::HAlign::Right);

  gfx::draw_set_colour(255);
  gfx::draw_line(ox - 0.75 * f, oy, ox + 0.75 * f, oy);
  gfx::draw_line(ox, oy - 0.75 * f, ox, oy + 0.75 * f);
  draw_text_aligned(ox - 2 * f, oy - 3 * f, "(" + n(p.per_zoom_bg) + "zm)", gfx::HAlign::Right);
  draw_text_aligned(ox + f, oy + 1.5 * f, "(" + n(p.per_xoffset) + "px, " + n(p.per_yoffset) + "py)",
                    gfx::HAlign::Left);
}

void draw_debug_overlay(const ScriptState& s) {
  // The filter is turned off for the console font and put back at the end, so the overlay does not
  // change how later drawing is sampled.
  bool filter = gfx::draw_get_texture_filter();
  gfx::draw_set_font(s.fnt_console);
  gfx::draw_set_texture_filter(false);
  // The font size is the unit of the overlay's layout. At size 12 the left text starts 24 across
  // and 36 down, and the console bar is 36 high along the bottom edge.
  double f = gfx::font_get_size(s.fnt_console);
  if (ov_debug_helpers == 1) draw_perspective_guides(s, f);
  std::string left, right;
  if (ov_debug_stats == 1) {
    left = sys_debug_stats_left();
    right = sys_debug_stats_right();
  }
  gfx::draw_set_colour(15658734);
  draw_text_aligned(s.room_xoffset + 2 * f, s.room_yoffset + 3 * f, "DEBUG MODE" + left, gfx::HAlign::Left);
  draw_text_aligned(s.room_xoffset + dp_width - 2 * f, s.room_yoffset + 3 * f, right, gfx::HAlign::Right);
  // The right column leaves right alignment behind, so it is reset before the console bar is
  // drawn.
  gfx::draw_set_halign(gfx::HAlign::Left);
  gfx::draw_set_colour(gfx::c_white);
  gfx::draw_set_font(gfx::font_find("fnt_default"));
  sys_cmd_draw(s.room_xoffset, s.room_yoffset + dp_height - 3 * f, dp_width, 3 * f, s.fnt_console, 0, 65280);
  gfx::draw_set_texture_filter(filter);
}

// The first break ends the current line and the others leave blank ones: breaks(3) gives two empty
// lines.
std::string breaks(int count) {
  return std::string(static_cast<std::size_t>(count), '\n');
}

}  // namespace

// One object serves all script objects, and the reference lets the start step overwrite it in
// place. A caller that needs the values beyond the next draw must copy them.
PerspectiveValues& sys_perspective_values() {
  static PerspectiveValues values;
  return values;
}

// Works on its input alone and touches no table or global. Offsets and rotation are sums, while
// zoom and strength are products, so the animation defaults of 0 and 1 leave the row's own values
// as they are.
PerspectiveValues sys_perspective_compute(const PerspectiveInput& in) {
  PerspectiveValues p;
  p.per_x = in.x + in.anim_x;
  p.per_y = in.y + in.anim_y;
  p.per_xoffset = in.xoffset + in.anim_xoffset;
  p.per_yoffset = in.yoffset + in.anim_yoffset;
  p.per_width = p.per_x + in.width * 0.5;
  p.per_height = p.per_y + in.height * 0.5;
  p.per_rot = in.rot + in.anim_rot;
  // The other strengths derive from this one. At strength 0 they are all 0, and each layer then
  // zooms exactly like the background.
  p.per_strength_fg = in.strength * in.anim_strength;
  p.per_strength_emote = p.per_strength_fg * 0.75;
  p.per_strength_char = p.per_strength_fg * 0.5;
  p.per_strength_bg = p.per_strength_fg * 0.25;
  p.per_zoom_bg = in.zoom * in.anim_zoom;
  // A zoom below 1 still lets nearer layers grow a little.
  double z = p.per_zoom_bg - 1;
  // With zoom 0.8 and strength 1 the foreground gets 0.8 + 0.005 * 1.75 = 0.80875. A zoom of
  // exactly 1 is not below the limit, so z stays 0 and all layers share zoom 1.
  if (z < 0) z = 0.005;
  // With zoom 1.5 and strength 1, z is 0.5: characters get 1.5 + 0.5 * 1.25 * 0.5 = 1.8125, emotes
  // 2.0625 and the foreground 2.375.
  p.per_zoom_char = p.per_zoom_bg + z * 1.25 * p.per_strength_char;
  p.per_zoom_emote = p.per_zoom_bg + z * 1.5 * p.per_strength_emote;
  p.per_zoom_fg = p.per_zoom_bg + z * 1.75 * p.per_strength_fg;
  return p;
}

void sys_layer_set_target(double x, double y) {
  EngineObjectState* e = self_engine_state();
  ScriptState* s = self_state();
  // Cleared before the layers run, so that the finish step sees only what this draw found under
  // the pointer.
  if (e) e->mouse_hover = 0;
  if (!s) return;
  s->room_xoffset = x;
  s->room_yoffset = y;
  // A negative event_current ends the step once the offset is stored: no fade and no perspective
  // update take place.
  if (s->event_current < 0) return;

  // The step grows with time_offset: a full fade takes ten draws at 1 and five at 2.
  double step = 0.1 * s->time_offset;
  ov_ui_alpha = ov_ui_visible == 0 ? ov_ui_alpha - step : ov_ui_alpha + step;
  // Ten steps of 0.1 do not add up to exactly 1 in binary; the last crumb is the end.
  if (ov_ui_alpha < 1e-9) ov_ui_alpha = 0;
  // These two tests also bound the value, so it can keep stepping on each draw without leaving 0
  // to 1.
  if (ov_ui_alpha > 1 - 1e-9) ov_ui_alpha = 1;

  Handle t = s->ds_perspective;
  // Without a perspective row the shared values stay as they were.
  if (rows(t) < 1) return;
  PerspectiveInput in;
  in.x = num(t, col::x, 0);
  in.y = num(t, col::y, 0);
  in.xoffset = num(t, col::persp::persp_xoffset, 0);
  in.yoffset = num(t, col::persp::persp_yoffset, 0);
  in.width = num(t, col::persp::persp_width, 0);
  in.height = num(t, col::persp::persp_height, 0);
  in.zoom = num(t, col::persp::persp_zoom, 0);
  in.strength = num(t, col::persp::persp_strength, 0);
  in.rot = num(t, col::rot, 0);
  // The animated columns are read only when the animation reports 1; otherwise the neutral
  // defaults of PerspectiveInput stand.
  if (sys_anim_perform(t, 0) == 1) {
    in.anim_x = num(t, col::anim_x_cur, 0);
    in.anim_y = num(t, col::anim_y_cur, 0);
    in.anim_xoffset = num(t, col::persp::anim_xoffset_cur, 0);
    in.anim_yoffset = num(t, col::persp::anim_yoffset_cur, 0);
    in.anim_rot = num(t, col::anim_rot_cur, 0);
    // The perspective row has no scale of its own to animate: the xscale column carries the zoom
    // factor and the yscale column the strength factor.
    in.anim_zoom = num(t, col::anim_xscale_cur, 0);
    in.anim_strength = num(t, col::anim_yscale_cur, 0);
  }
  PerspectiveValues& p = sys_perspective_values();
  p = sys_perspective_compute(in);

  grid_set(t, col::drawn_width, 0, in.width);
  grid_set(t, col::drawn_height, 0, in.height);
  // The drawn columns record the outcome in the table. The position includes the draw offset,
  // unlike per_x, while the size above is stored without zoom.
  grid_set(t, col::drawn_x, 0, x + p.per_x);
  grid_set(t, col::drawn_y, 0, y + p.per_y);
  // A zoom of 0 (an animation may scale it there) has no inverse; the view is then
  // reported with no scale at all rather than an infinite one.
  double inverse = p.per_zoom_bg != 0 ? 1 / p.per_zoom_bg : 0;
  // The scale is the reciprocal of the background zoom: zoom 2 is stored as 0.5.
  grid_set(t, col::drawn_xscale, 0, inverse);
  grid_set(t, col::drawn_yscale, 0, inverse);
  grid_set(t, col::drawn_rot, 0, p.per_rot);
}

void sys_layer_reset_target() {
  EngineObjectState* e = self_engine_state();
  if (e) {
    double mx = platform::mouse_x(), my = platform::mouse_y();
    // The hover state is passed on only when the pointer has moved since this object's last draw,
    // so an element appearing under a resting pointer changes the cursor at the next movement.
    if (mx != e->mouse_xprevious || my != e->mouse_yprevious) sys_mouse_hover(e->mouse_hover == 1 ? 1 : 0);
    e->mouse_xprevious = mx;
    e->mouse_yprevious = my;
  }
  ScriptState* s = self_state();
  if (!s || s->event_current < 0) return;
  // Drawn after the layers so that the overlay lies on top of them.
  if (ov_debug == 1) draw_debug_overlay(*s);
}

void orvik_object_draw(double x, double y, double highlight) {
  // The caller's alignments are saved and restored around the draw, because the layers start from
  // left and top and the overlay changes the horizontal one.
  gfx::HAlign halign = gfx::draw_get_halign();
  gfx::VAlign valign = gfx::draw_get_valign();
  gfx::draw_set_halign(gfx::HAlign::Left);
  gfx::draw_set_valign(gfx::VAlign::Top);
  sys_layer_set_target(x, y);
  draw_layers(highlight);
  sys_layer_reset_target();
  gfx::draw_set_halign(halign);
  gfx::draw_set_valign(valign);
}

std::string sys_debug_stats_left() {
  ScriptState* s = self_state();
  if (!s) return "";
  platform::Instance* inst = self();
  std::string object = inst ? platform::object_get_name(inst->object_index()) : "";
  // The leading breaks matter because this text is appended to "DEBUG MODE" on the same line. The
  // right column opens with the same three, which keeps both columns level.
  return breaks(3) + "Resolution: " + n(dp_width) + "x" + n(dp_height) + breaks(3) +
         "Log entries: " + n(orvik_log_count()) + breaks(3) + "Event Pause: " + n(s->event_pause) +
         breaks(2) + "Action Pause: " + n(s->action_pause) + breaks(2) +
         "Auto Pause: " + n(ov_text_auto_pause - ov_text_auto_current) + breaks(2) +
         "Option Pause: " + n(s->option_pause) + breaks(3) + "Event Object: " + object + breaks(2) +
         "Event Current: " + n(s->event_current) + breaks(2) + "Event Total: " + n(s->event_count) +
         breaks(3) + "Action Current: " + n(s->action_complete) + breaks(2) +
         "Action Total: " + n(s->action_count);
}

std::string sys_debug_stats_right() {
  ScriptState* s = self_state();
  if (!s) return "";
  // The log button count comes from a table shared by the engine, the other row counts from the
  // calling object's own tables. Attachments use a stored counter instead of a row count.
  return breaks(3) + "Active Entities:" + breaks(2) + "Scenes: " + n(rows(s->ds_scene)) + breaks(2) +
         "Chars [Atts]: " + n(rows(s->ds_character)) + " [" + n(s->attach_count) + "]" + breaks(2) +
         "Emotes: " + n(rows(s->ds_emote)) + breaks(2) + "Effects: " + n(rows(s->ds_effect)) + breaks(2) +
         "Textboxes: " + n(rows(s->ds_textbox)) + breaks(2) + "Text: " + n(rows(s->ds_text)) + breaks(2) +
         "Labels: " + n(rows(s->ds_label)) + breaks(2) + "Prompts: " + n(rows(s->ds_prompt)) + breaks(2) +
         "Buttons [Log]: " + n(rows(s->ds_button)) + " [" + n(rows(ds_log_button)) + "]" + breaks(2) +
         "Options: " + n(rows(s->ds_option)) + breaks(2) + "Audio [Vox]: " + n(rows(s->ds_audio)) + " [" +
         n(rows(s->ds_vox)) + "]";
}

}  // namespace orvik
