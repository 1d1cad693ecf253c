#include "engine/text/label_renderer.hpp"

namespace orvik {

// Draws nothing yet.
void sys_layer_draw_label() {}

// Draws nothing yet.
void sys_layer_draw_label_legacy() {}

}  // namespace orvik
