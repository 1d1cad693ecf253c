#include "engine/core/sequencer.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/choices/option.hpp"
#include "engine/console/console.hpp"
#include "engine/core/config.hpp"
#include "engine/core/jumps.hpp"
#include "engine/core/log_record.hpp"
#include "engine/core/numbers.hpp"
#include "engine/core/object.hpp"
#include "engine/core/seq_context.hpp"
#include "platform/gfx/sprites.hpp"

namespace orvik {

namespace {

int draw_holders = 0;

void reset_action_state(ScriptState& s) {
  s.action_id = -1;
  s.action_count = 0;
  s.action_complete = 0;
  s.action_current = 0;
  s.action_previous = -1;
  s.seq.slots.reset();
}

void enter_skip_mode(ScriptState& s) {
  s.action_skip = 1;
  s.text_continue = 1;
  s.event_noskip = 0;
  s.event_pause = 0;
  s.event_previous = s.event_current;
  s.event_exit = 0;
}

int read_index(const ScriptState& s, int index) {
  return index >= s.seq.read_offset_from ? index + s.seq.read_offset : index;
}

bool read_mark_exists(const std::string& key) {
  return platform::map_exists(ds_read) && platform::map_has(ds_read, platform::Value(key));
}

void write_read_mark(const std::string& key) {
  if (!platform::map_exists(ds_read)) ds_read = platform::map_create();
  platform::map_replace(ds_read, platform::Value(key), platform::Value(1));
}

// ---- time model ----
void compute_time(ScriptState& s) {
  s.time_frame = frame_time_seconds();
  s.time_speed = game_speed();
  s.time_target = s.time_speed > 0 ? 1.0 / s.time_speed : 0.0;
  s.time_offset = s.time_target > 0 ? s.time_frame / s.time_target : 1.0;
}

// ---- refresh checks ----
bool any_table_missing(const ScriptState& s) {
  for (platform::Handle t :
       {s.ds_perspective, s.ds_scene, s.ds_character, s.ds_emote, s.ds_textbox, s.ds_text, s.ds_label,
        s.ds_prompt, s.ds_button, s.ds_option, s.ds_audio, s.ds_vox, s.ds_effect}) {
    if (!platform::grid_exists(t)) return true;
  }
  return false;
}

// The stage keeps its size and shape whatever the window's: the view shows the whole
// display size, drawn into the largest rectangle of that shape the window holds (never
// larger than the display size), which the device letterboxes into the window. The GUI
// keeps the display size too, since what is drawn on it is laid out in display pixels.
// Nothing on the stage depends on the window, so a new size needs no rebuild.
void window_check() {
  int w = window_width_now();
  int h = window_height_now();
  if (w <= 32 || h <= 32 || !(dp_width > 0) || !(dp_height > 0)) return;
  dp_width_previous = w;
  dp_height_previous = h;
  const double scale = std::min({1.0, w / dp_width, h / dp_height});
  const int pw = std::max(1, static_cast<int>(std::lround(dp_width * scale)));
  const int ph = std::max(1, static_cast<int>(std::lround(dp_height * scale)));
  const int view = to_index(dp_scale_view);
  view_set_camera_size(view, dp_width, dp_height);
  view_set_port_size(view, pw, ph);
  app_surface_fit(pw, ph, to_index(dp_width), to_index(dp_height));
}

// ---- executing a request ----
void start_jump(platform::Instance& me, ScriptState& s) {
  // Any jump moves away from a shown choice; left, its option count would hold the target
  // event for ever.
  sys_option_discard(s);
  if (s.event_skip <= s.event_current) {
    if (s.event_skip_perform == 1) {
      std::vector<std::vector<platform::Value>> kept = take_looping_audio_rows(s, s.event_skip);
      int count = s.event_count;
      int skip = s.event_skip;
      int skip_active = s.action_skip_active;
      bool had_labels = s.event_label.has_value();
      std::vector<platform::Value> labels;
      if (had_labels) labels = *s.event_label;
      // The replay is part of the running skip: the clear keeps a skip to the first unread event.
      const double skip_read = ov_event_skip_read;
      object_replay_reset(me);
      ov_event_skip_read = skip_read;
      ScriptState* fresh = script_state(me);
      if (!fresh) return;
      ScriptState& n = *fresh;
      put_audio_rows(n, kept);
      n.event_count = count;
      n.event_skip = skip;
      n.action_skip_active = skip_active;
      if (had_labels) {
        n.event_label = std::move(labels);
      } else {
        n.event_label.reset();
      }
      n.event_current = -1;
      reset_action_state(n);
      finish_jump_start(n);
      return;
    }
    s.event_current = s.event_skip - 1;
    reset_action_state(s);
    s.action_pause = 0;
    // The target starts anew: its first-Step set-up must run also when no event before it
    // is passed in skip mode (a jump to event 0 from event 0).
    s.event_previous = -1;
  }
  finish_jump_start(s);
}

}  // namespace

int label_index(const ScriptState& s, const platform::Value& label) {
  if (!s.event_label) return -1;
  const std::vector<platform::Value>& labels = *s.event_label;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (labels[i] == label) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// The images of the stage a jump arrives at are drawn in a moment: they decode now, side by
// side, instead of one after another in the arrival's frame.
void prefetch_arrival(const ScriptState& s) {
  for (platform::Handle t : {s.ds_scene, s.ds_character, s.ds_textbox, s.ds_prompt}) {
    if (t < 0 || !platform::grid_exists(t)) continue;
    for (int r = 0; r < platform::grid_height(t); ++r) {
      const platform::Value& v = platform::grid_get(t, col::sprite, r);
      if (v.is_number() && v.number() >= 0) platform::gfx::sprite_prefetch(static_cast<int>(v.number()));
    }
  }
}

}  // namespace

void end_jump(ScriptState& s) {
  prefetch_arrival(s);
  s.seq.drawing.release();
  ov_pause = ov_event_skip_pause;
  ov_event_skip_pause = 0;
}

void finish_jump_start(ScriptState& s) {
  if (s.mouse_hover_enable == 1) s.mouse_hover_check = 1;
  s.mouse_hover = 0;
  sys_mouse_hover(0);
  ov_event_skip_pause = ov_pause;
  ov_pause = 0;
  ov_event_skip_reset = 1;
  s.event_skip_id = -1;
  s.event_skip_label = platform::Value(-1);
}

// ---- draw hold ----

void DrawHold::acquire() {
  if (held_) return;
  held_ = true;
  if (draw_holders++ == 0) set_drawing(false);
}

void DrawHold::release() {
  if (!held_) return;
  held_ = false;
  if (--draw_holders == 0) set_drawing(true);
}

int draw_hold_count() {
  return draw_holders;
}

void sys_sequencer_cleared(ScriptState& s) {
  s.seq.drawing.release();
  s.seq.refresh_pending = false;
  // A skip to the first unread event ends with the object running it; left set, it would
  // refuse every other object's jumps.
  if (s.event_skip >= 0) ov_event_skip_read = 0;
}

std::string sys_read_key(const std::string& object_name, int index) {
  return object_name + "_" + std::to_string(index);
}

void orvik_event_set_read_offset(int offset, int from) {
  platform::Instance* me = self();
  ScriptState* s = me ? script_state(*me) : nullptr;
  if (!s) return;
  s->seq.read_offset = offset;
  s->seq.read_offset_from = from;
}

// ---- start of the Step ----

void orvik_event_set_target() {
  platform::Instance* me = self();
  ScriptState* sp = me ? script_state(*me) : nullptr;
  if (!sp) return;
  ScriptState& s = *sp;
  s.event_id = -1;
  s.action_id = -1;
  compute_time(s);
  // A cleared object draws nothing, so it holds nothing off either.
  if (s.event_current < 0 && s.event_skip < 0) sys_sequencer_cleared(s);

  // A rebuild already requested runs first; asking again would only request it anew. A
  // jump already requested (a load hands one to the new object) also runs first: a rebuild
  // now would replace its target, and the checks see the window again once it has arrived.
  const bool jump_requested = s.event_skip_id != -1 || s.event_skip_label != platform::Value(-1);
  if (s.event_current >= 0 && !s.seq.refresh_pending && !jump_requested) {
    bool refresh = any_table_missing(s);
    bool fullscreen = fullscreen_now();
    if ((fullscreen ? 1 : 0) != dp_fullscreen) {
      dp_fullscreen = fullscreen ? 1 : 0;
      refresh = true;
    }
    if (dp_scale_view >= 0 && s.event_skip < 0) window_check();
    if (refresh) {
      ov_ui_visible = 1;
      sys_queue_destroy("log");
      // Always performed: only a replay rebuilds the tables.
      const double perform = 1;
      sys_goto(*me, platform::Value(s.event_current), nullptr, &perform);
      // Refused while a jump runs: the checks stay on and ask again next Step.
      s.seq.refresh_pending = s.event_skip_id != -1;
      return;
    }
  }

  if (ov_event_skip_reset > -1) ov_event_skip_reset -= 1;

  if (s.event_count > 0) {
    if (s.event_skip_read == 1) {
      s.event_skip_read = 0;
      if (s.event_current < s.event_count - 1) {
        ov_event_skip_read = 1;
        s.event_skip_id = s.event_count;
      } else if (s.event_current < s.event_count) {
        // At the last event nothing lies ahead: it is finished where it stands. A jump
        // would replay from event 0 and stop at the first choice, taking the reader back.
        s.action_skip = 1;
        s.event_previous = s.event_current;
        s.event_noskip = 0;
        s.event_pause = 0;
      }
    }
    if (s.event_skip_label != platform::Value(-1) && s.event_label &&
        static_cast<int>(s.event_label->size()) == s.event_count) {
      int index = label_index(s, s.event_skip_label);
      if (index >= 0) {
        s.event_skip_id = index;
      } else {
        s.event_skip_label = platform::Value(-1);
        s.event_skip_perform = 1;
        s.seq.drawing.release();
      }
    }
    if (s.event_skip_id != -1) {
      s.seq.refresh_pending = false;
      s.event_skip = std::clamp(s.event_skip_id, 0, s.event_count - 1);
      s.action_pause = 0;
      s.event_pause = 0;
      if (s.event_skip_id >= s.event_count) s.action_skip_active = 1;
      start_jump(*me, s);
    }
  }

  if (ov_debug == 1) {
    if (key_pressed_now(192)) sys_toggle_cmd();
    sys_cmd_perform();
  }
}

// ---- event blocks ----

namespace {
bool event_block(std::initializer_list<platform::Value> args, bool halt);
}

bool orvik_event_args(std::initializer_list<platform::Value> args) {
  return event_block(args, false);
}

bool orvik_event_halt_args(std::initializer_list<platform::Value> args) {
  return event_block(args, true);
}

namespace {

bool event_block(std::initializer_list<platform::Value> args, bool halt) {
  platform::Instance* me = self();
  ScriptState* sp = me ? script_state(*me) : nullptr;
  if (!sp) return false;
  ScriptState& s = *sp;

  s.event_id += 1;
  int index = static_cast<int>(s.event_id);
  if (s.event_count == 0) {
    platform::Value label("");
    for (const platform::Value& a : args) {
      if (a.is_text()) {
        label = a;
        break;
      }
    }
    if (s.event_label) {
      std::vector<platform::Value>& labels = *s.event_label;
      if (static_cast<int>(labels.size()) <= index)
        labels.resize(static_cast<std::size_t>(index) + 1, platform::Value(""));
      labels[static_cast<std::size_t>(index)] = label;
    }
  }

  if (s.event_skip >= 0) {
    // A skip to the first unread event only looks ahead: stopping at an unread event behind
    // the current one would take the reader back.
    if (ov_event_skip_read == 1 && index > s.event_current) {
      std::string key = sys_read_key(object_name_of(*me), read_index(s, index));
      if (!read_mark_exists(key)) {
        s.event_skip = index;
        ov_event_skip_read = 0;
        s.event_current = index - 1;
        s.action_skip_active = 0;
        write_read_mark(key);
      }
    }
    if (halt && index > s.event_current && index < s.event_skip) {
      // The fast-forward ends here instead of passing the event.
      s.event_skip = index;
      s.action_skip_active = 0;
    }
    if (index == s.event_current) {
      enter_skip_mode(s);
      return true;
    }
    if (index > s.event_current) {
      s.event_current = index;
      reset_action_state(s);
      if (index < s.event_skip) {
        enter_skip_mode(s);
        return true;
      }
      // Arrival.
      s.event_skip = -1;
      s.event_skip_perform = 1;
      ov_event_skip_read = 0;
      sys_queue_destroy("log");
      if (s.action_skip_active == 1) {
        s.action_skip = 1;
        s.event_previous = s.event_current;
        s.event_noskip = 0;
        s.event_pause = 0;
        s.action_skip_active = 0;
      }
      end_jump(s);
    }
  }

  if (index != s.event_current) {
    s.event_exit = 1;
    return false;
  }

  if (s.event_previous != s.event_current) {
    s.event_noskip = 0;
    s.event_pause = 0;
    s.action_skip = 0;
    s.text_continue = 0;
    // A wait mark that the story left behind (a jump, a skip, auto mode past a trailing
    // wait) must not hold this event's line.
    s.text_pause = 0;
    write_read_mark(sys_read_key(object_name_of(*me), read_index(s, index)));
    bool first_number = true;
    for (const platform::Value& a : args) {
      if (!a.is_number()) continue;
      if (first_number) {
        // NaN would never count down nor wait for a continue: it holds the event for ever.
        s.event_pause = std::isnan(a.number()) ? 0 : a.number();
        first_number = false;
      } else {
        s.event_noskip = a.number();
      }
    }
  }

  s.event_exit = 0;
  if (s.event_noskip == 1) {
    ov_text_auto_current = ov_text_auto_pause;
    s.text_continue = 1;
    s.text_pause = 0;
    s.action_skip = 0;
  }

  if (s.event_pause != 0) {
    if (sys_auto_timed() && s.event_pause < 0) s.event_pause = -s.event_pause;
    if (s.action_skip == 0) {
      if (s.event_pause > 0 && ov_pause == 0) s.event_pause = std::max(0.0, s.event_pause - s.time_frame);
    } else {
      s.event_pause = 0;
      s.action_skip = 0;
    }
    s.event_exit = 1;
  }
  return true;
}

}  // namespace

// ---- end of the Step ----

void orvik_event_reset_target() {
  platform::Instance* me = self();
  ScriptState* sp = me ? script_state(*me) : nullptr;
  if (!sp) return;
  ScriptState& s = *sp;

  track_audio_rows(s);

  if (s.event_count == 0) s.event_count = s.event_id + 1;
  if (s.action_count == 0) s.action_count = s.action_id + 1;
  s.event_previous = s.event_current;

  int count = static_cast<int>(s.action_count);
  s.seq.slots.complete_vanished(count);
  s.action_complete = s.seq.slots.complete_count(count);

  bool gates_open = (ov_ui_visible == 1 || ov_ui_lock == 0) && ov_pause == 0 && s.option_count == 0;
  if (!gates_open || s.action_complete != s.action_count) return;
  if (ov_text_auto == 1 && ov_text_auto_current < ov_text_auto_pause) {
    ov_text_auto_current += s.time_frame;
    return;
  }
  if (s.event_current < s.event_count) {
    sys_queue_submit("log");
    s.event_current += 1;
    reset_action_state(s);
  }
}

// ---- the blocking pause ----

void orvik_event_pause(double seconds) {
  ScriptState* sp = self_state();
  if (!sp) return;
  if (sys_action_init() != action_start) return;
  ScriptState& s = *sp;
  if (s.event_skip >= 0) {
    s.action_pause = 0;
    sys_action_term();
    return;
  }
  if (s.action_previous != s.action_current) {
    s.action_pause = std::max(0.0, seconds);
    s.action_previous = s.action_current;
  }
  if (s.action_pause > 0) {
    if (s.action_skip == 0) {
      if (ov_pause == 0) s.action_pause = std::max(0.0, s.action_pause - s.time_frame);
    } else {
      s.action_pause = 0;
    }
    s.action_current = s.action_id;
    s.event_exit = 1;
    return;
  }
  sys_action_term();
}

// ---- queries ----

int orvik_event_count() {
  ScriptState* s = self_state();
  return s ? static_cast<int>(s->event_count) : 0;
}

int orvik_event_get_index() {
  ScriptState* s = self_state();
  return s ? static_cast<int>(s->event_current) : -1;
}

int orvik_event_get_index(const platform::Value& label) {
  ScriptState* s = self_state();
  if (!s) return -1;
  int index = label_index(*s, label);
  return index >= 0 ? index : static_cast<int>(s->event_current);
}

std::string orvik_event_get_label() {
  return orvik_event_get_label(-1);
}

std::string orvik_event_get_label(double index) {
  ScriptState* s = self_state();
  if (!s || !s->event_label) return "";
  int count = static_cast<int>(s->event_count);
  int i = to_index(index);
  if (!(index >= 0 && index < count))
    i = std::clamp(static_cast<int>(s->event_current), 0, std::max(0, count - 1));
  if (i < 0 || i >= static_cast<int>(s->event_label->size())) return "";
  return (*s->event_label)[static_cast<std::size_t>(i)].text();
}

int orvik_event_get_read() {
  ScriptState* s = self_state();
  return s ? orvik_event_get_read(s->event_current) : 0;
}

int orvik_event_get_read(double index) {
  platform::Instance* me = self();
  if (!me || !platform::map_exists(ds_read)) return 0;
  ScriptState* s = script_state(*me);
  const int i = to_index(index);
  return read_mark_exists(sys_read_key(object_name_of(*me), s ? read_index(*s, i) : i)) ? 1 : 0;
}

}  // namespace orvik
