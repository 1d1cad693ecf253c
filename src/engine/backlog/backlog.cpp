#include "engine/backlog/backlog.hpp"

namespace orvik {

// Does nothing yet.
void sys_layer_log_set_target() {}

// Draws nothing yet.
void sys_layer_draw_log_button() {}

// Draws nothing yet.
void sys_layer_draw_log_button_legacy() {}

}  // namespace orvik
