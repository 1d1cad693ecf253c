// The play actions: one-shots, looping sounds, music and voices.
#include <algorithm>

#include "engine/audio/audio.hpp"
#include "engine/audio/audio_rows.hpp"
#include "engine/core/actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/log_record.hpp"
#include "engine/core/lookups.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/tables.hpp"
#include "engine/motion/easing.hpp"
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

struct Play {
  Value id;
  int sound = -1;
  double volume = 1, fade = 0, ease = 1;
  int kind = audio_kind_sound;
  bool loop_points = false;
  double loop_start = 0, loop_end = 0, intro = 1;
  bool language_given = false;
  Value language;
};

void remove_row(EntityAction& a, int row) {
  Handle t = a.table();
  table_free_row(TableKind::audio, t, row);
  a.kind.table.set(sys_grid_delete(t, row));
}

// A looping row kept over a backward replay, picked up again by a fast-forward that passes
// the event which started it: it sounds on from its tracked position.
void resume_row(const Play& p, Handle t, int row) {
  audio_rows::stop_instance(inst(t, ca::sound_inst, row));
  // It sounds as the event that started it left it: a pause of a later event is met again
  // by the replay when the target lies past it.
  int kind = p.kind;
  int h = audio_rows::start_instance(p.sound, kind, num(t, ca::loop_start, row), num(t, ca::loop_end, row));
  au::set_position(h, num(t, ca::track_pos, row));
  au::set_pitch(h, num(t, ca::pitch, row));
  grid_set(t, ca::audio_kind, row, kind);
  grid_set(t, ca::sound_inst, row, h);
  grid_set(t, ca::vol, row, p.volume);
  grid_set(t, ca::fade_time, row, -1);
  audio_rows::apply_gain(t, row);
}

void set_up_row(const Play& p, Handle t, int row, int event) {
  double length = au::sound_length(p.sound);
  grid_set(t, col::name, row, p.id);
  grid_set(t, ca::audio_kind, row, p.kind);
  grid_set(t, ca::start_event, row, event);
  grid_set(t, ca::sound_length, row, length);
  grid_set(t, ca::loop_start, row, 0);
  grid_set(t, ca::loop_end, row, length);
  grid_set(t, ca::track_pos, row, 0);
  grid_set(t, ca::pitch, row, 1);
  grid_set(t, ca::prev_sound_inst, row, -1);
  grid_set(t, ca::replace_time, row, -1);
  grid_set(t, ca::modify_time, row, -1);
  if (p.loop_points) {
    // Written as max-then-min so that a clip shorter than the margins cannot invert the range.
    grid_set(t, ca::loop_start, row, std::max(0.0, std::min(p.loop_start, length - 0.05)));
    grid_set(t, ca::loop_end, row, std::min(length, std::max(p.loop_end, 0.05)));
  }
  int h = audio_rows::start_instance(p.sound, p.kind, num(t, ca::loop_start, row), num(t, ca::loop_end, row));
  grid_set(t, ca::sound_inst, row, h);
  if (p.loop_points && p.intro == 0) {
    grid_set(t, ca::track_pos, row, num(t, ca::loop_start, row));
    au::set_position(h, num(t, ca::loop_start, row));
  }
  if (p.fade > 0) {
    au::set_gain(h, 0.01);
    grid_set(t, ca::vol, row, 0);
    grid_set(t, ca::fade_time, row, 0);
  } else {
    grid_set(t, ca::vol, row, p.volume);
    grid_set(t, ca::fade_time, row, -1);
    audio_rows::apply_gain(t, row);
  }
}

// The start step. False when the action has completed there.
bool start(EntityAction& a, const Play& p) {
  ScriptState* s = self_state();
  Handle t = a.table();
  if (!s || !platform::grid_exists(t)) {
    sys_action_term();
    return false;
  }
  bool fast_forward = sys_event_skip() == 1;
  int row = -1;
  if (audio_rows::loops(p.kind)) {
    row = platform::grid_find_in_column(t, col::name, p.id);
    const double started = row >= 0 ? num(t, ca::start_event, row) : -1;
    // Only the event that started a kept row resumes it; a row of a later event that the
    // fast-forward passes too is left for that event. Any other play of the id replaces
    // the piece, with its own length and loop points, as reading does.
    if (row >= 0 && fast_forward && started == s->event_current) {
      resume_row(p, t, row);
      sys_action_term();
      return false;
    }
    if (row >= 0 && fast_forward && started > s->event_current && started < s->event_skip) {
      sys_action_term();
      return false;
    }
    if (row >= 0) {
      audio_rows::stop_instance(inst(t, ca::sound_inst, row));
      audio_rows::stop_instance(inst(t, ca::prev_sound_inst, row));
    }
  } else if (fast_forward || (p.language_given && p.language != ov_lang_audio)) {
    sys_action_term();
    return false;
  }
  if (row < 0) row = table_add_row(TableKind::audio, t);
  set_up_row(p, t, row, s->event_current);
  if (p.kind == audio_kind_voice) {
    sys_anim_speech(p.id, 1, orvik_type_audio);
    orvik_log_add(-1, Value(p.sound));
  }
  sys_action_track_row(t, row);
  if (TrackedRow* tr = sys_action_tracked(0)) tr->timer = p.fade > 0 ? 0 : -1;
  return true;
}

// The eased volume of a running fade-in.
void fade_to(Handle t, int row, const Play& p, double timer) {
  if (p.fade <= 0) return;
  grid_set(t, ca::vol, row, p.volume * interp(0, 1, timer / p.fade, p.ease));
  audio_rows::apply_gain(t, row);
}

