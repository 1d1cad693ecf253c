/*
 * Keeps the registry of object types and the list of instances, and takes an instance from
 * creation through a change of type to its release. The list is sorted by rising id, which lookups
 * by id rely on. Destroying runs the destroy event and sets a mark; the memory is freed later by
 * detail::instances_flush, so a handler can destroy the very instance whose code is running.
 * Events started here run inside an EventScope, which is how event_self knows the current
 * instance.
 */
#include "platform/runtime/instance.hpp"

#include <algorithm>
#include <unordered_map>

#include "platform/gfx/draw.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/log.hpp"

namespace platform {

// Identity and the destroyed mark are written through here, which keeps the places that can change
// them few.
struct InstanceAccess {
  static void set_identity(Instance& i, int id, int object) {
    i.id_ = id;
    i.object_ = object;
  }
  static void set_object(Instance& i, int object) { i.object_ = object; }
  static void mark_destroyed(Instance& i) { i.destroyed_ = true; }
  static bool destroyed(const Instance& i) { return i.destroyed_; }
  // Everything the runtime keeps for an instance, moved to its new object type. The image
  // is the new type's own.
  static void move_base(Instance& to, Instance& from) {
    // The id moves along, so ids stored elsewhere find the new object. The object type is not
    // copied; instance_change sets it afterwards.
    to.id_ = from.id_;
    to.x = from.x;
    to.y = from.y;
    to.xstart = from.xstart;
    to.ystart = from.ystart;
    to.xprevious = from.xprevious;
    to.yprevious = from.yprevious;
    to.depth = from.depth;
    to.visible = from.visible;
    to.persistent = from.persistent;
    to.alarm = from.alarm;
    // Moved, not copied, so the old object no longer holds its variables if its code runs on.
    to.vars_ = std::move(from.vars_);
    to.data = std::move(from.data);
  }
};

namespace {

// An object index is a position in the types vector. Entries are replaced but not removed, so an
// index stays valid once given out.
struct ObjectType {
  std::string name;
  ObjectFactory factory;
  std::type_index type;
};

struct Objects {
  std::vector<ObjectType> types;
  std::unordered_map<std::type_index, int> by_type;
};
Objects& objects() {
  static Objects o;
  return o;
}

// The list is sorted by id, and dead must match the marked entries in it, since a flush skips the
// list when dead is 0.
struct Instances {
  std::vector<std::unique_ptr<Instance>> list;
  // Instances that were changed into another type: the old objects wait here for the
  // next safe point, since their code may still be running.
  std::vector<std::unique_ptr<Instance>> retired;
  int next_id = first_instance_id;
  int dead = 0;  // destroyed entries still in the list
};
Instances& instances() {
  static Instances s;
  return s;
}

bool live(const std::unique_ptr<Instance>& p) {
  return p && !InstanceAccess::destroyed(*p);
}

// Compares the exact object index; an instance matches no other type than its own, apart from
// all_instances.
bool matches(const Instance& i, int object) {
  return object == all_instances || i.object_index() == object;
}

// Binary search by id. With ids 3, 5 and 9, a search for 4 stops at 5 and gives null. Destroyed
// instances are found until the next flush, so callers check for life themselves. The pointer is
// into the vector and is invalid once the list grows or is flushed.
std::unique_ptr<Instance>* slot_of(int id) {
  auto& list = instances().list;
  auto it = std::lower_bound(list.begin(), list.end(), id,
                             [](const std::unique_ptr<Instance>& p, int v) { return p->id() < v; });
  if (it == list.end() || (*it)->id() != id) return nullptr;
  return &*it;
}

Instance* current_event_instance = nullptr;

void run_destroy(Instance& inst) {
  if (InstanceAccess::destroyed(inst)) return;
  // Marked before the event, so a handler that destroys its own instance again returns at once and
  // the event does not recurse.
  InstanceAccess::mark_destroyed(inst);
  ++instances().dead;
  detail::EventScope scope(&inst);
  inst.destroy();
}

}  // namespace

// ---- image ----
void Instance::draw_self() const {
  if (sprite_index < 0) return;
  gfx::draw_sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend,
                       image_alpha);
}

// Uses the sprite's bounding box with scale but without image_angle, and ignores the GUI position.
// With x 100, offset 16, box 0 to 31 and scale 1, it covers 84 up to but not including 116.
bool Instance::hit_test(double room_x, double room_y, double, double) const {
  if (sprite_index < 0 || !gfx::sprite_exists(sprite_index)) return false;
  gfx::BBox b = gfx::sprite_get_bbox(sprite_index);
  double ox = gfx::sprite_get_xoffset(sprite_index), oy = gfx::sprite_get_yoffset(sprite_index);
  // Bounding-box pixels are inclusive; the box covers them whole.
  double x1 = x + (b.left - ox) * image_xscale, x2 = x + (b.right + 1 - ox) * image_xscale;
  double y1 = y + (b.top - oy) * image_yscale, y2 = y + (b.bottom + 1 - oy) * image_yscale;
  // A negative scale mirrors the box, so its edges come out in reverse order.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  return room_x >= x1 && room_x < x2 && room_y >= y1 && room_y < y2;
}

