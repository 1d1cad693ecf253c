/*
 * Reads and writes the running instance's ScriptState and the engine's globals for the text
 * engine. The state is looked up afresh on every call, and a getter that finds none returns a
 * fixed value instead: -1 for handles, 0 for the frame and offset, false for flags. The voice
 * hooks are kept as named instance variables rather than in ScriptState, so they go through hook
 * and set_hook.
 */
#include "engine/text/script_access.hpp"

#include "engine/core/globals.hpp"
#include "engine/core/numbers.hpp"
#include "engine/core/script_state.hpp"
#include "platform/runtime/instance.hpp"

namespace orvik::text {
namespace {

double hook(const char* name, double fallback) {
  platform::Instance* inst = orvik::self();
  // An unset variable and one that holds no number both read as the fallback.
  if (!inst || !inst->has_var(name)) return fallback;
  platform::Value v = inst->var(name);
  return v.is_number() ? v.number() : fallback;
}

void set_hook(const char* name, double value) {
  if (platform::Instance* inst = orvik::self()) inst->set_var(name, value);
}

}  // namespace

platform::Instance* script_self() {
  // A running instance without script state counts as none, although orvik::self() alone would
  // return it.
  return orvik::self_state() ? orvik::self() : nullptr;
}

platform::Handle script_ds_text() {
  ScriptState* s = orvik::self_state();
  return s ? s->ds_text : -1;
}
platform::Handle script_ds_label() {
  ScriptState* s = orvik::self_state();
  return s ? s->ds_label : -1;
}
platform::Handle script_ds_vox() {
  ScriptState* s = orvik::self_state();
  return s ? s->ds_vox : -1;
}
platform::Handle script_ds_character() {
  ScriptState* s = orvik::self_state();
  return s ? s->ds_character : -1;
}

double script_time_frame() {
  ScriptState* s = orvik::self_state();
  return s ? s->time_frame : 0;
}
double script_time_speed() {
  ScriptState* s = orvik::self_state();
  // Zero and negative speeds also read as 60, so the result is above zero in every case.
  return s && s->time_speed > 0 ? s->time_speed : 60;
}
double script_time_offset() {
  ScriptState* s = orvik::self_state();
  return s ? s->time_offset : 0;
}

bool script_text_pause() {
  ScriptState* s = orvik::self_state();
  return s && s->text_pause == 1;
}
void script_set_text_pause(bool on) {
  if (ScriptState* s = orvik::self_state()) s->text_pause = on ? 1 : 0;
}
bool script_action_skip() {
  ScriptState* s = orvik::self_state();
  return s && s->action_skip == 1;
}

double script_vox_speedizer() {
  return hook(hook_vox_speedizer, 0);
}
void script_set_vox_speedizer(double n) {
  set_hook(hook_vox_speedizer, n);
}
double script_forced_vox() {
  return hook(hook_forced_vox, -1);
}
void script_set_forced_vox(double sound) {
  set_hook(hook_forced_vox, sound);
}

bool engine_paused() {
  return ov_pause != 0;
}
bool engine_auto_timed() {
  return sys_auto_timed();
}
double engine_vol_vox() {
  return ov_vol_vox;
}

platform::Handle engine_style_map() {
  // The new handle goes back into the global, so later callers share one map.
  if (!platform::map_exists(ds_style)) ds_style = platform::map_create();
  return ds_style;
}

InstanceRef instance_id(const platform::Instance& inst) {
  return inst.id();
}

platform::Instance* instance_find(InstanceRef id) {
  return platform::instance_get(to_index(id));
}

}  // namespace orvik::text
