#pragma once
// Small stories for the sequencer tests: script objects whose Step runs a few event blocks
// of counting actions, in a headless game at a fixed step of 1/60 s.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/actions.hpp"
#include "engine/core/config.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/object.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/sequencer.hpp"
#include "platform/harness.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"

namespace story {

// What one counting action has seen.
struct Probe {
  int starts = 0;       // start steps
  int skip_starts = 0;  // start steps under action skip
  int frames = 0;       // per-frame steps that did work
  int completes = 0;    // sys_action_term calls
  int remaining = 0;
  bool done = false;
};

// An action that finishes `steps` unpaused Steps after its start (0: on its start step), at
// once under action skip, and holds while the engine is paused.
inline void count(Probe& p, int steps = 0) {
  int r = orvik::sys_action_init();
  if (r == orvik::action_none) return;
  if (r == orvik::action_start) {
    p.starts += 1;
    if (orvik::sys_action_skip() == 1) p.skip_starts += 1;
    p.remaining = steps;
    p.done = false;
  }
  if (p.done) return;
  if (orvik::sys_action_skip() == 0) {
    if (orvik::ov_pause == 1) return;
    if (p.remaining > 0) {
      p.remaining -= 1;
      p.frames += 1;
      return;
    }
  }
  p.done = true;
  p.completes += 1;
  orvik::sys_action_term();
}

// A script object whose events are given by a function. N tells object types apart.
template <int N>
struct Story : platform::Instance {
  static inline std::function<void(Story&)> blocks;   // the event blocks
  static inline std::function<void(Story&)> before;   // code before orvik_event_set_target
  static inline std::function<void(Story&)> created;  // in Create, after orvik_object_init
  static inline std::function<void(Story&)> drawn;    // in Draw
  int steps = 0;

  void create() override {
    // Tests request jumps to other object types from outside any event, under a scope of
    // the caller; the new instance's own scope keeps its Create acting on itself.
    orvik::SelfScope scope(this);
    orvik::orvik_object_init();
    if (created) created(*this);
  }
  void step() override {
    steps += 1;
    if (before) before(*this);
    orvik::orvik_event_set_target();
    if (blocks) blocks(*this);
    orvik::orvik_event_reset_target();
  }
  void draw() override {
    if (drawn) drawn(*this);
  }
  orvik::ScriptState& s() { return *orvik::script_state(*this); }
};

using StoryA = Story<0>;
using StoryB = Story<1>;

inline const int obj_story_a = platform::register_object<StoryA>("obj_story_a");
inline const int obj_story_b = platform::register_object<StoryB>("obj_story_b");

inline int room_plain() {
  static const int room = [] {
    platform::RoomDef def;
    def.name = "rm_story_plain";
    return platform::register_room(def);
  }();
  return room;
}

// A room that holds one StoryB at (40, 50).
inline int room_with_b() {
  static const int room = [] {
    platform::RoomDef def;
    def.name = "rm_story_with_b";
    def.instances.push_back({obj_story_b, 40, 50, 0, nullptr});
    return platform::register_room(def);
  }();
  return room;
}

// A fresh headless game in the plain room, engine globals at their defaults.
class StoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StoryA::blocks = nullptr;
    StoryA::before = nullptr;
    StoryA::created = nullptr;
    StoryA::drawn = nullptr;
    StoryB::drawn = nullptr;
    StoryB::blocks = nullptr;
    StoryB::before = nullptr;
    StoryB::created = nullptr;
    room_plain();
    room_with_b();
    platform::set_game_start_hook(orvik::sys_orvik_config);
    ASSERT_TRUE(h.start(room_plain()));
  }
  void TearDown() override {
    StoryA::blocks = nullptr;
    StoryA::before = nullptr;
    StoryA::created = nullptr;
    StoryA::drawn = nullptr;
    StoryB::drawn = nullptr;
    StoryB::blocks = nullptr;
    StoryB::before = nullptr;
    StoryB::created = nullptr;
  }

  StoryA* make_a() { return platform::instance_create<StoryA>(0, 0); }

  static platform::HarnessOptions options() {
    platform::HarnessOptions o;
    o.asset_root = ORVIK_TEST_ASSETS;
    return o;
  }
  platform::Harness h{options()};
};

}  // namespace story
