#pragma once
// Transitions: how a visual row comes on screen when it is created and goes when it is
// destroyed. A transition is a keyframe script (keyframes.hpp) whose blocks set the
// transition outputs below; the driver eases the row's current transition values
// (`trans_left_cur` .. `trans_alpha_cur`) from keyframe to keyframe, the entry ending on the
// rest pose, the exit on keyframe 0's pose. Renderers add the current values to the row's
// part, position and rotation and multiply its scales and alpha by them.
#include "platform/containers.hpp"

namespace orvik {

inline constexpr int trans_dir_in = 0;
inline constexpr int trans_dir_out = 1;

// The outputs of a transition script; the driver sets them to these rest values before
// every run, so a block sets only what differs from rest.
struct TransOutputs {
  double trans_left = 0;    // px cut from the left of the drawn part
  double trans_top = 0;     // px cut from the top
  double trans_width = 0;   // px added to the drawn width (0 or negative)
  double trans_height = 0;  // px added to the drawn height (0 or negative)
  double trans_x = 0, trans_y = 0;
  double trans_xscale = 1, trans_yscale = 1;
  double trans_rot = 0;
  double trans_alpha = 1;
  double trans_ease = 0;  // ease of the segment that moves toward this block's values
};
TransOutputs& trans_outputs();

// Starts a transition on a row (direction trans_dir_in or trans_dir_out). A script value
// that names no script (-4, and -1 taken as -4) is nothing to play: the first step ends it
// with the row at rest. The duration is at least 0.01 s. An entry shows keyframe 0's pose
// at once; an exit always begins from the rest pose.
void sys_trans_init(platform::Handle table, int row, double script, double duration, double direction);

// Advances the row's transition by one frame of the calling script object (its
// `time_frame`, or to the end under the action-skip flag). Returns 1 while it runs, 0 in
// the step in which it finishes and whenever none runs. An ease above 0 replaces the
// script's own.
int sys_trans_perform(platform::Handle table, int row, double ease);

// The same with the frame time and the skip flag given (the action-driven form above
// calls this; tests and tools may too).
int sys_trans_perform_at(platform::Handle table, int row, double ease, double time_frame, bool skip);

// The 13 transition scripts, registered as keyframe scripts under their names.
void trans_fade();
void trans_slide_left();
void trans_slide_right();
void trans_slide_up();
void trans_slide_down();
void trans_wipe_left();
void trans_wipe_right();
void trans_wipe_up();
void trans_wipe_down();
void trans_zoom_in();
void trans_zoom_out();
void trans_spin_in();
void trans_spin_out();

// Registers the 13 scripts (idempotent); returns nothing. Their handles are then found
// with keyframe_script_find("trans_fade") etc., or through the handles below.
void trans_register_scripts();
struct TransHandles {
  int fade = -1, slide_left = -1, slide_right = -1, slide_up = -1, slide_down = -1;
  int wipe_left = -1, wipe_right = -1, wipe_up = -1, wipe_down = -1;
  int zoom_in = -1, zoom_out = -1, spin_in = -1, spin_out = -1;
};
const TransHandles& trans_handles();

}  // namespace orvik
