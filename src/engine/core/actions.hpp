#pragma once
// The action protocol: how every action of an event starts, runs, completes and is hurried.
//
// An action is one call of an action function inside an event block, made again in every
// Step while its event is current. Its first act, in every such Step, is sys_action_init:
//   action_start (1)    its start step: set up (also while the engine is paused), then finish
//                       at once or fall through into the per-frame part;
//   action_perform (-1) a later step: the per-frame part only (nothing once it has finished);
//   action_none (0)     do nothing in this Step.
// The calls number the actions of the event (0, 1, 2... in call order). An action calls
// sys_action_term in the Step in which it finishes.
//
// Completion is kept per action in a slot indexed by its number (the slots are cleared when
// the event advances or a jump changes the current event). A slot completes exactly once: a
// second sys_action_term does nothing, and an action whose rows have all gone counts as
// complete. The event advances once every slot of its actions is complete.
//
// Following rows. Grid rows carry a hidden identity that survives sorts and the deletion of
// other rows. An action that makes or addresses rows records them in its slot on its start
// step, and from then on works on those rows, wherever they stand:
//
//   int r = sys_action_init();
//   if (r == action_none) return;
//   if (r == action_start) {
//     int row = ...make or find the row...;
//     sys_action_track_row(s.ds_scene, row);          // or sys_action_track_all(table)
//   }
//   for (int n = sys_action_tracked_count() - 1; n >= 0; --n) {
//     int row = sys_action_row(n);                     // -1 once that row has gone
//     if (row < 0) continue;
//     ...
//   }
//
// At the end of each Step the sequencer counts a slot whose tracked rows have all gone
// (deleted by another action, replaced by a create of the same id, stopped) as complete, so
// such an action never holds its event. A slot that tracks no row completes only by
// sys_action_term. All of these act on the calling script object and on the action that
// sys_action_init numbered last; called elsewhere they do nothing and report nothing.
#include <cstdint>
#include <vector>

#include "platform/containers.hpp"
#include "platform/value.hpp"

namespace orvik {

inline constexpr int action_none = 0;
inline constexpr int action_start = 1;
inline constexpr int action_perform = -1;

// One remembered row: the table it was in when recorded and its hidden identity, with room
// for what the action keeps per row (whether it is done with it, its own timer).
struct TrackedRow {
  platform::Handle table = -1;
  std::uint64_t id = 0;
  bool done = false;
  double timer = 0;
};

// The completion state of one action of the current event.
struct ActionSlot {
  bool complete = false;
  std::vector<TrackedRow> rows;
};

// The per-event slots of a script object, indexed by action number. The first `count` are
// the current event's; the rest keep their storage for the next events, so an event does not
// allocate its slots and rows anew (a fast-forward passes hundreds in one Step).
struct ActionSlots {
  std::vector<ActionSlot> slots;
  int count = 0;

  void reset() { count = 0; }
  ActionSlot& at(int action);  // grows as needed
  // Marks the slot complete; false when it already was (or the number is negative).
  bool complete(int action);
  bool is_complete(int action) const;
  // Completes every slot below `upto` whose tracked rows have all gone.
  void complete_vanished(int upto);
  // Slots below `upto` that are complete.
  int complete_count(int upto) const;
};

// Index of a remembered row in its table now, or -1 when the table or the row has gone.
int tracked_row_index(const TrackedRow& row);

// ---- the gate and completion ----
int sys_action_init();
void sys_action_term();

// Without an argument: 1 while running actions must finish at once. With one: sets that
// flag (clamped to 0..1).
int sys_action_skip();
void sys_action_skip(double flag);

// Without an argument: 1 while a jump runs. With one: sets the jump target; a negative
// target also turns performing the passed events back on.
int sys_event_skip();
void sys_event_skip(double target);

// Without an argument: 1 while a skip to the first unread event runs. With one: sets it.
int sys_read_skip();
void sys_read_skip(double flag);

// ---- rows followed by the current action ----
// Records row `row` of `table` (an existing row) in the calling action's slot.
void sys_action_track_row(platform::Handle table, int row);
// Records every row that `table` holds now.
void sys_action_track_all(platform::Handle table);
// Forgets the rows the calling action recorded.
void sys_action_untrack();
int sys_action_tracked_count();
// Current index of the calling action's n-th recorded row; -1 when it has gone.
int sys_action_row(int n = 0);
// The table the n-th recorded row was recorded in (-1 when there is none).
platform::Handle sys_action_row_table(int n = 0);
// The n-th record itself, for the per-row state the action keeps; nullptr when none.
TrackedRow* sys_action_tracked(int n);
// 1 while at least one recorded row of the calling action still exists.
bool sys_action_rows_alive();

}  // namespace orvik
