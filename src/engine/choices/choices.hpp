#pragma once
// The prompt, button and option layers. Entry points the engine core calls; they do nothing yet.

namespace orvik {

void sys_layer_draw_prompt();
void sys_layer_draw_prompt_legacy();
void sys_layer_draw_button();
void sys_layer_draw_button_legacy();
void sys_layer_draw_option();
void sys_layer_draw_option_legacy();

}  // namespace orvik
