#include "engine/core/script_state.hpp"

#include "platform/runtime/instance.hpp"

namespace orvik {
namespace {

// An explicit SelfScope wins over the runtime's running event, so engine code can act
// on behalf of another instance (and tests can call actions outside events); an event
// that the runtime begins inside the scope (the create event of an instance made there)
// wins over the scope again.
platform::Instance* current_self = nullptr;
bool scoped = false;
platform::Instance* scope_event = nullptr;  // the runtime's event when the scope began

bool is_engine_kind(int kind) {
  return kind == engine_kind || kind == engine_kind_script || kind == engine_kind_log;
}

}  // namespace

bool ScriptState::get_var(std::string_view name, platform::Value& out) const {
  if (name == "ds_text") {
    out = ds_text;
    return true;
  }
  return false;
}

bool ScriptState::set_var(std::string_view /*name*/, const platform::Value& /*v*/) {
  return false;
}

bool ScriptState::has_var(std::string_view name) const {
  return name == "ds_text";
}

platform::Instance* self() {
  platform::Instance* running = platform::event_self();
  return scoped && running == scope_event ? current_self : running;
}

EngineObjectState* self_engine_state() {
  platform::Instance* inst = self();
  platform::InstanceData* d = inst ? inst->data.get() : nullptr;
  return d && is_engine_kind(d->kind) ? static_cast<EngineObjectState*>(d) : nullptr;
}

ScriptState* self_state() {
  platform::Instance* inst = self();
  return inst ? script_state(*inst) : nullptr;
}

ScriptState* script_state(platform::Instance& inst) {
  platform::InstanceData* d = inst.data.get();
  return d && d->kind == engine_kind_script ? static_cast<ScriptState*>(d) : nullptr;
}

bool is_script_object(const platform::Instance& inst) {
  const platform::InstanceData* d = inst.data.get();
  return d && d->kind == engine_kind_script;
}

SelfScope::SelfScope(platform::Instance* inst)
    : outer_(current_self), outer_scoped_(scoped), outer_event_(scope_event) {
  current_self = inst;
  scoped = true;
  scope_event = platform::event_self();
}
SelfScope::~SelfScope() {
  current_self = outer_;
  scoped = outer_scoped_;
  scope_event = outer_event_;
}

}  // namespace orvik

namespace orvik {

RotationCache& rotation_cache() {
  // Callers without engine state (tests, tools) share one cache.
  static RotationCache shared;
  EngineObjectState* s = self_engine_state();
  return s ? s->trig : shared;
}

}  // namespace orvik
