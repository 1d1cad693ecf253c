// Changes to audio rows: replace, modify, pause, resume and stop.
#include <algorithm>

#include "engine/audio/audio.hpp"
#include "engine/audio/audio_rows.hpp"
#include "engine/core/actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/entity_action.hpp"
#include "engine/core/lookups.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/tables.hpp"
#include "engine/text/speaking.hpp"
#include "platform/audio/audio.hpp"

namespace orvik {
namespace {

using platform::grid_set;
using platform::Handle;
using platform::Value;
namespace au = platform::audio;
namespace ca = col::audio;
using audio_rows::inst;
using audio_rows::num;

int kind_of(Handle t, int row) {
  return static_cast<int>(num(t, ca::audio_kind, row));
}

// Sets the gain of the instance held in `column`, either the current sound or a cross-fade's
// outgoing one. `vol` is passed in rather than read from the row, so a fade can give the two
// instances different shares. A product below 0 becomes 0, and a row without an instance there is
// skipped.
void set_gain_of(Handle t, int column, int row, double vol) {
  int h = inst(t, column, row);
  if (h > 0) au::set_gain(h, std::max(0.0, vol * audio_kind_factor(kind_of(t, row))));
}

// The defaults describe a change without loop points: `loop_points` false leaves the loop and the
// position alone, and any `restart` other than 0 keeps the position.
struct ModifyArgs {
  double pitch = 1, volume = 1, duration = 0, ease = 1;
  bool loop_points = false;
  double loop_start = 0, loop_end = 0, restart = 1;
};

// The first Step stores each row's present volume and pitch as the starting values. Every Step
// that is not held, the first included, then blends from those towards the targets, so the start
// columns must not change while the action runs.
void modify(const Value& id, const ModifyArgs& m) {
  EntityAction a = entity_action_begin(audio_rows::audio_table());
  if (!a) return;
  if (a.start()) {
    if (!entity_target(a, id)) return;
    Handle t = a.table();
    for (int n = entity_target_count(a) - 1; n >= 0; --n) {
      int row = entity_target_row(a, n);
      grid_set(t, ca::vol_start, row, num(t, ca::vol, row));
      grid_set(t, ca::pitch_start, row, num(t, ca::pitch, row));
      entity_timer_start(a, n, m.duration, ca::modify_time);
      int h = inst(t, ca::sound_inst, row);
      // With no duration the instance gets its final gain and pitch already in the set-up, so the
      // change is heard even if the hold below returns first. The `vol` and `pitch` columns follow
      // in the timed part.
      if (m.duration <= 0) {
        set_gain_of(t, ca::sound_inst, row, m.volume);
        if (h > 0) au::set_pitch(h, m.pitch);
      }
      if (m.loop_points && audio_rows::loops(kind_of(t, row))) {
        double length = num(t, ca::sound_length, row);
        // Both points are kept inside the clip. For a 10 second clip, a start of 12 becomes 9.95,
        // an end of 20 becomes 10 and an end of 0 becomes 0.05. The outer max keeps the start at 0
        // for clips shorter than 0.05 seconds.
        double start = std::max(0.0, std::min(m.loop_start, length - 0.05));
        double end = std::min(length, std::max(m.loop_end, 0.05));
        grid_set(t, ca::loop_start, row, start);
        grid_set(t, ca::loop_end, row, end);
        if (h > 0) au::set_loop_points(h, start, end);
        if (m.restart == 0) {
          // The tracked position and the playing instance move together, otherwise the row would
          // report a different place from the one heard.
          grid_set(t, ca::track_pos, row, start);
          if (h > 0) au::set_position(h, start);
        }
      }
    }
  }
  if (entity_hold()) return;
  Handle t = a.table();
  for (int n = entity_target_count(a) - 1; n >= 0; --n) {
    int row = entity_target_row(a, n);
    // The row was removed in the meantime. Its target is finished here so that it cannot keep the
    // action from completing.
    if (row < 0) {
      entity_target_finish(a, n);
      continue;
    }
    TimerStep step = entity_timer_step(a, n, m.duration, m.ease, ca::modify_time);
    if (!step.running) continue;
    double vol = m.volume, pitch = m.pitch;
    if (!step.finished) {
      vol = entity_lerp(num(t, ca::vol_start, row), m.volume, step.t);
      pitch = entity_lerp(num(t, ca::pitch_start, row), m.pitch, step.t);
    }
    // The volume has to be stored before apply_gain, which is handed only the table and the row.
    grid_set(t, ca::vol, row, vol);
    grid_set(t, ca::pitch, row, pitch);
    audio_rows::apply_gain(t, row);
    int h = inst(t, ca::sound_inst, row);
    if (h > 0) au::set_pitch(h, pitch);
  }
  entity_complete_if_done(a);
}

// Pause and resume: they act on their first Step, also while the engine is paused.
void hold_rows(const Value& id, bool pause) {
  EntityAction a = entity_action_begin(audio_rows::audio_table());
  if (!a || !a.start()) return;
  if (!entity_target(a, id)) return;
  Handle t = a.table();
  for (int n = entity_target_count(a) - 1; n >= 0; --n) {
    int row = entity_target_row(a, n);
    int kind = kind_of(t, row);
    // Rows already in the wanted state are skipped, so a kind is shifted only once: music goes
    // from 3 to 7 and back to 3, and a second pause does not make it 11.
    if (pause == (kind >= audio_kind_paused)) continue;
    // The outgoing sound of a cross-fade is held with the row.
    for (int column : {ca::sound_inst, ca::prev_sound_inst}) {
      int h = inst(t, column, row);
      if (h <= 0) continue;
      if (pause) {
        au::pause(h);
      } else {
        au::resume(h);
      }
    }
    grid_set(t, ca::audio_kind, row, pause ? kind + audio_kind_paused : kind - audio_kind_paused);
  }
  sys_action_term();
}

}  // namespace

// The new instance takes over `sound_inst` while the old one moves to `prev_sound_inst`. The fade
// splits the row's `vol` between them, and `vol` itself stays unchanged throughout.
void orvik_audio_replace(const Value& id, int sound, double fade, double ease) {
  EntityAction a = entity_action_begin(audio_rows::audio_table());
  if (!a) return;
  if (a.start()) {
    if (!entity_target_name(a, id)) return;
    ScriptState* s = self_state();
    Handle t = a.table();
    int row = entity_target_row(a, 0);
    int kind = kind_of(t, row);
    // A replace during a cross-fade: the sound that was already on its way out goes now,
    // or it would play on with nothing left to stop it.
    audio_rows::stop_instance(inst(t, ca::prev_sound_inst, row));
    // This must come before `sound_inst` is overwritten below, or the handle of the old sound
    // would be lost and could not be faded or stopped.
    grid_set(t, ca::prev_sound_inst, row, inst(t, ca::sound_inst, row));
    grid_set(t, ca::replace_vol, row, 0);
    double length = au::sound_length(sound);
    double loop_end = std::min(num(t, ca::loop_end, row), length);
    // The tracked position follows the new sound when that is shorter, so that the two
    // clocks agree on where the clip ends or turns.
    double pos = std::min(num(t, ca::track_pos, row), std::max(0.0, length - 0.05));
    int h = audio_rows::start_instance(sound, kind, num(t, ca::loop_start, row), loop_end);
    au::set_position(h, pos);
    au::set_pitch(h, num(t, ca::pitch, row));
    // A held row stays held: its new sound waits for the resume like the old one.
    if (kind >= audio_kind_paused) au::pause(h);
    grid_set(t, ca::sound_inst, row, h);
    grid_set(t, ca::start_event, row, s ? s->event_current : 0);
    grid_set(t, ca::sound_length, row, length);
    grid_set(t, ca::loop_end, row, loop_end);
    grid_set(t, ca::track_pos, row, pos);
    // Keeps the new sound almost silent in case the hold below returns before the first fade step
    // sets its gain.
    if (fade > 0) au::set_gain(h, 0.01);
    entity_timer_start(a, 0, fade, ca::replace_time);
  }
  if (entity_hold()) return;
  int row = entity_target_row(a, 0);
  if (row >= 0 && !entity_target_done(a, 0)) {
    Handle t = a.table();
    TimerStep step = entity_timer_step(a, 0, fade, ease, ca::replace_time);
    if (step.finished) {
      audio_rows::apply_gain(t, row);
      audio_rows::stop_instance(inst(t, ca::prev_sound_inst, row));
      // Clearing the handle keeps a later pause, resume or replace from addressing the stopped
      // instance.
      grid_set(t, ca::prev_sound_inst, row, -1);
    } else if (step.running && fade > 0) {
      double vol = num(t, ca::vol, row);
      // The two shares always add up to `vol`: with `vol` 0.8 and `step.t` 0.25 the new sound gets
      // 0.2 and the old one 0.6.
      double share = vol * step.t;
      grid_set(t, ca::replace_vol, row, share);
      set_gain_of(t, ca::sound_inst, row, share);
      set_gain_of(t, ca::prev_sound_inst, row, vol - share);
    }
  }
  entity_complete_if_done(a);
}

void orvik_audio_modify(const Value& id, double pitch, double volume, double duration, double ease) {
  modify(id, {pitch, volume, duration, ease});
}

// Without an ease argument the fifth number is the loop start, so the ease is fixed at 1 here.
void orvik_audio_modify(const Value& id, double pitch, double volume, double duration, double loop_start,
                        double loop_end, double restart) {
  modify(id, {pitch, volume, duration, 1, true, loop_start, loop_end, restart});
}

void orvik_audio_modify(const Value& id, double pitch, double volume, double duration, double ease,
                        double loop_start, double loop_end, double restart) {
  modify(id, {pitch, volume, duration, ease, true, loop_start, loop_end, restart});
}

void orvik_audio_pause(const Value& id) {
  hold_rows(id, true);
}

void orvik_audio_resume(const Value& id) {
  hold_rows(id, false);
}

void orvik_audio_stop(const Value& id, double fade, double ease) {
  // Both instances go with the row: the current one and a cross-fade's outgoing one.
  // The action that played a one-shot or a voice on this row completes by its absence.
  audio_rows::fade_stop(audio_rows::audio_table(), TableKind::audio, {ca::vol, ca::vol_start, ca::fade_time},
                        id, fade, ease, audio_rows::apply_gain, [](Handle t, int row) {
                          // The character's name is read from the row, so this has to run while
                          // the row still exists.
                          sys_anim_speech(platform::grid_get(t, col::name, row), 0, orvik_type_audio);
                        });
}

}  // namespace orvik