// One-shots and voices: they end with their clip.
void step_clip(EntityAction& a, const Play& p, int row, TrackedRow& tr) {
  Handle t = a.table();
  bool skip = sys_action_skip() == 1;
  if (skip) {
    grid_set(t, ca::track_pos, row, num(t, ca::loop_end, row));
    tr.timer = p.fade;
  }
  if (num(t, ca::track_pos, row) >= num(t, ca::loop_end, row)) {
    if (p.kind == audio_kind_voice) sys_anim_speech(p.id, 0, orvik_type_audio);
    remove_row(a, row);
    sys_action_term();
    return;
  }
  // The fade is heard with the clip, so it stands still while the clip is held.
  if (au::is_paused(inst(t, ca::sound_inst, row))) return;
  if (tr.timer < p.fade) {
    tr.timer += audio_rows::frame_time();
    if (tr.timer < 0 || tr.timer >= p.fade) {
      tr.timer = p.fade;
      if (p.kind == audio_kind_voice) {
        grid_set(t, ca::vol, row, p.volume);
        audio_rows::apply_gain(t, row);
      }
    }
    grid_set(t, ca::fade_time, row, tr.timer);
  }
  fade_to(t, row, p, tr.timer);
}

// Looping sounds and music: they complete when their fade-in ends and play on.
void step_loop(EntityAction& a, const Play& p, int row, TrackedRow& tr) {
  Handle t = a.table();
  if (tr.timer >= p.fade) return;
  bool skip = sys_action_skip() == 1;
  if (!skip && au::is_paused(inst(t, ca::sound_inst, row))) return;
  tr.timer = skip ? p.fade : tr.timer + audio_rows::frame_time();
  if (tr.timer < 0 || tr.timer >= p.fade) {
    tr.timer = p.fade;
    grid_set(t, ca::fade_time, row, tr.timer);
    grid_set(t, ca::vol, row, p.volume);
    audio_rows::apply_gain(t, row);
    sys_action_term();
    return;
  }
  grid_set(t, ca::fade_time, row, tr.timer);
  fade_to(t, row, p, tr.timer);
}

void play(Play p) {
  // A negative fade is no fade (a looping play would otherwise count itself done before it
  // had completed, and hold its event for good).
  p.fade = std::max(0.0, p.fade);
  EntityAction a = entity_action_begin(audio_rows::audio_table());
  if (!a) return;
  if (a.start() && !start(a, p)) return;
  int row = sys_action_row(0);
  TrackedRow* tr = sys_action_tracked(0);
  // A row that has gone (stopped, or cleared by a replay) completes the action by itself.
  if (row < 0 || !tr) return;
  int kind = static_cast<int>(num(a.table(), ca::audio_kind, row));
  if (kind == p.kind + audio_kind_paused) return;  // held by orvik_audio_pause: wait
  if (kind != p.kind) {
    // A looping play of the same id has taken the row over: it is no longer this action's.
    sys_action_term();
    return;
  }
  if (audio_rows::loops(p.kind)) {
    step_loop(a, p, row, *tr);
  } else {
    step_clip(a, p, row, *tr);
  }
}

Play music(const Value& id, int sound, double volume, double fade, double ease) {
  Play p;
  p.id = id;
  p.sound = sound;
  p.volume = volume;
  p.fade = fade;
  p.ease = ease;
  p.kind = audio_kind_music;
  return p;
}

}  // namespace

void orvik_audio_play_sound(const Value& id, int sound, double volume, double fade, double ease,
                            double loop) {
  Play p;
  p.id = id;
  p.sound = sound;
  p.volume = volume;
  p.fade = fade;
  p.ease = ease;
  p.kind = loop == 1 ? audio_kind_loop : audio_kind_sound;
  play(p);
}

void orvik_audio_play_music(const Value& id, int sound, double volume, double fade, double ease) {
  play(music(id, sound, volume, fade, ease));
}

void orvik_audio_play_music(const Value& id, int sound, double volume, double fade, double loop_start,
                            double loop_end, double intro) {
  orvik_audio_play_music(id, sound, volume, fade, 1, loop_start, loop_end, intro);
}

void orvik_audio_play_music(const Value& id, int sound, double volume, double fade, double ease,
                            double loop_start, double loop_end, double intro) {
  Play p = music(id, sound, volume, fade, ease);
  p.loop_points = true;
  p.loop_start = loop_start;
  p.loop_end = loop_end;
  p.intro = intro;
  play(p);
}

void orvik_audio_play_voice(const Value& name, int sound, double volume, double fade) {
  orvik_audio_play_voice(name, sound, volume, fade, Value(1));
}

void orvik_audio_play_voice(const Value& name, int sound, double volume, double fade,
                            const Value& ease_or_language) {
  if (ease_or_language.is_text()) {
    orvik_audio_play_voice(name, sound, volume, fade, Value(1), ease_or_language);
    return;
  }
  Play p;
  p.id = name;
  p.sound = sound;
  p.volume = volume;
  p.fade = fade;
  p.ease = ease_or_language.is_number() ? ease_or_language.number() : 1;
  p.kind = audio_kind_voice;
  play(p);
}

void orvik_audio_play_voice(const Value& name, int sound, double volume, double fade, const Value& ease,
                            const Value& language) {
  Play p;
  p.id = name;
  p.sound = sound;
  p.volume = volume;
  p.fade = fade;
  p.ease = ease.is_number() ? ease.number() : 1;
  p.kind = audio_kind_voice;
  p.language_given = true;
  p.language = language;
  play(p);
}

}  // namespace orvik
