#pragma once
// Vox sets: the typing sounds of a speaker. A script object keeps one row of its `ds_vox`
// per set, named by the speaker ("" is the narration); while a text of that speaker types,
// the typewriter plays sounds of the first active set of that name (engine/text/vox.hpp).
//
// All of these are actions. A name addresses the first set of that name; `all` (-3) every
// set that exists when the action starts. No set: the action completes at once and does
// nothing. Replace, modify and stop hold while ov_pause is 1 (after their set-up).
#include <initializer_list>
#include <vector>

#include "platform/containers.hpp"
#include "platform/value.hpp"

namespace orvik {

// The game's typewriter-sound setting, read when a set is made: a set made while it is 0 is
// silent (volume 0). The settings file owns its value.
inline double daktiloSounds = 1;

// One sound asset or several; a sound given twice comes up twice as often.
struct VoxSounds {
  std::vector<int> sounds;
  VoxSounds(int sound) : sounds{sound} {}  // NOLINT: one sound stands for a list of one
  VoxSounds(std::initializer_list<int> list) : sounds(list) {}
  VoxSounds(std::vector<int> list) : sounds(std::move(list)) {}  // NOLINT
};

// Appends the sounds to the row's `sound_list`, making the list when the row has none.
void sys_vox_add(platform::Handle table, int row, const VoxSounds& sounds);

// Appends a set (even when one of that name exists); completes at once, also while a jump
// fast-forwards, so a replay makes the sets again.
void orvik_vox_play(const platform::Value& name, const VoxSounds& sounds, double pitch_min, double pitch_max,
                    double volume);
void orvik_vox_add(const platform::Value& name, const VoxSounds& sounds);
// Takes out the first occurrence of each sound; sounds not in the set are ignored.
void orvik_vox_remove(const platform::Value& name, const VoxSounds& sounds);
// Exchanges the set's sounds for new ones, cross-faded over `fade` seconds: the outgoing
// sounds keep playing at the falling share until the fade ends.
void orvik_vox_replace(const platform::Value& name, const VoxSounds& sounds, double fade = 0,
                       double ease = 1);
// Eases the pitch range and the volume over the duration.
void orvik_vox_modify(const platform::Value& name, double pitch_min, double pitch_max, double volume,
                      double duration, double ease = 1);
void orvik_vox_pause(const platform::Value& name);
void orvik_vox_resume(const platform::Value& name);
// Fades the set's volume out, then frees its lists and removes it.
void orvik_vox_stop(const platform::Value& name, double fade = 0, double ease = 1);

}  // namespace orvik
