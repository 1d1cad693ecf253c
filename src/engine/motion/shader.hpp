#pragma once
// Shaders of entity rows and their uniforms. Entry points the engine core calls; they do nothing yet.
#include "platform/containers.hpp"

namespace orvik {

int sys_shader_exists(int shader);
void sys_shader_perform(platform::Handle table, int row);

}  // namespace orvik
