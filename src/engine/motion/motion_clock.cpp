/*
 * Takes one reading of the frame time and the pause and skip flags, and turns table cells into
 * checked integer handles.
 */
#include "engine/motion/motion_clock.hpp"

#include <cmath>

#include "engine/core/actions.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/script_state.hpp"

namespace orvik {

MotionClock motion_clock() {
  MotionClock c;
  if (const EngineObjectState* e = self_engine_state()) c.time_frame = e->time_frame;
  c.paused = ov_pause == 1;
  c.fast_forward = sys_event_skip() == 1;
  c.action_skip = sys_action_skip() == 1;
  return c;
}

int cell_handle(platform::Handle table, int column, int row) {
  platform::Value v = platform::grid_get(table, column, row);
  if (!v.is_number()) return -1;
  double n = v.number();
  // Fractions, infinities and NaN are turned away before the conversion, as is a number outside
  // the int range.
  if (!std::isfinite(n) || n != std::floor(n) || n < -2147483648.0 || n > 2147483647.0) return -1;
  return static_cast<int>(n);
}

}  // namespace orvik
