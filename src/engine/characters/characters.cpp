#include "engine/characters/characters.hpp"

namespace orvik {

// Draws nothing yet.
void sys_layer_draw_char(double /*highlight*/) {}

// Draws nothing yet.
void sys_layer_draw_char_top(double /*highlight*/) {}

// Draws nothing yet.
void sys_layer_draw_char_legacy() {}

// Draws nothing yet.
void sys_layer_draw_emote() {}

// Draws nothing yet.
void sys_layer_draw_emote_legacy() {}

}  // namespace orvik
