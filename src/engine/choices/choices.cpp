#include "engine/choices/choices.hpp"

namespace orvik {

// Draws nothing yet.
void sys_layer_draw_prompt() {}

// Draws nothing yet.
void sys_layer_draw_prompt_legacy() {}

// Draws nothing yet.
void sys_layer_draw_button() {}

// Draws nothing yet.
void sys_layer_draw_button_legacy() {}

// Draws nothing yet.
void sys_layer_draw_option() {}

// Draws nothing yet.
void sys_layer_draw_option_legacy() {}

}  // namespace orvik
