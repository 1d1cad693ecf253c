/*
 * Runs keyframe scripts in passes by counting their keyframe() calls. A script is registered under
 * a handle; each run resets the counter, sets the pass and calls the script, whose blocks compare
 * the two. The counters are one shared set, so a result must be read before the next run
 * overwrites it.
 */
#include "engine/motion/keyframes.hpp"

#include <cmath>
#include <vector>

#include "engine/core/code_actions.hpp"
#include "engine/core/script_state.hpp"

namespace orvik {
namespace {

struct Registered {
  int handle;
  KeyframeScript script;
};

// The keyframe scripts among the registered scripts, so that a story can pass the
// function itself where a script handle is expected.
std::vector<Registered>& keyframe_scripts() {
  static std::vector<Registered> scripts;
  return scripts;
}

// The range is tested on the double first, because converting a number that int cannot hold is
// undefined.
int handle_of(double script) {
  if (!std::isfinite(script) || script != std::floor(script) || script < 1 || script > 2147483647.0)
    return -1;
  int h = static_cast<int>(script);
  return script_exists(h) ? h : -1;
}

// The protocol counters are the script object's own variables too, for whoever reads them
// by name.
void mirror_counters() {
  if (ScriptState* s = self_state()) {
    const KeyframeVars& k = keyframe_vars();
    s->keyframe_id = k.keyframe_id;
    s->keyframe_count = k.keyframe_count;
    s->keyframe_current = k.keyframe_current;
  }
}

}  // namespace

KeyframeVars& keyframe_vars() {
  static KeyframeVars vars;
  return vars;
}

bool keyframe() {
  KeyframeVars& k = keyframe_vars();
  // A run starts at -1, so the first call is block 0. Counting goes on after a match, which leaves
  // the last block's index at the end; the negative passes match no block.
  ++k.keyframe_id;
  return k.keyframe_id == k.keyframe_current;
}

int keyframe_script_register(const char* name, KeyframeScript script) {
  int handle = script_register(name, [script](ScriptArgs) {
    script();
    return platform::Value();
  });
  // Registering a handle again replaces its function, so no handle is listed twice.
  for (Registered& r : keyframe_scripts()) {
    if (r.handle == handle) {
      r.script = script;
      return handle;
    }
  }
  keyframe_scripts().push_back({handle, script});
  return handle;
}

bool keyframe_script_exists(double script) {
  return handle_of(script) >= 0;
}

bool keyframe_script_exists(const platform::Value& script) {
  return script.is_number() && keyframe_script_exists(script.number());
}

int keyframe_script_find(const char* name) {
  return script_find(name);
}

double keyframe_script_handle(KeyframeScript script) {
  for (const Registered& r : keyframe_scripts())
    if (r.script == script) return r.handle;
  return -4;
}

KeyScript::KeyScript(KeyframeScript script) : handle(keyframe_script_handle(script)) {}

void keyframe_run(double script, int pass) {
  int h = handle_of(script);
  if (h < 0) return;
  KeyframeVars& k = keyframe_vars();
  k.keyframe_id = -1;
  k.keyframe_current = pass;
  script_call(h, ScriptArgs{});
  mirror_counters();
}

int keyframe_last_block(double script) {
  if (!keyframe_script_exists(script)) return 0;
  keyframe_run(script, keyframe_count_pass);
  // A script without blocks gives -1, so adding 1 to the result yields the number of blocks.
  return keyframe_vars().keyframe_id;
}

}  // namespace orvik
