// Sound assets: the list, lazy decoding, and the per-sound gain, pitch and start position.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/asset_list.hpp"
#include "platform/audio/audio.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/log.hpp"
#include "platform/value.hpp"

namespace platform::audio {

namespace detail {

// Decodes the sound's file if that has not been tried yet. Runs outside the lock, so that
// the output keeps mixing while a long piece is decoded.
void ensure_decoded(int sound) {
  State& s = state();
  std::string path;
  {
    std::lock_guard lock(s.mutex);
    Asset* a = find_asset(s, sound);
    // Sounds without a readable file and sounds added from samples are already marked decoded, so
    // they stop here and never reach the decoder.
    if (!a || a->decoded) return;
    // The path is copied because the asset may be replaced or erased by sounds_load or
    // sounds_clear once the lock is released.
    path = a->path;
  }
  std::string why;
  auto pcm = decode_sound_file(path, why);
  std::lock_guard lock(s.mutex);
  // The pointer from the first lookup may be stale by now, so the asset is looked up again. If it
  // is gone, was decoded by another thread meanwhile, or now has another path, this result is
  // dropped.
  Asset* a = find_asset(s, sound);
  if (!a || a->decoded || a->path != path) return;
  // Set before the result is looked at, so that a file that fails to decode is not tried again.
  a->decoded = true;
  if (pcm && pcm->frames() > 0) {
    // The length read from the file's header gives way to the one counted from decoded frames:
    // 66150 frames at a rate of 44100 are 1.5 seconds. The start position was clamped to the
    // earlier length and has to be clamped again.
    a->length = static_cast<double>(pcm->frames()) / pcm->rate;
    a->pcm = std::make_shared<const Pcm>(std::move(*pcm));
    a->start = std::min(a->start, a->length);
  } else {
    // A file that decodes to no frames is silent as well, but only a failed decode is logged.
    if (!pcm) log_error_once("sound " + a->name + ": cannot decode " + path + ": " + why);
    a->length = 0;
    a->start = 0;
  }
}

}  // namespace detail

using namespace detail;

namespace {

// Paused voices and those that have not sounded yet do not count here, unlike in sound_is_playing.
// The caller must hold the state's mutex.
bool has_live_voice(State& s, int sound) {
  for (const auto& v : s.voices) {
    if (v.sound == sound && !v.paused && v.sounded) return true;
  }
  return false;
}

// Each voice is handed to ghost_voice while it is still in the list, and only then is the list
// emptied. The caller must hold the state's mutex.
void stop_everything(State& s) {
  for (const auto& v : s.voices) ghost_voice(s, v);
  s.voices.clear();
}

// Copies the asset's defaults, so default_gain and default_pitch have to be set before the call.
// Loop points are left alone.
void restore_defaults(Asset& a) {
  a.gain.jump(a.default_gain);
  a.pitch = a.default_pitch;
  a.start = 0;
}

bool finite(double x) {
  return std::isfinite(x);
}

// The index cell: a whole number of 0 or more, or empty (-1: numbered later).
bool read_index(const AssetRow& row, int& index) {
  const std::string& cell = row.get("index");
  if (cell.empty()) {
    index = -1;
    return true;
  }
  double n = 0;
  // "3" passes and "2.5" fails the floor test, as does NaN; infinity fails the upper bound. The
  // cast below therefore sees only whole numbers from 0 to just under first_handle.
  if (!text_to_number(cell, n) || n < 0 || n != std::floor(n) || n >= first_handle) return false;
  index = static_cast<int>(n);
  return true;
}

std::string list_message(const AssetRow& row, const std::string& what) {
  return row.file + ":" + std::to_string(row.line) + ": " + what;
}

// %g drops trailing zeros, so the limits appear in messages as 8 or 0.01 and not as 8.000000.
std::string shown(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// The ranges in which the list's numbers mean something: a gain beyond max_gain only clips,
// the pitch is what playback can take, and a sound of the list lasts at most max_length.
constexpr double max_gain = 8, min_pitch = 0.01, max_pitch = 16, max_length = 3600;

// A gain or pitch cell: empty gives 1, and so does (logged) what is no number from lo to hi.
double ranged(const AssetRow& row, const char* column, double lo, double hi) {
  const std::string& cell = row.get(column);
  double v = 0;
  if (cell.empty()) return 1;
  // Both limits are allowed, so a gain of 0 is kept. A gain of 8.5 is not clamped to 8: it falls
  // through to the error and becomes 1.
  if (text_to_number(cell, v) && finite(v) && v >= lo && v <= hi) return v;
  log_error(list_message(row, std::string(column) + " '" + cell + "' is no number from " + shown(lo) + " to " +
                                  shown(hi) + "; 1 is used"));
  return 1;
}

// Loop points in seconds, once the file's length is known: both or neither, 0 <= start <
// end <= the length. Anything else is logged and the sound loops whole.
void check_loop_points(const AssetRow& row, Asset& a) {
  const std::string &start = row.get("loop_start"), &end = row.get("loop_end");
  if (start.empty() && end.empty()) return;
  double b = -1, e = -1;
  const bool numbers = (start.empty() || text_to_number(start, b)) && (end.empty() || text_to_number(end, e));
  // A sound whose length is 0, such as one without a file, still has its loop points checked,
  // against max_length.
  const double length = a.length > 0 ? a.length : max_length;
  // The 0.01 allows for rounding in the list: for a sound of 2.5 seconds an end of 2.505 passes
  // and 2.52 does not. One filled cell without the other fails the empty tests.
  if (numbers && finite(b) && finite(e) && !start.empty() && !end.empty() && b >= 0 && b < e && e <= length + 0.01) {
    a.loop_start = b;
    a.loop_end = e;
    return;
  }
  log_error(list_message(row, "loop points '" + start + "' to '" + end + "' are not 0 <= loop_start < loop_end <= " +
                                  shown(length) + " (the sound's length); it loops whole"));
}

// Fills in the file and its length; a missing or unreadable file leaves a silent sound.
void attach_file(Asset& a, const AssetRow& row) {
  namespace fs = std::filesystem;
  const std::string base = asset_path("sounds/" + a.name);
  // With an error_code, exists answers false on a file system error where the other form would
  // throw.
  std::error_code ec;
  // When both files exist, the .ogg is taken.
  if (fs::exists(base + ".ogg", ec)) {
    a.path = base + ".ogg";
  } else if (fs::exists(base + ".wav", ec)) {
    a.path = base + ".wav";
  } else {
    log_error_once(list_message(row, "sound " + a.name + ": no file " + base + ".ogg or .wav"));
    a.decoded = true;  // nothing to decode: silent, length 0
    return;
  }
  std::string why;
  auto info = read_sound_info(a.path, why);
  if (!info) {
    log_error_once(list_message(row, "sound " + a.name + ": cannot read " + a.path + ": " + why));
    // Keeps ensure_decoded from trying a file whose header could not be read; the length stays as
    // it was.
    a.decoded = true;
    return;
  }
  if (!info->note.empty()) log_error_once(list_message(row, "sound " + a.name + ": " + a.path + ": " + info->note));
  // Only the length is known at this point. decoded stays false, so ensure_decoded reads the
  // samples later.
  a.length = info->seconds();
}

// With 1000 and 1001 in use, a search from 1000 gives 1002. The caller must hold the lock until
// the number is entered in s.assets.
int first_free_index(const State& s, int from) {
  int i = from;
  while (s.assets.count(i)) ++i;
  return i;
}

}  // namespace

// The list is read and checked into a vector without the lock, which is taken only to put the
// result in place. If the list cannot be read, the present sounds and voices stay as they are; a
// bad row is logged and skipped.
bool sounds_load() {
  auto rows = read_asset_list(asset_path("sounds.tsv"));
  if (!rows) return false;
  std::vector<Asset> listed;
  std::map<int, bool> taken;
  std::unordered_map<std::string, bool> names;
  for (const auto& row : *rows) {
    Asset a;
    a.name = row.get("name");
    if (a.name.empty()) {
      log_error(list_message(row, "a sound without a name"));
      continue;
    }
    if (names.count(a.name)) {
      log_error(list_message(row, "the name " + a.name + " is used twice"));
      continue;
    }
    if (!read_index(row, a.index)) {
      log_error(list_message(row, "bad index '" + row.get("index") + "'"));
      continue;
    }
    if (a.index >= 0 && taken.count(a.index)) {
      log_error(list_message(row, "the index " + std::to_string(a.index) + " is used twice"));
      continue;
    }
    // Recorded only once the row has passed every test that can reject it, so a rejected row does
    // not block a later one with the same name or index.
    names[a.name] = true;
    if (a.index >= 0) taken[a.index] = true;
    a.default_gain = ranged(row, "gain", 0, max_gain);
    a.default_pitch = ranged(row, "pitch", min_pitch, max_pitch);
    if (const std::string& cell = row.get("length"); !cell.empty()) {
      // Only the placeholder maker uses it; a value without meaning is still the list's fault.
      double v = 0;
      // The negated form also catches NaN, for which both comparisons are false.
      if (!text_to_number(cell, v) || !(v > 0 && v <= max_length))
        log_error(list_message(row, "length '" + cell + "' is not a number above 0 and at most " +
                                        shown(max_length) + " seconds"));
    }
    restore_defaults(a);
    // Has to come before the loop points, which are checked against the length found here.
    attach_file(a, row);
    check_loop_points(row, a);
    listed.push_back(std::move(a));
  }

  State& s = state();
  std::lock_guard lock(s.mutex);
  // Voices refer to sounds by number, and those numbers are about to vanish or pass to other
  // sounds.
  stop_everything(s);
  s.assets.clear();
  s.by_name.clear();
  for (auto& a : listed) {
    if (a.index >= 0) s.assets[a.index] = a;
  }
  // Rows without a number get numbers from 1000 up, after the numbered rows are placed.
  for (auto& a : listed) {
    if (a.index < 0) {
      // With 5 and 1000 given in the list, the first row without a number becomes 1001.
      a.index = first_free_index(s, 1000);
      s.assets[a.index] = a;
    }
  }
  for (const auto& [index, a] : s.assets) s.by_name[a.name] = index;
  return true;
}

// Harder than stop_everything: voices are dropped without going through ghost_voice, and the
// existing ghosts go too.
void sounds_clear() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.voices.clear();
  s.ghosts.clear();
  s.assets.clear();
  s.by_name.clear();
}

// Adds a sound whose samples are already at hand. An index of -1 asks for the first free number
// from 1000; the result is the sound's number, or -1 after a logged error.
int sound_add_from_pcm(const std::string& name, const std::vector<float>& samples, int channels, int rate,
                       int index) {
  // The channel count is tested before it serves as a divisor, so 0 never reaches the remainder.
  if (name.empty() || (channels != 1 && channels != 2) || rate < 1 || rate > 384000 ||
      samples.size() % static_cast<std::size_t>(channels) != 0 || index < -1 || index >= first_handle) {
    log_error("sound_add_from_pcm: bad arguments for sound '" + name + "'");
    return -1;
  }
  auto pcm = std::make_shared<Pcm>();
  pcm->channels = channels;
  pcm->rate = rate;
  pcm->samples.reserve(samples.size());
  for (float x : samples) {
    // NaN and infinities become silence, and the clamp keeps the product within 16 bits: 1.0 gives
    // 32767, 0.5 gives 16384 and -1.0 gives -32767.
    const float c = std::isfinite(x) ? std::clamp(x, -1.0f, 1.0f) : 0.0f;
    pcm->samples.push_back(static_cast<std::int16_t>(std::lround(c * 32767.0f)));
  }
  State& s = state();
  std::lock_guard lock(s.mutex);
  // Tested under the same lock as the insertion below, so two callers cannot both take one name or
  // number.
  if (s.by_name.count(name) || (index >= 0 && s.assets.count(index))) {
    log_error("sound_add_from_pcm: the name or number of sound '" + name + "' is taken");
    return -1;
  }
  Asset a;
  a.index = index >= 0 ? index : first_free_index(s, 1000);
  a.name = name;
  a.decoded = true;
  // Read before pcm is moved away below. Without samples the sound exists with length 0 and no
  // pcm.
  a.length = static_cast<double>(pcm->frames()) / rate;
  if (pcm->frames() > 0) a.pcm = std::move(pcm);
  restore_defaults(a);
  s.by_name[name] = a.index;
  const int result = a.index;
  s.assets[result] = std::move(a);
  return result;
}

bool sound_exists(int sound) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return find_asset(s, sound) != nullptr;
}

