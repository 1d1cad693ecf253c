#pragma once
// A small story for the motion tests: a script object whose Step runs event blocks given
// by a function and whose Draw is the engine's layered draw call, in a headless game at a
// fixed step (the `none` device for logic, the offscreen one for pixels).
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/config.hpp"
#include "engine/core/draw_call.hpp"
#include "engine/core/object.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/sequencer.hpp"
#include "platform/harness.hpp"
#include "platform/runtime.hpp"

namespace motion_test {

struct MotionStory : platform::Instance {
  static inline std::function<void(MotionStory&)> blocks;
  void create() override {
    orvik::SelfScope scope(this);
    orvik::orvik_object_init();
  }
  void step() override {
    orvik::SelfScope scope(this);
    orvik::orvik_event_set_target();
    if (blocks) blocks(*this);
    orvik::orvik_event_reset_target();
  }
  void draw() override {
    orvik::SelfScope scope(this);
    orvik::orvik_object_draw(0, 0);
  }
  orvik::ScriptState& s() { return *orvik::script_state(*this); }
};

inline const int obj_motion_story = platform::register_object<MotionStory>("obj_motion_story");

// A fresh game in a 1280 x 720 room with one story object.
class StoryTest : public ::testing::Test {
 protected:
  explicit StoryTest(platform::gfx::DeviceKind device = platform::gfx::DeviceKind::None)
      : h(platform::HarnessOptions{.device = device, .asset_root = ORVIK_TEST_ASSETS}) {}

  void SetUp() override {
    MotionStory::blocks = nullptr;
    platform::RoomDef def = platform::room_make("rm_motion_test", 1280, 720);
    def.instances.push_back({obj_motion_story, 0, 0, 0, nullptr});
    platform::register_room(def);
    platform::set_game_start_hook(orvik::sys_orvik_config);
    platform::set_fixed_step(true);
    ASSERT_TRUE(h.start("rm_motion_test"));
    story = h.find<MotionStory>();
    ASSERT_NE(story, nullptr);
  }
  void TearDown() override { MotionStory::blocks = nullptr; }

  platform::Harness h;
  MotionStory* story = nullptr;
};

}  // namespace motion_test
