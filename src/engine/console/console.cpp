#include "engine/console/console.hpp"

namespace orvik {

// Opens nothing yet.
void sys_toggle_cmd() {}

// Opens nothing yet.
void sys_toggle_cmd(int /*sound*/) {}

// Handles no input yet.
void sys_cmd_perform() {}

// Draws nothing yet.
void sys_cmd_draw(double /*x*/, double /*y*/, double /*width*/, double /*height*/, int /*font*/,
                  int /*background_colour*/, int /*line_colour*/) {}

}  // namespace orvik