int sound_find(std::string_view name) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.by_name.find(std::string(name));
  return it == s.by_name.end() ? -1 : it->second;
}

std::string sound_get_name(int sound) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const Asset* a = find_asset(s, sound);
  return a ? a->name : std::string();
}

// Before decoding this is the length from the file's header, afterwards the one counted from
// frames. An unknown sound gives 0, just as a silent one does.
double sound_length(int sound) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const Asset* a = find_asset(s, sound);
  return a ? a->length : 0.0;
}

void sound_set_gain(int sound, double gain, double ms) {
  if (!finite(gain)) return;
  State& s = state();
  std::lock_guard lock(s.mutex);
  Asset* a = find_asset(s, sound);
  if (!a) return;
  gain = std::max(0.0, gain);
  const Frames frames = ms_to_frames(ms);
  // A jump is taken only when no voice of the sound is being heard. Otherwise even a change over
  // no time goes through set, with declick_frames passed along. max_gain limits the list's values,
  // not this one.
  if (frames == 0 && !has_live_voice(s, sound)) {
    a->gain.jump(gain);
  } else {
    a->gain.set(gain, frames, declick_frames);
  }
}

double sound_get_gain(int sound) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const Asset* a = find_asset(s, sound);
  return a ? a->gain.told() : 0.0;
}

