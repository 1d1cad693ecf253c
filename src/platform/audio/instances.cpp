// Playing instances: starting with priorities and voice stealing, gain, pitch, position,
// loop points, pause and stop; and the master gain.
#include <climits>
#include <cmath>

#include "platform/audio/audio.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/log.hpp"

namespace platform::audio {

using namespace detail;

namespace {

constexpr double min_pitch = 0.01, max_pitch = 16.0;

// Wraps from INT_MAX to first_handle, which avoids signed overflow and keeps handles out of the
// range of asset numbers.
Handle next_handle(State& s) {
  const Handle h = s.next_handle;
  s.next_handle = s.next_handle == INT_MAX ? first_handle : s.next_handle + 1;
  return h;
}

// The instance to give up first: lowest priority, oldest among equals.
Voice* weakest(State& s) {
  // Null only when there are no voices. Callers ask when the count has reached a limit of at least
  // 1, so they use the result unchecked.
  Voice* w = nullptr;
  for (auto& v : s.voices) {
    if (!w || v.priority < w->priority || (v.priority == w->priority && v.age < w->age)) w = &v;
  }
  return w;
}

// An `end` of 0 or less means the sound's end. In a 2 s sound, 1.5 to 1.0 is not a span, so the
// loop runs from 1.5 to 2; a start of 5 s is pulled back to one frame before the end. For a sound
// with frames this keeps loop_start below loop_end, which the modulo in advance_position needs.
void apply_loop_points(Voice& v, double start, double end, int rate) {
  Position e = end > 0 ? std::min(seconds_to_position(end, rate), v.end) : v.end;
  Position b = seconds_to_position(start, rate);
  if (e <= b) e = v.end;
  if (b >= e) b = e > position_one ? e - position_one : 0;
  v.loop_start = b;
  v.loop_end = e;
}

// Fades the voice in from silence over a few milliseconds.
void ramp_in(Voice& v) {
  // Ramp::set starts from what is heard now, so the jump to 0 has to come first.
  v.env.jump(0.0);
  v.env.set(1.0, 0, declick_frames);
}

void apply_master(State& s) {
  const double target = s.muted ? 0.0 : s.master_gain;
  bool heard = false;
  for (const auto& v : s.voices) heard = heard || (v.sounded && !v.paused);
  // A change is ramped only if something can be heard, ghosts included. Otherwise it jumps, and
  // the next sound starts at the right level.
  if (heard || !s.ghosts.empty()) {
    s.master.set(target, 0, declick_frames);
  } else {
    s.master.jump(target);
  }
}

}  // namespace

// Returns -1 only for an unknown sound. A silent, already finished or refused playback still gets
// a handle, one for which is_playing is false.
Handle play(int sound, double priority, bool loop) {
  // Comes before the lock, as ensure_decoded must be called without it.
  ensure_decoded(sound);
  State& s = state();
  std::lock_guard lock(s.mutex);
  const Asset* a = find_asset(s, sound);
  if (!a) {
    log_error_once("audio: play of sound " + std::to_string(sound) + ", which does not exist");
    return -1;
  }
  const Handle h = next_handle(s);
  if (!a->pcm) return h;  // a silent sound ends at once
  Voice v;
  v.handle = h;
  v.sound = sound;
  // Shared ownership: the samples live as long as this voice, whatever becomes of the asset's
  // pointer.
  v.pcm = a->pcm;
  v.end = static_cast<Position>(a->pcm->frames()) << position_bits;
  v.loop = loop;
  v.loop_start = 0;
  v.loop_end = v.end;
  if (loop && (a->loop_start > 0 || a->loop_end > 0))
    apply_loop_points(v, a->loop_start, a->loop_end, v.pcm->rate);
  v.pos = seconds_to_position(a->start, v.pcm->rate);
  if (!loop && v.pos >= v.end) return h;
  // Needs the position and the loop points, so it follows both. A looping start beyond the end is
  // moved to loop_start here.
  settle_wrap(v);
  v.gain.jump(1.0);
  v.env.jump(1.0);
  if (v.pos > 0) ramp_in(v);  // begins mid-sound
  v.priority = std::isfinite(priority) ? priority : 0.0;
  v.age = s.next_age++;
  // Done last, so that the early returns above cost no living voice. With room for two at
  // priorities 1 and 3, a new 2 replaces the 1 and a new 0 is refused; on a tie the oldest gives
  // way.
  if (static_cast<int>(s.voices.size()) >= s.max_voices) {
    Voice* w = weakest(s);
    if (w->priority > v.priority) return h;  // refused: every living instance matters more
    remove_voice(s, w->handle);
  }
  s.voices.push_back(std::move(v));
  return h;
}

bool is_playing(Handle h) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return find_voice(s, h) != nullptr;
}

