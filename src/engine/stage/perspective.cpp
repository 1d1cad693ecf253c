#include "engine/stage/perspective.hpp"

namespace orvik {

// Draws nothing yet.
void sys_layer_draw_perspective() {}

}  // namespace orvik
