#include "engine/core/jumps.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log_record.hpp"
#include "engine/core/numbers.hpp"
#include "engine/core/seq_context.hpp"

namespace orvik {

namespace {

bool jump_running(const ScriptState& s) {
  return s.event_skip >= 0 || ov_event_skip_read == 1;
}

// Steps b to e of a local jump, on a script object.
// -1 means "no request", so it is no target; a value that is neither an index nor a
// label is none either.
bool valid_target(const platform::Value& target) {
  return target.is_text() || (target.is_number() && target.number() != -1 && !std::isnan(target.number()));
}

void request_on(ScriptState& s, const platform::Value& target, const double* perform) {
  if (target.is_text()) {
    s.event_skip_id = -1;
    s.event_skip_label = target;
  } else {
    // Any negative index means event 0; a huge one, the end of the story.
    double n = std::floor(target.number());
    s.event_skip_id = n < 0 ? 0 : static_cast<int>(std::min(n, 1e9));
    s.event_skip_label = platform::Value(-1);
  }
  if (perform) s.event_skip_perform = *perform;
  sys_queue_submit("log");
  s.seq.drawing.acquire();
}

// Made with the room a save or a room-goto enters: once every instance of the room is
// there, it asks the object's instances to go to the event, so that no frame of the room
// is drawn before the object stands at it (the request holds drawing until the arrival).
struct ProxyObject : platform::Instance {
  void room_start() override {
    if (ov_room_object != -1 && !(ov_room_event == platform::Value(-1)) &&
        platform::instance_exists_object(ov_room_object)) {
      double object = ov_room_object;
      double perform = ov_room_event_perform;
      platform::Value event = ov_room_event;
      for (platform::Instance* inst : platform::instances_of(ov_room_object)) {
        SelfScope scope(inst);
        sys_goto(*inst, event, &object, &perform);
      }
    }
    ov_room_object = -1;
    ov_room_event = platform::Value(-1);
    ov_room_event_perform = 1;
    platform::instance_destroy(this);
  }
};

const int proxy_index = platform::register_object<ProxyObject>("obj_orvik_room_goto_proxy");

}  // namespace

int obj_orvik_room_goto_proxy() {
  return proxy_index;
}

void sys_goto(platform::Instance& caller, const platform::Value& target, const double* object,
              const double* perform) {
  ScriptState* s = script_state(caller);
  if ((s && jump_running(*s)) || !valid_target(target)) return;
  bool local = !object || *object == caller.object_index() || *object == caller.id();
  if (local) {
    if (!s) return;
    s->event_skip_src = s->event_current;
    request_on(*s, target, perform);
    return;
  }
  int type = to_index(*object);
  if (platform::is_instance_id(*object) || !platform::object_exists(type)) return;
  platform::Instance* made = platform::instance_create(caller.x, caller.y, caller.depth, type);
  if (made) {
    if (ScriptState* ns = script_state(*made)) request_on(*ns, target, perform);
  }
  release_and_clear(caller, true);
}

void sys_goto_unread(platform::Instance& caller, const double* perform) {
  ScriptState* s = script_state(caller);
  if (!s || jump_running(*s)) return;
  s->event_skip_src = s->event_current;
  s->event_skip_read = 1;
  if (perform) s->event_skip_perform = *perform;
  sys_queue_submit("log");
}

void orvik_goto(const platform::Value& target) {
  if (platform::Instance* me = self()) sys_goto(*me, target, nullptr, nullptr);
}

void orvik_goto(const platform::Value& target, double object) {
  if (platform::Instance* me = self()) sys_goto(*me, target, &object, nullptr);
}

void orvik_goto(const platform::Value& target, double object, double perform) {
  if (platform::Instance* me = self()) sys_goto(*me, target, &object, &perform);
}

void orvik_goto(const platform::Value& target, const platform::Instance& object) {
  orvik_goto(target, static_cast<double>(object.id()));
}

void orvik_goto(const platform::Value& target, const platform::Instance& object, double perform) {
  orvik_goto(target, static_cast<double>(object.id()), perform);
}

void orvik_goto_unread() {
  if (platform::Instance* me = self()) sys_goto_unread(*me, nullptr);
}

void orvik_goto_unread(double perform) {
  if (platform::Instance* me = self()) sys_goto_unread(*me, &perform);
}

namespace {

void room_goto_impl(int room, const platform::Value* event, const int* object, const double* perform) {
  if (!room_exists_now(room)) return;
  sys_queue_submit("log");
  for (platform::Instance* inst : script_objects()) release_and_clear(*inst, true);
  if (event && object) {
    ov_room_object = *object;
    ov_room_event = *event;
    if (perform) ov_room_event_perform = *perform;
    room_add_start_instance(room, proxy_index, 0, 0);
  }
  room_go(room);
}

}  // namespace

void orvik_room_goto(int room) {
  room_goto_impl(room, nullptr, nullptr, nullptr);
}

void orvik_room_goto(int room, const platform::Value& event, int object) {
  room_goto_impl(room, &event, &object, nullptr);
}

void orvik_room_goto(int room, const platform::Value& event, int object, double perform) {
  room_goto_impl(room, &event, &object, &perform);
}

void orvik_instance_change(int object) {
  orvik_instance_change(object, 1);
}

void orvik_instance_change(int object, double perform) {
  platform::Instance* me = self();
  if (!me || !platform::object_exists(object)) return;
  sys_queue_submit("log");
  release_and_clear(*me, false);
  platform::instance_change(me, object, perform == 1);
}

}  // namespace orvik
