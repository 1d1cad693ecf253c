#pragma once
// Object types and their instances.
//
// An object type is a C++ struct deriving from Instance that overrides the events it
// handles. Types are registered by name (register_object<T>("obj_name")) and get an object
// index; rooms, saves and the console find them by either.
//
// Instances live in one list in creation order. Their ids are handles (never 0, never
// reused within a run) and grow with creation, so creation order is id order.
// instance_destroy runs the destroy event at once; the instance stops existing for every
// query at once, and its memory is released at the next safe point of the frame, so an
// instance may destroy itself, or every instance of its type, while it runs.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/value.hpp"

namespace platform {

// Handles that stand for "no object / no instance" and "every instance".
constexpr int noone = -4;
constexpr int all_instances = -3;
// Instance ids start here, so that a number can be told apart from an object index.
constexpr int first_instance_id = 100001;
inline bool is_instance_id(double v) {
  return v >= first_instance_id;
}

constexpr int alarm_count = 12;
constexpr int user_event_count = 16;

enum class MouseButton { Left = 1, Right = 2, Middle = 3 };

// What a gesture event is given. Positions are in room coordinates (through view 0) and
// in GUI coordinates; the deltas are the movement since the previous drag event (zero for
// taps and for drag start).
struct Gesture {
  int touch = 0;  // the finger (0 = first)
  double x = 0, y = 0;
  double gui_x = 0, gui_y = 0;
  double start_x = 0, start_y = 0;  // where the finger went down (room)
  double start_gui_x = 0, start_gui_y = 0;
  double dx = 0, dy = 0;
  double gui_dx = 0, gui_dy = 0;
};

// Event groups and subtypes, for performing an event by number (event_perform).
namespace ev {
constexpr int create = 0, destroy = 1, alarm = 2, step = 3, keyboard = 5, mouse = 6, other = 7, draw = 8,
              keypress = 9, keyrelease = 10, gesture = 13;
// step subtypes
constexpr int step_normal = 0, step_begin = 1, step_end = 2;
// other subtypes
constexpr int game_start = 2, game_end = 3, room_start = 4, room_end = 5, user0 = 10;
// draw subtypes
constexpr int draw_normal = 0, draw_gui = 64, draw_begin = 72, draw_end = 73, draw_gui_begin = 74,
              draw_gui_end = 75, draw_post = 77;
// mouse subtypes (button = held; the global ones react anywhere)
constexpr int left_button = 0, right_button = 1, middle_button = 2, left_press = 4, right_press = 5,
              middle_press = 6, left_release = 7, right_release = 8, middle_release = 9,
              global_left_button = 50, global_right_button = 51, global_middle_button = 52,
              global_left_press = 53, global_right_press = 54, global_middle_press = 55,
              global_left_release = 56, global_right_release = 57, global_middle_release = 58,
              mouse_wheel_up = 60, mouse_wheel_down = 61;
// gesture subtypes
constexpr int gesture_tap = 0, gesture_double_tap = 1, gesture_drag_start = 2, gesture_dragging = 3,
              gesture_drag_end = 4;
}  // namespace ev

// The part of an instance that upper layers own (the engine's script state). The runtime
// never looks inside; it only moves it along with the instance. A derived type may expose
// some of its typed fields to lookups by name.
class InstanceData {
 public:
  virtual ~InstanceData() = default;
  virtual bool get_var(std::string_view /*name*/, Value& /*out*/) const { return false; }
  // True when the name is one of the typed fields (and the value was taken).
  virtual bool set_var(std::string_view /*name*/, const Value& /*v*/) { return false; }
  virtual bool has_var(std::string_view /*name*/) const { return false; }

  // A number the data's owner gives its derived types, so that hot lookups tell them apart
  // without a dynamic cast; 0 unless a derived type sets it.
  int kind = 0;
};

class Instance {
 public:
  Instance() = default;
  virtual ~Instance() = default;
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  int id() const { return id_; }
  int object_index() const { return object_; }
  // False once the instance has been destroyed (or changed into another object).
  bool alive() const { return !destroyed_; }

