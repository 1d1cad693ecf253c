#pragma once
// The motion check room: a deformed and shaded stage under a zoomed, tilted perspective
// with its full-screen shader, for a headless screenshot.
namespace game {

// Registers "obj_check_motion" and "rm_check_motion"; returns the room's index.
int register_motion_check_room();

}  // namespace game
