#pragma once
// Backlog recording: the steps the player has moved past, with their texts, option lines and
// voice clips, kept in the global table ds_log for the backlog display.
//
// Recording is off until a backlog object calls orvik_log_init with a maximum of 1 or more.
// The actions hand their records to orvik_log_add with the log index -1; such records wait
// in the named queue "log" (the global sys_queue_log) until the story step is over. The
// sequencer commits the queue when an event advances or a jump starts (the records become
// one new step) and discards it when the step is replayed or skipped over.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/script_state.hpp"
#include "platform/containers.hpp"
#include "platform/runtime/instance.hpp"
#include "platform/value.hpp"

namespace orvik {

// The pending table of the queue "log" (12 columns, col::log_queue), -1 when none.
extern platform::Handle sys_queue_log;

// The line break of story markup: a backslash followed by "n".
inline constexpr std::string_view log_line_break = "\\n";

// The variables of a backlog object, given by orvik_log_init; the backlog display owns
// their meaning. They can be read and written by name as well.
// The pointer and timing variables come with EngineObjectState.
struct LogObjectState : EngineObjectState {
  LogObjectState() { kind = engine_kind_log; }
  double button_count = 0;
  platform::Value button_hover = -1;
  platform::Value button_active = -1;
  platform::Value button_result = -1;
  double log_current = -1;
  double log_count = 0;
  double log_event = -1;
  double log_y = 0;
  double log_ycurrent = 0;
  std::array<double, 2> log_touch{0, 0};
  double log_touch_active = 0;
  double log_touch_friction = 0.5;
  double log_touch_momentum = 0;
  double log_touch_yoffset = 0;

  bool get_var(std::string_view name, platform::Value& out) const override;
  bool set_var(std::string_view name, const platform::Value& v) override;
  bool has_var(std::string_view name) const override;
};
// The backlog variables of an instance, or nullptr when it has none.
LogObjectState* log_object_state(platform::Instance& inst);

// Starts a new, empty backlog of at most `max_steps` steps (the old one is freed first) and
// makes the calling instance a backlog object.
void orvik_log_init(double max_steps);

// Records one item: a text, a sound (a voice clip) or -4 (a style update, queued only).
// Log index -1 queues it for the current step; any other index writes it into that step.
void orvik_log_add(const platform::Value& index, const platform::Value& data);
void orvik_log_add(const platform::Value& index, const platform::Value& data, const platform::Value& speaker);
void orvik_log_add(const platform::Value& index, const platform::Value& data, const platform::Value& speaker,
                   const platform::Value& font, const platform::Value& col1, const platform::Value& col2,
                   const platform::Value& col3, const platform::Value& col4, const platform::Value& shadow,
                   const platform::Value& outline, const platform::Value& halign,
                   const platform::Value& lineheight);

// Frees the backlog and hides it; with 1 also destroys the calling instance.
void orvik_log_clear();
void orvik_log_clear(double destroy);

// Number of steps in the backlog; 0 without one.
int orvik_log_count();
// log_index of the step at position n (0 the oldest; negative: the newest); -1 when none.
int orvik_log_get_index(double n);

// The speaker line of a record: the name in the markup of the label style saved for it.
std::string sys_log_get_style(const platform::Value& name);

// ---- named queues of pending records ----
void sys_queue_enqueue(std::string_view name, std::initializer_list<platform::Value> values);
// Commits the queue (only "log" means anything) into the backlog and removes it.
void sys_queue_submit(std::string_view name);
// Removes the queue without committing it.
void sys_queue_destroy(std::string_view name);
// 1 when nothing is pending under the name.
int sys_queue_empty(std::string_view name);

}  // namespace orvik
