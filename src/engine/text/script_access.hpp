#pragma once
// What the text engine reads and writes of the script object it serves (the running
// instance) and of the engine's globals, in one place.
#include "platform/containers.hpp"
#include "platform/value.hpp"

namespace platform {
class Instance;
}

namespace orvik::text {

// The script object whose event is running, or nullptr when the running instance is none.
platform::Instance* script_self();

platform::Handle script_ds_text();
platform::Handle script_ds_label();
platform::Handle script_ds_vox();
platform::Handle script_ds_character();

double script_time_frame();
double script_time_speed();
double script_time_offset();

bool script_text_pause();
void script_set_text_pause(bool on);
bool script_action_skip();

// Story hooks; a script object that has not set them reads 0 and -1.
double script_vox_speedizer();
void script_set_vox_speedizer(double n);
double script_forced_vox();
void script_set_forced_vox(double sound);

// Engine globals.
bool engine_paused();                 // ov_pause
bool engine_auto_timed();             // auto mode on with the timed auto type
double engine_vol_vox();              // ov_vol_vox
platform::Handle engine_style_map();  // ds_style, made when missing

// Identities of instances that outlive them (queued events).
using InstanceRef = long long;
InstanceRef instance_id(const platform::Instance& inst);
platform::Instance* instance_find(InstanceRef id);

}  // namespace orvik::text
