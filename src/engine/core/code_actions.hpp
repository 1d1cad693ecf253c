#pragma once
// Scripts and the actions that run story code at their place among an event's actions.
//
// A script is a registered function addressed by a handle (1 and up; -1 none), so that table
// cells, saves and the console can hold it. Transition, animation, deformation and effect
// scripts (trans_*, anim_*, def_*, ef_*) and the story's own scripts are registered once,
// typically at static initialisation:
//
//   const int scr_wave = orvik::script_register("scr_wave", [](orvik::ScriptArgs args) {
//     ...; return platform::Value();
//   });
//
// A script runs on the calling instance (the script object whose action or driver calls it).
//
// The code actions:
//   if (orvik_code_execute()) { ...one-time code... }        // not while a jump passes the event
//   if (orvik_code_execute_ext()) { ... }                    // also while a jump passes it
//   orvik_script_execute(scr_wave, 1, "two");                // the same, calling a script
//   orvik_script_execute_ext(scr_wave, 1, "two");
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/value.hpp"

namespace orvik {

using ScriptArgs = std::span<const platform::Value>;
using ScriptFn = std::function<platform::Value(ScriptArgs)>;

inline constexpr int script_max_args = 32;

// Registers a script under a name and returns its handle; a name registered again keeps its
// handle and takes the new function.
int script_register(std::string_view name, ScriptFn fn);
int script_find(std::string_view name);  // -1 when no script has that name
bool script_exists(int script);
const std::string& script_get_name(int script);  // "" for no script
// Calls the script with the arguments; no value when there is no such script.
platform::Value script_call(int script, ScriptArgs args);
platform::Value script_call(int script, std::initializer_list<platform::Value> args);

// 1 on the action's start step (unless a jump runs, for the plain form), else 0.
bool orvik_code_execute();
bool orvik_code_execute_ext();

// Calls the script with 0 to 32 arguments on the action's start step (the plain form not
// while a jump runs); with more arguments the script is not called. Finishes at once.
void orvik_script_execute_args(int script, std::initializer_list<platform::Value> args);
void orvik_script_execute_ext_args(int script, std::initializer_list<platform::Value> args);
template <class... A>
void orvik_script_execute(int script, const A&... args) {
  orvik_script_execute_args(script, {platform::Value(args)...});
}
template <class... A>
void orvik_script_execute_ext(int script, const A&... args) {
  orvik_script_execute_ext_args(script, {platform::Value(args)...});
}

}  // namespace orvik
