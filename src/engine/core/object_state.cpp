// Engine state of the calling instance: the rotation cache.
#include "engine/motion/scaling.hpp"

namespace orvik {

RotationCache& rotation_cache() {
  static RotationCache shared;
  return shared;
}

}  // namespace orvik
