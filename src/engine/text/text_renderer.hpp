#pragma once
// The text layer. Entry points the engine core calls; they do nothing yet.

namespace orvik {

void sys_layer_draw_text(double highlight = 1);
void sys_layer_draw_text_legacy();

}  // namespace orvik
