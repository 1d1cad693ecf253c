/*
 * Implements the actions that make, change and remove vox sets, each a row of the script object's
 * vox table that refers to its sounds through list handles. Play, add, remove, pause and resume do
 * their work in the start step and end there. Replace, modify and stop set up timers at the start,
 * then move the row's cells on each later call until their targets are done. Replace keeps two
 * lists per row, the current and the outgoing sounds, with `vol_fade` as the share of the current
 * one: 1 means no cross-fade is running.
 */
#include "engine/audio/vox_sets.hpp"

#include "engine/audio/audio_rows.hpp"
#include "engine/core/actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/entity_action.hpp"
#include "engine/core/tables.hpp"

namespace orvik {
namespace {

using platform::grid_set;
using platform::Handle;
using platform::Value;
namespace cv = col::vox;
using audio_rows::num;

// The list a cell holds, made when it holds none.
Handle list_in(Handle t, int column, int row) {
  Value v = platform::grid_get(t, column, row);
  // A cell of 0 or -1, or a handle whose list no longer exists, counts as no list, so a row needs
  // no list made in advance.
  Handle list = v.is_number() && v.number() > 0 ? static_cast<Handle>(v.number()) : -1;
  if (!platform::list_exists(list)) {
    list = platform::list_create();
    grid_set(t, column, row, list);
  }
  return list;
}

void destroy_list(Handle t, int column, int row) {
  Value v = platform::grid_get(t, column, row);
  if (v.is_number() && v.number() > 0 && platform::list_exists(static_cast<Handle>(v.number())))
    platform::list_destroy(static_cast<Handle>(v.number()));
  // The cell is reset even when there was nothing to destroy, so that no stale handle stays behind
  // and the next `list_in` makes a new list.
  grid_set(t, column, row, -1);
}

// The actions that change every addressed set at once and complete on their first Step.
template <class Change>
void change_at_once(const Value& name, Change change) {
  EntityAction a = entity_action_begin(audio_rows::vox_table());
  // Later calls of the same action fall out here, so a change such as adding sounds is not applied
  // twice.
  if (!a || !a.start()) return;
  if (!entity_target(a, name)) return;
  for (int n = entity_target_count(a) - 1; n >= 0; --n) change(a.table(), entity_target_row(a, n));
  sys_action_term();
}

}  // namespace

void sys_vox_add(Handle table, int row, const VoxSounds& sounds) {
  // The row is checked before `list_in`, which would otherwise create a list and write its handle
  // to a cell outside the table.
  if (!platform::grid_exists(table) || row < 0 || row >= platform::grid_height(table)) return;
  Handle list = list_in(table, cv::sound_list, row);
  for (int sound : sounds.sounds) platform::list_add(list, sound);
}

void orvik_vox_play(const Value& name, const VoxSounds& sounds, double pitch_min, double pitch_max,
                    double volume) {
  EntityAction a = entity_action_begin(audio_rows::vox_table());
  if (!a || !a.start()) return;
  Handle t = a.table();
  if (platform::grid_exists(t)) {
    int row = table_add_row(TableKind::vox, t);
    grid_set(t, col::name, row, name);
    grid_set(t, cv::paused, row, 0);
    sys_vox_add(t, row, sounds);
    grid_set(t, cv::pitch_min, row, pitch_min);
    grid_set(t, cv::pitch_max, row, pitch_max);
    // The setting is folded into the stored volume, so switching it later leaves existing sets as
    // they are.
    grid_set(t, cv::vol, row, daktiloSounds == 0 ? 0 : volume);
    grid_set(t, cv::fade_time, row, -1);
    // With -1 here and `vol_fade` at 1 the set begins with no outgoing sounds; the outgoing list
    // is made by the first replace.
    grid_set(t, cv::prev_sound_list, row, -1);
    grid_set(t, cv::vol_fade, row, 1);
    grid_set(t, cv::replace_time, row, -1);
    grid_set(t, cv::modify_time, row, -1);
  }
  // The action also ends when there is no table, so the event does not wait for a set that cannot
  // be made.
  sys_action_term();
}

void orvik_vox_add(const Value& name, const VoxSounds& sounds) {
  change_at_once(name, [&](Handle t, int row) { sys_vox_add(t, row, sounds); });
}

void orvik_vox_remove(const Value& name, const VoxSounds& sounds) {
  change_at_once(name, [&](Handle t, int row) {
    Handle list = list_in(t, cv::sound_list, row);
    // One occurrence goes per sound passed: taking 4 from 4, 7, 4 leaves 7, 4, while passing 4
    // twice leaves only 7.
    for (int sound : sounds.sounds) {
      int at = platform::list_find(list, sound);
      if (at >= 0) platform::list_delete(list, at);
    }
  });
}

// Only the flag changes. The timed actions in this code do not read it, so a running fade or tween
// of a paused set goes on.
void orvik_vox_pause(const Value& name) {
  change_at_once(name, [](Handle t, int row) { grid_set(t, cv::paused, row, 1); });
}

void orvik_vox_resume(const Value& name) {
  change_at_once(name, [](Handle t, int row) { grid_set(t, cv::paused, row, 0); });
}

void orvik_vox_replace(const Value& name, const VoxSounds& sounds, double fade, double ease) {
  EntityAction a = entity_action_begin(audio_rows::vox_table());
  if (!a) return;
  if (a.start()) {
    // Unlike the other actions, replace resolves its target with `entity_target_name` and works on
    // target 0 alone.
    if (!entity_target_name(a, name)) return;
    Handle t = a.table();
    int row = entity_target_row(a, 0);
    // A second replace during a cross-fade sends the current sounds out after the others.
    Handle outgoing = list_in(t, cv::prev_sound_list, row);
    // With 1 outgoing, 2 current and 3 new, the lists become 1, 2 and 3. The current sounds must
    // be copied before the clear below, which empties the same list the new ones go into.
    Handle current = list_in(t, cv::sound_list, row);
    for (int i = 0; i < platform::list_size(current); ++i)
      platform::list_add(outgoing, platform::list_get(current, i));
    platform::list_clear(current);
    sys_vox_add(t, row, sounds);
    // The new sounds start at share 0, also when an earlier cross-fade had already brought the
    // share part of the way up.
    grid_set(t, cv::vol_fade, row, 0);
    entity_timer_start(a, 0, fade, cv::replace_time);
  }
  if (entity_hold()) return;
  int row = entity_target_row(a, 0);
  // If the row has gone or the target is done, no cell is touched and only the completion check
  // below remains.
  if (row >= 0 && !entity_target_done(a, 0)) {
    Handle t = a.table();
    TimerStep step = entity_timer_step(a, 0, fade, ease, cv::replace_time);
    if (step.finished) {
      grid_set(t, cv::vol_fade, row, 1);
      // Destroying the outgoing list also sets its cell to -1, so a later replace starts with an
      // empty one.
      destroy_list(t, cv::prev_sound_list, row);
    } else if (step.running && fade > 0) {
      grid_set(t, cv::vol_fade, row, step.t);
    }
  }
  entity_complete_if_done(a);
}

void orvik_vox_modify(const Value& name, double pitch_min, double pitch_max, double volume, double duration,
                      double ease) {
  struct Tween {
    int column, start_column;
    double target;
  };
  // Each entry pairs a live column with the column that keeps its starting value, so one loop can
  // serve the pitch bounds and the volume alike.
  const Tween tweens[] = {{cv::pitch_min, cv::pitch_min_start, pitch_min},
                          {cv::pitch_max, cv::pitch_max_start, pitch_max},
                          {cv::vol, cv::vol_start, volume}};
  EntityAction a = entity_action_begin(audio_rows::vox_table());
  if (!a) return;
  if (a.start()) {
    if (!entity_target(a, name)) return;
    Handle t = a.table();
    for (int n = entity_target_count(a) - 1; n >= 0; --n) {
      int row = entity_target_row(a, n);
      // Starting values are taken per row, so sets addressed together each ease from their own
      // values to the shared targets.
      for (const Tween& w : tweens) grid_set(t, w.start_column, row, num(t, w.column, row));
      entity_timer_start(a, n, duration, cv::modify_time);
    }
  }
  if (entity_hold()) return;
  Handle t = a.table();
  for (int n = entity_target_count(a) - 1; n >= 0; --n) {
    int row = entity_target_row(a, n);
    if (row < 0) {
      entity_target_finish(a, n);
      continue;
    }
    TimerStep step = entity_timer_step(a, n, duration, ease, cv::modify_time);
    if (!step.running) continue;
    // The last step writes the target itself, so the result is exact whatever the ease returns.
    // Before that, a volume going from 0.8 to 0.4 stands at 0.6 when t is 0.5.
    for (const Tween& w : tweens)
      grid_set(t, w.column, row,
               step.finished ? w.target : entity_lerp(num(t, w.start_column, row), w.target, step.t));
  }
  entity_complete_if_done(a);
}

// No callbacks are passed: the fade just lowers the `vol` cell, and `table_free_row` is the one
// release step before the row is deleted.
void orvik_vox_stop(const Value& name, double fade, double ease) {
  audio_rows::fade_stop(audio_rows::vox_table(), TableKind::vox, {cv::vol, cv::vol_start, cv::fade_time},
                        name, fade, ease, nullptr, nullptr);
}

}  // namespace orvik
