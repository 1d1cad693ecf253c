#include "engine/motion/deformation.hpp"

namespace orvik {

// Deforms nothing yet: reports no deformation.
int sys_deform_perform(platform::Handle /*table*/, int /*row*/) {
  return 0;
}

// Draws nothing yet.
void sys_deform_draw(platform::Handle /*table*/, int /*row*/, const platform::gfx::Texture& /*texture*/,
                     double /*width*/, double /*height*/, double /*x*/, double /*y*/, double /*xscale*/,
                     double /*yscale*/, double /*rot*/, double /*alpha*/) {}

}  // namespace orvik
