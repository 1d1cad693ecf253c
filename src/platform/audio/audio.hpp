#pragma once
// Sound playback. Sound assets (numbered and named by <root>/sounds.tsv) are decoded once, on
// their first playback; playing instances are mixed here and sent to OpenAL Soft as one
// stream, so that fades, loops, positions and pauses are exact to the sample on every device.
//
// Devices
//   Device:   the default output through OpenAL Soft; when none can be opened, one line is
//             logged and the module carries on as `None`.
//   Loopback: OpenAL Soft's loopback device: nothing sounds, tests render samples and read them.
//   None:     no output at all; clocks, positions, pauses, fades and ends behave exactly as on
//             the others.
// Without device_open the module behaves as `None`.
//
// Time
//   None:     audio_update(dt) advances every clock by dt (in whole samples; the remainder is
//             carried into the next call).
//   Loopback: time advances by rendering only: loopback_render(n) advances exactly n samples;
//             audio_update(dt) renders that span itself and drops the samples.
//   Device:   the output drives the clock; audio_update only watches for a lost device (the
//             module then carries on as `None`).
//
// Instances
//   play() returns a handle that is never 0 and not reused. An instance is "playing" from
//   play() until it ends, is stopped or is stolen, and also while paused; is_paused() tells
//   the two apart. Functions given an ended or unknown handle do nothing; queries answer
//   false or 0.
//   At most audio_max_voices() instances live at once. A new instance then takes the place
//   of the one of lowest priority (the oldest among equals), which stops; when every living
//   instance has a higher priority than the new one, the new one is refused: play() still
//   returns a fresh handle, which reports not playing.
//   An instance's gain is its own gain times its sound's gain times the master gain. A sound's
//   gain and pitch act on its playing instances as well as on new ones. Every gain change,
//   stop, pause, resume and jump of position is ramped over 5 ms so that nothing clicks;
//   get_gain() reports the requested value at once (or the fade's value while a fade runs).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::audio {

enum class DeviceKind { None, Loopback, Device };

using Handle = int;

// ---- devices and time ----
// Opens the device (closing the current one first). False when that kind could not be
// opened; the module then runs as `None` (a failed `Device` logs one line).
bool device_open(DeviceKind kind);
// Stops every instance and returns to `None`; the sounds stay loaded.
void device_close();
DeviceKind device_kind();
int sample_rate();  // output frames per second (44100)

// Called by the frame loop once per frame with the frame's duration.
void audio_update(double dt_seconds);
// Loopback only: renders `frames` stereo frames, interleaved left, right, as floats in
// -1..1, and advances every clock by exactly that span. Empty on the other devices.
std::vector<float> loopback_render(int frames);

// A game restart: stops everything and gives every sound back its listed gain and pitch and
// a start position of 0. Master gain, mute and the voice limit stay.
void audio_reset();
void audio_set_master_gain(double gain);
double audio_get_master_gain();
void audio_set_muted(bool muted);
bool audio_is_muted();
void audio_set_max_voices(int voices);  // at least 1; default 64
int audio_max_voices();
int voices_in_use();  // living instances, paused ones included

// ---- sound assets ----
// Reads <root>/sounds.tsv and the headers of the files in <root>/sounds/ (<name>.ogg, else
// <name>.wav), replacing every sound known before. A listed sound whose file is missing or
// unreadable is logged once and becomes silent with length 0. False when the list cannot
// be read.
bool sounds_load();
// Stops everything and forgets every sound.
void sounds_clear();
// Adds a sound from samples (interleaved, -1..1; 1 or 2 channels) under the given number,
// or the first free number from 1000 up when index is -1. Returns the number, or -1 (logged)
// for bad arguments or a name or number that is taken.
int sound_add_from_pcm(const std::string& name, const std::vector<float>& samples, int channels, int rate,
                       int index = -1);
bool sound_exists(int sound);
int sound_find(std::string_view name);  // -1 when no sound has that name
std::string sound_get_name(int sound);  // "" for no sound
double sound_length(int sound);         // seconds; 0 for no sound
// The sound's gain, multiplied into every instance of it, playing ones included; faded
// linearly over `ms` milliseconds.
void sound_set_gain(int sound, double gain, double ms = 0);
double sound_get_gain(int sound);
// The sound's pitch, multiplied into every instance of it, playing ones included.
void sound_set_pitch(int sound, double pitch);
double sound_get_pitch(int sound);
// Where new playbacks of the sound begin, in seconds (0 .. length).
void sound_set_start(int sound, double seconds);
double sound_get_start(int sound);
bool sound_is_playing(int sound);  // any instance of it living (paused ones included)
void sound_stop(int sound);        // stops every instance of it

// ---- instances ----
// Starts the sound at its start position. -1 (logged once) when there is no such sound; a
// silent sound (missing file) gives a handle that has already ended.
Handle play(int sound, double priority, bool loop);
bool is_playing(Handle h);
bool is_paused(Handle h);
int instance_sound(Handle h);  // -1 when ended
void stop(Handle h);
void stop_all();
void pause(Handle h);
void resume(Handle h);
// Gain of the instance (0 and up), linearly faded over `ms` milliseconds; 0 ms sets it at
// once. A fade runs on while the instance is paused.
void set_gain(Handle h, double gain, double ms = 0);
double get_gain(Handle h);
// Pitch factor of the instance (1 normal; kept within 0.01 .. 16 together with the sound's).
void set_pitch(Handle h, double pitch);
double get_pitch(Handle h);
// Play position in seconds of the sound, 0 .. length. Setting a one-shot to its end ends
// it; a looping instance set to its end continues from its loop start.
void set_position(Handle h, double seconds);
double get_position(Handle h);
// Loop points of a looping instance, in seconds: it plays on from `start` whenever it
// reaches `end`, exactly, however often. end <= start, or end beyond the length, loops the
// whole sound from `start`. An instance placed after `end` plays to the sound's end first.
// New looping instances take the loop points of the sound's list row, if it has them.
void set_loop_points(Handle h, double start, double end);

}  // namespace platform::audio
