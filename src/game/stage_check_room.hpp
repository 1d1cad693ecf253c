#pragma once
// The stage check room "rm_check_stage": a background scene, a curtain in the foreground and a
// textbox coming in with a wipe under the screen darkening, for a look at the scene and
// textbox layers (the textbox is half way after about 60 frames).
namespace game {

// Registers "obj_check_stage" and "rm_check_stage" (again on every call, keeping their
// indices) and returns the room's index.
int register_stage_check_room();

}  // namespace game
