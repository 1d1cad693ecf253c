/*
 * Runs choice blocks over many Steps. orvik_option starts a block, holds the event and counts down
 * one timer, option_pause, through the entry delay and, after a pick, through the exit delay. The
 * option calls after it pass through sys_option_init, which tells them apart by their order, and
 * option_call adds, animates and at last removes their rows. The keyboard functions here and the
 * pointer code of the option layer both set option_result, which makes the rows leave; once the
 * table is empty, the pick is stored under the block's name. orvik_option must run before its
 * option calls, because it resets option_id.
 */
#include "engine/choices/option.hpp"

#include <algorithm>
#include <cmath>

#include "engine/choices/input.hpp"
#include "engine/choices/widget.hpp"
#include "engine/core/actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/log_record.hpp"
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

int rows(Handle t) {
  // A missing table counts as 0 rows, so callers need no check of their own.
  return platform::grid_exists(t) ? platform::grid_height(t) : 0;
}

// The number -1 stands for no option in the hover, active and result fields, so an option with the
// id -1 could not be told from no choice.
bool is_none(const Value& v) {
  return v == Value(-1);
}

bool lang_differs(const std::optional<Value>& lang) {
  return lang && !(*lang == ov_lang_text);
}

// Drops every row at once (surfaces freed), leaving an empty table of the same width.
void drop_rows(ScriptState& s) {
  // ds_option gets a new handle below, so a handle copied before the call must not be used after
  // it. The lookup cache is cleared because it may still name rows of the destroyed table.
  Handle t = s.ds_option;
  if (platform::grid_exists(t)) {
    for (int r = rows(t) - 1; r >= 0; --r) table_free_row(TableKind::option, t, r);
    platform::grid_destroy(t);
  }
  s.ds_option = table_create(TableKind::option);
  sys_lookup_cache_clear();
}

// Lets an event skip run over the block: the hold set by orvik_option is undone (event_exit back
// to 0, action skip back to 1) before the rows are dropped. The caller ends the action itself.
void discard_block(ScriptState& s) {
  s.event_exit = 0;
  sys_action_skip(1);
  sys_option_discard(s);
}

}  // namespace

void sys_option_discard(ScriptState& s) {
  // A block still in its entry delay has no rows and no count, but its option_pause is above 0, so
  // it is discarded as well.
  if (rows(s.ds_option) == 0 && s.option_count == 0 && s.option_pause <= 0) return;  // none shown
  s.option_count = 0;
  s.option_current = 0;
  // Shuts the gate in sys_option_init, so option calls still to come on this Step add no rows to
  // the new table.
  s.option_exit = 1;
  s.option_pause = 0;
  s.option_hover = -1;
  s.option_active = -1;
  s.option_result = -1;
  s.option_snd_hover = -1;
  s.option_snd_select = -1;
  s.option_x = 0;
  s.option_y = 0;
  drop_rows(s);
}

