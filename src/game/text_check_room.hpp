#pragma once
// The text check room "rm_check_text": a textbox with the story text half typed (a coloured
// span, an outline and a link in it) and the automatic speaker label above it, for a look
// at the text and label layers. The text types its link on the second line after about
// two seconds and goes on typing for two more.
namespace game {

// Registers "obj_check_text" and "rm_check_text" (again on every call, keeping their
// indices) and returns the room's index.
int register_text_check_room();

}  // namespace game
