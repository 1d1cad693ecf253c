#pragma once
// The prompt, button and option layers: the draw call runs them in that order, after the
// text and label layers, so options lie above everything else the engine draws. The
// legacy forms serve render level 2.
#include "engine/choices/button.hpp"
#include "engine/choices/input.hpp"
#include "engine/choices/option.hpp"
#include "engine/choices/prompt.hpp"

namespace orvik {

void sys_layer_draw_prompt();
void sys_layer_draw_prompt_legacy();
void sys_layer_draw_button();
void sys_layer_draw_button_legacy();
void sys_layer_draw_option();
void sys_layer_draw_option_legacy();

}  // namespace orvik
