// The outputs: OpenAL Soft's default device (fed by a thread), its loopback device (rendered
// on request) and none. The mix reaches OpenAL as one stereo stream on one source with
// direct channels, so that OpenAL passes our samples through unchanged.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <thread>

#include "platform/audio/audio.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/log.hpp"

namespace platform::audio {

using namespace detail;

namespace {

constexpr int stream_buffers = 4;
constexpr int stream_frames = 512;  // 4 x 512 frames: about 46 ms queued ahead of the speakers
constexpr auto feed_interval = std::chrono::milliseconds(3);
// Upper bound on one loopback pass, and so on the scratch vectors: 65536 stereo frames are 131072
// floats in `mixed`.
constexpr Frames max_render_block = Frames{1} << 16;
// Longer frames than this are stalls (a debugger, a suspended machine), not time to catch up on.
constexpr double max_update_seconds = 3600;
constexpr int max_loopback_frames = output_rate * 600;

// Everything the OpenAL side owns. The OpenAL handles and the scratch vectors are used under
// State::mutex by the feeder and the callers alike; `quit` belongs to wake_mutex instead, so that
// a shutdown can be signalled while a mix is running.
struct Output {
  DeviceKind kind = DeviceKind::None;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  ALuint source = 0;
  std::vector<ALuint> buffers;
  std::vector<ALuint> idle;  // buffers not queued on the source
  bool float_samples = true;
  LPALCRENDERSAMPLESSOFT render = nullptr;
  std::vector<float> mixed;
  std::vector<std::int16_t> shorts;
  std::vector<float> dropped;  // loopback spans rendered by audio_update
  double carry = 0;            // fraction of a frame not yet advanced
  // The feeder thread of the default device.
  std::thread feeder;
  std::mutex wake_mutex;
  std::condition_variable wake;
  bool quit = false;
};

Output out;

// Copes with a half-opened output, since device_open calls it after a failure at any stage. OpenAL
// objects can be deleted only while their context is current, and a buffer only once no source
// uses it, hence the order: stop, detach, delete source, delete buffers, then the context and last
// the device.
void release_al() {
  if (out.context) {
    alcMakeContextCurrent(out.context);
    if (out.source) {
      alSourceStop(out.source);
      alSourcei(out.source, AL_BUFFER, 0);
      alDeleteSources(1, &out.source);
    }
    if (!out.buffers.empty()) alDeleteBuffers(static_cast<ALsizei>(out.buffers.size()), out.buffers.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(out.context);
  }
  if (out.device) alcCloseDevice(out.device);
  out.device = nullptr;
  out.context = nullptr;
  out.source = 0;
  out.buffers.clear();
  out.idle.clear();
  out.render = nullptr;
}

bool make_source(int buffers, std::string& why) {
  // Clears any older error, so that the check below reports on alGenSources alone.
  alGetError();
  alGenSources(1, &out.source);
  if (alGetError() != AL_NO_ERROR) {
    out.source = 0;
    why = "cannot create a source";
    return false;
  }
  if (alIsExtensionPresent("AL_SOFT_direct_channels"))
    alSourcei(out.source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  // Pinned to the listener's own position, so distance has no effect on the mix.
  alSourcei(out.source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(out.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  out.buffers.resize(static_cast<std::size_t>(buffers));
  alGenBuffers(buffers, out.buffers.data());
  if (alGetError() != AL_NO_ERROR) {
    out.buffers.clear();
    why = "cannot create buffers";
    return false;
  }
  out.idle = out.buffers;
  return true;
}

// Moves played buffers from the source back to `idle`. A failed unqueue leaves `b` at 0, and such
// an entry is skipped so that no invalid name is filled later.
void reclaim_buffers() {
  ALint processed = 0;
  alGetSourcei(out.source, AL_BUFFERS_PROCESSED, &processed);
  while (processed-- > 0) {
    ALuint b = 0;
    alSourceUnqueueBuffers(out.source, 1, &b);
    if (b) out.idle.push_back(b);
  }
}

// Mixes `frames` frames and queues them on the source.
void queue_block(State& s, Frames frames) {
  // feed calls this only while something is idle, so this growth concerns the loopback path. The
  // new name also goes into `buffers`, which is the list release_al deletes from.
  if (out.idle.empty()) {
    ALuint b = 0;
    alGenBuffers(1, &b);
    if (!b) return;
    out.buffers.push_back(b);
    out.idle.push_back(b);
  }
  const ALuint b = out.idle.back();
  out.idle.pop_back();
  out.mixed.resize(static_cast<std::size_t>(2 * frames));
  mix(s, out.mixed.data(), frames);
  // mix clamps to -1..1, so scaling by 32767 stays inside 16 bits: -1 becomes -32767 and 0.5
  // becomes 16384. alBufferData copies its input, which lets both scratch vectors be reused for
  // the next block.
  if (out.float_samples) {
    alBufferData(b, AL_FORMAT_STEREO_FLOAT32, out.mixed.data(),
                 static_cast<ALsizei>(out.mixed.size() * sizeof(float)), output_rate);
  } else {
    out.shorts.resize(out.mixed.size());
    for (std::size_t i = 0; i < out.mixed.size(); ++i) {
      out.shorts[i] = static_cast<std::int16_t>(std::lround(out.mixed[i] * 32767.0f));
    }
    alBufferData(b, AL_FORMAT_STEREO16, out.shorts.data(),
                 static_cast<ALsizei>(out.shorts.size() * sizeof(std::int16_t)), output_rate);
  }
  alSourceQueueBuffers(out.source, 1, &b);
}

// A source that runs out of buffers stops by itself and stays stopped when more are queued. The
// state is tested first because alSourcePlay on a playing source would start it again from the
// beginning of its queue.
void keep_playing() {
  ALint st = 0;
  alGetSourcei(out.source, AL_SOURCE_STATE, &st);
  if (st != AL_PLAYING) alSourcePlay(out.source);
}

// Renders through the loopback device; `dst` may be null to drop the samples.
void render_loopback(State& s, float* dst, Frames frames) {
  while (frames > 0) {
    // Each pass queues as many frames as it then renders, so the queue does not build up between
    // calls. 70000 frames go as 65536 and then 4464.
    const Frames n = std::min(frames, max_render_block);
    reclaim_buffers();
    queue_block(s, n);
    keep_playing();
    if (!dst) out.dropped.resize(static_cast<std::size_t>(2 * n));
    out.render(out.device, dst ? dst : out.dropped.data(), static_cast<ALCsizei>(n));
    if (dst) dst += 2 * n;
    frames -= n;
  }
}

// Body of the feeder thread. A block lasts about 11.6 ms and the queue is looked at about every 3
// ms, so a played buffer is soon refilled. wake_mutex is released during mixing, so the two
// mutexes are not held together here and shut_output can set `quit` meanwhile.
void feed() {
  State& s = state();
  std::unique_lock wake_lock(out.wake_mutex);
  while (!out.quit) {
    wake_lock.unlock();
    {
      std::lock_guard lock(s.mutex);
      if (out.source) {
        reclaim_buffers();
        while (!out.idle.empty()) queue_block(s, stream_frames);
        keep_playing();
      }
    }
    wake_lock.lock();
    // The predicate is tested before sleeping, so a `quit` set during the mixing above ends the
    // loop without a wait.
    out.wake.wait_for(wake_lock, feed_interval, [] { return out.quit; });
  }
}

// On failure, whatever was opened stays in `out` for device_open to release.
bool open_loopback(std::string& why) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    why = "ALC_SOFT_loopback is not available";
    return false;
  }
  auto open =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  out.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !supported || !out.render) {
    why = "the loopback functions are missing";
    return false;
  }
  out.device = open(nullptr);
  if (!out.device) {
    why = "alcLoopbackOpenDeviceSOFT failed";
    return false;
  }
  if (!supported(out.device, output_rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    why = "stereo float at 44100 Hz is not supported";
    return false;
  }
  // Pairs ended by 0. HRTF and the output limiter are switched off because either would alter the
  // mixed samples.
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                          ALC_STEREO_SOFT,
                          ALC_FORMAT_TYPE_SOFT,
                          ALC_FLOAT_SOFT,
                          ALC_FREQUENCY,
                          output_rate,
                          ALC_HRTF_SOFT,
                          ALC_FALSE,
                          ALC_OUTPUT_LIMITER_SOFT,
                          ALC_FALSE,
                          0};
  out.context = alcCreateContext(out.device, attrs);
  if (!out.context || !alcMakeContextCurrent(out.context)) {
    why = "cannot create a context";
    return false;
  }
  if (!alIsExtensionPresent("AL_EXT_FLOAT32")) {
    why = "float samples are not supported";
    return false;
  }
  out.float_samples = true;
  return make_source(2, why);
}

bool open_default(std::string& why) {
  out.device = alcOpenDevice(nullptr);
  if (!out.device) {
    why = "no output device";
    return false;
  }
  out.context = alcCreateContext(out.device, nullptr);
  if (!out.context || !alcMakeContextCurrent(out.context)) {
    why = "cannot create a context";
    return false;
  }
  // Unlike the loopback device, this one can do without float samples: queue_block then converts
  // to 16 bits.
  out.float_samples = alIsExtensionPresent("AL_EXT_FLOAT32");
  return make_source(stream_buffers, why);
}

// Ends the output; the instances stay unless `stop_voices`.
void shut_output(bool stop_voices) {
  // The feeder is joined before State::mutex is taken. It locks that mutex on each pass, so
  // joining with the lock held could deadlock.
  if (out.feeder.joinable()) {
    {
      std::lock_guard wake_lock(out.wake_mutex);
      out.quit = true;
    }
    out.wake.notify_all();
    out.feeder.join();
  }
  State& s = state();
  std::lock_guard lock(s.mutex);
  release_al();
  out.kind = DeviceKind::None;
  out.carry = 0;
  // With `rendering` off, ghost_voice makes no new ghosts; those left have no output to fade on.
  // Voices that are kept go on by the clock in audio_update.
  s.rendering = false;
  s.ghosts.clear();
  if (stop_voices) s.voices.clear();
}

bool device_lost() {
  if (!out.device || !alcIsExtensionPresent(out.device, "ALC_EXT_disconnect")) return false;
  // Starts as connected, so a query that writes nothing does not count as a loss.
  ALCint connected = 1;
  alcGetIntegerv(out.device, ALC_CONNECTED, 1, &connected);
  return connected == 0;
}

// Whole frames due for `dt` seconds, with the remainder carried over so that rounding does not add
// up. At 0.016 s a step is 705.6 frames: the first call gives 705 and keeps 0.6, the second gives
// 706 and keeps 0.2.
Frames frames_for(double dt) {
  out.carry += dt * output_rate;
  const double whole = std::floor(out.carry);
  out.carry -= whole;
  return static_cast<Frames>(whole);
}

}  // namespace

// Ends the current output and all instances first, even if the new device then fails to open.
// After a failure the kind is None, so time still passes through audio_update.
bool device_open(DeviceKind kind) {
  shut_output(true);
  if (kind == DeviceKind::None) return true;
  std::string why;
  bool ok = false;
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    ok = kind == DeviceKind::Loopback ? open_loopback(why) : open_default(why);
    if (ok) {
      out.kind = kind;
      s.rendering = true;
    } else {
      release_al();
    }
  }
  if (!ok) {
    log_info(std::string("audio: ") + (kind == DeviceKind::Loopback ? "no loopback device" : "no sound") +
             " (" + why + "); carrying on without output");
    return false;
  }
  // Closes the device before the mixer's state is destroyed at exit (and before OpenAL
  // complains about a device left open).
  static const bool closes_at_exit = std::atexit([] { shut_output(true); }) == 0;
  (void)closes_at_exit;
  if (kind == DeviceKind::Device) {
    // The last shutdown of a feeder left this true; it is reset before the new thread can read it.
    out.quit = false;
    out.feeder = std::thread(feed);
  }
  return true;
}

void device_close() {
  shut_output(true);
}

DeviceKind device_kind() {
  std::lock_guard lock(state().mutex);
  return out.kind;
}

int sample_rate() {
  return output_rate;
}

// Without a device, or with loopback, this call is what moves the clocks. With the default device
// the feeder does that, and only the loss of the device is checked here.
void audio_update(double dt_seconds) {
  if (!std::isfinite(dt_seconds) || dt_seconds <= 0) return;
  dt_seconds = std::min(dt_seconds, max_update_seconds);
  State& s = state();
  {
    std::lock_guard lock(s.mutex);
    switch (out.kind) {
      case DeviceKind::None:
        mix(s, nullptr, frames_for(dt_seconds));
        return;
      case DeviceKind::Loopback:
        render_loopback(s, nullptr, frames_for(dt_seconds));
        return;
      case DeviceKind::Device:
        if (!device_lost()) return;
        // Leaves the locked block first, because shut_output takes the same non-recursive mutex.
        break;
    }
  }
  log_info("audio: the output device was lost; carrying on without output");
  shut_output(false);
}

// Advances the clocks just as audio_update does, so time rendered here should not be passed there
// as well. The result holds two floats per frame, for at most 600 seconds.
std::vector<float> loopback_render(int frames) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (out.kind != DeviceKind::Loopback || frames <= 0) return {};
  frames = std::min(frames, max_loopback_frames);
  std::vector<float> result(static_cast<std::size_t>(frames) * 2);
  render_loopback(s, result.data(), frames);
  return result;
}

}  // namespace platform::audio
