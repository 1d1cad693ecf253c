#include "engine/motion/effect.hpp"

namespace orvik {

// Runs no effect yet.
void sys_layer_draw_effect() {}

// Releases nothing yet.
void sys_effect_release(platform::Handle /*table*/, int /*row*/) {}

}  // namespace orvik
