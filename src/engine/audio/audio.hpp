#pragma once
// Audio rows: the sound effects, voice clips and music a script object plays, one row of its
// `ds_audio` per sound, each addressed by a name the story chooses, and the five global
// volume factors.
//
// The play, change and stop calls are actions: called every Step while their event is
// current, set up on their first Step, advanced on later ones, complete exactly once. Each
// action follows the row it made or addressed (by the row's hidden identity), so two rows of
// one id never get mixed up, and an action whose row is removed by another action counts as
// complete. The sequencer keeps each row's play position (`track_pos`) and pauses sounds and
// voices with the engine; music plays on through the engine pause.
//
// Gains: whenever an action sets the gain of a row's instance, it is the row's `vol` times
// the volume factor of the row's kind, set at once; only orvik_set_vol fades a gain on the
// platform. Volumes are factors, nominally 0 to 1, never clamped. Fades and durations are in
// seconds (0 or less: at once). Ease modes as interp takes them: below 1 linear, 1 (the
// default) sine in-out.
#include "platform/value.hpp"

namespace orvik {

// ---- row kinds (column `audio_kind`); odd kinds loop ----
inline constexpr int audio_kind_sound = 0;
inline constexpr int audio_kind_loop = 1;
inline constexpr int audio_kind_voice = 2;
inline constexpr int audio_kind_music = 3;
inline constexpr int audio_kind_paused = 4;  // added to a kind by orvik_audio_pause

// ---- volume types ----
inline constexpr int audio_type_sound = 0;  // ov_vol_sound: kinds 0, 1, 4, 5
inline constexpr int audio_type_voice = 1;  // ov_vol_voice: kinds 2, 6
inline constexpr int audio_type_music = 2;  // ov_vol_music: kinds 3, 7
inline constexpr int audio_type_vox = 3;    // ov_vol_vox: typing sounds
inline constexpr int audio_type_ui = 4;     // ov_vol_ui: interface sounds

// Sets the factor of the type (or of all five for -3) and re-applies the gain of the live
// sound, voice or music rows it governs, faded over `fade` seconds. Not an action. Any other
// type changes nothing; without a script object that has started its events only the
// globals change.
void orvik_set_vol(double type, double volume, double fade = 0);
// The factor of types 0 to 4; no value for any other type, `all` included.
platform::Value orvik_get_vol(double type);

// ---- play actions ----
// A one-shot (loop 0, kind 0) or a looping sound (loop 1, kind 1). A one-shot gets a row of
// its own and completes when its clip has played to its end (the row then goes); it is not
// started while a jump fast-forwards. A looping sound reuses the row of its id, outlives its
// event, and completes when its fade-in ends; when a fast-forward passes the event that
// started a kept row, the row is resumed from its tracked position instead.
void orvik_audio_play_sound(const platform::Value& id, int sound, double volume, double fade, double ease = 1,
                            double loop = 0);
// Music (kind 3): looped, playing on through the engine pause. With loop points (seconds) the
// piece repeats between them; intro 0 starts it at the loop start, anything else plays it
// from its beginning with the part before the loop as an introduction.
void orvik_audio_play_music(const platform::Value& id, int sound, double volume, double fade,
                            double ease = 1);
void orvik_audio_play_music(const platform::Value& id, int sound, double volume, double fade,
                            double loop_start, double loop_end, double intro);
void orvik_audio_play_music(const platform::Value& id, int sound, double volume, double fade, double ease,
                            double loop_start, double loop_end, double intro);
// A voice clip (kind 2) of the character `name`, which talks while it plays; a row of its own
// for every call. The clip goes into the backlog's step. Skipped (complete at once) while a
// jump fast-forwards and when a language is given that differs from ov_lang_audio.
void orvik_audio_play_voice(const platform::Value& name, int sound, double volume, double fade);
// With five arguments the fifth is the language when it is a text, else the ease.
void orvik_audio_play_voice(const platform::Value& name, int sound, double volume, double fade,
                            const platform::Value& ease_or_language);
// An ease that is not a number counts as 1.
void orvik_audio_play_voice(const platform::Value& name, int sound, double volume, double fade,
                            const platform::Value& ease, const platform::Value& language);

// ---- changes and stopping ----
// An id addresses the first row of that name; `all` (-3) every row that exists when the
// action starts. No row: the action completes at once and does nothing. Replace, modify and
// stop hold while ov_pause is 1 (after their set-up); pause and resume act at once.

// Puts another sound on the row, cross-faded over `fade`; the position carries over.
void orvik_audio_replace(const platform::Value& id, int sound, double fade = 0, double ease = 1);
// Eases pitch and volume over the duration; with loop points (looping rows only) sets them
// too, and restart 0 moves the position to the loop start.
void orvik_audio_modify(const platform::Value& id, double pitch, double volume, double duration,
                        double ease = 1);
void orvik_audio_modify(const platform::Value& id, double pitch, double volume, double duration,
                        double loop_start, double loop_end, double restart);
void orvik_audio_modify(const platform::Value& id, double pitch, double volume, double duration, double ease,
                        double loop_start, double loop_end, double restart);
// Holds rows (their kind moves to kind + 4) and releases them.
void orvik_audio_pause(const platform::Value& id);
void orvik_audio_resume(const platform::Value& id);
// Fades rows out, then stops them and removes them; a voice's character stops talking.
void orvik_audio_stop(const platform::Value& id, double fade = 0, double ease = 1);

// The volume factor of a row kind (paused kinds take that of kind - 4).
double audio_kind_factor(int kind);

}  // namespace orvik
