#pragma once
// The perspective: the camera over the stage, the one row of the script object's
// `ds_perspective` (position, offset, zoom, strength, rotation). The draw call turns it into
// per-layer values every frame; this file holds the three ways of changing it (a direct set
// outside the action protocol, a tweened modify, a replace that applies new values at once
// under a fading snapshot of the previous frame) and the perspective layer, which draws that
// snapshot and the perspective's full-screen shader pass.
//
// In every operation x, y are the camera position, xoffset, yoffset the offset, zoom is
// stored as at least 0.005 and strength as at least 0 (an overshooting tween is not clamped
// in between).

namespace orvik {

// Sets the perspective at once; any time, also outside event blocks. The values that stood
// before go into the start columns, so a running modify moves on from there.
void orvik_perspective_modify_direct(double x, double y, double xoffset, double yoffset, double zoom,
                                     double rot, double strength);
// Action: tweens all seven values to the given ones over duration seconds.
void orvik_perspective_modify_pos(double x, double y, double xoffset, double yoffset, double zoom, double rot,
                                  double strength, double duration, double ease = 1);
// Action: arms a snapshot of the frame in its first step, applies the values in the next
// unpaused step and fades the frozen snapshot out over duration seconds. Inside a jump it
// applies the values at once and arms nothing.
void orvik_perspective_replace(double x, double y, double xoffset, double yoffset, double zoom, double rot,
                               double strength, double duration, double ease = 1);

// The perspective layer: after the foreground scenes, before the effects, at every render
// level. Draws the snapshot (capturing the frame so far while the replace is armed) and, when
// the perspective's shader is usable, redraws everything so far through it over the view.
void sys_layer_draw_perspective();

}  // namespace orvik
