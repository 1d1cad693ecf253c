#pragma once
// The character and emote layers. Entry points the engine core calls; they do nothing yet.

namespace orvik {

void sys_layer_draw_char(double highlight = 1);
void sys_layer_draw_char_top(double highlight = 1);
void sys_layer_draw_char_legacy();
void sys_layer_draw_emote();
void sys_layer_draw_emote_legacy();

}  // namespace orvik
