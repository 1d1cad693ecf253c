// The calling instance: the one whose event the runtime runs, unless a scope names another.
#include <gtest/gtest.h>

#include "engine/core/script_state.hpp"
#include "platform/harness.hpp"
#include "platform/runtime.hpp"

namespace {

using namespace platform;

// Notes who the caller is twice within one step: first as the runtime set it, then under a scope
// naming other, which may be null.
struct Caller : Instance {
  Instance* seen_in_step = nullptr;
  Instance* seen_in_scope = nullptr;
  Instance* other = nullptr;
  void step() override {
    seen_in_step = orvik::self();
    orvik::SelfScope scope(other);
    seen_in_scope = orvik::self();
  }
};

TEST(EngineSelf, FollowsTheRunningEventAndExplicitScopes) {
  Harness h;
  int caller = register_object<Caller>("obj_self_caller");
  RoomDef room = room_make("rm_self", 64, 64);
  // Two instances of one object, so each step can be seen to name its own instance and not merely
  // the object. Only a gets an other; for b it stays null and the scope names nobody.
  room.instances.push_back({caller, 0, 0, 0, nullptr});
  room.instances.push_back({caller, 0, 0, 0, nullptr});
  register_room(room);
  ASSERT_TRUE(h.start("rm_self"));
  auto* a = static_cast<Caller*>(instance_find(caller, 0));
  auto* b = static_cast<Caller*>(instance_find(caller, 1));
  a->other = b;
  h.run(1);
  EXPECT_EQ(a->seen_in_step, a);
  EXPECT_EQ(b->seen_in_step, b);
  EXPECT_EQ(a->seen_in_scope, b);
  EXPECT_EQ(b->seen_in_scope, nullptr) << "a scope may name no instance at all";
  EXPECT_EQ(orvik::self(), nullptr) << "outside events there is no caller";
}

// Notes the caller at the moment its create event runs.
struct Made : Instance {
  Instance* seen_in_create = nullptr;
  void create() override { seen_in_create = orvik::self(); }
};

TEST(EngineSelf, AnEventBegunInsideAScopeHasItsOwnCaller) {
  Harness h;
  int made = register_object<Made>("obj_self_made");
  RoomDef room = room_make("rm_self_made", 64, 64);
  register_room(room);
  ASSERT_TRUE(h.start("rm_self_made"));
  Made* outer = static_cast<Made*>(instance_create(0, 0, 0, made));
  orvik::SelfScope scope(outer);
  // Create runs inside this call, while the scope still names outer. The new instance must see
  // itself there, not the scope's instance.
  Made* inner = static_cast<Made*>(instance_create(0, 0, 0, made));
  EXPECT_EQ(inner->seen_in_create, inner);
  EXPECT_EQ(orvik::self(), outer) << "the scope holds again once the create event has returned";
}

}  // namespace