void sound_set_pitch(int sound, double pitch) {
  if (!finite(pitch)) return;
  State& s = state();
  std::lock_guard lock(s.mutex);
  // The same limits as for the list, but here a value outside is clamped: 20 becomes 16.
  if (Asset* a = find_asset(s, sound)) a->pitch = std::clamp(pitch, 0.01, 16.0);
}

double sound_get_pitch(int sound) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const Asset* a = find_asset(s, sound);
  return a ? a->pitch : 0.0;
}

void sound_set_start(int sound, double seconds) {
  if (!finite(seconds)) return;
  State& s = state();
  std::lock_guard lock(s.mutex);
  // Clamped to the length known now, so a silent sound keeps a start of 0; ensure_decoded clamps
  // once more when the length changes.
  if (Asset* a = find_asset(s, sound)) a->start = std::clamp(seconds, 0.0, a->length);
}

double sound_get_start(int sound) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const Asset* a = find_asset(s, sound);
  return a ? a->start : 0.0;
}

bool sound_is_playing(int sound) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  for (const auto& v : s.voices) {
    if (v.sound == sound) return true;
  }
  return false;
}

void sound_stop(int sound) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  for (auto it = s.voices.begin(); it != s.voices.end();) {
    if (it->sound == sound) {
      // The voice has to be passed on before erase destroys it. erase returns the next element, so
      // the loop steps forward only in the other branch.
      ghost_voice(s, *it);
      it = s.voices.erase(it);
    } else {
      ++it;
    }
  }
}

// The list of sounds and their decoded samples stay; only voices, gains, pitches and start
// positions go back.
void audio_reset() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  stop_everything(s);
  for (auto& [index, a] : s.assets) restore_defaults(a);
}

}  // namespace platform::audio
