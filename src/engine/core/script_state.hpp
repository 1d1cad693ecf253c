#pragma once
// The engine state of an instance.
//
// EngineObjectState is what every instance the engine drives holds: the pointer and cursor
// state, the rotation cache and the frame timing. A script object holds a ScriptState
// (made by orvik_object_init): the sequencer's variables, the state of option blocks,
// buttons, texts and keyframe scripts, and its thirteen entity tables. "Is a script object"
// is "holds a ScriptState". A backlog object holds its own state derived from
// EngineObjectState.
//
// The story hooks (screenDarkener, VoxSpeedizer, forcedVox) are instance variables looked
// up by name, because a story sets them before orvik_object_init; they live in the
// instance's variable map. "ds_text" is readable by name too (it marks a script object).
#include <optional>
#include <string>
#include <vector>

#include "engine/core/sequencer.hpp"
#include "engine/motion/scaling.hpp"
#include "platform/containers.hpp"
#include "platform/runtime/instance.hpp"
#include "platform/value.hpp"

namespace orvik {

// The kinds of instance data the engine makes (InstanceData::kind).
inline constexpr int engine_kind = 0x0E0;        // EngineObjectState itself
inline constexpr int engine_kind_script = 0x0E1; // ScriptState
inline constexpr int engine_kind_log = 0x0E2;    // LogObjectState

struct EngineObjectState : platform::InstanceData {
  EngineObjectState() { kind = engine_kind; }
  // ---- pointer ----
  int mouse_hover = 0;         // 1: the pointer is over an interactive element this draw
  int mouse_hover_enable = 1;  // 1: the cursor switches between default and pointer shapes
  int mouse_hover_check = 0;   // the shape last applied (1 pointer)
  double mouse_xprevious = 0;  // pointer position in room coordinates at the end of the last draw
  double mouse_yprevious = 0;
  // ---- rotation helpers ----
  RotationCache trig;
  // ---- timing, recomputed every Step ----
  double time_frame = 0;   // seconds since the previous frame
  double time_speed = 60;  // nominal frames per second
  double time_target = 1.0 / 60;
  double time_offset = 1;  // time_frame / time_target
};

// The documented variables of a script object, with their values after orvik_object_init.
struct ScriptVars {
  // ---- events ----
  int event_id = -1;
  int event_count = 0;
  int event_current = 0;  // -1: an inactive (cleared) object
  int event_exit = 1;
  int event_previous = -1;
  double event_pause = 0;
  int event_skip = -1;
  int event_skip_id = -1;
  platform::Value event_skip_label = -1;
  int event_skip_perform = 1;
  int event_skip_read = 0;
  int event_skip_src = -1;
  int event_noskip = 0;
  // The label of each event index; no value after a clear.
  std::optional<std::vector<platform::Value>> event_label = std::vector<platform::Value>{""};
  // ---- actions ----
  int action_id = -1;
  int action_count = 0;
  int action_complete = 0;
  int action_current = 0;
  int action_previous = -1;
  double action_pause = 0;
  int action_skip = 0;
  int action_skip_active = 0;
  // ---- buttons ----
  int button_count = 0;
  platform::Value button_hover = -1;
  platform::Value button_active = -1;
  platform::Value button_result = -1;
  // ---- option blocks ----
  int option_id = -1;
  int option_count = 0;
  int option_current = 0;
  int option_exit = 1;
  double option_pause = 0;
  platform::Value option_hover = -1;
  platform::Value option_active = -1;
  platform::Value option_result = -1;
  int option_snd_hover = -1;
  int option_snd_select = -1;
  double option_x = 0;
  double option_y = 0;
  // ---- texts ----
  int text_continue = 0;
  std::string text_label_auto;
  int text_pause = 0;
  double text_xprevious = 0;
  double text_yprevious = 0;
  // ---- keyframe scripts ----
  int keyframe_id = -1;
  int keyframe_count = 0;
  int keyframe_current = 0;
  // ---- characters ----
  int attach_count = 0;
  int attach_length = 118;
  int surf_highlight = -1;
  // ---- draw offset ----
  double room_xoffset = 0;
  double room_yoffset = 0;
  // ---- console ----
  int fnt_console = 7;
};

// The thirteen entity tables of a script object (-1: none).
struct ScriptTables {
  platform::Handle ds_perspective = -1;
  platform::Handle ds_scene = -1;
  platform::Handle ds_character = -1;
  platform::Handle ds_emote = -1;
  platform::Handle ds_textbox = -1;
  platform::Handle ds_text = -1;
  platform::Handle ds_label = -1;
  platform::Handle ds_prompt = -1;
  platform::Handle ds_button = -1;
  platform::Handle ds_option = -1;
  platform::Handle ds_audio = -1;
  platform::Handle ds_vox = -1;
  platform::Handle ds_effect = -1;
};

struct ScriptState : EngineObjectState, ScriptVars, ScriptTables {
  ScriptState() { kind = engine_kind_script; }
  // ---- sequencer bookkeeping (engine/core/sequencer.hpp); kept across clear and init ----
  SequencerData seq;
  // ---- end of sequencer bookkeeping ----

  bool get_var(std::string_view name, platform::Value& out) const override;
  bool set_var(std::string_view name, const platform::Value& v) override;
  bool has_var(std::string_view name) const override;
};

// ---- the calling instance ----
// The instance whose event is running (nullptr outside any event), its engine state and
// its script state (nullptr when it is not a script object).
platform::Instance* self();
EngineObjectState* self_engine_state();
ScriptState* self_state();
ScriptState* script_state(platform::Instance& inst);
bool is_script_object(const platform::Instance& inst);

// Makes an instance the calling one while it lives (nested scopes restore the outer one).
class SelfScope {
 public:
  explicit SelfScope(platform::Instance* inst);
  ~SelfScope();
  SelfScope(const SelfScope&) = delete;
  SelfScope& operator=(const SelfScope&) = delete;

 private:
  platform::Instance* outer_;
  bool outer_scoped_;
  platform::Instance* outer_event_;
};

// The story hooks a script object gets from orvik_object_init when it has not set them.
inline constexpr const char* hook_screen_darkener = "screenDarkener";
inline constexpr const char* hook_vox_speedizer = "VoxSpeedizer";
inline constexpr const char* hook_forced_vox = "forcedVox";

}  // namespace orvik
