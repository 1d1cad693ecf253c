#include "engine/text/text_renderer.hpp"

namespace orvik {

// Draws nothing yet.
void sys_layer_draw_text(double /*highlight*/) {}

// Draws nothing yet.
void sys_layer_draw_text_legacy() {}

}  // namespace orvik
