#pragma once
// The perspective layer: its snapshot fade and full-screen shader pass. Entry points the engine core calls;
// they do nothing yet.

namespace orvik {

void sys_layer_draw_perspective();

}  // namespace orvik
