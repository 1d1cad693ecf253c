#pragma once
// What the motion drivers (animations, deformations, effects, shaders, the perspective)
// take from the frame and the sequencer: the seconds of the frame, the engine pause and
// whether a jump is fast-forwarding through events. The documented entry points read it
// from the calling script object; the *_ext forms take it given, for tests and tools.
#include "platform/containers.hpp"
#include "platform/value.hpp"

namespace orvik {

struct MotionClock {
  double time_frame = 0;      // seconds since the previous frame
  bool paused = false;        // ov_pause is 1
  bool fast_forward = false;  // a jump runs (sys_event_skip)
  bool action_skip = false;   // the running action must finish at once (sys_action_skip)
};

// The clock of the calling script object (all zero outside one).
MotionClock motion_clock();

// Cells of a table as numbers (a text or no value reads as 0).
inline double cell(platform::Handle table, int column, int row) {
  return platform::grid_get(table, column, row).number();
}
inline void set_cell(platform::Handle table, int column, int row, double v) {
  platform::grid_set(table, column, row, v);
}
// A handle held in a cell: -1 unless the cell holds a whole number.
int cell_handle(platform::Handle table, int column, int row);

}  // namespace orvik
