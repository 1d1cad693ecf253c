// Placeholder sounds: typing blips, knocks, creaks, rain, tunes and voice-like clips,
// synthesised as mono 44.1 kHz samples. Sounds that loop are rendered into a ring, so
// their last sample runs on into their first (or into the loop start) without a click.
#include "sound.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>

namespace assetgen {
namespace {

// The rate as a double, so that divisions such as i / kRate give fractional seconds.
constexpr double kRate = kSampleRate;
constexpr double kTau = 2 * M_PI;

using Buffer = std::vector<float>;

// RBJ biquad.
struct Biquad {
  // The defaults pass the input through unchanged. z1 and z2 are the filter's memory between
  // samples, so each signal needs its own Biquad.
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
  static Biquad lowpass(double f, double q = 0.707) { return make(f, q, 0); }
  static Biquad highpass(double f, double q = 0.707) { return make(f, q, 1); }
  static Biquad bandpass(double f, double q = 1.0) { return make(f, q, 2); }
  // Call once per sample, in time order. z1 is computed from the old z2, so these two updates must
  // not be swapped.
  double run(double x) {
    double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }

 private:
  static Biquad make(double f, double q, int type) {
    // Keeps the corner between 10 Hz and 19845 Hz, below half the sample rate, where the formulas
    // stop making sense. Callers rely on this when they pass multiples of a tone: 4000 * 6 = 24000
    // becomes 19845.
    f = std::clamp(f, 10.0, kRate * 0.45);
    double w = kTau * f / kRate, c = std::cos(w), s = std::sin(w), alpha = s / (2 * q);
    double a0 = 1 + alpha;
    Biquad b;
    if (type == 0) {
      b.b0 = (1 - c) / 2, b.b1 = 1 - c, b.b2 = (1 - c) / 2;
    } else if (type == 1) {
      b.b0 = (1 + c) / 2, b.b1 = -(1 + c), b.b2 = (1 + c) / 2;
    } else {
      // This form has a gain of 1 at the centre frequency whatever q is; a higher q only narrows
      // the band.
      b.b0 = alpha, b.b1 = 0, b.b2 = -alpha;
    }
    b.a1 = -2 * c;
    b.a2 = 1 - alpha;
    // Scaling by a0 here lets run() do without that coefficient.
    b.b0 /= a0, b.b1 /= a0, b.b2 /= a0, b.a1 /= a0, b.a2 /= a0;
    return b;
  }
};

// Negative times count as zero samples, so callers may pass a computed length that has dropped
// below zero. 0.35 s gives 15435.
size_t samples_for(double seconds) {
  return static_cast<size_t>(std::llround(std::max(0.0, seconds) * kRate));
}

// Adds `value(t)` for t in [0, dur) seconds at `start`; in a ring the note wraps around.
void add(Buffer& buf, double start, double dur, bool ring, const std::function<double(double)>& value) {
  // An empty ring would otherwise mean a modulo by zero below.
  if (buf.empty()) return;
  long long first = std::llround(start * kRate);
  size_t count = samples_for(dur);
  long long n = static_cast<long long>(buf.size());
  for (size_t i = 0; i < count; ++i) {
    long long at = first + static_cast<long long>(i);
    if (ring) {
      at %= n;
      // The remainder keeps the sign of the dividend: in a ring of 1000 samples, position -100
      // stays -100 and needs n added to become 900.
      if (at < 0) at += n;
    } else if (at < 0 || at >= n) {
      // Samples outside a one-shot buffer are dropped without calling value, and t still counts
      // from the note's own start. A note may therefore begin slightly before 0 or run past the
      // end.
      continue;
    }
    // Mixes onto what is already there. value is called once per written sample with t rising,
    // which is what lets callers keep a phase or filter state inside it.
    buf[static_cast<size_t>(at)] += static_cast<float>(value(i / kRate));
  }
}

// Equal temperament with note 69 at 440 Hz: 57 gives 220 and 81 gives 880. Fractional notes work
// too.
double midi_hz(double note) {
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

double wave_at(const std::string& wave, double ph) {
  // ph counts cycles, not radians, and only its fractional part matters. Names not matched below
  // give a sine.
  double f = ph - std::floor(ph);
  if (wave == "square") return f < 0.5 ? 0.7 : -0.7;
  if (wave == "saw") return 2 * f - 1;
  if (wave == "triangle") return 4 * std::abs(f - 0.5) - 1;
  if (wave == "pulse") return f < 0.25 ? 0.8 : -0.3;
  return std::sin(kTau * f);
}

void normalise(Buffer& buf, double peak) {
  double m = 0;
  for (float v : buf) m = std::max(m, static_cast<double>(std::abs(v)));
  // Near-silence is left as it is, which avoids dividing by zero and blowing rounding noise up to
  // full level. Anything else is scaled up or down until its largest sample equals peak.
  if (m < 1e-9) return;
  double k = peak / m;
  for (float& v : buf) v = static_cast<float>(v * k);
}

// Short fades at both ends of a one-shot sound, so it starts and stops without a click.
void edge_fades(Buffer& buf, double seconds = 0.004) {
  // At most half the buffer, so the two fades never overlap. The default of 4 ms is 176 samples;
  // with a single sample n is 0 and nothing is touched.
  size_t n = std::min(buf.size() / 2, samples_for(seconds));
  for (size_t i = 0; i < n; ++i) {
    float g = static_cast<float>(i) / static_cast<float>(n);
    buf[i] *= g;
    buf[buf.size() - 1 - i] *= g;
  }
}

// Filters a periodic signal so that the output is periodic too: one pass warms the state up.
void filter_ring(Buffer& buf, Biquad f) {
  // The output of this pass is thrown away. It leaves the filter in the state it would have at the
  // end of the ring, so the second pass starts as if the sound had been running already. f is a
  // copy, so the caller's filter is unaffected.
  for (float v : buf) f.run(v);
  for (float& v : buf) v = static_cast<float>(f.run(v));
}

Buffer noise(size_t n, Rng& rng) {
  Buffer b(n);
  for (float& v : b) v = static_cast<float>(rng.range(-1, 1));
  return b;
}

// ---- building blocks -------------------------------------------------------------

void thump(Buffer& buf, double at, double tone, double amp, Rng& rng, bool ring = false) {
  Biquad lp = Biquad::lowpass(900);
  add(buf, at, 0.35, ring, [&, ph = 0.0](double t) mutable {
    // The pitch starts at 1.8 times the tone and drops quickly: for 160 Hz it is 288 Hz at first
    // and about 207 Hz after 25 ms.
    double f = tone * (1 + 0.8 * std::exp(-t * 40));
    // Phase is summed step by step because the frequency changes; sin(kTau * f * t) with a moving
    // f would give the wrong pitch.
    ph += f / kRate;
    double body = std::sin(kTau * ph) * std::exp(-t * 18);
    double hit = lp.run(rng.range(-1, 1)) * std::exp(-t * 70) * 0.8;
    return amp * (body + hit);
  });
}

void metal_hit(Buffer& buf, double at, double tone, double amp, double decay, bool ring = false) {
  // The ratios are not whole numbers, which makes the tone sound like metal rather than a string
  // or pipe.
  static const double partials[] = {1.0, 2.41, 3.93, 5.40, 6.79};
  // After 6 / decay seconds the lowest partial is down to e^-6, about 0.25 %, so little is lost by
  // stopping there. A decay of 40 gives 0.15 s and 2.5 gives 2.4 s. decay must be above 0.
  add(buf, at, std::min(3.0, 6.0 / decay), ring, [=](double t) {
    double v = 0;
    for (int k = 0; k < 5; ++k)
      v += std::sin(kTau * tone * partials[k] * t) * std::exp(-t * decay * (1 + k * 0.6)) / (k + 1);
    return amp * v;
  });
}

void noise_burst(Buffer& buf, double at, double dur, double centre, double q, double amp, double decay,
                 Rng& rng, bool ring = false) {
  Biquad bp = Biquad::bandpass(centre, q);
  // The noise is drawn and filtered as add asks for samples; capturing by reference works because
  // add finishes before this function returns.
  add(buf, at, dur, ring, [&](double t) { return amp * bp.run(rng.range(-1, 1)) * std::exp(-t * decay); });
}

void creak_sound(Buffer& buf, double at, double dur, double tone, Rng& rng) {
  // stick-slip friction: a pulse train of wandering rate through two resonances
  Biquad r1 = Biquad::bandpass(tone, 12), r2 = Biquad::bandpass(tone * 2.3, 10);
  double ph = 0, rate_phase = rng.range(0, kTau);
  add(buf, at, dur, false, [&](double t) {
    // The rate swings between 0 and 70 pulses a second, as 35 - 25 - 10 is 0, so the phase never
    // runs backwards.
    double rate = 35 + 25 * std::sin(rate_phase + t * 3.1) + 10 * std::sin(t * 7.3);
    double prev = ph;
    ph += rate / kRate;
    // A pulse is one sample long and falls where the phase passes a whole number. The two
    // resonances turn it into a ringing tone.
    double pulse = std::floor(ph) != std::floor(prev) ? 1.0 : 0.0;
    // Half a sine over the duration, so the creak rises from silence and returns to it.
    double env = std::sin(M_PI * std::clamp(t / dur, 0.0, 1.0));
    return env * (r1.run(pulse) * 6 + r2.run(pulse) * 3);
  });
}

// ---- kinds -----------------------------------------------------------------------

void knock(Buffer& buf, const SoundSpec& s, Rng& rng) {
  int count = static_cast<int>(s.look.num("count", 3));
  double gap = s.look.num("gap", 0.3), tone = s.look.num("tone", 160);
  // With the defaults the knocks fall at 0.03, 0.33 and 0.63 s. Those past the end of the buffer
  // are cut off by add, not squeezed in.
  for (int i = 0; i < count; ++i) thump(buf, 0.03 + i * gap, tone * rng.range(0.95, 1.05), 1.0, rng);
}

void footsteps(Buffer& buf, const SoundSpec& s, Rng& rng) {
  // At least one step, as the count divides the length below.
  int steps = std::max(1, static_cast<int>(s.look.num("steps", 5)));
  double tone = s.look.num("tone", 120), spacing = s.length / steps;
  for (int i = 0; i < steps; ++i) {
    // The shift can put the first step at -0.01 s; add then skips the samples before 0.
    double at = 0.02 + i * spacing + rng.range(-0.03, 0.03);
    // Alternate steps are softer, 0.7 then 0.5, like two different feet. The burst 50 ms later is
    // the scrape of the sole.
    thump(buf, at, tone * rng.range(0.9, 1.1), 0.7 - 0.2 * (i % 2), rng);
    noise_burst(buf, at + 0.05, 0.12, 1500, 0.8, 0.4, 30, rng);
  }
}

void rustle(Buffer& buf, const SoundSpec& s, Rng& rng) {
  Biquad bp = Biquad::bandpass(3500, 0.6);
  std::vector<double> bumps;
  // Fourteen random moments of movement. The envelope below is a sum of bell curves around them,
  // each about 0.08 s to either side, capped at 1 where they crowd together.
  for (int i = 0; i < 14; ++i) bumps.push_back(rng.range(0, s.length));
  add(buf, 0, s.length, false, [&](double t) {
    double env = 0;
    for (double b : bumps) env += std::exp(-std::pow((t - b) / 0.08, 2));
    return bp.run(rng.range(-1, 1)) * std::min(1.0, env);
  });
}

void rain(Buffer& buf, const SoundSpec& s, Rng& rng) {
  Buffer hiss = noise(buf.size(), rng);
  // Both filters run through filter_ring, since one started from rest would leave a step where the
  // loop joins. Together they keep roughly 250 to 2800 Hz.
  filter_ring(hiss, Biquad::lowpass(2800));
  filter_ring(hiss, Biquad::highpass(250));
  for (size_t i = 0; i < buf.size(); ++i) buf[i] += hiss[i] * 0.5f;
  // Scales with length, so the drops are equally dense in any loop: 10 s at density 0.6 gives 240.
  // They are added in ring mode, so a drop near the end finishes at the start.
  int drops = static_cast<int>(s.length * 40 * s.look.num("density", 0.6));
  for (int i = 0; i < drops; ++i) {
    double at = rng.range(0, s.length), f = rng.range(1800, 5200), a = rng.range(0.05, 0.25);
    add(buf, at, 0.03, true, [=](double t) { return a * std::sin(kTau * f * t) * std::exp(-t * 160); });
  }
}

void alarm(Buffer& buf, const SoundSpec& s, Rng&) {
  // Strikes come 22 times a second and last 0.15 s each, so about three overlap. A burst is only
  // begun if its 0.8 s fits in the length: 2.5 s holds two bursts, and less than 0.8 s stays
  // silent. The tiny tolerance keeps rounding from dropping one that fits exactly.
  double tone = s.look.num("tone", 2200);
  // rings for 0.8 s, rests 0.2 s, twice in two seconds
  for (double burst = 0; burst + 0.8 <= s.length + 1e-9; burst += 1.0)
    for (double t = 0; t < 0.8; t += 1.0 / 22) metal_hit(buf, burst + t, tone, 0.35, 40, true);
}

void applause(Buffer& buf, const SoundSpec& s, Rng& rng) {
  Buffer bed = noise(buf.size(), rng);
  filter_ring(bed, Biquad::bandpass(1500, 0.5));
  for (size_t i = 0; i < buf.size(); ++i) buf[i] += bed[i] * 0.25f;
  // About 45 single claps a second over the steady bed of filtered noise, both wrapped round the
  // ring.
  int claps = static_cast<int>(s.length * 45);
  for (int i = 0; i < claps; ++i)
    noise_burst(buf, rng.range(0, s.length), 0.06, rng.range(800, 2600), 1.2, rng.range(0.3, 0.8), 60, rng,
                true);
}

void voice(Buffer& buf, const SoundSpec& s, Rng& rng) {
  double base = s.look.num("tone", 220);
  bool robot = s.look.get("voice") == "robot";
  struct Vowel {
    double f1, f2;
  };
  // Two resonance frequencies per vowel, in Hz. The index drawn below must match the number of
  // entries here.
  static const Vowel vowels[] = {{800, 1200}, {500, 1900}, {320, 2300}, {520, 900}, {340, 800}, {650, 1700}};
  double t = 0.05, end = s.length - 0.08;
  while (t < end) {
    int syllables = 2 + rng.below(4);
    for (int k = 0; k < syllables && t < end; ++k) {
      // The last syllable is shortened to the time left. If under 0.05 s remains it is dropped,
      // and the pause of at least 0.08 s after the break then carries t past end, which stops the
      // outer loop as well.
      double dur = std::min(rng.range(0.12, 0.24), end - t);
      if (dur < 0.05) break;
      const Vowel& v = vowels[rng.below(6)];
      // The pitch sinks over the clip as in a spoken sentence: from 1.1 to 0.9 times the base, or
      // 242 to 198 Hz for 220, before the random spread.
      double f0 = base * (1.1 - 0.2 * t / s.length) * rng.range(0.92, 1.12);
      double glide = rng.range(-0.15, 0.15);
      Biquad fa = Biquad::bandpass(v.f1, 6), fb = Biquad::bandpass(v.f2, 8);
      Biquad consonant = Biquad::highpass(3000);
      bool burst = rng.uniform() < 0.5;
      add(buf, t, dur, false, [&, ph = 0.0](double x) mutable {
        double f = f0 * (1 + glide * x / dur);
        ph += f / kRate;
        double src = 2 * (ph - std::floor(ph)) - 1;  // bright glottal-ish source
        // Mixes in a square wave of the same pitch for a harsher, flatter tone.
        if (robot) src = (src > 0 ? 1 : -1) * 0.6 + src * 0.4;
        // A 20 ms rise and a 40 ms fall. x stays below dur, so the fall never turns negative.
        double env = std::min(1.0, x / 0.02) * std::min(1.0, (dur - x) / 0.04);
        double out = (fa.run(src) * 1.2 + fb.run(src) * 0.8) * env;
        // About half of the syllables open with 30 ms of fading high noise, like an s or t. It is
        // added after the envelope, which would mute it at the onset.
        if (burst && x < 0.03) out += consonant.run(rng.range(-1, 1)) * 0.4 * (1 - x / 0.03);
        if (robot) out *= 0.75 + 0.25 * std::sin(kTau * 60 * x);
        return out;
      });
      t += dur + rng.range(0.0, 0.03);
    }
    t += rng.range(0.08, 0.18);  // a pause between words
  }
}

// ---- music -------------------------------------------------------------------------

struct Music {
  // A reference: the buffer must outlive the Music that writes into it.
  Buffer& buf;
  bool ring;
  double offset;  // where the rendered part begins in the buffer
};

void note_pad(Music& m, double start, double dur, double freq, double amp) {
  double release = 0.6;
  Biquad lp = Biquad::lowpass(freq * 4);
  // The note sounds for its release after dur, so neighbouring chords overlap. In a ring the tail
  // of the last one lands on the first bar.
  add(m.buf, m.offset + start, dur + release, m.ring, [=, ph = std::array<double, 3>{}](double t) mutable {
    // After dur the level falls as e^(-6t), to under 3 % when the 0.6 s release ends.
    double env = std::min(1.0, t / 0.35) * (t > dur ? std::exp(-(t - dur) * 6) : 1.0);
    double v = 0;
    // Three saws slightly apart in pitch drift in and out of step, which thickens the sound. At
    // 440 Hz they lie at about 438.7, 440 and 441.8.
    const double detune[3] = {0.997, 1.0, 1.004};
    for (int k = 0; k < 3; ++k) {
      ph[k] += freq * detune[k] / kRate;
      v += 2 * (ph[k] - std::floor(ph[k])) - 1;
    }
    return amp * env * lp.run(v / 3);
  });
}

void note_piano(Music& m, double start, double dur, double freq, double amp) {
  double len = std::max(dur, 0.3) + 0.8;
  add(m.buf, m.offset + start, len, m.ring, [=](double t) {
    // Higher notes die away faster, as on a real piano: the rate is about 2.4 at 220 Hz and 3.2 at
    // 880 Hz. The overtones below fade faster still, so the note grows duller.
    double env = std::min(1.0, t / 0.004) * std::exp(-t * (2.2 + freq / 900)) *
                 (t > dur ? std::exp(-(t - dur) * 8) : 1);
    double v = std::sin(kTau * freq * t) + 0.4 * std::sin(kTau * 2 * freq * t) * std::exp(-t * 3) +
               0.15 * std::sin(kTau * 3 * freq * t) * std::exp(-t * 5);
    return amp * env * v;
  });
}

void note_bass(Music& m, double start, double dur, double freq, double amp) {
  add(m.buf, m.offset + start, dur + 0.1, m.ring, [=](double t) {
    double env = std::min(1.0, t / 0.01) * std::exp(-t * 3) * (t > dur ? std::exp(-(t - dur) * 30) : 1);
    return amp * env * (std::sin(kTau * freq * t) + 0.3 * std::sin(kTau * 2 * freq * t));
  });
}

void note_lead(Music& m, double start, double dur, double freq, double amp, bool vibrato) {
  add(m.buf, m.offset + start, dur + 0.15, m.ring, [=, ph = 0.0](double t) mutable {
    // Vibrato of 0.6 % either way, 5.5 times a second, growing in over the first 0.3 s so that the
    // onset is steady.
    double f = freq * (vibrato ? 1 + 0.006 * std::sin(kTau * 5.5 * t) * std::min(1.0, t / 0.3) : 1);
    ph += f / kRate;
    double env = std::min(1.0, t / 0.05) * (t > dur ? std::exp(-(t - dur) * 20) : 1) *
                 (0.85 + 0.15 * std::exp(-t * 2));
    double tri = 4 * std::abs(ph - std::floor(ph) - 0.5) - 1;
    return amp * env * (0.7 * tri + 0.3 * std::sin(kTau * ph));
  });
}

void tick(Music& m, double start, double amp, Rng& rng) {
  Biquad hp = Biquad::highpass(7000);
  add(m.buf, m.offset + start, 0.06, m.ring,
      [&, amp](double t) { return amp * hp.run(rng.range(-1, 1)) * std::exp(-t * 70); });
}

struct Style {
  std::vector<std::vector<int>> chords;  // semitones above the key
  std::vector<int> scale;
};

Style style_for(const std::string& name) {
  // Four minor-key chords and the natural minor scale. Chord notes may be negative, which puts
  // them below the key.
  if (name == "strings") return {{{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}}, {0, 2, 3, 5, 7, 8, 10}};
  if (name == "jazz")
    return {{{2, 5, 9, 12}, {7, 11, 14, 17}, {0, 4, 7, 11}, {9, 12, 16, 19}}, {0, 2, 4, 5, 7, 9, 10, 11}};
  if (name == "nocturne")
    return {{{0, 4, 7, 11}, {4, 7, 11, 14}, {5, 9, 12, 16}, {5, 8, 12, 15}}, {0, 2, 4, 5, 7, 9, 11}};
  return {{{0, 4, 7}, {9, 12, 16}, {5, 9, 12}, {7, 11, 14}}, {0, 2, 4, 5, 7, 9, 11}};
}

// Writes `bars` bars of the style starting at 0 of the music target.
void compose(Music& m, const std::string& name, double key, double beat, int bars, Rng& rng,
             double gain = 1) {
  Style st = style_for(name);
  double bar = beat * 4;
  // Kept across bars, so the melody carries on from its last note instead of restarting with each
  // chord.
  int degree = 0;
  for (int b = 0; b < bars; ++b) {
    const auto& chord = st.chords[b % st.chords.size()];
    double t0 = b * bar;
    double root = key + chord[0];
    if (name == "strings") {
      for (int n : chord) note_pad(m, t0, bar * 0.98, midi_hz(key + n), 0.12 * gain);
      note_bass(m, t0, bar * 0.5, midi_hz(root - 12), 0.3 * gain);
      note_bass(m, t0 + bar * 0.5, bar * 0.5, midi_hz(root - 12), 0.25 * gain);
    } else if (name == "piano" || name == "nocturne") {
      bool slow = name == "nocturne";
      int steps = slow ? 6 : 8;
      double step = bar / steps;
      for (int k = 0; k < steps; ++k) {
        // Runs up the chord and back. Nocturne, with six steps over four notes, takes 0 1 2 3 2 1;
        // piano, with eight steps over three notes, wraps round to 0 1 2 0 1 0 2 1. Each fourth
        // step is then raised an octave.
        int n = chord[(k < steps / 2 ? k : steps - k) % chord.size()];
        note_piano(m, t0 + k * step, step * 1.5, midi_hz(key + n + (k % 4 == 3 ? 12 : 0)), 0.18 * gain);
      }
      note_bass(m, t0, bar, midi_hz(root - 12), 0.22 * gain);
    } else {  // jazz
      for (int k = 0; k < 4; ++k) {
        // The bass states the chord's first note on beat one, then walks over random chord notes,
        // about a third of them a semitone low as passing notes.
        int n = k == 0 ? chord[0]
                       : chord[rng.below(static_cast<int>(chord.size()))] - (rng.uniform() < 0.3 ? 1 : 0);
        note_bass(m, t0 + k * beat, beat * 0.9, midi_hz(key + n - 24), 0.35 * gain);
        double swing = k * beat;
        tick(m, t0 + swing, 0.12 * gain, rng);
        // The second tick comes two thirds into the beat instead of halfway, which gives the
        // swing.
        tick(m, t0 + swing + beat * 0.66, 0.07 * gain, rng);
      }
      // Short chords on the second and fourth beats.
      for (int k : {1, 3})
        for (int n : chord) note_piano(m, t0 + k * beat, beat * 0.4, midi_hz(key + n), 0.07 * gain);
    }
    // melody: a gentle random walk along the scale, with rests
    int notes = name == "jazz" ? 6 : (name == "nocturne" ? 2 : 3);
    double mstep = bar / notes;
    for (int k = 0; k < notes; ++k) {
      if (rng.uniform() < 0.25) continue;
      // Moves by at most two scale steps and stays within two octaves: 0 to 13 for a seven-note
      // scale. Degree 9 is octave 1, index 2, so in the major scale it sounds 12 + 4 + 12 = 28
      // semitones above the key.
      degree = std::clamp(degree + rng.below(5) - 2, 0, static_cast<int>(st.scale.size()) * 2 - 1);
      int octave = degree / static_cast<int>(st.scale.size());
      double pitch = key + 12 + st.scale[degree % st.scale.size()] + 12 * octave;
      double at = t0 + k * mstep + (name == "jazz" && k % 2 ? mstep * 0.16 : 0);
      note_lead(m, at, mstep * (name == "jazz" ? 0.7 : 0.95), midi_hz(pitch), 0.14 * gain, name != "jazz");
    }
  }
}

void music(Buffer& buf, const SoundSpec& s, Rng& rng) {
  std::string name = s.look.get("style", "piano");
  double tempo = s.look.num("tempo", 90), key = s.look.num("key", 57);
  double beat = 60.0 / tempo;
  bool loop = s.loop_start >= 0 && s.loop_end > s.loop_start;
  if (s.look.num("once", 0) != 0) {
    Music m{buf, false, 0};
    // Rounded up so that music reaches the end of the buffer; whatever runs over is cut and hidden
    // by the fade.
    int bars = static_cast<int>(std::ceil(s.length / (beat * 4)));
    compose(m, name, key, beat, bars, rng);
    normalise(buf, 0.6);
    // fade out over the last four seconds
    size_t fade = std::min(buf.size(), samples_for(4));
    for (size_t i = 0; i < fade; ++i)
      buf[buf.size() - fade + i] *= static_cast<float>(1.0 - static_cast<double>(i) / fade);
    return;
  }
  double period = loop ? s.loop_end - s.loop_start : s.length;
  // whole bars per period, so the loop lands on a downbeat
  int bars = std::max(1, static_cast<int>(std::lround(period / (beat * 4))));
  // The tempo gives way so that the bars fill the period exactly. For 10 s at 90 beats a minute a
  // bar is 2.67 s, which rounds to 4 bars, and the beat becomes 0.625 s, or 96 a minute.
  beat = period / (bars * 4);
  Buffer body(samples_for(period));
  // Rendered as a ring, so note tails that pass the loop end sound at its beginning, as they would
  // on the second time round.
  Music m{body, true, 0};
  compose(m, name, key, beat, bars, rng);
  if (!loop) {
    buf = std::move(body);
  } else {
    // intro: the chords alone, swelling in; from the loop start on, the body repeats
    Buffer intro(samples_for(s.loop_start + 0.1));
    Music mi{intro, false, 0};
    // A loop start of 0 gives no intro bars, and the branch that reads the intro below is never
    // entered.
    int intro_bars = static_cast<int>(std::ceil(s.loop_start / (beat * 4)));
    Rng quiet(rng.next());
    compose(mi, name, key, beat, intro_bars, quiet, 0.5);
    // The hand-over from the intro to the body happens just before the loop start, so
    // that from the loop start on the samples are exactly the ring's: the jump from the
    // loop end back to the loop start is then seamless.
    size_t ls = samples_for(s.loop_start), n = body.size();
    // Never longer than the intro itself. It is above 0 whenever the branch that divides by it
    // runs, because that needs i < ls.
    size_t xfade = std::min(ls, samples_for(0.25));
    for (size_t i = 0; i < buf.size(); ++i) {
      double v = 0;
      if (i >= ls) {
        // Sample ls is body[0], and one period later the body begins again.
        v = body[(i - ls) % n];
      } else {
        v = intro[i] * std::min(1.0, static_cast<double>(i) / (kRate * 4));
        if (i + xfade >= ls) {
          double g = static_cast<double>(i + xfade - ls) / xfade;
          // Lines the end of the ring up with the loop start: one sample before it, back is 1 and
          // body[n - 1] is read, which leads straight into body[0]. The remainders cover an intro
          // longer than the body.
          size_t back = (ls - i) % n;
          v = v * (1 - g) + body[(n - back) % n] * g;
        }
      }
      buf[i] = static_cast<float>(v);
    }
  }
  normalise(buf, 0.6);
}

}  // namespace

bool synthesise(const SoundSpec& s, std::vector<float>& out, std::string& error) {
  // Sets the final size at once; the kinds mix into this silence and cut or wrap at its end.
  out.assign(samples_for(s.length), 0.0f);
  if (out.empty()) {
    error = s.name + ": length must be above 0";
    return false;
  }
  // The generator is set up from the name alone, so changing the length or look does not choose a
  // different seed. The order of draws matters too: an added draw shifts all the later ones.
  Rng rng(s.name);
  const std::string& k = s.kind;
  // The default for kinds written out below. Functions that take the whole spec read tone again
  // with defaults of their own.
  double tone = s.look.num("tone", 440);
  bool loops = false;
  if (k == "knock")
    knock(out, s, rng);
  else if (k == "footsteps")
    footsteps(out, s, rng);
  else if (k == "rustle")
    rustle(out, s, rng);
  else if (k == "rain")
    rain(out, s, rng), loops = true;
  else if (k == "alarm")
    alarm(out, s, rng), loops = true;
  else if (k == "applause")
    applause(out, s, rng), loops = true;
  else if (k == "music")
    music(out, s, rng), loops = s.look.num("once", 0) == 0;
  else if (k == "voice")
    voice(out, s, rng);
  else if (k == "creak")
    creak_sound(out, 0.02, s.length - 0.04, tone, rng);
  else if (k == "thud")
    thump(out, 0.01, tone, 1.0, rng);
  else if (k == "slam") {
    thump(out, 0.01, tone, 1.0, rng);
    noise_burst(out, 0.01, 0.4, 600, 0.7, 0.8, 12, rng);
    for (int i = 0; i < 6; ++i) metal_hit(out, 0.08 + i * 0.05, rng.range(900, 1400), 0.05, 30);
  } else if (k == "clunk") {
    thump(out, 0.01, tone, 0.8, rng);
    noise_burst(out, 0.0, 0.05, 4000, 1.0, 0.6, 120, rng);
  } else if (k == "click") {
    add(out, 0, s.length, false, [&](double t) { return std::sin(kTau * tone * t) * std::exp(-t * 60); });
  } else if (k == "blip" || k == "vox") {
    std::string wave = s.look.get("wave", "sine");
    Biquad lp = Biquad::lowpass(tone * 6);
    add(out, 0, s.length, false, [&, ph = 0.0](double t) mutable {
      // The pitch sinks by 8 % over the sound.
      ph += tone * (1 - 0.08 * t / s.length) / kRate;
      return lp.run(wave_at(wave, ph)) * std::min(1.0, t / 0.003) * std::exp(-t * (k == "vox" ? 28 : 35));
    });
  } else if (k == "chime") {
    add(out, 0, s.length, false, [&](double t) {
      double a = std::sin(kTau * tone * t) * std::exp(-t * 9);
      // The second note is a fifth higher, 660 Hz over 440. Its time is counted from its own
      // start, so its sine begins at zero without a click.
      double b = t > 0.06 ? std::sin(kTau * tone * 1.5 * (t - 0.06)) * std::exp(-(t - 0.06) * 9) : 0;
      return (a + 0.8 * b + 0.2 * std::sin(kTau * tone * 2 * t) * std::exp(-t * 14)) *
             std::min(1.0, t / 0.002);
    });
  } else if (k == "bell") {
    metal_hit(out, 0.01, tone, 0.8, 2.5);
    metal_hit(out, 0.6, tone * 0.8, 0.8, 2.5);
  } else if (k == "clang") {
    metal_hit(out, 0.01, tone, 1.0, 3.0);
    noise_burst(out, 0.0, 0.08, 3000, 0.8, 0.5, 50, rng);
  } else if (k == "rattle") {
    // Towards the end the gaps grow up to three times longer and the hits drop to 40 % of their
    // level, as if settling.
    for (double t = 0.02; t < s.length - 0.1; t += rng.range(0.02, 0.09) * (1 + 2 * t / s.length))
      metal_hit(out, t, tone * rng.range(0.7, 1.3), rng.range(0.1, 0.3) * (1 - 0.6 * t / s.length), 40);
  } else if (k == "whoosh") {
    add(out, 0, s.length, false, [&, bp = Biquad::bandpass(500, 1.2)](double t) mutable {
      double x = t / s.length;
      // The filter is rebuilt only about every 64 samples, or 1.5 ms. Its centre sweeps from 300
      // Hz up to 3000 in the middle and back.
      if (static_cast<int>(t * kRate) % 64 == 0)
        bp = Biquad::bandpass(300 + 2700 * std::sin(M_PI * x), 1.2), bp.z1 = 0;
      return bp.run(rng.range(-1, 1)) * std::pow(std::sin(M_PI * x), 2) * 2;
    });
  } else if (k == "door") {
    // Three stages placed by share of the length: the creak over the first half, the latch at 60 %
    // and the dull closing at 65 %.
    creak_sound(out, 0.02, std::max(0.1, s.length * 0.55), tone, rng);
    noise_burst(out, s.length * 0.6, 0.05, 3500, 1.5, 0.6, 90, rng);
    thump(out, s.length * 0.65, 90, 0.5, rng);
  } else if (k == "squelch") {
    Biquad lp = Biquad::lowpass(600);
    add(out, 0, s.length, false, [&, ph = 0.0](double t) mutable {
      double x = t / s.length;
      ph += tone * (1.4 - 0.8 * x) / kRate;
      double wobble = 0.5 + 0.5 * std::sin(kTau * 9 * t);
      return (lp.run(rng.range(-1, 1)) * wobble * 1.5 + 0.5 * std::sin(kTau * ph)) * std::sin(M_PI * x);
    });
  } else if (k == "clap") {
    int count = static_cast<int>(s.look.num("count", 3));
    for (int i = 0; i < count; ++i)
      for (int j = 0; j < 3; ++j)
        noise_burst(out, 0.02 + i * s.length / count + j * 0.004, 0.1, 1200, 1.0, 0.9, 45, rng);
  } else if (k == "key") {
    for (double at : {0.1, 0.45, 0.8}) metal_hit(out, at, rng.range(2500, 3500), 0.5, 60);
    // Scratching between the second and third click. The times here are fixed, so a sound shorter
    // than about 0.8 s loses the last click.
    for (double at = 0.5; at < 0.78; at += 0.03) noise_burst(out, at, 0.02, 5000, 2.0, 0.25, 200, rng);
  } else if (k == "drip") {
    int count = std::max(1, static_cast<int>(s.look.num("count", 4)));
    for (int i = 0; i < count; ++i) {
      double at = 0.05 + i * (s.length - 0.2) / count + rng.range(-0.05, 0.05);
      double f = tone * rng.range(0.85, 1.15);
      add(out, at, 0.12, false, [=, ph = 0.0](double t) mutable {
        // The pitch rises to 1.8 times its start within 40 ms, which makes the plop of a drop.
        ph += f * (1 + 0.8 * std::min(1.0, t / 0.04)) / kRate;
        return std::sin(kTau * ph) * std::exp(-t * 35);
      });
    }
  } else if (k == "buzz") {
    Biquad lp = Biquad::lowpass(2000);
    add(out, 0, s.length, false, [&](double t) {
      // On for 0.22 s and off for 0.08 s. The filter keeps running through the gaps, so its state
      // stays continuous.
      double gate = std::fmod(t, 0.3) < 0.22 ? 1.0 : 0.0;
      return lp.run(wave_at("square", tone * t * (1 + 0.02 * std::sin(kTau * 7 * t)))) * gate;
    });
  } else {
    error = s.name + ": unknown sound kind \"" + k + "\"";
    return false;
  }
  normalise(out, k == "vox" || k == "blip" || k == "click" ? 0.5 : 0.8);
  // Looping sounds are left out: a fade would put a dip at the join.
  if (!loops) edge_fades(out);
  return true;
}

bool write_wav(const std::string& path, const std::vector<float>& samples, std::string& error) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) {
    error = "cannot write " + path;
    return false;
  }
  // Bytes are written lowest first by shifting, as WAV needs, whatever the byte order of the
  // machine.
  auto u32 = [&](uint32_t v) {
    char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                 static_cast<char>(v >> 24)};
    f.write(b, 4);
  };
  auto u16 = [&](uint16_t v) {
    char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    f.write(b, 2);
  };
  uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
  f.write("RIFF", 4);
  // The size of all that follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for the
  // data header, then the samples.
  u32(36 + data_bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kSampleRate);
  // Bytes per second, at two bytes a sample; the next two fields are bytes per frame and bits per
  // sample.
  u32(kSampleRate * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(data_bytes);
  std::vector<char> pcm(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    // Clamped before scaling, since a value above 1 would wrap round to the opposite sign in 16
    // bits. 1.0 gives 32767, -1.0 gives -32767 and 0.5 gives 16384.
    long v = std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
    pcm[2 * i] = static_cast<char>(v & 0xff);
    pcm[2 * i + 1] = static_cast<char>((v >> 8) & 0xff);
  }
  f.write(pcm.data(), static_cast<std::streamsize>(pcm.size()));
  if (!f) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool known_sound_kind(const std::string& kind) {
  // Must list the same names as the branches in synthesise; a kind added in one place has to be
  // added in the other.
  static const char* kinds[] = {"knock",   "footsteps", "rustle", "rain",  "alarm",  "applause", "music",
                                "voice",   "creak",     "thud",   "slam",  "clunk",  "click",    "blip",
                                "vox",     "chime",     "bell",   "clang", "rattle", "whoosh",   "door",
                                "squelch", "clap",      "key",    "drip",  "buzz"};
  for (const char* k : kinds)
    if (kind == k) return true;
  return false;
}

}  // namespace assetgen
