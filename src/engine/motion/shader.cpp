#include "engine/motion/shader.hpp"

namespace orvik {

// No shader is usable yet.
int sys_shader_exists(int /*shader*/) {
  return 0;
}

// Binds nothing yet.
void sys_shader_perform(platform::Handle /*table*/, int /*row*/) {}

}  // namespace orvik
