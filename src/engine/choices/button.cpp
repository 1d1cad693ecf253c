/*
 * Creates and destroys button rows as actions, and serves the keyboard and the story's polling
 * outside of them. Create and destroy run again on each pass until the row's transition has played
 * out; both use the same transition columns, and trans_exit tells which of them owns the row.
 * Focus, press and outcome live in button_hover, button_active and button_result on the script
 * object, which these functions share with the button layer. Row numbers change with sorting and
 * deletion, so they are looked up anew from a tracked row or an id.
 */
#include "engine/choices/button.hpp"

#include <algorithm>
#include <cmath>

#include "engine/choices/input.hpp"
#include "engine/choices/widget.hpp"
#include "engine/core/actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/lookups.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/tables.hpp"
#include "engine/motion/transitions.hpp"

namespace orvik {
namespace {

using platform::grid_get;
using platform::grid_set;
using platform::Handle;
using platform::Value;

double num(Handle t, int c, int r) {
  return grid_get(t, c, r).number();
}

// A table that does not exist counts as empty, which spares the callers a check of their own.
int rows(Handle t) {
  return platform::grid_exists(t) ? platform::grid_height(t) : 0;
}

// -1 stands for no button in the hover, active and result fields.
bool is_none(const Value& v) {
  return v == Value(-1);
}

// The first button row with the id. Backlog buttons share the id space but live in their
// own table; a button action never takes one of theirs.
int find_button(const ScriptState& s, const Value& id) {
  // Returns early when the table is missing or empty, so the search runs only on a table with
  // rows.
  if (rows(s.ds_button) == 0) return -1;
  return platform::grid_find_in_column(s.ds_button, col::name, id);
}

// Time equal to the duration counts as ended, so a transition of duration 0 is over before its
// first step.
bool transition_running(Handle t, int row) {
  return num(t, col::trans_time, row) < num(t, col::trans_duration, row);
}

// The create: the row is followed by its identity, so a later row of the same id never
// takes its place and a row deleted before its entry ends lets the event go on.
void button_create(const WidgetSpec& w, double transition, double duration, double ease) {
  ScriptState* s = self_state();
  int gate = sys_action_init();
  if (!s || gate == action_none) return;
  // The start pass goes on to the transition code below, so a button with no entry time completes
  // in the call that made it.
  if (gate == action_start) {
    Handle t = s->ds_button;
    int row = widget_add_row(TableKind::button, t, w);
    if (row < 0) {
      sys_action_term();
      return;
    }
    s->button_count = rows(t);
    // The final 0 starts an entry; the destroy passes 1 for an exit.
    sys_trans_init(t, row, transition, duration, 0);
    sys_action_track_row(t, row);
    // Sorting can move the new row, so it is tracked first and looked up again below. The cached
    // lookups are dropped after the sort for the same reason.
    table_sort(TableKind::button, t);
    sys_lookup_cache_clear();
  } else if (s->seq.slots.is_complete(s->action_id)) {
    return;
  }
  Handle t = s->ds_button;
  int row = sys_action_row(0);
  if (row < 0) return;
  // A destroy that started the exit has taken the transition over.
  if (num(t, col::trans_exit, row) == 0 && transition_running(t, row)) sys_trans_perform(t, row, ease);
  // Also ends when an exit has begun, so the create does not wait for an entry that will no longer
  // play.
  if (num(t, col::trans_exit, row) != 0 || !transition_running(t, row)) sys_action_term();
}

// Shared by keyboard movement and selection. The last test blocks both while a button is still
// active, so a second key press cannot replace a selection whose look is still showing.
bool keyboard_refused(const ScriptState& s) {
  return cmd_visible == 1 || ov_log_visible == 1 || orvik_exists(all, orvik_type_button) == 0 ||
         !is_none(s.button_active);
}

}  // namespace

void orvik_button_create(const Value& id, const std::string& text, int sprite, int hover_sprite,
                         int select_sprite, double x, double y, double z, int font, double colour,
                         KeyScript transition, double duration, double ease) {
  button_create(
      widget_button_spec(id, text, sprite, hover_sprite, select_sprite, x, y, z, font, colour, ease),
      transition.handle, duration, ease);
}

void orvik_button_create_ext(const Value& id, const std::string& text, int sprite, int hover_sprite,
                             int select_sprite, double xorig, double yorig, double x, double y, double z,
                             double text_x, double text_y, double scaling, int font, double colour,
                             double hover_sound, double select_sound, KeyScript transition, double duration,
                             double ease) {
  WidgetSpec w =
      widget_button_spec(id, text, sprite, hover_sprite, select_sprite, x, y, z, font, colour, ease);
  // Works on the spec already filled with the common values, before the row is made from it.
  widget_button_ext(w, xorig, yorig, text_x, text_y, scaling, hover_sound, select_sound);
  button_create(w, transition.handle, duration, ease);
}

void orvik_button_create_transformed(const Value& id, const std::string& text, int sprite, int hover_sprite,
                                     int select_sprite, double x, double y, double z, int font, double colour,
                                     double hover_dx, double hover_dy, double hover_scale, double hover_col,
                                     double select_dx, double select_dy, double select_scale,
                                     double select_col, double highlight_duration, KeyScript transition,
                                     double duration, double ease) {
  WidgetSpec w =
      widget_button_spec(id, text, sprite, hover_sprite, select_sprite, x, y, z, font, colour, ease);
  // The single hover and select scales are each passed twice, for x and for y; the extended form
  // takes the two axes separately.
  widget_transform(w, {hover_dx, hover_dy, hover_scale, hover_scale, hover_col, select_dx, select_dy,
                       select_scale, select_scale, select_col, highlight_duration});
  button_create(w, transition.handle, duration, ease);
}

void orvik_button_create_ext_transformed(const Value& id, const std::string& text, int sprite,
                                         int hover_sprite, int select_sprite, double xorig, double yorig,
                                         double x, double y, double z, double text_x, double text_y,
                                         double scaling, int font, double colour, double hover_dx,
                                         double hover_dy, double hover_xscale, double hover_yscale,
                                         double hover_col, double select_dx, double select_dy,
                                         double select_xscale, double select_yscale, double select_col,
                                         double highlight_duration, double hover_sound, double select_sound,
                                         KeyScript transition, double duration, double ease) {
  WidgetSpec w =
      widget_button_spec(id, text, sprite, hover_sprite, select_sprite, x, y, z, font, colour, ease);
  widget_button_ext(w, xorig, yorig, text_x, text_y, scaling, hover_sound, select_sound);
  widget_transform(w, {hover_dx, hover_dy, hover_xscale, hover_yscale, hover_col, select_dx, select_dy,
                       select_xscale, select_yscale, select_col, highlight_duration});
  button_create(w, transition.handle, duration, ease);
}

// The first pass tracks the addressed rows and starts their exits. Every pass then advances the
// exits and removes the rows that are through, and the action ends when none is left running.
void orvik_button_destroy(const Value& id, KeyScript transition, double duration, double ease) {
  ScriptState* s = self_state();
  int gate = sys_action_init();
  if (!s || gate == action_none) return;
  if (gate == action_start) {
    Handle t = s->ds_button;
    if (id == Value(all)) {
      if (rows(t) > 0) sys_action_track_all(t);
    } else if (int row = find_button(*s, id); row >= 0) {
      sys_action_track_row(t, row);
    }
    // An id that matches nothing, or an empty table, ends the action at once instead of holding
    // it.
    if (sys_action_tracked_count() == 0) {
      sys_action_term();
      return;
    }
    // Starting the exit takes the row over from a create still playing its entry, which then
    // completes on its next pass.
    for (int n = sys_action_tracked_count() - 1; n >= 0; --n)
      sys_trans_init(t, sys_action_row(n), transition.handle, duration, 1);
  } else if (s->seq.slots.is_complete(s->action_id)) {
    return;
  }
  bool all_done = true;
  for (int n = sys_action_tracked_count() - 1; n >= 0; --n) {
    TrackedRow* tracked = sys_action_tracked(n);
    // Looked up inside the loop because a deletion in an earlier turn may have moved the remaining
    // rows. A row that is done or already gone does not keep the action open.
    int row = sys_action_row(n);
    if (!tracked || tracked->done || row < 0) continue;
    Handle t = s->ds_button;
    if (transition_running(t, row)) sys_trans_perform(t, row, ease);
    // Tested again after the step, so a row whose exit ends in this pass is removed in it and not
    // one pass later.
    if (transition_running(t, row)) {
      all_done = false;
      continue;
    }
    Value name = grid_get(t, col::name, row);
    // The references go before the row does. A removed button left in button_active would keep
    // refusing keyboard input. button_result is untouched, so the story can still read a selection
    // after its button has gone.
    if (s->button_hover == name) s->button_hover = -1;
    if (s->button_active == name) s->button_active = -1;
    // Must come before the delete, while the row number still points at this button.
    table_free_row(TableKind::button, t, row);
    // The table is stored again from the returned handle, and the loop reads it afresh for each
    // row.
    s->ds_button = sys_grid_delete(t, row);
    s->button_count = rows(s->ds_button);
    tracked->done = true;
  }
  if (all_done) sys_action_term();
}

Value orvik_get_button() {
  return orvik_get_button(1);
}

Value orvik_get_button(double clear) {
  ScriptState* s = self_state();
  // During a skip the stored result is neither returned nor cleared, so it is still there for a
  // later poll.
  if (!s || sys_event_skip() == 1) return -1;
  Value out = s->button_result;
  if (clear != 0) s->button_result = -1;
  return out;
}

void orvik_button_clear() {
  if (ScriptState* s = self_state()) s->button_result = -1;
}

int orvik_is_button_hovered(const Value& id) {
  ScriptState* s = self_state();
  return s && s->button_hover == id ? 1 : 0;
}

// True only while the button is active, which passes when its press or select look ends;
// button_result keeps the choice until it is read or cleared.
int orvik_is_button_selected(const Value& id) {
  ScriptState* s = self_state();
  return s && s->button_active == id ? 1 : 0;
}

// Moves the focus from the hovered row, plays the new button's hover sound and leaves the
// selection alone.
void orvik_do_button_nav(double n) {
  ScriptState* s = self_state();
  if (!s || keyboard_refused(*s)) return;
  Handle t = s->ds_button;
  double index = n;
  if (is_none(s->button_hover)) {
    // With nothing hovered, a step of 1 lands on row 0 rather than row 1. A step of -1 stays -1
    // and wraps to the last row.
    if (n > 0) index = n - 1;
  } else if (int row = find_button(*s, s->button_hover); row >= 0) {
    index += row;
  }
  int count = s->button_count > 0 ? s->button_count : rows(t);
  if (count <= 0) return;
  // Wraps in both directions by whole multiples of the count. With 4 rows, index 4 gives 4 - 4 * 1
  // = 0, and index -1 gives -1 + 4 = 3.
  if (index > count - 1 || index < 0) index -= count * std::floor(index / count);
  int row = static_cast<int>(std::floor(index));
  // The count may come from button_count, so the row is checked against the table itself before it
  // is read.
  if (row < 0 || row >= rows(t)) {
    s->button_hover = -1;
    return;
  }
  s->button_hover = grid_get(t, col::name, row);
  // Restarts the animation so the newly focused button plays from its first frame.
  grid_set(t, col::frame, row, 0);
  sys_ui_sound(num(t, col::ui::snd_hover, row));
}

namespace {

// A null id selects the button already hovered. A given id must exist and takes the hover first,
// so both forms continue alike.
void button_select(const Value* id) {
  ScriptState* s = self_state();
  if (!s || keyboard_refused(*s)) return;
  if (id) {
    if (orvik_exists(*id, orvik_type_button) == 0) return;
    s->button_hover = *id;
  }
  if (is_none(s->button_hover)) return;
  // Active gives the button its select look, while the result is what the story polls; the two are
  // cleared at different times.
  s->button_active = s->button_hover;
  s->button_result = s->button_hover;
  if (int row = find_button(*s, s->button_hover); row >= 0)
    sys_ui_sound(num(s->ds_button, col::ui::snd_select, row));
}

}  // namespace

void orvik_do_button_select() {
  button_select(nullptr);
}

void orvik_do_button_select(const Value& id) {
  button_select(&id);
}

}  // namespace orvik
