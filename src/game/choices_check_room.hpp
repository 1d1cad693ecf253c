#pragma once
// The choices check room "rm_check_choices": a textbox with a typed line and the continue
// prompt at its pen, a choice of three options with the second hovered, and a button.
namespace game {

// Registers "obj_check_choices" and "rm_check_choices" (again on every call, keeping their
// indices) and returns the room's index.
int register_choices_check_room();

}  // namespace game
