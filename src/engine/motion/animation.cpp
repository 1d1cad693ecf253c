#include "engine/motion/animation.hpp"

namespace orvik {

// Animates nothing yet: reports no animation.
int sys_anim_perform(platform::Handle /*table*/, int /*row*/) {
  return 0;
}

}  // namespace orvik