// ---- variables ----
Value Instance::var(std::string_view name) const {
  Value v;
  // The data object is asked first, so a name it knows hides an entry of the same name in vars_.
  // An unknown name gives an empty Value.
  if (data && data->get_var(name, v)) return v;
  auto it = vars_.find(name);
  return it == vars_.end() ? Value() : it->second;
}
void Instance::set_var(std::string_view name, Value v) {
  // Only what the data object does not take ends up in vars_.
  if (data && data->set_var(name, v)) return;
  auto it = vars_.find(name);
  if (it == vars_.end())
    vars_.emplace(std::string(name), std::move(v));
  else
    it->second = std::move(v);
}
bool Instance::has_var(std::string_view name) const {
  if (data && data->has_var(name)) return true;
  return vars_.find(name) != vars_.end();
}
void Instance::erase_var(std::string_view name) {
  // Removes from vars_ only; a name answered by the data object is still there afterwards.
  auto it = vars_.find(name);
  if (it != vars_.end()) vars_.erase(it);
}

// ---- object types ----
int register_object_factory(std::string_view name, ObjectFactory factory, std::type_index type) {
  auto& o = objects();
  // Registering a known name again replaces the factory in place and keeps the index, so existing
  // instances and stored indices still refer to it.
  for (size_t i = 0; i < o.types.size(); ++i) {
    if (o.types[i].name != name) continue;
    if (o.types[i].type != type) {
      log_error("register_object: \"" + std::string(name) + "\" registered again with another type");
      // Without this the former C++ type would still resolve to this index.
      o.by_type.erase(o.types[i].type);
    }
    o.types[i].factory = std::move(factory);
    o.types[i].type = type;
    o.by_type[type] = static_cast<int>(i);
    return static_cast<int>(i);
  }
  if (name.empty() || !factory) {
    log_error("register_object: an object type needs a name and a factory");
    return -1;
  }
  o.types.push_back(ObjectType{std::string(name), std::move(factory), type});
  int index = static_cast<int>(o.types.size()) - 1;
  o.by_type[type] = index;
  return index;
}

int object_index_of(std::type_index type) {
  auto& o = objects();
  auto it = o.by_type.find(type);
  return it == o.by_type.end() ? -1 : it->second;
}
bool object_exists(int object) {
  return object >= 0 && object < object_count();
}
int object_find(std::string_view name) {
  auto& t = objects().types;
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i].name == name) return static_cast<int>(i);
  return -1;
}
// An unknown index gives a reference to a static empty string. A reference to a real name holds
// only until another type is registered, which can move the vector.
const std::string& object_get_name(int object) {
  static const std::string none;
  return object_exists(object) ? objects().types[object].name : none;
}
int object_count() {
  return static_cast<int>(objects().types.size());
}

// ---- instances ----
Instance* instance_create(double x, double y, double depth, int object) {
  if (!object_exists(object)) {
    log_error("instance_create: no object type " + std::to_string(object));
    return nullptr;
  }
  auto made = objects().types[object].factory();
  if (!made) return nullptr;
  auto& s = instances();
  // The id is taken after the factory has finished and the instance is appended right away, so the
  // list stays sorted even if the constructor creates instances. A factory that returns nothing
  // uses up no id.
  InstanceAccess::set_identity(*made, s.next_id++, object);
  made->x = made->xstart = made->xprevious = x;
  made->y = made->ystart = made->yprevious = y;
  made->depth = depth;
  // The raw pointer outlives growth of the list, because only the unique_ptr moves and not the
  // instance.
  Instance* inst = made.get();
  s.list.push_back(std::move(made));
  detail::EventScope scope(inst);
  inst->create();
  // Made with a sprite, it is drawn at the next draw: the image decodes meanwhile, beside
  // those of the other instances made with it.
  if (inst->alive() && inst->visible && inst->sprite_index >= 0) gfx::sprite_prefetch(inst->sprite_index);
  // The create event may have destroyed the instance, so the result can be one that is no longer
  // alive.
  return inst;
}

void instance_destroy(Instance* inst) {
  if (inst) run_destroy(*inst);
}
void instance_destroy(int id) {
  if (auto* slot = slot_of(id)) run_destroy(**slot);
}
void instance_destroy_object(int object) {
  with_object(object, [](Instance& i) { run_destroy(i); });
}

