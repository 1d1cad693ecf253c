#pragma once
// The runtime's performance overlay: frame rate, frame time and the drawing statistics of
// the last frame, drawn over the GUI layer while it is switched on.
#include <string>

namespace platform {

void set_performance_overlay(bool on);
bool performance_overlay();
// The overlay's lines ("60 fps, 16.7 ms", ...), averaged over the last frames.
std::string performance_overlay_text();

namespace detail {
void performance_overlay_frame(long long delta_us);  // once per frame, from the loop
void performance_overlay_draw();                     // after the GUI pass
void performance_overlay_reset();
}  // namespace detail

}  // namespace platform