namespace {

// A skip to the first unread event stops at the first block after the event it started in.
void stop_read_skip_here(ScriptState& s) {
  // The start branch calls this ahead of its sys_event_skip() test, so the block is judged by the
  // skip state left here and not by the skip that led to it. A block in the event where the skip
  // began does not stop it: with event_skip_src 4, event_current must be at least 5.
  if (sys_read_skip() != 1 || s.event_skip_src >= s.event_current) return;
  sys_action_skip(0);
  sys_event_skip(-1);
  ov_event_skip_read = 0;
  s.action_skip_active = 0;
  s.event_current = s.event_id;
  s.text_continue = 0;
  sys_queue_destroy("log");
}

int sound_number(double sound) {
  return sys_sound_valid(sound) ? static_cast<int>(sound) : -1;
}

// Three signs cover the life of a block: option_exit is 1 during the entry delay, option_pause
// rests at the exit delay until the pick, and option_count stays above 0 until orvik_option finds
// the table empty. With an exit delay of 0, option_pause is 0 while the options are open and the
// count alone marks the block as busy.
bool block_busy(const ScriptState& s) {
  return s.option_count > 0 || s.option_exit == 1 || s.option_pause > 0;
}

// During the entry delay no option row exists yet, so keys are refused then too.
bool keyboard_refused() {
  return cmd_visible == 1 || ov_pause == 1 || orvik_exists(all, orvik_type_option) == 0;
}

// The option's backlog line: its ordinal, a mark when it is the chosen one, the caption.
void queue_log_line(const ScriptState& s, Handle t, int row, bool transformed) {
  Value caption = grid_get(t, col::ui::caption, row);
  std::string text = caption.is_text() ? caption.text() : caption.to_string();
  if (text.empty()) return;
  // Reads and clears are refused while the block is busy, so option_result still holds the pick
  // when the leaving rows are logged.
  bool chosen = s.option_result == grid_get(t, col::name, row);
  // The ordinal is the order of creation, not the row, which sorting and deletion can change. The
  // second option, "Leave", gives "2) (*) Leave" after the indent when it was picked.
  std::string line = "   " + platform::number_to_text(std::floor(num(t, col::ui::ordinal, row))) + ") " +
                     (chosen ? "(*) " : "") + text;
  double c = num(t, chosen && transformed ? col::ui::select_col : col::ui::idle_col, row);
  orvik_log_add(-1, line, "", grid_get(t, col::ui::font, row), c, c, c, c, -4, -4, 0,
                grid_get(t, col::ui::lineheight, row));
}

// Entry and exit have their own transitions but share duration and ease. The transformed flag
// affects just the backlog, where a chosen option is then logged in select_col instead of
// idle_col.
struct OptionMotion {
  double entry = -4, exit = -4, duration = 0, ease = 0;
  bool transformed = false;
};

// One option's share of a Step: create the row, play the entry transition until a pick is made,
// wait out the exit delay, play the exit transition, then log the caption and remove the row.
// After creation just w.id and the motion are read, so a caption or position changed on a later
// Step has no effect.
void option_call(const WidgetSpec& w, const OptionMotion& m) {
  ScriptState* s = self_state();
  int gate = sys_option_init();
  if (!s || gate == 0) return;
  if (gate == 1) {
    Handle t = s->ds_option;
    int n = rows(t);
    int row = widget_add_row(TableKind::option, t, w);
    if (row < 0) return;
    // n was taken before the row was added, so the first option gets ordinal 1 and option_count
    // equals the number of rows.
    grid_set(t, col::ui::ordinal, row, n + 1);
    s->option_count = n + 1;
    // Set up while `row` is still the new row's index. The sort below can move the row, which is
    // why the update part finds it again by id.
    sys_trans_init(t, row, m.entry, m.duration, 0);
    table_sort(TableKind::option, t);
    sys_lookup_cache_clear();
  }
  if (ov_pause == 1) return;
  std::optional<EntityRef> ref = sys_lookup(w.id, orvik_type_option);
  // An option that has finished leaving has no row, so its call does nothing while slower ones
  // still leave.
  if (!ref) return;
  Handle t = s->ds_option;
  int row = ref->row;
  if (is_none(s->option_result)) {
    if (num(t, col::trans_time, row) < num(t, col::trans_duration, row)) sys_trans_perform(t, row, m.ease);
    return;
  }
  if (s->option_pause > 0) return;
  // trans_exit at 0 marks a row that has not begun to leave; without the test the exit would start
  // over on each Step.
  if (num(t, col::trans_exit, row) == 0) sys_trans_init(t, row, m.exit, m.duration, 1);
  if (num(t, col::trans_time, row) < num(t, col::trans_duration, row)) sys_trans_perform(t, row, m.ease);
  // Read again after the call above, so a transition that ends on this Step lets the row go at
  // once.
  if (num(t, col::trans_time, row) < num(t, col::trans_duration, row)) return;
  queue_log_line(*s, t, row, m.transformed);
  table_free_row(TableKind::option, t, row);
  s->ds_option = sys_grid_delete(t, row);
}

WidgetSpec plain_spec(const Value& id, const std::string& text, int sprite, int hover_sprite,
                      int select_sprite, double x, double y, double z, int font, double colour) {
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
  // One colour serves all three states. The transformed forms hand their own hover and select
  // colours to widget_transform afterwards.
  w.colour = w.hover_col = w.select_col = colour;
  w.state_duration = widget_plain_duration(select_sprite);
  return w;
}

}  // namespace

