#pragma once
// Jumps: moving a script object to another point of its story. These only record a request;
// the object's next start of Step executes it (engine/core/sequencer.hpp), running every
// event up to the target in skip mode within that one Step.
//
// The perform flag: 1 = the events passed over are performed in skip mode, and a backward
// jump clears the object and replays the story from event 0; 0 = they are not performed,
// and a backward jump goes straight to the target on the current scene.
//
// An object argument is an object index or an instance id (instance ids start at
// platform::first_instance_id, so the two never meet).
#include "platform/value.hpp"

namespace platform {
class Instance;
}

namespace orvik {

// Target: an event index (at or past the last event: the last event, finished at once) or
// a label (the first event carrying it). The object: omitted, the caller's own type or the
// caller itself jumps locally; another existing type jumps in a new instance of that type,
// which replaces the caller. Without perform the object's current flag stands.
void orvik_goto(const platform::Value& target);
void orvik_goto(const platform::Value& target, double object);
void orvik_goto(const platform::Value& target, double object, double perform);
void orvik_goto(const platform::Value& target, const platform::Instance& object);
void orvik_goto(const platform::Value& target, const platform::Instance& object, double perform);

// Skips from the current event to the first event without a read mark (or the first option
// block of a later event); at the end of the story when there is none.
void orvik_goto_unread();
void orvik_goto_unread(double perform);

// Clears and destroys every script object and goes to the room; with an event and an object,
// the instances of that object in the new room jump there after its first frame.
void orvik_room_goto(int room);
void orvik_room_goto(int room, const platform::Value& event, int object);
void orvik_room_goto(int room, const platform::Value& event, int object, double perform);

// Clears the caller and turns it into an instance of another object type; with perform 1
// (the default) the new type's Create event runs.
void orvik_instance_change(int object);
void orvik_instance_change(int object, double perform);

// The object placed in the target room by orvik_room_goto; its Post-Draw makes the jump.
int obj_orvik_room_goto_proxy();

// ---- for the engine ----
// The same operations on an explicit caller.
void sys_goto(platform::Instance& caller, const platform::Value& target, const double* object,
              const double* perform);
void sys_goto_unread(platform::Instance& caller, const double* perform);

}  // namespace orvik
