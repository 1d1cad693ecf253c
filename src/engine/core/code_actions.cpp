/*
 * Keeps a table of named functions and runs them, or inline story code, as one-time actions.
 * Registration hands out handles that script_call resolves, and unknown ones yield an empty value.
 * The action forms first pass start_and_finish, which numbers and completes the action, and only
 * then decide whether the code runs.
 */
#include "engine/core/code_actions.hpp"

#include <deque>
#include <map>

#include "engine/core/actions.hpp"

namespace orvik {

namespace {

struct Script {
  std::string name;
  ScriptFn fn;
};

// Handles are positions + 1; a deque keeps references stable while scripts register more.
struct Registry {
  std::deque<Script> scripts;
  std::map<std::string, int, std::less<>> by_name;
};

Registry& registry() {
  static Registry r;
  return r;
}

const Script* find(int script) {
  Registry& r = registry();
  if (script < 1 || script > static_cast<int>(r.scripts.size())) return nullptr;
  return &r.scripts[static_cast<std::size_t>(script - 1)];
}

// The gate of a code action: true on its start step, when it also finishes.
bool start_and_finish() {
  // The action is completed before its code runs, so a missing script or too many arguments cannot
  // hold up the event.
  if (sys_action_init() != action_start) return false;
  sys_action_term();
  return true;
}

}  // namespace

int script_register(std::string_view name, ScriptFn fn) {
  Registry& r = registry();
  auto it = r.by_name.find(name);
  if (it != r.by_name.end()) {
    // Only the function is replaced, so handles already stored elsewhere reach the new one.
    r.scripts[static_cast<std::size_t>(it->second - 1)].fn = std::move(fn);
    return it->second;
  }
  r.scripts.push_back({std::string(name), std::move(fn)});
  // Taken after the push, so the first script gets handle 1 and find() subtracts 1.
  int handle = static_cast<int>(r.scripts.size());
  r.by_name.emplace(std::string(name), handle);
  return handle;
}

int script_find(std::string_view name) {
  Registry& r = registry();
  auto it = r.by_name.find(name);
  return it == r.by_name.end() ? -1 : it->second;
}

bool script_exists(int script) {
  return find(script) != nullptr;
}

const std::string& script_get_name(int script) {
  static const std::string empty;
  const Script* s = find(script);
  return s ? s->name : empty;
}

platform::Value script_call(int script, ScriptArgs args) {
  const Script* s = find(script);
  if (!s || !s->fn) return platform::Value();
  // A copy: the script may register others and move the registry's storage.
  ScriptFn fn = s->fn;
  return fn(args);
}

platform::Value script_call(int script, std::initializer_list<platform::Value> args) {
  return script_call(script, ScriptArgs(args.begin(), args.size()));
}

bool orvik_code_execute() {
  // The gate must stay on the left: during a jump the action still has to be numbered and
  // completed, even though the result is false.
  return start_and_finish() && sys_event_skip() == 0;
}

bool orvik_code_execute_ext() {
  return start_and_finish();
}

void orvik_script_execute_args(int script, std::initializer_list<platform::Value> args) {
  if (!start_and_finish()) return;
  // Tested after the gate, so a call that is refused here has already finished its action.
  if (sys_event_skip() == 1 || args.size() > script_max_args) return;
  script_call(script, args);
}

void orvik_script_execute_ext_args(int script, std::initializer_list<platform::Value> args) {
  if (!start_and_finish()) return;
  if (args.size() > script_max_args) return;
  script_call(script, args);
}

}  // namespace orvik
