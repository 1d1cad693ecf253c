#pragma once
// The label layer. Entry points the engine core calls; they do nothing yet.

namespace orvik {

void sys_layer_draw_label();
void sys_layer_draw_label_legacy();

}  // namespace orvik
