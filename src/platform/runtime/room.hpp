#pragma once
// Rooms: C++ definitions of a size, views and the instances that start in them. A room
// change is requested by room_goto and performed between frames (after the end step).
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/instance.hpp"
#include "platform/runtime/views.hpp"

namespace platform {

struct RoomInstance {
  int object = -1;
  double x = 0, y = 0;
  double depth = 0;
  // Runs right after the instance's create event.
  std::function<void(Instance&)> creation_code;
};

struct RoomDef {
  std::string name;
  int width = 1920, height = 1080;
  bool views_enabled = false;
  std::array<View, view_count> views{};
  std::vector<RoomInstance> instances;  // created in this order
  // Runs after every start instance has been created, before the room start events.
  std::function<void()> creation_code;
};

inline RoomDef room_make(std::string name, int width, int height) {
  RoomDef r;
  r.name = std::move(name);
  r.width = width;
  r.height = height;
  return r;
}

// Registers a room and returns its index; the same name again replaces the definition and
// keeps the index. Rooms follow each other in registration order (room_goto_next).
int register_room(RoomDef def);
bool room_exists(int room);
int room_find(std::string_view name);        // -1 when no room has that name
const std::string& room_get_name(int room);  // "" for an unknown index
int room_count();
const RoomDef* room_get(int room);

// The room being played (-1 before the game starts) and its size.
int room_current();
int room_width();
int room_height();

// Requests a room change; the last request of a frame wins. An unknown room is logged and
// ignored.
void room_goto(int room);
void room_goto_next();
void room_goto_previous();
void room_restart();
// The room a game restart starts from: room 0 unless another is named (the harness forgets
// the choice when it resets the runtime). An unknown room is logged and ignored.
void room_set_first(int room);
int room_first();
int room_next(int room);      // -1 after the last room
int room_previous(int room);  // -1 before the first
bool room_change_pending();

// Adds an instance to a room's start content: it is created every time the room starts,
// after the room's own instances, until the game restarts.
void room_add_instance(int room, int object, double x, double y, double depth = 0);

namespace detail {
// Performs the pending change, if any: room end events, the old room's instances (all but
// persistent ones) destroyed, the new room's instances created in order, its creation code,
// then room start events. Returns true when a change happened.
bool room_perform_pending();
// Enters a room now (game start).
void room_enter(int room);
int room_pending();
void rooms_reset();  // no current room, no pending change, added instances forgotten
void room_first_reset();  // room 0 is the first room again
}  // namespace detail

}  // namespace platform
