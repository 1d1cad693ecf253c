#pragma once
// Screen and gamepad effects. Entry points the engine core calls; they do nothing yet.
#include "platform/containers.hpp"

namespace orvik {

void sys_layer_draw_effect();
// Called by a clear for every effect row it drops: releases what the effect holds outside
// the tables, so that a gamepad effect stops the vibration.
void sys_effect_release(platform::Handle table, int row);

}  // namespace orvik
