#pragma once
// Keyframe animations of entity rows. Entry points the engine core calls; they do nothing yet.
#include "platform/containers.hpp"

namespace orvik {

int sys_anim_perform(platform::Handle table, int row);

}  // namespace orvik
