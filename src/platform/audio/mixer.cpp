/*
 * Adds the playing voices into stereo float frames and moves their positions and gain ramps
 * forward. mix splits a request into chunks; within a chunk the voices are added first, then the
 * ghosts, and only then do the master and asset ramps advance, so all voices read the same gains.
 * Voices that reach their end are erased on the way. Code that changes a voice calls ghost_voice
 * before the change, to fade out the old signal, and settle_wrap after a change of position or
 * loop points.
 */
#include "platform/audio/mixer.hpp"

#include <cmath>

namespace platform::audio::detail {
namespace {

constexpr Frames max_chunk = Frames{1} << 20;  // keeps step * frames inside 64 bits
constexpr double min_pitch = 0.01, max_pitch = 16.0;

// Sound frames per output frame, in fixed point. A 22050 Hz sound at pitch 1 gives 0.5, stored as
// 2^31. The minimum of 1 keeps the position moving.
Position step_of(const Voice& v, const Asset* a) {
  const double pitch = std::clamp(v.pitch * (a ? a->pitch : 1.0), min_pitch, max_pitch);
  const double step = pitch * v.pcm->rate / output_rate * static_cast<double>(position_one);
  return std::max<Position>(1, static_cast<Position>(std::llround(step)));
}

// Advances by `n` steps at once; the same result as n single steps. False at a one-shot's end.
bool advance_position(Voice& v, Position step, Frames n) {
  Position p = v.pos + step * static_cast<Position>(n);
  if (p < v.wrap_at) {
    v.pos = p;
    return true;
  }
  if (!v.loop) {
    v.pos = v.end;
    return false;
  }
  // The overshoot is kept, so looping does not drift. With a loop from 100 to 200, position 195
  // and a step of 30 give 225, which becomes 125. The first wrap is measured from wrap_at, later
  // ones from loop_end; the modulo covers a step of several loops.
  p = v.loop_start + (p - v.wrap_at);
  v.wrap_at = v.loop_end;
  if (p >= v.loop_end) p = v.loop_start + (p - v.loop_start) % (v.loop_end - v.loop_start);
  v.pos = p;
  return true;
}

// One sample, with the edges handled: before the start the first frame repeats, past the end of a
// one-shot there is silence, and past the wrap of a loop reading goes on from loop_start. With a
// wrap at 200 and a loop start of 100, frame 201 reads 101, which lets interpolation run across
// the seam.
float fetch(const Voice& v, std::int64_t k, int channel) {
  const Pcm& pcm = *v.pcm;
  const std::int64_t frames = pcm.frames();
  const auto wrap = static_cast<std::int64_t>(v.wrap_at >> position_bits);
  if (k < 0) k = 0;
  if (k >= wrap) {
    if (!v.loop) return 0.0f;
    k = static_cast<std::int64_t>(v.loop_start >> position_bits) + (k - wrap);
  }
  if (k >= frames) return 0.0f;
  return pcm.samples[static_cast<std::size_t>(k * pcm.channels + channel)] * (1.0f / 32768.0f);
}

// Curve from x1 at t = 0 to x2 at t = 1; x0 and x3 only shape the slopes. Halfway through 0, 0, 1,
// 1 it gives 0.5.
float hermite(float x0, float x1, float x2, float x3, float t) {
  return x1 + 0.5f * t *
                  (x2 - x0 + t * (2.0f * x0 - 5.0f * x1 + 4.0f * x2 - x3 + t * (3.0f * (x1 - x2) + x3 - x0)));
}

// The voice's signal at its position, interpolated (cubic Hermite) between samples.
void sample_at(const Voice& v, float& left, float& right) {
  const Pcm& pcm = *v.pcm;
  const int channels = pcm.channels;
  const auto k = static_cast<std::int64_t>(v.pos >> position_bits);
  const auto frac = static_cast<std::uint32_t>(v.pos & (position_one - 1));
  constexpr float scale = 1.0f / 32768.0f;
  const auto wrap = static_cast<std::int64_t>(v.wrap_at >> position_bits);
  if (k >= 1 && k + 2 < wrap && k + 2 < pcm.frames()) {
    // Away from the edges the neighbours are plain reads.
    const std::int16_t* p = pcm.samples.data() + (k - 1) * channels;
    // On a whole frame the stored sample is used as it is, so a sound at output rate and pitch 1
    // is not filtered.
    if (frac == 0) {
      left = p[channels] * scale;
      right = channels == 2 ? p[channels + 1] * scale : left;
      return;
    }
    const float t = static_cast<float>(frac) * (1.0f / 4294967296.0f);
    left = hermite(p[0] * scale, p[channels] * scale, p[2 * channels] * scale, p[3 * channels] * scale, t);
    right = channels == 2 ? hermite(p[1] * scale, p[channels + 1] * scale, p[2 * channels + 1] * scale,
                                    p[3 * channels + 1] * scale, t)
                          : left;
    return;
  }
  const float t = static_cast<float>(frac) * (1.0f / 4294967296.0f);
  for (int c = 0; c < channels; ++c) {
    const float x1 = fetch(v, k, c);
    const float y =
        frac == 0 ? x1 : hermite(fetch(v, k - 1, c), x1, fetch(v, k + 1, c), fetch(v, k + 2, c), t);
    (c == 0 ? left : right) = y;
  }
  if (channels == 1) right = left;
}

// Mixes (or, without out, only advances) one voice; false once it has reached its end.
bool run_voice(const State& s, Voice& v, const Asset* a, float* out, Frames n) {
  const Position step = step_of(v, a);
  // Set even without output, so that later gain changes and jumps take the same path on a silent
  // device.
  v.sounded = true;
  if (!out) return advance_position(v, step, n);
  static const Ramp unity;
  const Ramp& asset_gain = a ? a->gain : unity;
  // With all ramps at rest one product serves the whole chunk. Otherwise each frame is read by
  // offset and the ramps stay put, since the master and asset ramps are shared by several voices.
  const bool moving = s.master.moving() || asset_gain.moving() || v.gain.moving() || v.env.moving();
  double g = s.master.heard() * asset_gain.heard() * v.gain.heard() * v.env.heard();
  for (Frames i = 0; i < n; ++i) {
    if (moving) g = s.master.heard_at(i) * asset_gain.heard_at(i) * v.gain.heard_at(i) * v.env.heard_at(i);
    if (g != 0.0) {
      float l = 0, r = 0;
      sample_at(v, l, r);
      out[2 * i] += static_cast<float>(g * l);
      out[2 * i + 1] += static_cast<float>(g * r);
    }
    if (!advance_position(v, step, 1)) return false;
  }
  return true;
}

void advance_ramps(Voice& v, Frames n) {
  v.gain.advance(n);
  v.env.advance(n);
}

void mix_chunk(State& s, float* out, Frames n) {
  if (out) std::fill(out, out + 2 * n, 0.0f);
  for (std::size_t i = 0; i < s.voices.size();) {
    Voice& v = s.voices[i];
    const Asset* a = find_asset(s, v.sound);
    const bool alive = v.paused || run_voice(s, v, a, out, n);
    // Runs for paused voices too, so their fades keep time while their position stands still.
    advance_ramps(v, n);
    if (alive) {
      ++i;
    } else {
      s.voices.erase(s.voices.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  for (std::size_t i = 0; i < s.ghosts.size();) {
    Voice& v = s.ghosts[i];
    // Without output, ghosts are dropped at once.
    const bool alive = out && run_voice(s, v, find_asset(s, v.sound), out, n);
    advance_ramps(v, n);
    if (alive && (v.env.moving() || v.env.target > 0)) {
      ++i;
    } else {
      s.ghosts.erase(s.ghosts.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  s.master.advance(n);
  for (auto& [index, a] : s.assets) a.gain.advance(n);
  if (out) {
    for (Frames i = 0; i < 2 * n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  }
}

}  // namespace

State& state() {
  static State s;
  return s;
}

Frames ms_to_frames(double ms) {
  // Written this way round so that NaN also gives 0. The cap below keeps huge or infinite times
  // within 64 bits.
  if (!(ms > 0)) return 0;
  const double f = std::round(ms * output_rate / 1000.0);
  return f > 1e15 ? Frames{1000000000000000} : static_cast<Frames>(f);
}

Asset* find_asset(State& s, int sound) {
  auto it = s.assets.find(sound);
  return it == s.assets.end() ? nullptr : &it->second;
}

Voice* find_voice(State& s, int handle) {
  for (auto& v : s.voices) {
    if (v.handle == handle) return &v;
  }
  return nullptr;
}

void ghost_voice(State& s, const Voice& v) {
  // A copy is worth fading only if its voice could be heard just now. The fade starts from the
  // envelope's present level, so a voice caught halfway through fading in goes down from there.
  if (!s.rendering || v.paused || !v.sounded || v.env.heard() == 0.0) return;
  if (s.ghosts.size() >= max_ghosts) s.ghosts.erase(s.ghosts.begin());
  Voice g = v;
  g.env.set(0.0, 0, declick_frames);
  s.ghosts.push_back(std::move(g));
}

void remove_voice(State& s, int handle) {
  for (auto it = s.voices.begin(); it != s.voices.end(); ++it) {
    if (it->handle == handle) {
      ghost_voice(s, *it);
      s.voices.erase(it);
      // Returns at once, because the erase has invalidated `it`.
      return;
    }
  }
}

Position seconds_to_position(double seconds, int rate) {
  if (!(seconds > 0)) return 0;
  const double p = seconds * rate * static_cast<double>(position_one);
  // The cap lies just under 2^63, the limit of what llround can return.
  return p >= 9.2e18 ? Position{9200000000000000000ull} : static_cast<Position>(std::llround(p));
}

double position_to_seconds(Position p, int rate) {
  return rate > 0 ? static_cast<double>(p) / static_cast<double>(position_one) / rate : 0.0;
}

void settle_wrap(Voice& v) {
  if (!v.loop) {
    v.wrap_at = v.end;
    return;
  }
  if (v.pos >= v.end) v.pos = v.loop_start;
  // In a 3 s sound looping from 1 to 2 s, a jump to 2.5 s plays on to 3 s, wraps to 1 s and from
  // then on repeats 1 to 2.
  v.wrap_at = v.pos < v.loop_end ? v.loop_end : v.end;
}

void mix(State& s, float* out, Frames frames) {
  while (frames > 0) {
    const Frames n = std::min(frames, max_chunk);
    mix_chunk(s, out, n);
    if (out) out += 2 * n;
    frames -= n;
  }
}

}  // namespace platform::audio::detail
