// The backlog view: its frame set-up and finish, opening and closing, navigation, touch
// drags and the voice replay.
#include <algorithm>
#include <cmath>

#include "engine/backlog/backlog.hpp"
#include "engine/backlog/log_object.hpp"
#include "engine/choices/input.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/config.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/script_state.hpp"
#include "platform/audio/audio.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/input.hpp"
#include "platform/runtime.hpp"

namespace orvik {
namespace {

namespace audio = platform::audio;
namespace gfx = platform::gfx;
namespace bl = col::backlog;
namespace lt = col::backlog_text;
namespace rp = col::replay;
using platform::grid_get;
using platform::grid_set;
using platform::Handle;
using platform::Value;

// Casting NaN or infinity to int is undefined in C++, so a cell without a finite number reads as
// -1, which the callers take as no handle.
int handle_at(Handle t, int c, int r) {
  double v = grid_get(t, c, r).number();
  return std::isfinite(v) ? static_cast<int>(v) : -1;
}

// The same conversion for a value already in hand, such as the head of the replay queue.
int handle_at_value(const Value& v) {
  double n = v.number();
  return std::isfinite(n) ? static_cast<int>(n) : -1;
}

// Gives -1 unless the queue table exists, its cell holds a handle above 0 and that queue is still
// there. Callers therefore need only test for a negative result.
Handle replay_queue() {
  if (!platform::grid_exists(ds_log_queue)) return -1;
  Handle q = handle_at(ds_log_queue, rp::replay_queue, 0);
  return q > 0 && platform::queue_exists(q) ? q : -1;
}

// The replay's own playback of a clip stops, and the clip's next playback begins from the
// start again. Other playbacks of the same sound (a story voice held by the pause) go on.
void rewind_and_stop(int sound) {
  // replay_step uses the sound's start position as its clock, so it has to go back to 0 here.
  // Otherwise the next replay of the clip would begin where this one was cut off.
  audio::sound_set_start(sound, 0);
  audio::stop(handle_at(ds_log_queue, rp::replay_instance, 0));
  grid_set(ds_log_queue, rp::replay_instance, 0, -1);
}

// The row cell at -1 is what orvik_is_log_playing reads as "no replay". The queue cell is cleared
// too, so that the destroyed handle is not picked up again.
void end_replay(Handle q) {
  platform::queue_destroy(q);
  grid_set(ds_log_queue, rp::replay_row, 0, -1);
  grid_set(ds_log_queue, rp::replay_queue, 0, -1);
}

// Equal touch points mean that no drag is pending: orvik_do_log_nav_touch moves the view only
// while the two differ.
void navigation_reset(LogObjectState& s) {
  s.log_touch[0] = s.log_touch[1];
  s.log_touch_momentum = 0;
  s.log_touch_active = 0;
  s.log_current = 0;
  s.log_count = 0;
  s.log_event = -1;
  s.log_y = 0;
  s.log_ycurrent = 0;
}

// The head clip plays from where its replay stands; each frame moves that point on by the
// frame time, so the clip counts as done after its length (less a margin) of frames.
void replay_step(const LogObjectState& s) {
  Handle q = replay_queue();
  if (!platform::grid_exists(ds_log) || q < 0) return;
  // The last clip was taken off in an earlier frame, so the replay ends one step after its final
  // clip.
  if (platform::queue_empty(q)) {
    end_replay(q);
    return;
  }
  int sound = handle_at_value(platform::queue_head(q));
  double t = audio::sound_get_start(sound);
  // With a 2 second clip and a steady time_frame of 1/60, the clock runs up to 1.95, which takes
  // about 117 frames.
  if (t < audio::sound_length(sound) - 0.05) {
    // Its own playback, at the voice volume: the sound's gain is the story's too.
    int playback = handle_at(ds_log_queue, rp::replay_instance, 0);
    if (!audio::is_playing(playback)) {
      playback = audio::play(sound, 1, false);
      audio::set_gain(playback, ov_vol_voice);
      grid_set(ds_log_queue, rp::replay_instance, 0, playback);
    }
    audio::sound_set_start(sound, t + s.time_frame);
  } else {
    // Only the finished clip is removed here. The one behind it becomes the head and starts
    // playing in the next frame's step.
    rewind_and_stop(sound);
    platform::queue_dequeue(q);
  }
  // Closing the view cuts the replay off at once, without waiting for the fade-out. The head sound
  // is rewound before its queue is destroyed.
  if (ov_log_visible == 0) {
    rewind_and_stop(sound);
    end_replay(q);
  }
}

}  // namespace

LogObjectState* log_self() {
  platform::Instance* me = self();
  return me ? log_object_state(*me) : nullptr;
}

// Reads the frame's measurements from the running instance's variables. Non-finite values become
// 0, so the arithmetic on them stays finite; without an instance the default LogFrame is returned.
LogFrame log_frame() {
  LogFrame f;
  platform::Instance* me = self();
  if (!me) return f;
  f.gui_width = me->var("gui_width").number();
  f.gui_height = me->var("gui_height").number();
  f.log_yoffset = me->var("log_yoffset").number();
  if (!std::isfinite(f.gui_width)) f.gui_width = 0;
  if (!std::isfinite(f.gui_height)) f.gui_height = 0;
  if (!std::isfinite(f.log_yoffset)) f.log_yoffset = 0;
  return f;
}

void log_frame_store(const LogFrame& f) {
  platform::Instance* me = self();
  if (!me) return;
  me->set_var("gui_width", f.gui_width);
  me->set_var("gui_height", f.gui_height);
  me->set_var("log_yoffset", f.log_yoffset);
}

// Frees the surface and the line width list held by each record while keeping the records
// themselves. Each cell is set to -1 afterwards, so a second call finds nothing to free twice.
// Surface 0 counts as valid, whereas grid and list handles must be above 0.
void log_free_record_images() {
  if (!platform::grid_exists(ds_log)) return;
  for (int e = 0; e < platform::grid_height(ds_log); ++e) {
    Handle records = handle_at(ds_log, bl::log_text_grid, e);
    if (records <= 0 || !platform::grid_exists(records)) continue;
    for (int r = 0; r < platform::grid_height(records); ++r) {
      int surf = handle_at(records, col::surf, r);
      if (surf >= 0) gfx::surface_free(surf);
      grid_set(records, col::surf, r, -1);
      Handle widths = handle_at(records, lt::line_widths, r);
      if (widths > 0 && platform::list_exists(widths)) platform::list_destroy(widths);
      grid_set(records, lt::line_widths, r, -1);
    }
  }
}

void sys_layer_log_set_target() {
  LogObjectState* s = log_self();
  if (!s) return;
  LogFrame f = log_frame();
  f.gui_width = platform::display_get_gui_width();
  f.gui_height = platform::display_get_gui_height();
  // The size is read back after the change rather than assumed, so the stored frame holds what the
  // platform really uses.
  if (dp_width > 0 && dp_height > 0 && (f.gui_width != dp_width || f.gui_height != dp_height)) {
    platform::display_set_gui_size(static_cast<int>(dp_width), static_cast<int>(dp_height));
    f.gui_width = platform::display_get_gui_width();
    f.gui_height = platform::display_get_gui_height();
  }
  log_frame_store(f);
  s->mouse_hover = 0;

  if (ov_log_visible == 0) {
    // Fades out at 12 per second: at 1/60 second a frame that is 0.2 each time, about five frames.
    // This function measures time_frame only while the view is visible, so the fade uses a value
    // measured before.
    if (ov_log_alpha > 0) {
      ov_log_alpha -= 12 * s->time_frame;
      // Runs once per closing, in the frame where alpha reaches 0; after that the outer test
      // fails. The record images are kept until now because the view is still being drawn while it
      // fades.
      if (ov_log_alpha <= 0) {
        ov_log_alpha = 0;
        s->button_hover = -1;
        s->button_active = -1;
        navigation_reset(*s);
        log_free_record_images();
        s->mouse_hover = 0;
        sys_mouse_hover(0);
      }
    }
  } else {
    // The console takes the keyboard: the view closes and fades out from the next frame.
    if (cmd_visible == 1) {
      ov_log_visible = 0;
      ov_pause = 0;
    }
    // Fades in at 6 per second, about ten frames at 1/60 second each, half the speed of the
    // fade-out. Navigation is reset only when starting from alpha 0.
    if (ov_log_alpha < 1) {
      if (ov_log_alpha <= 0) navigation_reset(*s);
      ov_log_alpha = std::min(1.0, ov_log_alpha + 6 * s->time_frame);
    }
    s->time_frame = static_cast<double>(platform::delta_time_us()) / 1000000.0;
    int fps = platform::game_get_speed();
    // A speed of 0 or less falls back to 60, which keeps the division below defined. time_offset
    // is then the frame's length in target frames: 1/30 second at 60 gives 2.
    s->time_speed = fps > 0 ? fps : 60;
    s->time_target = 1 / s->time_speed;
    s->time_offset = s->time_frame / s->time_target;
  }

  // One missing table is enough to clear and initialise the log again. This comes before the
  // replay step and the layer drawing, which use these tables.
  if (!platform::grid_exists(ds_log) || !platform::grid_exists(ds_log_button) ||
      !platform::grid_exists(ds_log_queue)) {
    orvik_log_clear(0);
    orvik_log_init(ov_log_max);
  }
  replay_step(*s);
}

// Closes the frame: puts the drawing state back, then applies the scrolling gathered during it.
// log_yoffset is negative by the height of the content, hence the sign change.
void sys_layer_log_reset_target() {
  LogObjectState* s = log_self();
  if (!s || ov_log_alpha <= 0) return;
  LogFrame f = log_frame();
  double content = -f.log_yoffset;
  if (ov_log_alpha < 1) gfx::draw_set_alpha(1);
  gfx::draw_set_font(gfx::font_find("fnt_default"));
  gfx::draw_set_colour(gfx::c_white);
  if (s->log_touch_active == 1) {
    s->log_touch_momentum = s->log_touch_yoffset;
    s->log_y += s->log_touch_momentum;
  }
  // Eases the shown position towards log_y. At 1/60 second the factor is 0.25, so a gap of 100
  // shrinks to 75 and then to 56.25.
  if (s->log_ycurrent != s->log_y) s->log_ycurrent += (s->log_y - s->log_ycurrent) * 15 * s->time_frame;
  // With a GUI height of 720 and content of 1800, log_y stays between -1080 and 0. For content of
  // 500 the inner min turns 220 into 0, so the lower bound never passes the upper one, as
  // std::clamp requires, and the view does not scroll.
  s->log_y = std::clamp(s->log_y, std::min(0.0, f.gui_height - content), 0.0);
  double mx = platform::mouse_gui_x(), my = platform::mouse_gui_y();
  // Hover is passed on only when the pointer has moved, so a still mouse does not override other
  // changes to it.
  if (mx != s->mouse_xprevious || my != s->mouse_yprevious) sys_mouse_hover(s->mouse_hover);
  s->mouse_xprevious = mx;
  s->mouse_yprevious = my;
}

// The set-up must run first, since it measures the frame and clears mouse_hover, and the finish
// must run last, since it uses what the layers leave behind. Both render paths share the two.
void orvik_log_draw(double background, double divider, double replay_icon, double replay_active_icon,
                    double spacing, double width, double font, double colour) {
  sys_layer_log_set_target();
  if (ov_renderlevel < 2) {
    sys_layer_draw_log(background, divider, replay_icon, replay_active_icon, spacing, width, font, colour);
    sys_layer_draw_log_button();
  } else {
    sys_layer_draw_log_legacy(background, divider, replay_icon, replay_active_icon, spacing, width, font,
                              colour);
    sys_layer_draw_log_button_legacy();
  }
  sys_layer_log_reset_target();
}

void orvik_do_log_display() {
  orvik_do_log_display(toggle);
}

namespace {

// Opening needs ov_pause at 0 and a finished fade-out; closing needs a finished fade-in. Requests
// during a fade are therefore dropped, not queued. The view raises ov_pause on opening and clears
// it on closing. A null sound means a silent change, and a given one is played only if the state
// really changed.
void log_display(double state, const double* sound) {
  if (cmd_visible == 1) return;
  if (state == toggle) state = ov_log_visible == 1 ? 0 : 1;
  bool changed = false;
  if (ov_log_visible == 0) {
    if (state == 0) return;
    if (ov_pause != 0 || ov_log_alpha > 0) return;
    ov_log_visible = 1;
    ov_pause = 1;
    changed = true;
  } else if (state != 1 && ov_log_alpha >= 1) {
    ov_log_visible = 0;
    ov_pause = 0;
    changed = true;
  }
  if (changed && sound && sys_sound_valid(*sound) && !audio::sound_is_playing(static_cast<int>(*sound)))
    sys_ui_sound(*sound, 1);
}

}  // namespace

void orvik_do_log_display(double state) {
  log_display(state, nullptr);
}

void orvik_do_log_display(double state, double sound) {
  log_display(state, &sound);
}

// Positive n lowers log_current, within 0 to log_count: with a count of 10, going from 9 by -3
// stops at 10. Joining the touch points first keeps a leftover drag from working against the step.
void orvik_do_log_nav(double n) {
  LogObjectState* s = log_self();
  if (!s || ov_log_visible != 1 || ov_log_alpha < 1) return;
  s->log_touch_active = 0;
  s->log_touch[0] = s->log_touch[1];
  s->log_current = std::max(0.0, std::min(s->log_current - n, s->log_count));
}

// log_touch[1] is the pointer and log_touch[0] trails behind it; the gap between them drives the
// scrolling. Nothing happens while a button is active, so pressing one does not drag the view.
void orvik_do_log_nav_touch() {
  LogObjectState* s = log_self();
  if (!s || ov_log_visible != 1 || ov_log_alpha < 1 || !(s->button_active == Value(-1))) return;
  double y = platform::mouse_gui_y();
  if (platform::mouse_check_button_pressed(platform::mb_left)) {
    s->log_touch[0] = s->log_touch[1] = y;
    s->log_touch_friction = 0.5;
    s->log_touch_yoffset = 0;
  }
  if (platform::mouse_check_button(platform::mb_left)) s->log_touch[1] = y;
  // After release the trailing point closes only about an eighth of the gap per target frame,
  // instead of half, which lets the movement run out slowly.
  if (platform::mouse_check_button_released(platform::mb_left))
    s->log_touch_friction = 0.125 * s->time_offset;
  if (s->log_touch[1] != s->log_touch[0]) {
    // For a pointer moved from 400 to 440 with friction 0.5, the trailing point goes to 420 and
    // the offset is -20. sys_layer_log_reset_target adds that offset to log_y.
    s->log_touch[0] += (s->log_touch[1] - s->log_touch[0]) * s->log_touch_friction;
    s->log_touch_yoffset = s->log_touch[0] - s->log_touch[1];
    s->log_touch_active = 1;
  }
}

// Only fills the queue; the sound itself starts in the next replay_step.
void orvik_do_log_play() {
  LogObjectState* s = log_self();
  if (!s || ov_log_visible != 1 || ov_log_alpha < 1 || s->log_event < 0) return;
  if (!platform::grid_exists(ds_log) || !platform::grid_exists(ds_log_queue)) return;
  int entry = static_cast<int>(s->log_event);
  if (entry >= platform::grid_height(ds_log)) return;
  Value clips = grid_get(ds_log, bl::log_clips, entry);
  if (!clips.is_text() || clips.text().empty()) return;
  Handle q = replay_queue();
  if (q < 0) {
    q = platform::queue_create();
    grid_set(ds_log_queue, rp::replay_queue, 0, q);
  }
  // A replay already running is replaced. Its head must be rewound before the queue is cleared,
  // because the queue is what tells which sound was playing.
  if (!platform::queue_empty(q)) {
    rewind_and_stop(handle_at_value(platform::queue_head(q)));
    platform::queue_clear(q);
  }
  const std::string& text = clips.text();
  std::size_t start = 0;
  // For "a|b" the first pass takes "a" and moves start to 2; the second finds no bar, takes "b"
  // and ends the loop.
  while (start < text.size()) {
    std::size_t bar = text.find('|', start);
    if (bar == std::string::npos) bar = text.size();
    // A name that is no longer a sound is passed over rather than queued.
    int sound = audio::sound_find(std::string_view(text).substr(start, bar - start));
    if (sound >= 0) platform::queue_enqueue(q, sound);
    start = bar + 1;
  }
  // Set even if no name gave a sound. The next replay_step then finds the queue empty and clears
  // the row again.
  grid_set(ds_log_queue, rp::replay_row, 0, s->log_event);
}

double orvik_is_log_displayed() {
  return ov_log_visible;
}

double orvik_is_log_playing() {
  if (!platform::grid_exists(ds_log_queue)) return 0;
  return grid_get(ds_log_queue, rp::replay_row, 0).number() != -1 ? 1 : 0;
}

}  // namespace orvik
