// The backlog-button layer: draws the backlog buttons over the view and turns the GUI
// pointer into hover, press and selection. It runs whenever the view has any opacity, so
// the buttons fade with it and keep working while it fades.
#include <cmath>

#include "engine/backlog/backlog.hpp"
#include "engine/backlog/log_object.hpp"
#include "engine/choices/input.hpp"
#include "engine/choices/widget.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/utilities.hpp"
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
using platform::Handle;
using platform::Value;

double num(Handle t, int c, int r) {
  return grid_get(t, c, r).number();
}

// Converting a non-finite double to int is undefined in C++, so such a cell gives -1, which the
// callers handle as no resource.
int handle_at(Handle t, int c, int r) {
  double v = num(t, c, r);
  return std::isfinite(v) ? static_cast<int>(v) : -1;
}

bool is_none(const Value& v) {
  return v == Value(-1);
}

// Positions follow the GUI size relative to the size at creation; scales do not.
WidgetGeom log_button_geometry(Handle t, int r, const LogFrame& f) {
  double wi = num(t, col::ui::gui_width_init, r), hi = num(t, col::ui::gui_height_init, r);
  // A creation size of 0 or less gives a factor of 1 and avoids the division. Created at width
  // 1280 and drawn at 1920, fx is 1.5: an x of 100 gets an offset of 50 and ends at 150.
  double fx = wi > 0 ? f.gui_width / wi : 1, fy = hi > 0 ? f.gui_height / hi : 1;
  // The transition offset is part of the position before scaling, so a moving button's travel
  // grows with the GUI as well.
  double x = num(t, col::x, r) + num(t, col::trans_x_cur, r);
  double y = num(t, col::y, r) + num(t, col::trans_y_cur, r);
  // The shared geometry adds its offset to the position: this offset makes the sum the
  // position scaled by the GUI factors.
  return widget_geometry(t, r, x * (fx - 1), y * (fy - 1));
}

// The hit area comes from the sprite in col::sprite whatever state is drawn, so it does not change
// when a hover or select sprite takes over. The box is not rotated, which is why the caller asks
// only for buttons with rotation 0.
bool pointer_inside_gui(Handle t, int r, const WidgetGeom& g) {
  gfx::BBox b = gfx::sprite_get_bbox(handle_at(t, col::sprite, r));
  return mouse_check_region_gui(g.x + b.left * g.xscale, g.y + b.top * g.yscale,
                                (b.right - b.left) * g.xscale, (b.bottom - b.top) * g.yscale) == 1;
}

void draw_row(Handle t, int r, const WidgetGeom& g, int state, double frame, int colour, bool legacy) {
  int sprite = widget_state_sprite(t, r, state);
  // The button's own alpha is multiplied by the view's: 0.8 in a view at 0.5 is drawn at 0.4.
  double a = g.alpha * ov_log_alpha;
  if (gfx::sprite_exists(sprite))
    gfx::draw_sprite_general(sprite, frame, g.left, g.top, g.width, g.height, g.x, g.y, g.xscale, g.yscale,
                             g.rot, gfx::c_white, gfx::c_white, gfx::c_white, gfx::c_white, a);
  if (!legacy) {
    int surf = handle_at(t, col::surf, r);
    if (surf >= 0 && gfx::surface_exists(surf))
      gfx::draw_surface_general(surf, g.left, g.top, g.width, g.height, g.x, g.y, g.xscale, g.yscale, g.rot,
                                colour, colour, colour, colour, a);
    return;
  }
  Value text = grid_get(t, col::ui::caption, r);
  if (!text.is_text()) return;
  // The caption offset is scaled first and then turned around the button's position, so the text
  // keeps its place on a scaled or rotated button.
  double cx = num(t, col::ui::caption_x, r) * g.xscale, cy = num(t, col::ui::caption_y, r) * g.yscale;
  gfx::draw_set_font(handle_at(t, col::ui::font, r));
  gfx::draw_text_general(g.x + point_rot_x(cx, cy, g.rot), g.y + point_rot_y(cx, cy, g.rot), text.text(), -1,
                         -1, g.xscale, g.yscale, g.rot, colour, colour, colour, colour, a);
  gfx::draw_set_font(gfx::font_find("fnt_default"));
}

