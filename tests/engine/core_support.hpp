#pragma once
// A headless game with one empty room for tests of the engine core, and instances to act
// as the calling object.
#include <gtest/gtest.h>

#include "engine/core/config.hpp"
#include "engine/core/script_state.hpp"
#include "platform/harness.hpp"

namespace orvik::test {

struct PlainObject : platform::Instance {};

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::RoomDef room;
    room.name = "rm_core_test";
    platform::register_room(room);
    ASSERT_TRUE(h.start("rm_core_test"));
    sys_orvik_config();
  }

  // A new instance that is not a script object yet.
  platform::Instance* make() {
    return platform::instance_create(0, 0, 0, platform::register_object<PlainObject>("obj_core_plain"));
  }

  platform::Harness h{platform::HarnessOptions{.asset_root = ORVIK_TEST_ASSETS}};
};

}  // namespace orvik::test
