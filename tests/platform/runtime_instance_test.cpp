// Object types and instances: registration, lookups, destruction at safe points,
// changing type in place, variables by name and performing events by number.
#include <gtest/gtest.h>

#include "platform/log.hpp"
#include "runtime_support.hpp"

namespace rt_test {
namespace {

using Strings = std::vector<std::string>;

// Overrides nothing, so its events run Instance's own handlers. Tests use it where a second type
// is needed beside Recorder.
struct Plain : Instance {};
struct Other : Instance {};

// Starts each test in a running room without instances of its own, so the counts and positions in
// the creation order that a test expects come just from what it creates.
class Instances : public RuntimeTest {
 protected:
  // The base setup has to come first, and the types and the room must be registered before the
  // room can be started by name.
  void SetUp() override {
    RuntimeTest::SetUp();
    recorder = register_object<Recorder>("obj_rt_recorder");
    plain = register_object<Plain>("obj_rt_plain");
    register_room(room_make("rm_rt_empty", 640, 360));
    ASSERT_TRUE(h.start("rm_rt_empty"));
  }
  // The create event runs inside instance_create, before the tag is set, so tests that compare the
  // log clear it after calling this. The cast relies on the index in recorder having been
  // registered for Recorder.
  Recorder* make(const std::string& tag, double depth = 0) {
    auto* r = static_cast<Recorder*>(instance_create(0, 0, depth, recorder));
    r->set_var("tag", tag);
    return r;
  }
  // -1 is also what object_find returns for an unknown name, so these match no type until SetUp
  // fills them in.
  int recorder = -1, plain = -1;
};

TEST_F(Instances, RegistrationByNameAndIndex) {
  EXPECT_EQ(register_object<Plain>("obj_rt_plain"), plain) << "registering again keeps the index";
  EXPECT_EQ(object_find("obj_rt_plain"), plain);
  EXPECT_EQ(object_get_name(plain), "obj_rt_plain");
  EXPECT_EQ(object_of<Plain>(), plain);
  EXPECT_EQ(object_find("obj_rt_nothing"), -1);
  EXPECT_EQ(object_get_name(-1), "");
  // Valid indices end at object_count() - 1, so the count itself is the first one past the end and
  // gives an empty name, as -1 does.
  EXPECT_EQ(object_get_name(object_count()), "");
  EXPECT_FALSE(object_exists(noone));
  // The two failing creates below are intended, so logging is silenced around them and switched
  // back on for the rest.
  log_set_quiet(true);
  EXPECT_EQ(instance_create(0, 0, 0, object_count() + 5), nullptr);
  EXPECT_EQ(instance_create(0, 0, 0, -1), nullptr);
  log_set_quiet(false);
}

TEST_F(Instances, CreateRunsCreateAtOnceWithPositionAndDepth) {
  struct SeesPosition : Instance {
    // Starts at -1, a value the test does not pass in, so a create event that ran before the
    // position and depth were assigned would show up as a mismatch.
    double seen_x = -1, seen_depth = -1;
    void create() override {
      seen_x = x;
      seen_depth = depth;
    }
  };
  register_object<SeesPosition>("obj_rt_sees_position");
  auto* s = instance_create<SeesPosition>(12, 34, 7);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->seen_x, 12);
  EXPECT_EQ(s->seen_depth, 7);
  EXPECT_EQ(s->xstart, 12);
  EXPECT_EQ(s->ystart, 34);
  EXPECT_GE(s->id(), first_instance_id);
  EXPECT_TRUE(is_instance_id(s->id()));
  // Instance ids and object indices occupy separate number ranges, which lets a plain int be told
  // apart as one or the other.
  EXPECT_FALSE(is_instance_id(s->object_index()));
  auto* t = instance_create<SeesPosition>(0, 0);
  EXPECT_GT(t->id(), s->id()) << "ids grow with creation";
}

TEST_F(Instances, FindNumberAndIterationFollowCreationOrderAndType) {
  // Alternating the two types makes an index within a type differ from the index over all: b is
  // number 1 among the recorders but number 2 overall, and p2 is 1 and 3.
  auto* a = make("a");
  auto* p1 = instance_create<Plain>(0, 0);
  auto* b = make("b");
  auto* p2 = instance_create<Plain>(0, 0);
  EXPECT_EQ(instance_number(recorder), 2);
  EXPECT_EQ(instance_number(plain), 2);
  EXPECT_EQ(instance_number(all_instances), 4);
  EXPECT_EQ(instance_find(recorder, 1), b);
  EXPECT_EQ(instance_find(plain, 0), p1);
  EXPECT_EQ(instance_find(all_instances, 3), p2);
  // Just two Plain instances exist, so index 2 is one past the end. Both it and a negative index
  // give null.
  EXPECT_EQ(instance_find(plain, 2), nullptr);
  EXPECT_EQ(instance_find(plain, -1), nullptr);
  EXPECT_EQ(instance_get(a->id()), a);
  EXPECT_EQ(instance_get(12345), nullptr);
  EXPECT_TRUE(instance_exists_object(plain));
  EXPECT_FALSE(instance_exists_object(noone));

  std::vector<Instance*> seen;
  with_object(all_instances, [&](Instance& i) { seen.push_back(&i); });
  EXPECT_EQ(seen, (std::vector<Instance*>{a, p1, b, p2}));
  std::vector<Recorder*> typed;
  with<Recorder>([&](Recorder& r) { typed.push_back(&r); });
  EXPECT_EQ(typed, (std::vector<Recorder*>{a, b}));
}

TEST_F(Instances, WithVisitsOnlyThoseThatExistedAndStillExist) {
  make("a");
  make("b");
  make("c");
  Strings visited;
  // The first visit changes the set being walked. c is destroyed before its turn and is skipped,
  // and d is created too late to join this walk, which leaves a and b.
  with<Recorder>([&](Recorder& r) {
    visited.push_back(r.var("tag").text());
    if (r.var("tag") == Value("a")) {
      instance_destroy(instance_find(recorder, 2));  // c
      make("d");
    }
  });
  EXPECT_EQ(visited, (Strings{"a", "b"}));
}

// Destroys itself in its step, and then still touches its own fields.
struct SelfDestroyer : Recorder {
  void step() override {
    Recorder::step();
    instance_destroy(this);
    x = 99;  // still valid memory until the safe point
    // alive() turns false as soon as instance_destroy returns, although the object's memory stays
    // until the safe point. The log entry records that state from inside the same step.
    log_event(*this, alive() ? "alive" : "dead");
  }
};

TEST_F(Instances, DestroyFromOwnStepRunsDestroyAtOnceAndSkipsLaterEvents) {
  register_object<SelfDestroyer>("obj_rt_self_destroyer");
  auto* s = instance_create<SelfDestroyer>(0, 0);
  s->set_var("tag", "s");
  int id = s->id();
  // A second instance shows that the step pass carries on past the one that destroyed itself.
  make("after");
  event_log().clear();
  h.run(1);
  Strings want{"s:step_begin", "after:step_begin", "s:step",        "s:destroy",
               "s:dead",       "after:step",       "after:step_end"};
  Strings got;
  // Drawing is left out of the comparison since it adds many entries for the surviving instance.
  // Searching for "draw" also drops post_draw.
  for (auto& e : event_log())
    if (e.find("draw") == std::string::npos && e.find("gui") == std::string::npos) got.push_back(e);
  EXPECT_EQ(got, want);
  EXPECT_FALSE(instance_exists(id));
  EXPECT_EQ(instance_get(id), nullptr);
  // Releasing the object at the safe point must not run its destroy event a second time.
  EXPECT_EQ(count_of("destroy"), 1u);
}

// Destroys every instance of its own type, itself included, while they are iterated.
struct Purger : Recorder {
  void step() override {
    Recorder::step();
    // Acts on the tag p2 so that, of three instances, one has already stepped and one is still
    // waiting when all are destroyed.
    if (var("tag") == Value("p2")) instance_destroy_object(object_index());
  }
};

TEST_F(Instances, DestroyingAllOfATypeInsideItsStepPass) {
  register_object<Purger>("obj_rt_purger");
  for (const char* t : {"p1", "p2", "p3"}) instance_create<Purger>(0, 0)->set_var("tag", t);
  make("r");
  event_log().clear();
  h.run(1);
  // p1 had its step before p2 destroyed the group, so it is logged. p3 was still waiting and gets
  // none, and no purger reaches step_end, while r goes through the whole frame.
  EXPECT_EQ(log_of("step"), (Strings{"p1:step_begin", "p2:step_begin", "p3:step_begin", "r:step_begin",
                                     "p1:step", "p2:step", "r:step", "r:step_end"}));
  EXPECT_EQ(log_of("destroy"), (Strings{"p1:destroy", "p2:destroy", "p3:destroy"}));
  EXPECT_EQ(instance_number(object_of<Purger>()), 0);
  EXPECT_EQ(instance_number(all_instances), 1);
  // Nothing of them is drawn in that frame.
  EXPECT_EQ(log_of("draw"), (Strings{"r:draw_begin", "r:draw", "r:draw_end"}));
}

TEST_F(Instances, DestroyTwiceRunsTheEventOnceAndUnknownIdsAreIgnored) {
  auto* a = make("a");
  struct Chain : Instance {
    int target = 0;
    // Destroys another instance from within its own destroy event, so one destruction is nested in
    // another.
    void destroy() override { instance_destroy(target); }
  };
  register_object<Chain>("obj_rt_chain");
  auto* c = instance_create<Chain>(0, 0);
  c->target = a->id();
  event_log().clear();
  // The first call destroys c, whose event destroys a in turn. The calls after it meet an instance
  // already dead, an id that was not handed out, or null, and must do nothing. Chain logs nothing
  // itself, so a single a:destroy is the whole log.
  instance_destroy(c);
  instance_destroy(c);
  instance_destroy(a->id());
  instance_destroy(424242);
  instance_destroy(nullptr);
  EXPECT_EQ(event_log(), (Strings{"a:destroy"}));
  // The count drops at once, before the objects are released, so dead instances awaiting the safe
  // point are not counted.
  EXPECT_EQ(instance_count(), 0);
  h.run(1);  // the safe point releases them
  EXPECT_EQ(instance_count(), 0);
}

// Replaces itself with the After type in the middle of its step when the variable "change" is 1.
// The step is logged first, so the log shows which part ran under the old type.
struct Before : Recorder {
  int own = 5;
  void step() override {
    Recorder::step();
    if (var("change") == Value(1)) instance_change(this, object_find("obj_rt_after"), true);
  }
};
// Its step is the plain Recorder one and does not look at "change", so the variable carried over
// from Before cannot start another change.
struct After : Recorder {
  int own = 7;
};

TEST_F(Instances, ChangeKeepsIdentityPositionVariablesAndData) {
  struct Payload : InstanceData {
    int n = 3;
  };
  register_object<Before>("obj_rt_before");
  int after = register_object<After>("obj_rt_after");
  make("first");
  // Created between two others so that its place in the creation order, index 1, can be checked
  // after each change. An instance re-added at the end would be found at index 2.
  auto* b = instance_create<Before>(10, 20, 4);
  make("last");
  b->set_var("tag", "x");
  b->set_var("kept", "yes");
  // No frame runs in this test, so the alarm does not count down and must still read 9 after each
  // change.
  b->alarm[3] = 9;
  b->visible = false;
  b->data = std::make_unique<Payload>();
  int id = b->id();

  struct Case {
    bool events;
    Strings log;
  };
  // The same id is changed twice, to After and back to Before, so the second round also proves
  // that what survived the first change survives another.
  for (const Case& c : {Case{false, {}}, Case{true, {"x:destroy", "x:create"}}}) {
    int from = c.events ? after : object_of<Before>();
    int to = c.events ? object_of<Before>() : after;
    // Without events first (Before -> After), then with events back (After -> Before).
    Instance* cur = instance_get(id);
    event_log().clear();
    Instance* changed = instance_change(cur, c.events ? object_of<Before>() : after, c.events);
    ASSERT_NE(changed, nullptr);
    // The create entry carries the tag x, which means the variables were moved to the new object
    // before its create event ran. A freshly created instance would log create under its id.
    EXPECT_EQ(event_log(), c.log) << "events " << c.events;
    EXPECT_EQ(changed->id(), id);
    EXPECT_EQ(changed->object_index(), to);
    EXPECT_NE(changed->object_index(), from);
    EXPECT_EQ(instance_get(id), changed);
    // cur points at the replaced object. Reading it is valid here because no frame has run since
    // the change; after the next safe point the pointer must not be used.
    EXPECT_FALSE(cur->alive()) << "the old object is dead but still readable";
    EXPECT_EQ(changed->x, 10);
    EXPECT_EQ(changed->y, 20);
    EXPECT_EQ(changed->depth, 4);
    EXPECT_FALSE(changed->visible);
    EXPECT_EQ(changed->alarm[3], 9);
    EXPECT_EQ(changed->var("kept"), Value("yes"));
    ASSERT_NE(changed->data, nullptr);
    EXPECT_EQ(static_cast<Payload*>(changed->data.get())->n, 3);
    // It keeps its place in the creation order.
    EXPECT_EQ(instance_find(all_instances, 1), changed);
  }
  EXPECT_EQ(static_cast<Before*>(instance_get(id))->own, 5) << "the new type's own fields start fresh";
  log_set_quiet(true);
  // An index beyond the registered types is refused with null, and the instance has to stay as it
  // was, which the last check confirms by its type.
  EXPECT_EQ(instance_change(instance_get(id), object_count() + 1, true), nullptr);
  log_set_quiet(false);
  EXPECT_EQ(instance_get(id)->object_index(), object_of<Before>());
}

TEST_F(Instances, ChangeFromInsideOwnStepContinuesAsTheNewType) {
  register_object<Before>("obj_rt_before");
  register_object<After>("obj_rt_after");
  auto* b = instance_create<Before>(0, 0);
  b->set_var("tag", "x");
  b->set_var("change", 1);
  event_log().clear();
  h.run(1);
  Instance* now = instance_find(object_of<After>(), 0);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(instance_number(object_of<Before>()), 0);
  // One step entry shows that the replacement does not get a second step in the pass that created
  // it. It does receive step_end, so the instance misses no later event of the frame.
  EXPECT_EQ(log_of("step"), (Strings{"x:step_begin", "x:step", "x:step_end"}));
  // The filter matches the start of the event name, so "d" gathers destroy and the three draw
  // events together, in the order they happened.
  EXPECT_EQ(log_of("d"), (Strings{"x:destroy", "x:draw_begin", "x:draw", "x:draw_end"}));
  EXPECT_EQ(count_of("create"), 1u);
  now->set_var("change", 0);
  h.run(2);  // the retired object is released without trouble
  EXPECT_EQ(instance_get(now->id()), now);
}

TEST_F(Instances, VariablesByNameWithTypedFieldsFirst) {
  // Offers one typed field by name. Returning false for other names is what sends the lookup on to
  // the instance's variable map.
  struct Typed : InstanceData {
    double speed = 25;
    bool get_var(std::string_view name, Value& out) const override {
      if (name != "speed") return false;
      out = speed;
      return true;
    }
    bool set_var(std::string_view name, const Value& v) override {
      if (name != "speed") return false;
      speed = v.number();
      return true;
    }
    bool has_var(std::string_view name) const override { return name == "speed"; }
  };
  auto* p = instance_create<Plain>(0, 0);
  EXPECT_FALSE(p->has_var("speed"));
  EXPECT_TRUE(p->var("speed").is_undefined());
  // Without data attached this goes into the map. Once Typed is attached, reading the same name
  // gives the field's 25 instead of the 3 stored here.
  p->set_var("speed", 3);
  EXPECT_EQ(p->var("speed"), Value(3));
  p->data = std::make_unique<Typed>();
  EXPECT_EQ(p->var("speed"), Value(25)) << "the typed field hides the map";
  p->set_var("speed", 600);
  EXPECT_EQ(static_cast<Typed*>(p->data.get())->speed, 600);
  // Typed refuses this name, so the value lands in the map, where vars() can see it and erase_var
  // can remove it.
  p->set_var("label", "txt");
  EXPECT_TRUE(p->has_var("label"));
  EXPECT_EQ(p->vars().count("label"), 1u);
  p->erase_var("label");
  EXPECT_FALSE(p->has_var("label"));
}

TEST_F(Instances, EventPerformByGroupAndSubtype) {
  auto* r = make("r");
  struct Case {
    int group, subtype;
    const char* logged;  // nullptr: not an event the runtime knows
  };
  // Pairs the last valid subtype of a group with the one just past it: user events end at user0 +
  // 15 and alarms at 11. For key events the subtype is the key code, handed to the handler, hence
  // the 13 logged for enter.
  const Case cases[] = {
      {ev::other, ev::user0, "r:user0"},
      {ev::other, ev::user0 + 15, "r:user15"},
      {ev::other, ev::user0 + 16, nullptr},
      {ev::other, ev::room_start, "r:room_start"},
      {ev::other, ev::game_end, "r:game_end"},
      {ev::create, 0, "r:create"},
      {ev::destroy, 0, "r:destroy"},
      {ev::alarm, 11, "r:alarm11"},
      {ev::alarm, 12, nullptr},
      {ev::step, ev::step_end, "r:step_end"},
      {ev::step, 9, nullptr},
      {ev::draw, ev::draw_gui, "r:gui"},
      {ev::draw, ev::draw_post, "r:post_draw"},
      {ev::keypress, vk::enter, "r:key_press13"},
      {ev::keyrelease, vk::space, "r:key_release32"},
      {ev::mouse, ev::global_left_release, "r:global_released1"},
      {ev::mouse, ev::right_press, "r:mouse_pressed2"},
      {ev::mouse, ev::mouse_wheel_down, "r:wheel_down"},
      {ev::gesture, ev::gesture_double_tap, "r:double_tap"},
      {4, 0, nullptr},
  };
  for (const Case& c : cases) {
    event_log().clear();
    // The return value tells whether the runtime knows the event. An unknown pair must give false
    // and also leave the log empty, so it cannot fall through to some other handler.
    bool known = event_perform(*r, c.group, c.subtype);
    EXPECT_EQ(known, c.logged != nullptr) << c.group << "/" << c.subtype;
    EXPECT_EQ(event_log(), c.logged ? Strings{c.logged} : Strings{}) << c.group << "/" << c.subtype;
  }
  EXPECT_TRUE(r->alive()) << "performing destroy does not destroy";
}

}  // namespace
}  // namespace rt_test

