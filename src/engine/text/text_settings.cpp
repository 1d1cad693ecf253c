/*
 * Changes and reads the typing settings kept in the running script object's text and label tables,
 * and the defaults beside them. Alignment and line height share one setter and one getter, which
 * settle the table type first, then find one row by its id or, for `all`, turn to the default. A
 * changed row is marked for typing again or loses its surface, so its new look appears with a
 * later draw. Changed text rows are then reported to the backlog, one record each.
 */
#include "engine/text/text_settings.hpp"

#include <algorithm>

#include "engine/core/actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/entity_action.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/log_record.hpp"
#include "engine/core/lookups.hpp"
#include "engine/core/numbers.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/tables.hpp"
#include "engine/text/text_actions.hpp"

namespace orvik {
namespace {

using platform::grid_get;
using platform::grid_set;
using platform::Handle;
using platform::Value;
namespace tc = col::text;

bool is_all(const Value& id) {
  return id.is_number() && id.number() == all;
}

int clamp_type(double type) {
  return type >= 7 ? orvik_type_label : orvik_type_text;
}

// Looked up anew on each call, since the tables belong to whichever script object is running; -1
// stands for no table.
Handle table_of(int type) {
  ScriptState* s = self_state();
  if (!s) return -1;
  return type == orvik_type_label ? s->ds_label : s->ds_text;
}

int row_of(const Value& id, int type) {
  Value r = orvik_get_index(id, type);
  return r.is_number() ? to_index(r.number()) : -1;
}

// The look of a text row after a change, as a style update of the backlog.
void queue_style(Handle t, int row, bool direct) {
  if (sys_event_skip() == 1) return;
  auto v = [&](int c) { return grid_get(t, c, row); };
  // A change to one row goes through the log call. A change to all rows enqueues the finished
  // record itself, under the index one past what `orvik_log_get_index(-1)` returns.
  if (!direct) {
    orvik_log_add(-1, -4, v(tc::speaker), v(tc::font), v(col::col1), v(col::col2), v(col::col3), v(col::col4),
                  v(tc::shadow), v(tc::outline), v(tc::halign), v(tc::lineheight));
    return;
  }
  sys_queue_enqueue(
      "log", {orvik_log_get_index(-1) + 1, -4, v(tc::speaker), v(tc::font), v(col::col1), v(col::col2),
              v(col::col3), v(col::col4), v(tc::shadow), v(tc::outline), v(tc::halign), v(tc::lineheight)});
}

enum class Setting { halign, lineheight };

// Applies one setting to one row when it differs; true when the row changed.
bool apply_row(Handle t, int row, Setting what, double value) {
  int column = what == Setting::halign ? tc::halign : tc::lineheight;
  // An equal value stops here, so setting the same value twice neither restarts the drawing nor
  // queues a second record.
  if (grid_get(t, column, row) == Value(value)) return false;
  grid_set(t, column, row, value);
  // A new alignment keeps the surface and the measured widths. With 40 characters typed,
  // `char_redraw` becomes 40, and the typewriter goes back to 0 and draws those 40 in one pass
  // with new line offsets. A new line height changes the size the surface needs, so the surface is
  // dropped instead.
  if (what == Setting::halign)
    grid_set(t, tc::char_redraw, row, grid_get(t, tc::char_index, row));
  else
    entity_free_surface_cell(t, col::surf, row);  // the layer typesets it again
  return true;
}

void set_setting(const Value& id, double type, Setting what, double value) {
  int code = clamp_type(type);
  Handle t = table_of(code);
  bool texts = code == orvik_type_text;
  if (!is_all(id)) {
    int row = row_of(id, code);
    if (row < 0 || !platform::grid_exists(t)) return;
    if (apply_row(t, row, what, value) && texts) queue_style(t, row, false);
    return;
  }
  // Written before the table is checked, so the default changes even while there is no table.
  if (what == Setting::halign)
    (texts ? ov_halign_text : ov_halign_label) = value;
  else
    (texts ? ov_lineheight_text : ov_lineheight_label) = value;
  if (!platform::grid_exists(t)) return;
  for (int row = 0, h = platform::grid_height(t); row < h; ++row)
    if (apply_row(t, row, what, value) && texts) queue_style(t, row, true);
}

Value get_setting(const Value& id, double type, Setting what) {
  int code = clamp_type(type);
  if (is_all(id)) {
    if (what == Setting::halign) return code == orvik_type_text ? ov_halign_text : ov_halign_label;
    return code == orvik_type_text ? ov_lineheight_text : ov_lineheight_label;
  }
  int row = row_of(id, code);
  // An id without a row gives an empty value, not the default.
  if (row < 0) return Value();
  return grid_get(table_of(code), what == Setting::halign ? tc::halign : tc::lineheight, row);
}

}  // namespace

void orvik_set_speed(double speed) {
  ov_speed_text = speed;
}

void orvik_set_speed(const Value& id, double speed) {
  if (is_all(id)) {
    ov_speed_text = speed;
    return;
  }
  int row = row_of(id, orvik_type_text);
  // No redraw mark is needed: the typewriter reads `char_speed` in each pass, and what is already
  // typed stays as it is.
  if (row >= 0) grid_set(table_of(orvik_type_text), tc::char_speed, row, speed);
}

Value orvik_get_speed() {
  return ov_speed_text;
}

Value orvik_get_speed(const Value& id) {
  if (is_all(id)) return ov_speed_text;
  int row = row_of(id, orvik_type_text);
  if (row < 0) return Value();
  return grid_get(table_of(orvik_type_text), tc::char_speed, row);
}

void orvik_set_auto_type(double type) {
  ov_text_auto_pause_indefinite = std::clamp(type, 0.0, 1.0);
}

void orvik_set_halign(const Value& id, double type, double align) {
  set_setting(id, type, Setting::halign, align);
}

Value orvik_get_halign(const Value& id, double type) {
  return get_setting(id, type, Setting::halign);
}

void orvik_set_lineheight(const Value& id, double type, double multiplier) {
  set_setting(id, type, Setting::lineheight, multiplier);
}

Value orvik_get_lineheight(const Value& id, double type) {
  return get_setting(id, type, Setting::lineheight);
}

}  // namespace orvik
