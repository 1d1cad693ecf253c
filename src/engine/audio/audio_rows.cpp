/*
 * Holds what actions on the audio and vox tables have in common, and the global volumes. A row's
 * `vol` cell keeps its own volume without the category factor; the factor is multiplied in only
 * when a gain is sent to the platform, so a change of a global volume never has to rewrite rows.
 * `fade_stop` works on either table through the columns it is given and is called again each frame
 * until its targets are done. Its callbacks carry whatever differs between the tables.
 */
#include "engine/audio/audio_rows.hpp"

#include <algorithm>

#include "engine/audio/audio.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/lookups.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/tables.hpp"
#include "engine/core/utilities.hpp"
#include "platform/audio/audio.hpp"

namespace orvik {

namespace au = platform::audio;
namespace ca = col::audio;

namespace audio_rows {

// The kind points at the script object's own `ds_audio` variable instead of copying the handle, so
// a handle stored through `table.set` after a row is deleted reaches the object.
EntityKind audio_table() {
  EntityKind k;
  k.kind = TableKind::audio;
  k.type_code = orvik_type_audio;
  if (ScriptState* s = self_state()) k.table.var = &s->ds_audio;
  return k;
}

EntityKind vox_table() {
  EntityKind k;
  k.kind = TableKind::vox;
  k.type_code = orvik_type_vox;
  if (ScriptState* s = self_state()) k.table.var = &s->ds_vox;
  return k;
}

double num(platform::Handle t, int column, int row) {
  return platform::grid_get(t, column, row).number();
}

// Handles are never 0, so the 0 of a zero-filled cell names nothing.
int inst(platform::Handle t, int column, int row) {
  // Anything that is not a positive number gives -1, so callers can test a cell with `h > 0`,
  // whether it was never filled or was set to -1.
  platform::Value v = platform::grid_get(t, column, row);
  if (!v.is_number() || v.number() <= 0) return -1;
  return static_cast<int>(v.number());
}

int start_instance(int sound, int kind, double loop_start, double loop_end) {
  int h = au::play(sound, 1, loops(kind));
  // Loop points are set only on an instance that really started and only for looping kinds; other
  // kinds ignore both arguments.
  if (h > 0 && loops(kind)) au::set_loop_points(h, loop_start, loop_end);
  return h;
}

void stop_instance(int handle) {
  if (handle > 0 && au::is_playing(handle)) au::stop(handle);
}

void apply_gain(platform::Handle t, int row) {
  int h = inst(t, ca::sound_inst, row);
  if (h <= 0) return;
  // A row with `vol` 0.8 under a factor of 0.5 gets gain 0.4. The clamp keeps a negative product
  // from reaching the platform.
  au::set_gain(h, std::max(0.0, num(t, ca::vol, row) *
                                    audio_kind_factor(static_cast<int>(num(t, ca::audio_kind, row)))));
}

double frame_time() {
  ScriptState* s = self_state();
  // Without a script object no time passes, so a timer that adds this value stands still.
  return s ? s->time_frame : 0;
}

void fade_stop(EntityKind kind, TableKind table_kind, FadeColumns c, const platform::Value& id, double fade,
               double ease, void (*on_volume)(platform::Handle, int),
               void (*on_free)(platform::Handle, int)) {
  EntityAction a = entity_action_begin(kind);
  if (!a) return;
  if (a.start()) {
    if (!entity_target(a, id)) return;
    platform::Handle t = a.table();
    for (int n = entity_target_count(a) - 1; n >= 0; --n) {
      int row = entity_target_row(a, n);
      // The starting volume is stored once, because `vol` itself is overwritten during the fade
      // and could not serve as its base.
      platform::grid_set(t, c.vol_start, row, num(t, c.vol, row));
      entity_timer_start(a, n, fade, c.fade_time);
    }
  }
  // The hold comes after the set-up, so an action started while held has already stored its
  // volumes and timers.
  if (entity_hold()) return;
  for (int n = entity_target_count(a) - 1; n >= 0; --n) {
    int row = entity_target_row(a, n);
    // The row has gone in the meantime; its target is finished here, or the action would keep
    // waiting for it.
    if (row < 0) {
      entity_target_finish(a, n);
      continue;
    }
    platform::Handle t = a.table();
    TimerStep step = entity_timer_step(a, n, fade, ease, c.fade_time);
    if (!step.running) continue;
    if (!step.finished) {
      if (fade > 0) {
        // From a starting volume of 0.8, a step at t 0.25 gives 0.8 * 0.75 = 0.6.
        platform::grid_set(t, c.vol, row, num(t, c.vol_start, row) * (1 - step.t));
        if (on_volume) on_volume(t, row);
      }
      continue;
    }
    // The callback must run while the row's cells can still be read, so it precedes both the
    // freeing and the deletion.
    if (on_free) on_free(t, row);
    table_free_row(table_kind, t, row);
    // The deletion returns the handle to use from now on. It is stored back, and each pass of the
    // loop fetches the table again.
    a.kind.table.set(sys_grid_delete(t, row));
  }
  entity_complete_if_done(a);
}

}  // namespace audio_rows

double audio_kind_factor(int kind) {
  // A paused kind is its base kind plus `audio_kind_paused`, so taking that off gives a held row
  // the factor it had while sounding.
  switch (kind >= audio_kind_paused ? kind - audio_kind_paused : kind) {
    case audio_kind_voice:
      return ov_vol_voice;
    case audio_kind_music:
      return ov_vol_music;
    default:
      return ov_vol_sound;
  }
}

namespace {

// Whether a volume type governs rows of this kind.
bool governs(int type, int kind) {
  int base = kind >= audio_kind_paused ? kind - audio_kind_paused : kind;
  switch (type) {
    case all:
      return true;
    case audio_type_sound:
      return base == audio_kind_sound || base == audio_kind_loop;
    case audio_type_voice:
      return base == audio_kind_voice;
    case audio_type_music:
      return base == audio_kind_music;
    default:
      return false;
  }
}

double* volume_global(double type) {
  if (type == audio_type_sound) return &ov_vol_sound;
  if (type == audio_type_voice) return &ov_vol_voice;
  if (type == audio_type_music) return &ov_vol_music;
  if (type == audio_type_vox) return &ov_vol_vox;
  if (type == audio_type_ui) return &ov_vol_ui;
  return nullptr;
}

}  // namespace

void orvik_set_vol(double type, double volume, double fade) {
  if (type == all) {
    // The result is dereferenced unchecked, so each whole step from `audio_type_sound` to
    // `audio_type_ui` must have a global in `volume_global`.
    for (double t = audio_type_sound; t <= audio_type_ui; ++t) *volume_global(t) = volume;
  } else if (double* g = volume_global(type)) {
    *g = volume;
  } else {
    return;
  }
  // The remaining types have no rows in the audio table, so setting their global is all there is
  // to do.
  if (type != all && type != audio_type_sound && type != audio_type_voice && type != audio_type_music) return;
  platform::Instance* obj = instance_find_var("ds_text", 0);
  ScriptState* s = obj ? script_state(*obj) : nullptr;
  if (!s || s->event_current < 0 || !platform::grid_exists(s->ds_audio)) return;
  platform::Handle t = s->ds_audio;
  // The fade is given in seconds and passed on in milliseconds: 0.5 becomes 500. Only the gains
  // glide; the global has already taken its new value.
  double ms = std::max(0.0, fade) * 1000;
  for (int r = 0; r < platform::grid_height(t); ++r) {
    if (!governs(static_cast<int>(type), static_cast<int>(audio_rows::num(t, ca::audio_kind, r)))) continue;
    int h = audio_rows::inst(t, ca::sound_inst, r);
    if (h > 0) au::set_gain(h, std::max(0.0, audio_rows::num(t, ca::vol, r) * volume), ms);
  }
}

platform::Value orvik_get_vol(double type) {
  // An unknown type gives an empty value, which a caller can tell from a volume of 0.
  if (double* g = volume_global(type)) return *g;
  return {};
}

}  // namespace orvik