// Replaces the object behind an id by one of another type, in the same place in the list. Pointers
// to the old object are dead afterwards and callers must go on with the returned one; null means
// that no change took place.
Instance* instance_change(Instance* inst, int object, bool run_events) {
  if (!inst || !inst->alive() || !object_exists(object)) return nullptr;
  auto* slot = slot_of(inst->id());
  if (!slot || slot->get() != inst) return nullptr;
  if (run_events) {
    detail::EventScope scope(inst);
    // Called directly and not through run_destroy, which would mark the instance and count it as
    // dead although its id lives on.
    inst->destroy();
    // The destroy handler may have destroyed or changed the instance itself.
    if (!inst->alive() || slot_of(inst->id())->get() != inst) return nullptr;
  }
  auto made = objects().types[object].factory();
  if (!made) return nullptr;
  InstanceAccess::move_base(*made, *inst);
  InstanceAccess::set_object(*made, object);
  Instance* changed = made.get();
  auto& s = instances();
  // The slot pointer can move when the list grows, so look it up again before swapping.
  auto* current = slot_of(changed->id());
  // The old object is marked so that loops still holding it see it as not alive. The dead count
  // stays as it is, because the object leaves the list here.
  InstanceAccess::mark_destroyed(**current);
  s.retired.push_back(std::move(*current));
  *current = std::move(made);
  if (run_events) {
    detail::EventScope scope(changed);
    changed->create();
  }
  return changed;
}

bool instance_exists(int id) {
  auto* slot = slot_of(id);
  return slot && live(*slot);
}
bool instance_exists_object(int object) {
  return instance_find(object, 0) != nullptr;
}
Instance* instance_get(int id) {
  auto* slot = slot_of(id);
  return slot && live(*slot) ? slot->get() : nullptr;
}
Instance* instance_find(int object, int n) {
  // Counts n down over the live matches in creation order: n of 2 skips two and returns the third.
  if (n < 0) return nullptr;
  for (auto& p : instances().list) {
    if (!live(p) || !matches(*p, object)) continue;
    if (n-- == 0) return p.get();
  }
  return nullptr;
}
int instance_number(int object) {
  int n = 0;
  for (auto& p : instances().list)
    if (live(p) && matches(*p, object)) ++n;
  return n;
}
int instance_count() {
  return instance_number(all_instances);
}

// Instances created by fn are not visited, since the end is fixed beforehand. Nothing is released
// here and the current event instance is not changed, so this can be called from inside a handler.
void with_object(int object, const std::function<void(Instance&)>& fn) {
  auto& list = instances().list;
  size_t end = list.size();
  for (size_t i = 0; i < end && i < list.size(); ++i) {
    Instance* inst = list[i].get();
    if (inst && inst->alive() && matches(*inst, object)) fn(*inst);
  }
}
// The pointers are a snapshot: they stay valid until the next flush, but an instance may be
// destroyed while the caller walks them.
std::vector<Instance*> instances_of(int object) {
  std::vector<Instance*> out;
  for (auto& p : instances().list)
    if (live(p) && matches(*p, object)) out.push_back(p.get());
  return out;
}

namespace {
bool mouse_event(Instance& inst, int subtype) {
  using ev::left_button;
  // Subtypes of one kind are consecutive and the buttons start at 1, so left_press + 1 becomes
  // button 2.
  auto button = [](int i) { return static_cast<MouseButton>(i + 1); };
  if (subtype >= ev::left_button && subtype <= ev::middle_button) {
    inst.mouse_held(button(subtype - left_button));
  } else if (subtype >= ev::left_press && subtype <= ev::middle_press) {
    inst.mouse_pressed(button(subtype - ev::left_press));
  } else if (subtype >= ev::left_release && subtype <= ev::middle_release) {
    inst.mouse_released(button(subtype - ev::left_release));
  } else if (subtype >= ev::global_left_button && subtype <= ev::global_middle_button) {
    inst.global_mouse_held(button(subtype - ev::global_left_button));
  } else if (subtype >= ev::global_left_press && subtype <= ev::global_middle_press) {
    inst.global_mouse_pressed(button(subtype - ev::global_left_press));
  } else if (subtype >= ev::global_left_release && subtype <= ev::global_middle_release) {
    inst.global_mouse_released(button(subtype - ev::global_left_release));
  } else if (subtype == ev::mouse_wheel_up) {
    inst.mouse_wheel_up();
  } else if (subtype == ev::mouse_wheel_down) {
    inst.mouse_wheel_down();
  } else {
    return false;
  }
  return true;
}
}  // namespace

