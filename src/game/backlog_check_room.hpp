#pragma once
// The backlog check room "rm_check_backlog": a backlog object with a few recorded steps,
// one of them with a voice clip being replayed, shown and scrolled to an older line, with
// its up and down buttons.
namespace game {

// Registers "obj_check_backlog" and "rm_check_backlog" (again on every call, keeping
// their indices) and returns the room's index.
int register_backlog_check_room();

}  // namespace game