// The result is also true during the entry delay, when the gate keeps the option calls idle, and
// on the Step that ends the block, when they find no rows. Paused Steps return false, so no option
// moves on them.
bool orvik_option(const Value& block, double x, double y, double entry_delay, double exit_delay,
                  double hover_sound, double select_sound, const std::optional<Value>& lang) {
  ScriptState* s = self_state();
  if (!s) return false;
  // Option calls are numbered from 0 on each Step, as sys_option_init adds 1 before it compares.
  s->option_id = -1;
  int gate = sys_action_init();
  if (gate == action_none) return false;
  if (gate == action_start) {
    // A block for another language ends before anything is set, so it neither holds the event nor
    // stores a pick.
    if (lang_differs(lang)) {
      sys_action_term();
      return false;
    }
    // The option layer takes pointer input only while ov_ui_visible is 1, so a hidden interface
    // must come back before a pick is asked for.
    ov_ui_visible = 1;
    s->option_count = 0;
    s->option_current = 0;
    s->option_exit = 1;
    s->option_hover = -1;
    s->option_active = -1;
    s->option_result = -1;
    // One timer serves both delays. Entry 0.5 and exit 0.3 start it at 0.8; it falls to 0.3, where
    // the options open, rests there until the pick, then falls to 0, where they begin to leave.
    // The floor of 0.01 starts it above the exit delay even when the entry delay is 0; otherwise
    // option_exit would stay 1 and no option would appear.
    s->option_pause = std::max(0.01, entry_delay) + exit_delay;
    s->option_snd_hover = sound_number(hover_sound);
    s->option_snd_select = sound_number(select_sound);
    stop_read_skip_here(*s);
  } else if (s->seq.slots.is_complete(s->action_id)) {
    // A finished block stays finished: it neither holds nor restarts its timers.
    return false;
  }
  if (lang_differs(lang)) return false;
  if (sys_event_skip() == 1) {
    discard_block(*s);
    sys_action_term();
    return false;
  }
  // The hold holds on paused Steps too: the actions after the block must not start while
  // the choice is open (a code action would read no choice and lose its branch).
  if (rows(s->ds_option) > 0 || s->option_pause > 0) {
    sys_action_skip(0);
    s->event_exit = 1;
    s->option_x = x;
    s->option_y = y;
  }
  if (ov_pause == 1) return false;
  if (is_none(s->option_result)) {
    if (s->option_pause > exit_delay) {
      s->option_pause -= s->time_frame;
      // An overshoot must not shorten the exit delay: with an exit delay of 0.3, 0.31 less a frame
      // of 0.016 gives 0.294, which is set back to 0.3.
      if (s->option_pause <= exit_delay) {
        s->option_pause = exit_delay;
        s->option_exit = 0;
      }
    }
  } else {
    if (s->option_pause > 0) s->option_pause = std::max(0.0, s->option_pause - s->time_frame);
    // The option calls run after this code, so the removal of the last row is noticed one Step
    // later. Until then option_count follows the rows that are left and keeps the block busy.
    if (s->option_pause <= 0 && s->option_count > 0) {
      s->option_count = rows(s->ds_option);
      if (s->option_count == 0) {
        s->option_pause = 0;
        s->option_hover = -1;
        s->option_active = -1;
        s->option_snd_hover = -1;
        s->option_snd_select = -1;
        if (!platform::map_exists(ds_option_result)) ds_option_result = platform::map_create();
        // option_result stays set for a read without a name. Running a block of the same name
        // again replaces its stored pick.
        platform::map_replace(ds_option_result, block, s->option_result);
        sys_action_term();
      }
    }
  }
  return true;
}