// Runs the handler directly, without checking that the key, alarm or mouse state behind it exists
// or that the instance is alive. False means that no event has this group and subtype.
bool event_perform(Instance& inst, int group, int subtype) {
  detail::EventScope scope(&inst);
  switch (group) {
    case ev::create:
      inst.create();
      return true;
    case ev::destroy:
      inst.destroy();
      return true;
    case ev::alarm:
      if (subtype < 0 || subtype >= alarm_count) return false;
      inst.alarm_event(subtype);
      return true;
    case ev::step:
      if (subtype == ev::step_normal)
        inst.step();
      else if (subtype == ev::step_begin)
        inst.step_begin();
      else if (subtype == ev::step_end)
        inst.step_end();
      else
        return false;
      return true;
    case ev::keyboard:
      // The subtype is the key code itself and is passed on without a range check.
      inst.key_held(subtype);
      return true;
    case ev::keypress:
      inst.key_press(subtype);
      return true;
    case ev::keyrelease:
      inst.key_release(subtype);
      return true;
    case ev::mouse:
      return mouse_event(inst, subtype);
    case ev::other:
      // User events are numbered from user0, so user0 + 3 calls user_event(3).
      if (subtype >= ev::user0 && subtype < ev::user0 + user_event_count)
        inst.user_event(subtype - ev::user0);
      else if (subtype == ev::game_start)
        inst.game_start();
      else if (subtype == ev::game_end)
        inst.game_end();
      else if (subtype == ev::room_start)
        inst.room_start();
      else if (subtype == ev::room_end)
        inst.room_end();
      else
        return false;
      return true;
    case ev::draw:
      switch (subtype) {
        case ev::draw_normal:
          inst.draw();
          return true;
        case ev::draw_begin:
          inst.draw_begin();
          return true;
        case ev::draw_end:
          inst.draw_end();
          return true;
        case ev::draw_post:
          inst.post_draw();
          return true;
        case ev::draw_gui:
          inst.draw_gui();
          return true;
        case ev::draw_gui_begin:
          inst.draw_gui_begin();
          return true;
        case ev::draw_gui_end:
          inst.draw_gui_end();
          return true;
        default:
          return false;
      }
    case ev::gesture: {
      // No real gesture stands behind this call, so the instance's own position is filled in and
      // the other fields keep their defaults.
      Gesture g;
      g.x = inst.x;
      g.y = inst.y;
      switch (subtype) {
        case ev::gesture_tap:
          inst.gesture_tap(g);
          return true;
        case ev::gesture_double_tap:
          inst.gesture_double_tap(g);
          return true;
        case ev::gesture_drag_start:
          inst.gesture_drag_start(g);
          return true;
        case ev::gesture_dragging:
          inst.gesture_dragging(g);
          return true;
        case ev::gesture_drag_end:
          inst.gesture_drag_end(g);
          return true;
        default:
          return false;
      }
    }
    default:
      return false;
  }
}

Instance* event_self() {
  return current_event_instance;
}

namespace detail {
// Remembers the instance that was current, so an event started within another hands event_self
// back to the outer one when it ends. Scopes must therefore close in reverse order, as local
// variables do.
EventScope::EventScope(Instance* inst) : outer_(current_event_instance) {
  current_event_instance = inst;
}
EventScope::~EventScope() {
  current_event_instance = outer_;
}

// Includes destroyed instances that await a flush, so callers must test alive().
const std::vector<std::unique_ptr<Instance>>& instance_list() {
  return instances().list;
}

// Frees retired and destroyed instances, so no code of theirs may still be running when this is
// called.
void instances_flush() {
  auto& s = instances();
  s.retired.clear();
  if (s.dead == 0) return;
  // Destroy events of instances being released may not touch the list; move them out first.
  std::vector<std::unique_ptr<Instance>> gone;
  // Stable, because slot_of needs the remaining instances in id order.
  auto keep = std::stable_partition(s.list.begin(), s.list.end(), [](auto& p) { return live(p); });
  std::move(keep, s.list.end(), std::back_inserter(gone));
  s.list.erase(keep, s.list.end());
  // Reset before the releases below, so an instance destroyed from a destructor is counted for the
  // next flush.
  s.dead = 0;
  gone.clear();
  // Destructors may have retired nothing, but keep the invariant anyway.
  s.retired.clear();
}

void instances_destroy_all() {
  // Destroy events may create instances; repeat until nothing is left.
  for (int round = 0; round < 8 && instance_count() > 0; ++round) {
    with_object(all_instances, [](Instance& i) { run_destroy(i); });
    instances_flush();
  }
  if (instance_count() > 0) {
    log_error("instances: destroy events keep creating instances; releasing them without events");
    // Sets only the mark, so no destroy event runs that could create yet another instance.
    for (auto& p : instances().list) InstanceAccess::mark_destroyed(*p);
  }
  auto& s = instances();
  s.list.clear();
  s.retired.clear();
  s.dead = 0;
}

// Runs the destroy events but releases nothing; the entries stay in the list, marked, until a
// flush.
void instances_destroy_non_persistent() {
  with_object(all_instances, [](Instance& i) {
    if (!i.persistent) run_destroy(i);
  });
}
}  // namespace detail

}  // namespace platform
