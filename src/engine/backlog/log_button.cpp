// Backlog buttons: the controls of the backlog view. They take the button row layout but
// are made and removed at once (they are no actions and have no transitions), live in the
// one global table ds_log_button, and keep their state in the backlog object.
#include <cmath>

#include "engine/backlog/backlog.hpp"
#include "engine/backlog/log_object.hpp"
#include "engine/choices/input.hpp"
#include "engine/choices/widget.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/lookups.hpp"
#include "engine/core/tables.hpp"
#include "engine/motion/transitions.hpp"
#include "platform/runtime.hpp"

namespace orvik {
namespace {

using platform::grid_get;
using platform::grid_set;
using platform::Handle;
using platform::Value;

// Gives 0 for a missing table as well as an empty one, so a caller's test for 0 covers both.
int rows(Handle t) {
  return platform::grid_exists(t) ? platform::grid_height(t) : 0;
}

// The value -1 stands for "no button" in the hover, active and result fields of the backlog
// object.
bool is_none(const Value& v) {
  return v == Value(-1);
}

// Callers take a negative result as "not found". An empty or missing table gives -1 before the
// column is searched.
int find_log_button(const Value& id) {
  if (rows(ds_log_button) == 0) return -1;
  return platform::grid_find_in_column(ds_log_button, col::name, id);
}

// The row is filled completely before the table is sorted, because the index from widget_add_row
// is only good until then. The lookup cache is cleared last, once the rows have their final order.
// Without a backlog object the button is still added, but no count is kept.
void log_button_create(const WidgetSpec& w) {
  LogObjectState* s = log_self();
  if (!platform::grid_exists(ds_log_button)) return;
  int row = widget_add_row(TableKind::log_button, ds_log_button, w);
  if (row < 0) return;
  if (s) s->button_count = rows(ds_log_button);
  // The drawn geometry is the renderer's alone: nothing is seeded before the first draw.
  for (int c = col::drawn_width; c <= col::drawn_rot; ++c) grid_set(ds_log_button, c, row, 0);
  // The GUI size at creation is kept so that the renderer can scale the position by the ratio of
  // the current size to this one.
  grid_set(ds_log_button, col::ui::gui_width_init, row, platform::display_get_gui_width());
  grid_set(ds_log_button, col::ui::gui_height_init, row, platform::display_get_gui_height());
  sys_trans_init(ds_log_button, row, -4, 0, 0);
  table_sort(TableKind::log_button, ds_log_button);
  sys_lookup_cache_clear();
}

// Keyboard and script input is refused while cmd_visible is 1, the view is hidden, no button
// exists, or one is already active. The last test keeps a second selection from starting before
// the renderer has ended the first.
bool keyboard_refused(const LogObjectState& s) {
  return cmd_visible == 1 || ov_log_visible == 0 || orvik_exists(all, orvik_type_button) == 0 ||
         !is_none(s.button_active);
}

// A null id selects the hovered button; an id moves the hover there first. The result is set at
// once, whereas a pointer press sets it only on release. The button stays active until the
// renderer ends its select state.
void log_button_select(const Value* id) {
  LogObjectState* s = log_self();
  if (!s || keyboard_refused(*s)) return;
  if (id) {
    if (orvik_exists(*id, orvik_type_button) == 0) return;
    s->button_hover = *id;
  }
  if (is_none(s->button_hover)) return;
  s->button_active = s->button_hover;
  s->button_result = s->button_hover;
  // The row is looked up only for the sound, so a hovered id with no row is still reported as the
  // result, silently.
  if (int row = find_log_button(s->button_hover); row >= 0)
    sys_ui_sound(grid_get(ds_log_button, col::ui::snd_select, row).number());
}

}  // namespace

void orvik_log_button_create(const Value& id, const std::string& text, int sprite, int hover_sprite,
                             int select_sprite, double x, double y, double z, int font, double colour,
                             double ease) {
  log_button_create(
      widget_button_spec(id, text, sprite, hover_sprite, select_sprite, x, y, z, font, colour, ease));
}

void orvik_log_button_create_ext(const Value& id, const std::string& text, int sprite, int hover_sprite,
                                 int select_sprite, double xorig, double yorig, double x, double y, double z,
                                 double text_x, double text_y, double scaling, int font, double colour,
                                 double hover_sound, double select_sound, double ease) {
  WidgetSpec w =
      widget_button_spec(id, text, sprite, hover_sprite, select_sprite, x, y, z, font, colour, ease);
  // The extra values go into the spec before log_button_create, since that call builds the table
  // row from it.
  widget_button_ext(w, xorig, yorig, text_x, text_y, scaling, hover_sound, select_sound);
  log_button_create(w);
}

void orvik_log_button_create_transformed(const Value& id, const std::string& text, int sprite,
                                         int hover_sprite, int select_sprite, double x, double y, double z,
                                         int font, double colour, double hover_dx, double hover_dy,
                                         double hover_scale, double hover_col, double select_dx,
                                         double select_dy, double select_scale, double select_col,
                                         double highlight_duration, double ease) {
  WidgetSpec w =
      widget_button_spec(id, text, sprite, hover_sprite, select_sprite, x, y, z, font, colour, ease);
  // One scale serves both axes here: a hover_scale of 1.2 is passed as 1.2 for x and 1.2 for y.
  // The ext variant takes them apart.
  widget_transform(w, {hover_dx, hover_dy, hover_scale, hover_scale, hover_col, select_dx, select_dy,
                       select_scale, select_scale, select_col, highlight_duration});
  log_button_create(w);
}

void orvik_log_button_create_ext_transformed(
    const Value& id, const std::string& text, int sprite, int hover_sprite, int select_sprite, double xorig,
    double yorig, double x, double y, double z, double text_x, double text_y, double scaling, int font,
    double colour, double hover_dx, double hover_dy, double hover_xscale, double hover_yscale,
    double hover_col, double select_dx, double select_dy, double select_xscale, double select_yscale,
    double select_col, double highlight_duration, double hover_sound, double select_sound, double ease) {
  WidgetSpec w =
      widget_button_spec(id, text, sprite, hover_sprite, select_sprite, x, y, z, font, colour, ease);
  widget_button_ext(w, xorig, yorig, text_x, text_y, scaling, hover_sound, select_sound);
  widget_transform(w, {hover_dx, hover_dy, hover_xscale, hover_yscale, hover_col, select_dx, select_dy,
                       select_xscale, select_yscale, select_col, highlight_duration});
  log_button_create(w);
}

// The value all removes every row, another id at most one. An unknown id leaves high at -1 and
// nothing happens.
void orvik_log_button_destroy(const Value& id) {
  if (rows(ds_log_button) == 0) return;
  int high = -1, low = -1;
  if (id == Value(all)) {
    high = rows(ds_log_button) - 1;
    low = 0;
  } else {
    high = low = find_log_button(id);
  }
  if (high < 0) return;
  LogObjectState* s = log_self();
  // Rows go from the highest down, because deleting one shifts those above it. With three rows the
  // order is 2, 1, 0, and no index still to come has moved.
  for (int r = high; r >= low; --r) {
    // What the row holds is freed while the row can still be read; after the delete its index may
    // belong to another button.
    table_free_row(TableKind::log_button, ds_log_button, r);
    ds_log_button = sys_grid_delete(ds_log_button, r);
    if (s) s->button_count = rows(ds_log_button);
  }
}

// Reading without an argument also clears the result, so a selection is reported once.
Value orvik_get_log_button() {
  return orvik_get_log_button(1);
}

// The result is copied before it is cleared. No backlog object and no selection both give -1.
Value orvik_get_log_button(double clear) {
  LogObjectState* s = log_self();
  if (!s) return -1;
  Value out = s->button_result;
  if (clear != 0) s->button_result = -1;
  return out;
}

// Drops only the pending result; hover and active state stay as they are.
void orvik_log_button_clear() {
  if (LogObjectState* s = log_self()) s->button_result = -1;
}

// Passing -1 gives 1 while a backlog object exists and nothing is hovered.
int orvik_is_log_button_hovered(const Value& id) {
  LogObjectState* s = log_self();
  return s && s->button_hover == id ? 1 : 0;
}

// Tests the active button, which is the one being pressed or showing its selection, not the stored
// result.
int orvik_is_log_button_selected(const Value& id) {
  LogObjectState* s = log_self();
  return s && s->button_active == id ? 1 : 0;
}

// Moves the hover by n rows in table order and wraps at both ends. It changes only the hover;
// selecting is a separate call.
void orvik_do_log_button_nav(double n) {
  LogObjectState* s = log_self();
  if (!s || keyboard_refused(*s)) return;
  Handle t = ds_log_button;
  double index = n;
  if (is_none(s->button_hover)) {
    // With nothing hovered, a step of 1 must land on the first row, so n is lowered by one: 1
    // becomes index 0. A step of -1 stays -1 and wraps to the last row.
    if (n > 0) index = n - 1;
  } else if (int row = find_log_button(s->button_hover); row >= 0) {
    index += row;
  }
  int count = s->button_count > 0 ? static_cast<int>(s->button_count) : rows(t);
  if (count <= 0) return;
  // Floor makes the wrap work for negative values too. With three buttons, index 3 becomes 3 - 3 *
  // 1 = 0, and index -1 becomes -1 - 3 * -1 = 2.
  if (index > count - 1 || index < 0) index -= count * std::floor(index / count);
  int row = static_cast<int>(std::floor(index));
  // The count comes from the backlog object and may differ from the table's height, so the row is
  // checked again before it is read; outside the table, the hover is cleared.
  if (row < 0 || row >= rows(t)) {
    s->button_hover = -1;
    return;
  }
  s->button_hover = grid_get(t, col::name, row);
  grid_set(t, col::frame, row, 0);
  sys_ui_sound(grid_get(t, col::ui::snd_hover, row).number());
}

void orvik_do_log_button_select() {
  log_button_select(nullptr);
}

void orvik_do_log_button_select(const Value& id) {
  log_button_select(&id);
}

}  // namespace orvik
