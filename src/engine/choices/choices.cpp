#include "engine/choices/choices.hpp"

namespace orvik {

// Draws nothing yet.
void sys_layer_draw_prompt() {}

// Draws nothing yet.
void sys_layer_draw_prompt_legacy() {}

}  // namespace orvik