  double x = 0, y = 0;
  double xstart = 0, ystart = 0;
  double xprevious = 0, yprevious = 0;  // position at the start of the frame
  double depth = 0;                     // larger depths are drawn first
  bool visible = true;                  // invisible instances get no draw events
  bool persistent = false;              // survives room changes
  // Steps until each alarm fires; -1 is off. Set to 1, an alarm fires in the next frame.
  std::array<int, alarm_count> alarm{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

  // The instance's own image. With a sprite, the default draw event draws it (draw_self)
  // and the default hit test is its bounding box at the instance's position and scale.
  int sprite_index = -1;
  double image_index = 0;
  double image_xscale = 1, image_yscale = 1;
  double image_angle = 0;
  int image_blend = 0xFFFFFF;
  double image_alpha = 1;
  void draw_self() const;

  // Variables looked up by name: the typed fields that `data` exposes first, then the
  // instance's own map. A missing variable reads as no value.
  Value var(std::string_view name) const;
  void set_var(std::string_view name, Value v);
  bool has_var(std::string_view name) const;
  void erase_var(std::string_view name);
  const std::map<std::string, Value, std::less<>>& vars() const { return vars_; }

  std::unique_ptr<InstanceData> data;

  // Which pointer positions count as "on the instance" for the non-global mouse events.
  // Room coordinates and GUI coordinates of the pointer are both given; the default tests
  // the sprite's bounding box in room coordinates (never, without a sprite).
  virtual bool hit_test(double room_x, double room_y, double gui_x, double gui_y) const;

  // ---- events ----
  virtual void create() {}
  virtual void destroy() {}
  virtual void game_start() {}
  virtual void game_end() {}
  virtual void room_start() {}
  virtual void room_end() {}
  virtual void step_begin() {}
  virtual void step() {}
  virtual void step_end() {}
  virtual void alarm_event(int /*index*/) {}
  virtual void user_event(int /*n*/) {}
  // Virtual key codes (input.hpp); held runs every frame the key is down.
  virtual void key_held(int /*key*/) {}
  virtual void key_press(int /*key*/) {}
  virtual void key_release(int /*key*/) {}
  // On the instance (hit_test) and anywhere.
  virtual void mouse_held(MouseButton) {}
  virtual void mouse_pressed(MouseButton) {}
  virtual void mouse_released(MouseButton) {}
  virtual void global_mouse_held(MouseButton) {}
  virtual void global_mouse_pressed(MouseButton) {}
  virtual void global_mouse_released(MouseButton) {}
  virtual void mouse_wheel_up() {}
  virtual void mouse_wheel_down() {}
  virtual void gesture_tap(const Gesture&) {}
  virtual void gesture_double_tap(const Gesture&) {}
  virtual void gesture_drag_start(const Gesture&) {}
  virtual void gesture_dragging(const Gesture&) {}
  virtual void gesture_drag_end(const Gesture&) {}
  virtual void draw_begin() {}
  virtual void draw() { draw_self(); }
  virtual void draw_end() {}
  virtual void post_draw() {}
  virtual void draw_gui_begin() {}
  virtual void draw_gui() {}
  virtual void draw_gui_end() {}

 private:
  friend struct InstanceAccess;
  int id_ = 0;
  int object_ = -1;
  bool destroyed_ = false;
  std::map<std::string, Value, std::less<>> vars_;
};

// ---- object types ----
using ObjectFactory = std::function<std::unique_ptr<Instance>()>;

// Registers an object type under a name and returns its index. Registering a name again
// returns the same index (a different factory then replaces the old one, with a logged
// message when the C++ type differs).
int register_object_factory(std::string_view name, ObjectFactory factory, std::type_index type);
template <class T>
int register_object(std::string_view name) {
  return register_object_factory(
      name, [] { return std::unique_ptr<Instance>(new T()); }, std::type_index(typeid(T)));
}
// The index under which a C++ type was registered last; -1 when it never was.
int object_index_of(std::type_index type);
template <class T>
int object_of() {
  return object_index_of(std::type_index(typeid(T)));
}
bool object_exists(int object);
int object_find(std::string_view name);          // -1 when no type has that name
const std::string& object_get_name(int object);  // "" for an unknown index
int object_count();

// ---- instances ----
// Creates an instance and runs its create event before returning. nullptr (logged) for an
// unknown object index.
Instance* instance_create(double x, double y, double depth, int object);
template <class T>
T* instance_create(double x, double y, double depth = 0) {
  return static_cast<T*>(instance_create(x, y, depth, object_of<T>()));
}
// Runs the destroy event at once (once only); the instance is gone for every query from
// then on.
void instance_destroy(Instance* inst);
void instance_destroy(int id);
// Destroys every instance of an object type (all_instances: every instance).
void instance_destroy_object(int object);
// Turns the instance into an instance of another object type in place: same id, place in
// the creation order, position, depth, visibility, alarms, variables and data; the image
// (sprite_index, image_*) is the new type's. With run_events the old
// type's destroy event runs first and the new type's create event after. Returns the
// changed instance (the old pointer stays readable, but dead, until the next safe point),
// or nullptr when the instance or the object does not exist.
Instance* instance_change(Instance* inst, int object, bool run_events);

bool instance_exists(int id);
// True when any instance of the object exists (all_instances: any instance at all).
bool instance_exists_object(int object);
Instance* instance_get(int id);  // nullptr when it does not exist
// The n-th (from 0) instance of the object in creation order, or nullptr.
Instance* instance_find(int object, int n);
int instance_number(int object);
int instance_count();  // every instance

// Calls fn for every instance of the object (all_instances: every instance) that exists
// when the call starts, in creation order; instances destroyed meanwhile are skipped, new
// ones are not visited.
void with_object(int object, const std::function<void(Instance&)>& fn);
template <class T>
void with(const std::function<void(T&)>& fn) {
  with_object(object_of<T>(), [&](Instance& i) { fn(static_cast<T&>(i)); });
}
// The instances of an object alive now, in creation order.
std::vector<Instance*> instances_of(int object);
template <class T>
T* instance_first() {
  return static_cast<T*>(instance_find(object_of<T>(), 0));
}

// Performs one event of an instance by group and subtype (ev::...); false when the
// group or subtype is not one the runtime knows. Performing the destroy event only runs
// the handler; it does not destroy the instance.
bool event_perform(Instance& inst, int group, int subtype);

// The instance whose event the runtime is running now (nullptr outside events). Nested
// events (an instance created in another's step) make the inner instance current until
// they return. with_object does not change it.
Instance* event_self();

// ---- for the frame loop ----
namespace detail {
// Makes an instance the one whose event runs, for the guard's lifetime.
class EventScope {
 public:
  explicit EventScope(Instance* inst);
  ~EventScope();
  EventScope(const EventScope&) = delete;
  EventScope& operator=(const EventScope&) = delete;

 private:
  Instance* outer_;
};
// The list in creation order; entries of destroyed instances stay until the next safe
// point, and iteration skips them.
const std::vector<std::unique_ptr<Instance>>& instance_list();
// Releases destroyed instances. Called by the frame loop between event passes.
void instances_flush();
// Destroys every instance (destroy events run) and releases them.
void instances_destroy_all();
// Destroys the instances that are not persistent (a room change).
void instances_destroy_non_persistent();
}  // namespace detail

}  // namespace platform