bool is_paused(Handle h) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const Voice* v = find_voice(s, h);
  return v && v->paused;
}

int instance_sound(Handle h) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const Voice* v = find_voice(s, h);
  return v ? v->sound : -1;
}

void stop(Handle h) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  remove_voice(s, h);
}

void stop_all() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  for (const auto& v : s.voices) ghost_voice(s, v);
  s.voices.clear();
}

void pause(Handle h) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  Voice* v = find_voice(s, h);
  if (!v || v->paused) return;
  // Must precede `paused = true`, since ghost_voice ignores paused voices. The copy fades out
  // while the voice itself keeps its position.
  ghost_voice(s, *v);
  v->paused = true;
  v->env.jump(0.0);
}

void resume(Handle h) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  Voice* v = find_voice(s, h);
  if (!v || !v->paused) return;
  v->paused = false;
  ramp_in(*v);
}

void set_gain(Handle h, double gain, double ms) {
  if (!std::isfinite(gain)) return;
  State& s = state();
  std::lock_guard lock(s.mutex);
  Voice* v = find_voice(s, h);
  if (!v) return;
  gain = std::max(0.0, gain);
  // `ms` is the fade as get_gain reports it. With 0 on a sounding voice, get_gain gives the new
  // value at once while the heard gain takes 5 ms. Fades also run on while the voice is paused.
  const Frames frames = ms_to_frames(ms);
  if (frames == 0 && (!v->sounded || v->paused)) {
    v->gain.jump(gain);  // nothing of it has been heard: no ramp needed
  } else {
    v->gain.set(gain, frames, declick_frames);
  }
}

double get_gain(Handle h) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const Voice* v = find_voice(s, h);
  return v ? v->gain.told() : 0.0;
}

void set_pitch(Handle h, double pitch) {
  if (!std::isfinite(pitch)) return;
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (Voice* v = find_voice(s, h)) v->pitch = std::clamp(pitch, min_pitch, max_pitch);
}

double get_pitch(Handle h) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const Voice* v = find_voice(s, h);
  return v ? v->pitch : 0.0;
}

void set_position(Handle h, double seconds) {
  if (!std::isfinite(seconds)) return;
  State& s = state();
  std::lock_guard lock(s.mutex);
  Voice* v = find_voice(s, h);
  if (!v) return;
  const Position p = std::min(seconds_to_position(seconds, v->pcm->rate), v->end);
  // Moving a one-shot to its end or beyond finishes it, and the handle stops being valid.
  if (!v->loop && p >= v->end) {
    remove_voice(s, h);
    return;
  }
  // The copy is taken before the position changes, so the old place fades out while the new one
  // fades in. A paused voice stays silent until resume ramps it in.
  ghost_voice(s, *v);
  v->pos = p;
  settle_wrap(*v);
  if (!v->paused && (v->sounded || v->pos > 0)) ramp_in(*v);
}

double get_position(Handle h) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const Voice* v = find_voice(s, h);
  return v ? position_to_seconds(v->pos, v->pcm->rate) : 0.0;
}

void set_loop_points(Handle h, double start, double end) {
  if (!std::isfinite(start) || !std::isfinite(end)) return;
  State& s = state();
  std::lock_guard lock(s.mutex);
  Voice* v = find_voice(s, h);
  if (!v || !v->loop) return;
  apply_loop_points(*v, start, end, v->pcm->rate);
  // A position already past the new loop end plays on to the sound's end before it wraps.
  settle_wrap(*v);
}

void audio_set_master_gain(double gain) {
  if (!std::isfinite(gain)) return;
  State& s = state();
  std::lock_guard lock(s.mutex);
  // Kept apart from the ramp, so muting does not lose it and unmuting returns to it.
  s.master_gain = std::max(0.0, gain);
  apply_master(s);
}

double audio_get_master_gain() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.master_gain;
}

void audio_set_muted(bool muted) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.muted = muted;
  apply_master(s);
}

bool audio_is_muted() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.muted;
}

void audio_set_max_voices(int voices) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // At least 1, which means weakest finds a voice whenever one has to be removed.
  s.max_voices = std::max(1, voices);
  while (static_cast<int>(s.voices.size()) > s.max_voices) remove_voice(s, weakest(s)->handle);
}

int audio_max_voices() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.max_voices;
}

int voices_in_use() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return static_cast<int>(s.voices.size());
}

}  // namespace platform::audio
