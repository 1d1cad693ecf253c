#pragma once
// The console's celebration: a short burst of sparks at a room position, drawn above every
// instance, that removes itself when it has burnt out.

namespace orvik {

// Creates the burst; returns its instance id.
int cmd_firework_burst(double x, double y, int colour);
// The object type of the burst.
int obj_orvik_cmd_firework();

}  // namespace orvik
