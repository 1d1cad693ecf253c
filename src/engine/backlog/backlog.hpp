#pragma once
// The backlog display. Entry points the engine core calls; they do nothing yet.

namespace orvik {

void sys_layer_log_set_target();
void sys_layer_draw_log_button();
void sys_layer_draw_log_button_legacy();

}  // namespace orvik
