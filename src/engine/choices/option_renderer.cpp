// The option layer: draws the rows of the shown block and turns pointer input into hover,
// press and choice.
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

// For each row the pointer is handled first and the drawing then uses the state just reached. A
// pick needs a press on the hovered row and a release inside that same row.
void draw_options(bool legacy) {
  ScriptState* s = self_state();
  if (!s || s->event_current < 0) return;
  Handle t = s->ds_option;
  if (!platform::grid_exists(t)) return;
  bool moved = widget_pointer_moved(s->mouse_xprevious, s->mouse_yprevious);
  bool pressed = widget_pressed(), released = widget_released();
  bool interactive = ov_pause == 0 && ov_ui_visible == 1;
  for (int r = 0; r < platform::grid_height(t); ++r) {
    Value id = grid_get(t, col::name, r);
    if (id == Value(-1)) continue;
    WidgetGeom g = widget_geometry(t, r, s->room_xoffset + s->option_x, s->room_yoffset + s->option_y);
    double frame = widget_frame_step(t, r, s->time_offset);
    if (interactive && g.rot == 0) {
      if (widget_pointer_inside(t, r, g)) {
        if (is_none(s->option_active)) {
          // Hover changes when the pointer moves, so a pointer at rest does not take back the
          // focus that orvik_do_option_nav has set.
          if (moved && !(s->option_hover == id)) {
            s->option_hover = id;
            sys_ui_sound(s->option_snd_hover);
          }
          if (pressed && s->option_hover == id) s->option_active = id;
        }
        if (s->option_hover == id) s->mouse_hover = 1;
        // Must come before the cancel further down, which spares the row only if option_result
        // already names it.
        if (released && !(s->option_result == id) && s->option_active == id) {
          s->option_result = id;
          sys_ui_sound(s->option_snd_select);
        }
      } else if (moved && !(s->option_active == id) && !(s->option_result == id) && s->option_hover == id) {
        s->option_hover = -1;
      }
    }
    // A press begun before a pause or a hide is dropped, so its release later chooses nothing.
    if (!interactive && !(s->option_result == id)) {
      s->option_hover = -1;
      s->option_active = -1;
    }
    // A release outside the pressed row ends the press without a pick: pressed on one option and
    // released over another, neither is chosen.
    if (released && s->option_active == id && !(s->option_result == id)) {
      s->option_hover = -1;
      s->option_active = -1;
    }
    bool selected = s->option_active == id, hovered = s->option_hover == id;
    int state = selected ? ui_state_select : hovered ? ui_state_hover : ui_state_idle;
    widget_highlight(t, r, state, s->time_frame, frame);
    if (!legacy) widget_caption_surface(t, r);
    // Select wins over hover, since a pressed row is usually hovered too.
    int colour_col = selected ? col::ui::select_col : hovered ? col::ui::hover_col : col::ui::idle_col;
    widget_draw(t, r, g, state, frame, static_cast<int>(grid_get(t, colour_col, r).number()), legacy);
  }
}

}  // namespace

void sys_layer_draw_option() {
  draw_options(false);
}

// Handles input in the same way, but prepares no caption surface and passes the legacy flag to
// widget_draw.
void sys_layer_draw_option_legacy() {
  draw_options(true);
}

}  // namespace orvik
