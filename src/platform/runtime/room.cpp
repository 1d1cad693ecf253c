/*
 * Holds the room definitions by index and moves the game from one room to another. A room change
 * has two stages: room_goto and its relatives only store a pending index, and room_perform_pending
 * later hands it to room_enter, which tears down the old room and builds the new one. All of it
 * works on one shared Rooms object, whose current room also supplies the size that room_width and
 * room_height report.
 */
#include "platform/runtime/room.hpp"

#include "platform/log.hpp"

namespace platform {
namespace {
struct Rooms {
  std::vector<RoomDef> defs;
  // Runs parallel to defs: the same index means the same room, so both must grow together.
  std::vector<std::vector<RoomInstance>> added;  // per room, by room_add_instance
  int current = -1;
  int pending = -1;
  int first = 0;
};
Rooms& rooms() {
  static Rooms r;
  return r;
}

// The create event may already have destroyed the instance or changed it into another object. The
// pointer is still readable then, but dead, and the creation code is skipped. The scope makes the
// instance event_self() while that code runs.
void create_start_instance(const RoomInstance& ri) {
  Instance* inst = instance_create(ri.x, ri.y, ri.depth, ri.object);
  if (!inst || !inst->alive() || !ri.creation_code) return;
  detail::EventScope scope(inst);
  ri.creation_code(*inst);
}

// An event of every instance, each as the running one.
void every_instance(void (Instance::*event)()) {
  // The member pointer still dispatches virtually, so each type's own override runs.
  with_object(all_instances, [event](Instance& i) {
    detail::EventScope scope(&i);
    (i.*event)();
  });
}
}  // namespace

int register_room(RoomDef def) {
  auto& r = rooms();
  if (def.name.empty()) {
    log_error("register_room: a room needs a name");
    return -1;
  }
  for (size_t i = 0; i < r.defs.size(); ++i) {
    if (r.defs[i].name == def.name) {
      // Instances added by room_add_instance stay with the index, so they also start in the
      // replacing definition.
      r.defs[i] = std::move(def);
      return static_cast<int>(i);
    }
  }
  r.defs.push_back(std::move(def));
  r.added.emplace_back();
  return static_cast<int>(r.defs.size()) - 1;
}

bool room_exists(int room) {
  return room >= 0 && room < room_count();
}
int room_find(std::string_view name) {
  auto& d = rooms().defs;
  for (size_t i = 0; i < d.size(); ++i)
    if (d[i].name == name) return static_cast<int>(i);
  return -1;
}
const std::string& room_get_name(int room) {
  static const std::string none;
  return room_exists(room) ? rooms().defs[room].name : none;
}
int room_count() {
  return static_cast<int>(rooms().defs.size());
}
// The pointer leads into the vector, so registering another room may leave it dangling; don't keep
// it.
const RoomDef* room_get(int room) {
  return room_exists(room) ? &rooms().defs[room] : nullptr;
}

int room_current() {
  return rooms().current;
}
int room_width() {
  const RoomDef* d = room_get(room_current());
  return d ? d->width : 0;
}
int room_height() {
  const RoomDef* d = room_get(room_current());
  return d ? d->height : 0;
}

void room_goto(int room) {
  if (!room_exists(room)) {
    log_error("room_goto: no room " + std::to_string(room));
    return;
  }
  rooms().pending = room;
}
// With -1, before any room is current, this gives room 0 if one is registered.
int room_next(int room) {
  return room_exists(room + 1) ? room + 1 : -1;
}
int room_previous(int room) {
  return room_exists(room) && room > 0 ? room - 1 : -1;
}
void room_goto_next() {
  int next = room_next(room_current());
  if (next < 0) {
    log_error("room_goto_next: the current room is the last one");
    return;
  }
  room_goto(next);
}
void room_goto_previous() {
  int prev = room_previous(room_current());
  if (prev < 0) {
    log_error("room_goto_previous: the current room is the first one");
    return;
  }
  room_goto(prev);
}
void room_restart() {
  if (room_exists(room_current())) room_goto(room_current());
}
bool room_change_pending() {
  return rooms().pending >= 0;
}

void room_add_instance(int room, int object, double x, double y, double depth) {
  if (!room_exists(room) || !object_exists(object)) {
    log_error("room_add_instance: no room " + std::to_string(room) + " or no object " +
              std::to_string(object));
    return;
  }
  // Takes effect the next time the room is entered; a room already running gets nothing new.
  rooms().added[room].push_back(RoomInstance{object, x, y, depth, nullptr});
}

void room_set_first(int room) {
  if (!room_exists(room)) {
    log_error("room_set_first: no room " + std::to_string(room));
    return;
  }
  rooms().first = room;
}
// Falls back to 0 even when no room is registered; room_enter ignores that index.
int room_first() {
  int first = rooms().first;
  return room_exists(first) ? first : 0;
}

namespace detail {
void room_enter(int room) {
  auto& r = rooms();
  if (!room_exists(room)) return;
  // Room end and destroy events run while the old room is still current, so they see its index and
  // size.
  if (r.current >= 0) {
    every_instance(&Instance::room_end);
    instances_destroy_non_persistent();
    instances_flush();
  }
  // Set before anything is created, so create events already read the new room's size.
  r.current = room;
  // A copy: creation code may register rooms, which can move the definitions.
  RoomDef def = r.defs[room];
  // Copied as well, since a create event may call room_add_instance and grow the list being
  // walked. What it adds to this room first appears on the next entry.
  std::vector<RoomInstance> added = r.added[room];
  // Loaded before the instances, so view changes made by their create events are not overwritten.
  views_load(def.views_enabled, def.views);
  for (const auto& ri : def.instances) create_start_instance(ri);
  for (const auto& ri : added) create_start_instance(ri);
  if (def.creation_code) def.creation_code();
  // Persistent instances carried over from the old room get this event too.
  every_instance(&Instance::room_start);
  instances_flush();
}

bool room_perform_pending() {
  auto& r = rooms();
  if (r.pending < 0) return false;
  int target = r.pending;
  // Cleared before entering, so a room_goto made by an event or creation code during the change
  // survives as the next pending request.
  r.pending = -1;
  room_enter(target);
  return true;
}
int room_pending() {
  return rooms().pending;
}

void room_first_reset() {
  rooms().first = 0;
}

// Definitions and the first room are kept. The added lists are emptied one by one rather than
// removed, which keeps them parallel to the definitions.
void rooms_reset() {
  auto& r = rooms();
  r.current = -1;
  r.pending = -1;
  for (auto& a : r.added) a.clear();
}
}  // namespace detail

}  // namespace platform
