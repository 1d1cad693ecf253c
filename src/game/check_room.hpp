#pragma once
// The platform check room: a room that exercises drawing and input until the game's own
// rooms stand. Arrow keys move a marker, a left click puts it under the pointer, F toggles
// fullscreen, Escape ends the game.
namespace game {

// Registers "obj_check" and "rm_check" (again on every call, keeping their indices) and
// returns the room's index.
int register_check_room();

}  // namespace game