void draw_log_buttons(bool legacy) {
  LogObjectState* s = log_self();
  if (!s || ov_log_alpha <= 0) return;
  Handle t = ds_log_button;
  if (!platform::grid_exists(t)) return;
  LogFrame f = log_frame();
  double mx = platform::mouse_gui_x(), my = platform::mouse_gui_y();
  // Hover follows the pointer only when it has moved. A resting pointer therefore does not take
  // the hover back from a button chosen by keyboard.
  bool moved = mx != s->mouse_xprevious || my != s->mouse_yprevious;
  bool pressed = widget_pressed(), released = widget_released();
  for (int r = 0; r < platform::grid_height(t); ++r) {
    Value id = grid_get(t, col::name, r);
    // An id of -1 would equal the "no button" mark and make the row count as hovered whenever
    // nothing is.
    if (id == Value(-1)) continue;
    double frame = widget_frame_step(t, r, s->time_offset);
    WidgetGeom g = log_button_geometry(t, r, f);
    // Rotated buttons skip the pointer tests but are still drawn and can be reached by keyboard.
    if (g.rot == 0) {
      if (pointer_inside_gui(t, r, g)) {
        // While one button is active, no other can take the hover or be pressed.
        if (is_none(s->button_active)) {
          if (moved && !(s->button_hover == id)) {
            s->button_hover = id;
            sys_ui_sound(num(t, col::ui::snd_hover, r));
          }
          // The hover may have been set just above, so moving onto a button and pressing it within
          // one draw works.
          if (pressed && s->button_hover == id) s->button_active = id;
        }
        if (s->button_hover == id) s->mouse_hover = 1;
        // Only a release over the button that was pressed gives a result. The hover stays, as the
        // pointer is still there.
        if (released && s->button_active == id) {
          s->button_result = id;
          sys_ui_sound(num(t, col::ui::snd_select, r));
          s->button_active = -1;
        }
      } else if (moved && s->button_hover == id && !(s->button_active == id)) {
        s->button_hover = -1;
      }
    }
    // The release above has already cleared its own active mark, so this catches a release outside
    // the button or on a rotated one: the press is dropped without a new result.
    if (released && s->button_active == id) {
      s->button_hover = -1;
      s->button_active = -1;
    }
    int state = s->button_active == id  ? ui_state_select
                : s->button_hover == id ? ui_state_hover
                                        : ui_state_idle;
    widget_highlight(t, r, state, s->time_frame, frame);
    // A selection made by keyboard has no pointer release to end it, so it ends once its state
    // time reaches the duration. A held pointer button keeps the active state beyond that.
    if (state == ui_state_select && num(t, col::ui::state_time, r) >= num(t, col::ui::state_duration, r) &&
        !widget_held())
      s->button_active = -1;
    if (!legacy) {
      // The caption image must be ready before draw_row, which draws it only if the surface
      // exists.
      widget_caption_surface(t, r);
      gfx::draw_set_alpha(ov_log_alpha);
    }
    int colour_col = s->button_active == id  ? col::ui::select_col
                     : s->button_hover == id ? col::ui::hover_col
                                             : col::ui::idle_col;
    draw_row(t, r, g, state, frame, static_cast<int>(num(t, colour_col, r)), legacy);
  }
}

}  // namespace

void sys_layer_draw_log_button() {
  draw_log_buttons(false);
}

// Captions are drawn directly as text here instead of through a cached surface.
void sys_layer_draw_log_button_legacy() {
  draw_log_buttons(true);
}

}  // namespace orvik