// Matches calls to rows by order alone; option_current counts the calls created so far. With two
// options, option_id 0 and 1 both meet it on the opening Step and return 1, which leaves it at 2.
// On later Steps 0 and 1 no longer match and return -1.
int sys_option_init() {
  ScriptState* s = self_state();
  if (!s) return 0;
  s->option_id += 1;
  if (s->option_exit == 1) return 0;
  if (s->option_current == s->option_id) {
    s->option_current += 1;
    return 1;
  }
  return -1;
}

namespace {

// A refused read clears nothing, so the pick can still be read later. With a block name the value
// comes from ds_option_result, or is -1 without an entry; the clear flag then still resets
// option_result, while the stored entry stays.
Value get_option(const Value* block, bool clear) {
  ScriptState* s = self_state();
  if (!s) return -1;
  if (sys_event_skip() == 1 || block_busy(*s)) return -1;
  Value out = s->option_result;
  if (block) {
    out = platform::map_exists(ds_option_result) ? platform::map_find(ds_option_result, *block) : Value();
    if (out.is_undefined()) out = -1;
  }
  if (clear) s->option_result = -1;
  return out;
}

}  // namespace

Value orvik_get_option() {
  return get_option(nullptr, true);
}

// Text names a block and a number is the clear flag, so a block named by a number needs the form
// with two arguments.
Value orvik_get_option(const Value& block_or_clear) {
  if (block_or_clear.is_text()) return get_option(&block_or_clear, true);
  return get_option(nullptr, !(block_or_clear == Value(0)));
}

Value orvik_get_option(const Value& block, double clear) {
  return get_option(&block, clear != 0);
}

void orvik_option_clear() {
  ScriptState* s = self_state();
  if (!s || block_busy(*s)) return;
  s->option_result = -1;
}

void orvik_option_clear(const Value& block) {
  ScriptState* s = self_state();
  if (!s || block_busy(*s)) return;
  if (platform::map_exists(ds_option_result) && platform::map_has(ds_option_result, block))
    platform::map_delete(ds_option_result, block);
}

bool orvik_is_option_hovered(const Value& id) {
  ScriptState* s = self_state();
  return s && s->option_hover == id;
}

// The pointer sets option_active on the press, so this is true before the release makes the
// choice. A keyboard choice sets both together.
bool orvik_is_option_selected(const Value& id) {
  ScriptState* s = self_state();
  return s && s->option_active == id;
}

void orvik_do_option_nav(double dir) {
  ScriptState* s = self_state();
  if (!s || keyboard_refused() || !is_none(s->option_active)) return;
  Handle t = s->ds_option;
  double target = dir;
  if (is_none(s->option_hover)) {
    // With no focus the first step forward must land on row 0, so 1 becomes 0; a step back stays
    // -1 and wraps to the last row.
    if (dir > 0) target = dir - 1;
  } else if (std::optional<EntityRef> ref = sys_lookup(s->option_hover, orvik_type_option)) {
    target = ref->row + dir;
  }
  // The count is the shown block's; a table refilled by other code still wraps by its rows.
  int count = s->option_count > 0 ? s->option_count : rows(t);
  if (count <= 0) return;
  // Floored division wraps in both directions and for jumps longer than the table: with 3 rows, 3
  // becomes 0, -1 becomes 2 and -4 becomes 2.
  if (target > count - 1 || target < 0) target -= count * std::floor(target / count);
  int row = static_cast<int>(std::floor(target));
  if (row >= 0 && row < rows(t)) {
    s->option_hover = grid_get(t, col::name, row);
    grid_set(t, col::frame, row, 0);
  } else {
    s->option_hover = -1;
  }
  sys_ui_sound(s->option_snd_hover);
}

