#pragma once
// Mesh deformations of entity rows. Entry points the engine core calls; they do nothing yet.
#include "platform/containers.hpp"
#include "platform/gfx/texture.hpp"

namespace orvik {

int sys_deform_perform(platform::Handle table, int row);
void sys_deform_draw(platform::Handle table, int row, const platform::gfx::Texture& texture, double width,
                     double height, double x, double y, double xscale, double yscale, double rot,
                     double alpha);

}  // namespace orvik
