/*
 * Numbers the action calls of a script object, decides what each may do in this Step, and records
 * which have finished. sys_action_init advances action_id, and the later calls of that action find
 * their slot through it, so it has to come first. Slots hold the completion flag and the rows an
 * action follows; rows are looked up by identity each time because their indices move.
 */
#include "engine/core/actions.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/numbers.hpp"
#include "engine/core/seq_context.hpp"

namespace orvik {

// Slots are cleared here, on first use, since reset() only sets count to 0. With count 1, at(3)
// clears slots 1, 2 and 3 and count becomes 4. The returned reference lasts only until a later
// call grows the vector. The action must not be negative.
ActionSlot& ActionSlots::at(int action) {
  if (count <= action) {
    if (static_cast<int>(slots.size()) <= action) slots.resize(static_cast<std::size_t>(action) + 1);
    for (int i = count; i <= action; ++i) {
      ActionSlot& slot = slots[static_cast<std::size_t>(i)];
      slot.complete = false;
      slot.rows.clear();
    }
    count = action + 1;
  }
  return slots[static_cast<std::size_t>(action)];
}

bool ActionSlots::complete(int action) {
  if (action < 0) return false;
  ActionSlot& slot = at(action);
  if (slot.complete) return false;
  slot.complete = true;
  return true;
}

bool ActionSlots::is_complete(int action) const {
  return action >= 0 && action < count && slots[static_cast<std::size_t>(action)].complete;
}

void ActionSlots::complete_vanished(int upto) {
  int n = std::min(upto, count);
  for (int i = 0; i < n; ++i) {
    ActionSlot& slot = slots[static_cast<std::size_t>(i)];
    // A slot without rows is passed over, because an empty list would otherwise read as "all gone"
    // and complete an action that is still running.
    if (slot.complete || slot.rows.empty()) continue;
    bool alive = std::any_of(slot.rows.begin(), slot.rows.end(),
                             [](const TrackedRow& r) { return tracked_row_index(r) >= 0; });
    if (!alive) slot.complete = true;
  }
}

int ActionSlots::complete_count(int upto) const {
  int n = std::min(upto, count);
  int done = 0;
  for (int i = 0; i < n; ++i) done += slots[static_cast<std::size_t>(i)].complete ? 1 : 0;
  return done;
}

int tracked_row_index(const TrackedRow& row) {
  // Identities are never reused, so a table handle that names another table now simply
  // does not hold the row.
  if (row.id == 0 || !platform::grid_exists(row.table)) return -1;
  return platform::grid_find_row(row.table, row.id);
}

// ---- the gate ----

int sys_action_init() {
  ScriptState* s = self_state();
  if (!s) return action_none;
  // A jump that does not perform leaves the events it passes uncounted: they advance as
  // empty ones.
  if (s->event_skip_perform == 0 && s->action_count == 0) return action_none;
  // Counted before the event_exit test, so a call in an exiting event still takes its number but
  // does not start.
  s->action_id += 1;
  if (s->event_exit == 1) return action_none;
  // With action_current at 3, the call numbered 3 starts and moves it to 4; in a later Step number
  // 3 no longer matches and gets action_perform.
  if (s->action_current == s->action_id) {
    s->action_current += 1;
    return action_start;
  }
  return action_perform;
}

void sys_action_term() {
  ScriptState* s = self_state();
  if (!s) return;
  // complete() returns true only the first time, so repeated calls for one action raise
  // action_complete once.
  if (s->seq.slots.complete(s->action_id)) s->action_complete += 1;
}

int sys_action_skip() {
  ScriptState* s = self_state();
  return s ? static_cast<int>(s->action_skip) : 0;
}

void sys_action_skip(double flag) {
  ScriptState* s = self_state();
  if (s) s->action_skip = std::clamp(to_index(flag), 0, 1);
}

int sys_event_skip() {
  ScriptState* s = self_state();
  return s && s->event_skip >= 0 ? 1 : 0;
}

void sys_event_skip(double target) {
  ScriptState* s = self_state();
  if (!s) return;
  // Read before event_skip is overwritten, as end_jump must run only if a jump was under way.
  bool was_running = s->event_skip >= 0;
  // Every negative target becomes -1, the idle value: -0.5 floors to -1 and -5 is raised to it,
  // while 2.7 becomes 2.
  s->event_skip = std::max(-1, to_index(std::floor(target)));
  if (target < 0) {
    s->event_skip_perform = 1;
    // Ending a running jump where it stands (an option block stopping a skip to the first
    // unread event) gives back what its arrival would have.
    if (was_running) end_jump(*s);
  }
}

int sys_read_skip() {
  return ov_event_skip_read == 1 ? 1 : 0;
}

void sys_read_skip(double flag) {
  ov_event_skip_read = flag;
}

// ---- rows followed by the current action ----

namespace {

// Asking for the slot may itself grow the list and clear new slots, so even a plain query such as
// the tracked count can raise count.
ActionSlot* current_slot() {
  ScriptState* s = self_state();
  if (!s || s->action_id < 0) return nullptr;
  return &s->seq.slots.at(static_cast<int>(s->action_id));
}

}  // namespace

void sys_action_track_row(platform::Handle table, int row) {
  ActionSlot* slot = current_slot();
  if (!slot || !platform::grid_exists(table) || row < 0 || row >= platform::grid_height(table)) return;
  // The identity is taken now, while the index is known to be valid. Recording the same row twice
  // adds two records.
  slot->rows.push_back({table, platform::grid_row_id(table, row), false, 0});
}

void sys_action_track_all(platform::Handle table) {
  ActionSlot* slot = current_slot();
  if (!slot || !platform::grid_exists(table)) return;
  int h = platform::grid_height(table);
  for (int row = 0; row < h; ++row)
    slot->rows.push_back({table, platform::grid_row_id(table, row), false, 0});
}

void sys_action_untrack() {
  if (ActionSlot* slot = current_slot()) slot->rows.clear();
}

int sys_action_tracked_count() {
  ActionSlot* slot = current_slot();
  return slot ? static_cast<int>(slot->rows.size()) : 0;
}

int sys_action_row(int n) {
  ActionSlot* slot = current_slot();
  if (!slot || n < 0 || n >= static_cast<int>(slot->rows.size())) return -1;
  return tracked_row_index(slot->rows[static_cast<std::size_t>(n)]);
}

// Returns the recorded handle even when the row or its table has gone; sys_action_row tells
// whether the row is still there.
platform::Handle sys_action_row_table(int n) {
  ActionSlot* slot = current_slot();
  if (!slot || n < 0 || n >= static_cast<int>(slot->rows.size())) return -1;
  return slot->rows[static_cast<std::size_t>(n)].table;
}

// The pointer goes into the slot's vector, so recording more rows or untracking can invalidate it.
// Use it at once and do not keep it.
TrackedRow* sys_action_tracked(int n) {
  ActionSlot* slot = current_slot();
  if (!slot || n < 0 || n >= static_cast<int>(slot->rows.size())) return nullptr;
  return &slot->rows[static_cast<std::size_t>(n)];
}

bool sys_action_rows_alive() {
  ActionSlot* slot = current_slot();
  if (!slot) return false;
  return std::any_of(slot->rows.begin(), slot->rows.end(),
                     [](const TrackedRow& r) { return tracked_row_index(r) >= 0; });
}

}  // namespace orvik