namespace {

// A keyboard choice has no press and release: hover, active and result are set together, and the
// block then starts its exit delay. An earlier pick or an id without a row leaves everything as it
// was.
void option_select(const Value* id) {
  ScriptState* s = self_state();
  if (!s || keyboard_refused() || !is_none(s->option_result)) return;
  if (id) {
    if (orvik_exists(*id, orvik_type_option) == 0) return;
    s->option_hover = *id;
  }
  if (is_none(s->option_hover)) return;
  s->option_active = s->option_hover;
  s->option_result = s->option_hover;
  sys_ui_sound(s->option_snd_select);
}

}  // namespace

void orvik_do_option_select() {
  option_select(nullptr);
}

void orvik_do_option_select(const Value& id) {
  option_select(&id);
}

void orvik_option_create(const Value& id, const std::string& text, int sprite, int hover_sprite,
                         int select_sprite, double x, double y, double z, int font, double colour,
                         KeyScript transition, double duration, double ease) {
  WidgetSpec w = plain_spec(id, text, sprite, hover_sprite, select_sprite, x, y, z, font, colour);
  w.ease = ease;
  option_call(w, {transition.handle, transition.handle, duration, ease, false});
}

void orvik_option_create_ext(const Value& id, const std::string& text, int sprite, int hover_sprite,
                             int select_sprite, double xorig, double yorig, double x, double y, double z,
                             double text_x, double text_y, double scaling, int font, double colour,
                             KeyScript entry, KeyScript exit, double duration, double ease) {
  WidgetSpec w = plain_spec(id, text, sprite, hover_sprite, select_sprite, x, y, z, font, colour);
  w.own_origin = false;
  w.xorig = xorig;
  w.yorig = yorig;
  w.text_x = text_x;
  w.text_y = text_y;
  w.scaling = scaling;
  w.ease = ease;
  option_call(w, {entry.handle, exit.handle, duration, ease, false});
}

void orvik_option_create_transformed(const Value& id, const std::string& text, int sprite, int hover_sprite,
                                     int select_sprite, double x, double y, double z, int font, double colour,
                                     double hover_dx, double hover_dy, double hover_scale, double hover_col,
                                     double select_dx, double select_dy, double select_scale,
                                     double select_col, double highlight_duration, KeyScript transition,
                                     double duration, double ease) {
  WidgetSpec w = plain_spec(id, text, sprite, hover_sprite, select_sprite, x, y, z, font, colour);
  // One scale per state serves both axes here; the extended form passes them apart.
  widget_transform(w, {hover_dx, hover_dy, hover_scale, hover_scale, hover_col, select_dx, select_dy,
                       select_scale, select_scale, select_col, highlight_duration});
  w.ease = ease;
  option_call(w, {transition.handle, transition.handle, duration, ease, true});
}

void orvik_option_create_ext_transformed(const Value& id, const std::string& text, int sprite,
                                         int hover_sprite, int select_sprite, double xorig, double yorig,
                                         double x, double y, double z, double text_x, double text_y,
                                         double scaling, int font, double colour, double hover_dx,
                                         double hover_dy, double hover_xscale, double hover_yscale,
                                         double hover_col, double select_dx, double select_dy,
                                         double select_xscale, double select_yscale, double select_col,
                                         double highlight_duration, KeyScript entry, KeyScript exit,
                                         double duration, double ease) {
  WidgetSpec w = plain_spec(id, text, sprite, hover_sprite, select_sprite, x, y, z, font, colour);
  w.own_origin = false;
  w.xorig = xorig;
  w.yorig = yorig;
  w.text_x = text_x;
  w.text_y = text_y;
  w.scaling = scaling;
  widget_transform(w, {hover_dx, hover_dy, hover_xscale, hover_yscale, hover_col, select_dx, select_dy,
                       select_xscale, select_yscale, select_col, highlight_duration});
  w.ease = ease;
  option_call(w, {entry.handle, exit.handle, duration, ease, true});
}

}  // namespace orvik
