#pragma once
// The two ready-made backlog objects. Placed in a room beside a script object, either one
// switches backlog recording on (50 steps), makes the navigation buttons, binds keys
// (Space replays, Up/Down/Home/End navigate, L opens and closes), the mouse wheel, the
// global right press and touch drags to the backlog commands, and draws the backlog every
// frame in the GUI layer.
//
// "obj_log_classic": two buttons at the right edge, entries in one mono font, drawn in
// Draw GUI Begin. "obj_log_mascot": a close button as well, entries in their own fonts,
// drawn in Draw GUI.

namespace demo {

// Each registers its object (again on every call, keeping its index) and returns it.
int register_log_classic_object();
int register_log_mascot_object();

}  // namespace demo
