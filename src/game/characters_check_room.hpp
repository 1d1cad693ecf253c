#pragma once
// The characters check room "rm_check_characters": a background, a father with a hat who
// is not speaking (so he fades into the shade), a robot who speaks with its talking face,
// and a looping surprise mark over the robot.
namespace game {

// Registers "obj_check_characters" and "rm_check_characters" (again on every call, keeping
// their indices) and returns the room's index.
int register_characters_check_room();

}  // namespace game