namespace rt_test {
namespace {

// Checks in every event it gets that it is the running instance.
struct SelfCheck : Instance {
  // Static, so the counts cover all instances of the type and outlast those destroyed during the
  // test. The test has to reset them before it starts the room.
  static inline int mismatches = 0, checks = 0;
  void check() {
    ++checks;
    if (event_self() != this) ++mismatches;
  }
  void create() override { check(); }
  void destroy() override { check(); }
  void room_start() override { check(); }
  void step() override {
    check();
    if (var("spawn") == Value(1)) {
      // Cleared before the create so that the spawning happens in one frame only, which the
      // expected number of checks depends on.
      set_var("spawn", 0);
      instance_create(0, 0, 0, object_index());
      check();  // back to this one after the nested create
      // The new instance is second in creation order, so index 1 finds it and not this one. Its
      // destroy event runs inside this call, and the check afterwards confirms that the running
      // instance was restored.
      instance_destroy(instance_find(object_index(), 1));
      check();
    }
  }
  void key_press(int) override { check(); }
  void draw() override { check(); }
  void draw_gui() override { check(); }
};

TEST_F(RuntimeTest, TheRunningInstanceIsKnownInEveryEvent) {
  int obj = register_object<SelfCheck>("obj_rt_self_check");
  RoomDef room = room_make("rm_rt_self", 64, 64);
  room.instances.push_back({obj, 0, 0, 0, [](Instance& i) {
                              // The creation code also counts as running for its instance. It adds
                              // to mismatches alone, so it does not alter the expected number of
                              // checks.
                              if (event_self() != &i) ++SelfCheck::mismatches;
                              i.set_var("spawn", 1);
                            }});
  register_room(room);
  SelfCheck::mismatches = SelfCheck::checks = 0;
  ASSERT_TRUE(h.start("rm_rt_self"));
  // Between events there is no running instance, so the value must fall back to null and not keep
  // the last one.
  EXPECT_EQ(event_self(), nullptr);
  h.press_key(vk::space);
  h.run(2);
  Instance* first = instance_find(obj, 0);
  // SelfCheck does not override this event, so it adds no check, yet the call returns true because
  // the runtime knows the event.
  EXPECT_TRUE(event_perform(*first, ev::other, ev::user0));
  EXPECT_EQ(event_self(), nullptr);
  // create, room start, then per frame step, draw, GUI (and the key, the spawned one's
  // create and destroy and the two checks after them in the first frame).
  EXPECT_EQ(SelfCheck::checks, 2 + 2 * 3 + 5);
  EXPECT_EQ(SelfCheck::mismatches, 0);
}

}  // namespace
}  // namespace rt_test
