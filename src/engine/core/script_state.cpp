#include "engine/core/script_state.hpp"

#include "platform/runtime/instance.hpp"

namespace orvik {
namespace {

// An explicit SelfScope wins over the runtime's running event, so engine code can act
// on behalf of another instance (and tests can call actions outside events).
platform::Instance* current_self = nullptr;
bool scoped = false;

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
  return scoped ? current_self : platform::event_self();
}

EngineObjectState* self_engine_state() {
  platform::Instance* inst = self();
  return inst ? dynamic_cast<EngineObjectState*>(inst->data.get()) : nullptr;
}

ScriptState* self_state() {
  platform::Instance* inst = self();
  return inst ? script_state(*inst) : nullptr;
}

ScriptState* script_state(platform::Instance& inst) {
  return dynamic_cast<ScriptState*>(inst.data.get());
}

bool is_script_object(const platform::Instance& inst) {
  return dynamic_cast<const ScriptState*>(inst.data.get()) != nullptr;
}

SelfScope::SelfScope(platform::Instance* inst) : outer_(current_self), outer_scoped_(scoped) {
  current_self = inst;
  scoped = true;
}
SelfScope::~SelfScope() {
  current_self = outer_;
  scoped = outer_scoped_;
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
