#pragma once
// The mixer's state and the mixing itself. Everything is counted in output frames at
// sample_rate, so that rendering samples and merely advancing the clocks (the `none` device)
// reach exactly the same state. Callers hold State::mutex.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/decode.hpp"

namespace platform::audio::detail {

using Frames = std::int64_t;
// Play positions are in frames of the sound, fixed point with 32 fraction bits, so that a
// position advanced sample by sample equals one advanced by a whole span at once.
using Position = std::uint64_t;
constexpr int position_bits = 32;
constexpr Position position_one = Position{1} << position_bits;

constexpr int output_rate = 44100;
constexpr Frames declick_frames = output_rate * 5 / 1000;  // 5 ms
constexpr std::size_t max_ghosts = 32;
constexpr int first_handle = 100000;  // far from asset numbers, so the two are not confused

Frames ms_to_frames(double ms);

// A gain moving linearly to its target. What is heard may take longer to arrive than what
// is reported (a change asked "at once" is still ramped over a few milliseconds), so the
// two timelines are kept apart.
struct Ramp {
  double target = 1, heard_from = 1, told_from = 1;
  Frames elapsed = 0, heard_len = 0, told_len = 0;

  double heard_at(Frames offset) const {
    const Frames t = elapsed + offset;
    if (t >= heard_len) return target;
    return heard_from + (target - heard_from) * static_cast<double>(t) / static_cast<double>(heard_len);
  }
  double heard() const { return heard_at(0); }
  double told() const {
    if (elapsed >= told_len) return target;
    return told_from + (target - told_from) * static_cast<double>(elapsed) / static_cast<double>(told_len);
  }
  bool moving() const { return elapsed < heard_len; }
  // Moves to `value` over `told` frames as reported and over at least `heard` frames as heard.
  void set(double value, Frames told, Frames heard) {
    heard_from = this->heard();
    told_from = this->told();
    target = value;
    elapsed = 0;
    told_len = told;
    heard_len = std::max(told, heard);
  }
  void jump(double value) {
    target = heard_from = told_from = value;
    elapsed = heard_len = told_len = 0;
  }
  void advance(Frames n) {
    if (elapsed < heard_len) elapsed = std::min(elapsed + n, heard_len);
  }
};

struct Asset {
  int index = -1;
  std::string name;
  std::string path;   // empty for sounds added from samples
  double length = 0;  // seconds; 0 for a missing or broken file
  std::shared_ptr<const Pcm> pcm;
  bool decoded = false;  // decoding was tried (pcm stays empty when it failed)
  // Defaults from the list, restored by a reset.
  double default_gain = 1, default_pitch = 1;
  double loop_start = -1, loop_end = -1;  // seconds; -1: none
  Ramp gain;
  double pitch = 1;
  double start = 0;  // where new playbacks begin, seconds
};

struct Voice {
  int handle = 0;
  int sound = -1;
  std::shared_ptr<const Pcm> pcm;
  Position pos = 0;
  Position end = 0;  // the sound's length
  bool loop = false;
  Position loop_start = 0, loop_end = 0;
  // Where the next wrap happens: loop_end, or the sound's end after a jump past loop_end.
  Position wrap_at = 0;
  double pitch = 1;
  Ramp gain;
  Ramp env;  // declick envelope of starts, resumes, jumps and of ghosts
  bool paused = false;
  bool sounded = false;  // has been mixed at least once since it started
  double priority = 0;
  std::uint64_t age = 0;
};

struct State {
  std::mutex mutex;
  std::map<int, Asset> assets;
  std::unordered_map<std::string, int> by_name;
  std::vector<Voice> voices;
  // Copies of voices that were stopped, paused or moved, fading out over a few milliseconds.
  std::vector<Voice> ghosts;
  Ramp master;
  double master_gain = 1;
  bool muted = false;
  int max_voices = 64;
  int next_handle = first_handle;
  std::uint64_t next_age = 0;
  bool rendering = false;  // samples are produced (ghosts only matter then)
};

State& state();

Asset* find_asset(State& s, int sound);
Voice* find_voice(State& s, int handle);
// Fades a copy of the voice out (when anything is heard), so that what follows starts
// without a click.
void ghost_voice(State& s, const Voice& v);
void remove_voice(State& s, int handle);
// Position helpers (seconds of the sound's own time).
Position seconds_to_position(double seconds, int rate);
double position_to_seconds(Position p, int rate);
// Sets wrap_at after a change of position or loop points.
void settle_wrap(Voice& v);

// Decodes the sound's file on its first use (called without the lock held).
void ensure_decoded(int sound);

// Mixes `frames` frames into out (interleaved stereo, overwritten) and advances every clock;
// with out == nullptr only the clocks advance.
void mix(State& s, float* out, Frames frames);

}  // namespace platform::audio::detail
