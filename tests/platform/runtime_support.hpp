/*
 * Turns the runtime's events into lines of text that tests can compare. Recorder passes each event
 * it overrides to log_event, which adds "tag:event" to one shared list, and log_of and count_of
 * read that list back. An instance gets its tag from a variable, usually in its creation code, so
 * events before that are logged under its id. RuntimeTest empties the list around each test,
 * because it outlives them.
 */
#pragma once
// Test objects for the runtime: an instance that writes every event it gets into a shared
// log, tagged with its name, and helpers to register rooms made of such instances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/harness.hpp"
#include "platform/runtime.hpp"

namespace rt_test {

using namespace platform;

inline std::vector<std::string>& event_log() {
  // A static inside an inline function is one object for the whole program, so helpers and tests
  // in different source files write to the same log.
  static std::vector<std::string> log;
  return log;
}
inline void log_event(const Instance& i, const std::string& what) {
  // The tag is looked up at every event, so the same instance can appear first as "100001:create"
  // and later as "b1:code".
  std::string tag = i.has_var("tag") ? i.var("tag").to_string() : std::to_string(i.id());
  event_log().push_back(tag + ":" + what);
}
// The entries of the log that start with one of the prefixes ("" for every entry).
inline std::vector<std::string> log_of(const std::string& what_prefix) {
  std::vector<std::string> out;
  for (const auto& e : event_log()) {
    auto colon = e.find(':');
    // Only the part after the first colon is compared: for "keep:room_end" and "room" the colon is
    // at 4 and the four characters from 5 match. A tag must therefore hold no colon itself.
    if (e.compare(colon + 1, what_prefix.size(), what_prefix) == 0) out.push_back(e);
  }
  return out;
}

// How many entries are exactly this event.
inline size_t count_of(const std::string& what) {
  // The whole event name has to match, so counting "step" leaves out "step_begin" and "step_end".
  size_t n = 0;
  for (const auto& e : event_log())
    if (e.substr(e.find(':') + 1) == what) ++n;
  return n;
}

// A type built on this one that overrides an event should call the Recorder version as well, as
// otherwise that event is missing from the log.
struct Recorder : Instance {
  void create() override { log_event(*this, "create"); }
  void destroy() override { log_event(*this, "destroy"); }
  void game_start() override { log_event(*this, "game_start"); }
  void game_end() override { log_event(*this, "game_end"); }
  void room_start() override { log_event(*this, "room_start"); }
  void room_end() override { log_event(*this, "room_end"); }
  void step_begin() override { log_event(*this, "step_begin"); }
  void step() override { log_event(*this, "step"); }
  void step_end() override { log_event(*this, "step_end"); }
  void alarm_event(int i) override { log_event(*this, "alarm" + std::to_string(i)); }
  void user_event(int n) override { log_event(*this, "user" + std::to_string(n)); }
  void key_held(int k) override { log_event(*this, "key_held" + std::to_string(k)); }
  void key_press(int k) override { log_event(*this, "key_press" + std::to_string(k)); }
  void key_release(int k) override { log_event(*this, "key_release" + std::to_string(k)); }
  void mouse_pressed(MouseButton b) override { log_event(*this, "mouse_pressed" + btn(b)); }
  void mouse_released(MouseButton b) override { log_event(*this, "mouse_released" + btn(b)); }
  void mouse_held(MouseButton b) override { log_event(*this, "mouse_held" + btn(b)); }
  // Global mouse events get names of their own, so a test can tell them from those sent to the
  // instance itself.
  void global_mouse_pressed(MouseButton b) override { log_event(*this, "global_pressed" + btn(b)); }
  void global_mouse_released(MouseButton b) override { log_event(*this, "global_released" + btn(b)); }
  void global_mouse_held(MouseButton b) override { log_event(*this, "global_held" + btn(b)); }
  void mouse_wheel_up() override { log_event(*this, "wheel_up"); }
  void mouse_wheel_down() override { log_event(*this, "wheel_down"); }
  void gesture_tap(const Gesture&) override { log_event(*this, "tap"); }
  void gesture_double_tap(const Gesture&) override { log_event(*this, "double_tap"); }
  void gesture_drag_start(const Gesture&) override { log_event(*this, "drag_start"); }
  void gesture_dragging(const Gesture&) override { log_event(*this, "dragging"); }
  void gesture_drag_end(const Gesture&) override { log_event(*this, "drag_end"); }
  void draw_begin() override { log_event(*this, "draw_begin"); }
  void draw() override { log_event(*this, "draw"); }
  void draw_end() override { log_event(*this, "draw_end"); }
  void post_draw() override { log_event(*this, "post_draw"); }
  void draw_gui_begin() override { log_event(*this, "gui_begin"); }
  void draw_gui() override { log_event(*this, "gui"); }
  void draw_gui_end() override { log_event(*this, "gui_end"); }

  // The enum's number is used, so a left press reads "global_pressed1" in the log.
  static std::string btn(MouseButton b) { return std::to_string(static_cast<int>(b)); }
};

// A room of Recorders tagged "a", "b", ... at the given depths.
inline int recorder_room(const std::string& name, const std::vector<double>& depths) {
  int obj = register_object<Recorder>("obj_rt_recorder");
  RoomDef room;
  room.name = name;
  room.width = 640;
  room.height = 360;
  for (size_t i = 0; i < depths.size(); ++i) {
    // The letter follows the index, 0 giving "a" and 2 giving "c", so the tags stay letters for up
    // to 26 depths.
    std::string tag(1, static_cast<char>('a' + i));
    // All instances share the position (0, 0) and differ in depth only. The tag is copied into the
    // creation code, which runs after this loop is over.
    room.instances.push_back(
        RoomInstance{obj, 0, 0, depths[i], [tag](Instance& inst) { inst.set_var("tag", tag); }});
  }
  return register_room(std::move(room));
}

// Clears the event log around each test and gives it a fresh harness.
class RuntimeTest : public ::testing::Test {
 protected:
  // A fixture that overrides SetUp has to call this one. The harness is a member, built before
  // SetUp and destroyed after TearDown, so whatever is logged at either moment is cleared here
  // before a test body looks at the log.
  void SetUp() override { event_log().clear(); }
  void TearDown() override { event_log().clear(); }
  Harness h;
};

}  // namespace rt_test
