#pragma once
// What the audio and vox actions share (internal to engine/audio): their table kinds for the
// shared entity-action shape, cell access, and starting a row's instance.
#include "engine/core/entity_action.hpp"
#include "engine/core/tables.hpp"
#include "platform/containers.hpp"
#include "platform/value.hpp"

namespace orvik::audio_rows {

// The calling script object's audio or vox table as an entity kind (table -1 without one).
EntityKind audio_table();
EntityKind vox_table();

double num(platform::Handle t, int column, int row);
int inst(platform::Handle t, int column, int row);  // a sound instance cell; -1 for none

inline bool loops(int kind) {
  return kind % 2 != 0;
}

// Starts an instance of the sound for a row of this kind: priority 1, looping for odd kinds,
// between the given loop points, so that the platform and the tracked position agree on
// where a loop turns.
int start_instance(int sound, int kind, double loop_start, double loop_end);
// Stops the instance when it still plays.
void stop_instance(int handle);
// The gain of the row's instance: `vol` times the factor of its kind.
void apply_gain(platform::Handle t, int row);

// The stop action of audio and vox rows: each row the id names fades from its volume to 0
// over `fade` (or at once), then goes. `on_volume` runs after each volume change while
// fading, `on_free` just before a row goes; either may be null.
struct FadeColumns {
  int vol, vol_start, fade_time;
};
void fade_stop(EntityKind kind, TableKind table_kind, FadeColumns c, const platform::Value& id, double fade,
               double ease, void (*on_volume)(platform::Handle, int), void (*on_free)(platform::Handle, int));

// The frame time of the calling script object.
double frame_time();

}  // namespace orvik::audio_rows
