// The button layer: draws every button and turns pointer input into hover, press and
// selection. Unlike options, buttons keep taking input while the story is paused.
#include "engine/choices/choices.hpp"
#include "engine/choices/input.hpp"
#include "engine/choices/widget.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/script_state.hpp"

namespace orvik {
namespace {

using platform::grid_get;
using platform::Handle;
using platform::Value;

bool is_none(const Value& v) {
  return v == Value(-1);
}

// For each row, input is handled first and drawing second, so a press or hover changes the look in
// the same draw.
void draw_buttons(bool legacy) {
  ScriptState* s = self_state();
  if (!s || s->event_current < 0) return;
  Handle t = s->ds_button;
  if (!platform::grid_exists(t)) return;
  // Hover follows the pointer only when it has moved, so a resting pointer does not take the focus
  // back from the keyboard.
  bool moved = widget_pointer_moved(s->mouse_xprevious, s->mouse_yprevious);
  bool pressed = widget_pressed(), released = widget_released();
  // A hovered option or an open log takes the pointer away from the buttons.
  bool interactive = ov_log_visible == 0 && ov_ui_visible == 1 && is_none(s->option_hover);
  for (int r = 0; r < platform::grid_height(t); ++r) {
    Value id = grid_get(t, col::name, r);
    if (id == Value(-1)) continue;
    double frame = widget_frame_step(t, r, s->time_offset);
    // Pointer input below applies only to a rotation of 0; a rotated button is still drawn.
    WidgetGeom g = widget_geometry(t, r, s->room_xoffset, s->room_yoffset);
    if (!interactive) {
      s->button_hover = -1;
      s->button_active = -1;
    } else if (g.rot == 0) {
      if (widget_pointer_inside(t, r, g)) {
        // While one button is held, no other can take the hover or the press.
        if (is_none(s->button_active)) {
          if (moved && !(s->button_hover == id)) {
            s->button_hover = id;
            sys_ui_sound(grid_get(t, col::ui::snd_hover, r).number());
          }
          if (pressed && s->button_hover == id) s->button_active = id;
        }
        // orvik_do_continue reads this flag, so a click on a button does not also advance the
        // text.
        if (s->button_hover == id) s->mouse_hover = 1;
        // Press and release must fall on the same button for it to count as a selection.
        if (released && s->button_active == id) {
          s->button_result = id;
          sys_ui_sound(grid_get(t, col::ui::snd_select, r).number());
          s->button_active = -1;
        }
      } else if (moved && s->button_hover == id && !(s->button_active == id)) {
        // A held button keeps its hover when the pointer slides off, so coming back before the
        // release still selects it.
        s->button_hover = -1;
      }
    }
    // A selection has already cleared button_active, so this catches a release away from the held
    // button and cancels the press.
    if (released && s->button_active == id) {
      s->button_hover = -1;
      s->button_active = -1;
    }
    int state = s->button_active == id  ? ui_state_select
                : s->button_hover == id ? ui_state_hover
                                        : ui_state_idle;
    widget_highlight(t, r, state, s->time_frame, frame);
    // A keyboard selection shows its select look for one tween, then lets go.
    if (state == ui_state_select &&
        grid_get(t, col::ui::state_time, r).number() >= grid_get(t, col::ui::state_duration, r).number() &&
        !widget_held())
      s->button_active = -1;
    if (!legacy) widget_caption_surface(t, r);
    // Chosen after the keyboard release above, so the colour can already be the hover one while
    // state still says select for this draw.
    int colour_col = s->button_active == id  ? col::ui::select_col
                     : s->button_hover == id ? col::ui::hover_col
                                             : col::ui::idle_col;
    widget_draw(t, r, g, state, frame, static_cast<int>(grid_get(t, colour_col, r).number()), legacy);
  }
}

}  // namespace

void sys_layer_draw_button() {
  draw_buttons(false);
}

void sys_layer_draw_button_legacy() {
  draw_buttons(true);
}

}  // namespace orvik
