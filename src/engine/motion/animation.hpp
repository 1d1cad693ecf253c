#pragma once
// Keyframe animations: a short pattern of movement, scaling, rotation, colour and opacity
// played on one entity row on top of its own values. The script's blocks set the pose of
// each keyframe (AnimOutputs); the driver splits the duration evenly among the keyframes,
// eases from pose to pose, loops or runs backwards on request and, after the last keyframe,
// returns the row to its rest pose over one more keyframe length.
//
// The renderer that draws a row calls sys_anim_perform once per draw and, when it returns
// 1, adds `anim_x_cur`, `anim_y_cur` and `anim_rot_cur` and multiplies by
// `anim_xscale_cur`, `anim_yscale_cur` and `anim_alpha_cur`. The animated colours are
// already in the row: the tint (89-92) of texts and labels, `col1`-`col4` of other rows,
// whose resting colours wait in 89-92. On the perspective row the scales are the zoom and
// strength factors and `anim_xoffset_cur`, `anim_yoffset_cur` move the offsets.
#include "engine/motion/keyframes.hpp"
#include "engine/motion/motion_clock.hpp"
#include "platform/containers.hpp"
#include "platform/value.hpp"

namespace orvik {

// The outputs of an animation script; the driver gives them these values (the colours:
// the row's resting colours, white for texts and labels) before every keyframe pass.
struct AnimOutputs {
  double anim_x = 0, anim_y = 0;
  double anim_xscale = 1, anim_yscale = 1;
  double anim_rot = 0;
  double anim_col1 = 16777215, anim_col2 = 16777215, anim_col3 = 16777215, anim_col4 = 16777215;
  double anim_alpha = 1;
  double anim_ease = 0;
  double anim_xoffset = 0, anim_yoffset = 0;  // the perspective row only
};
AnimOutputs& anim_outputs();

// Where a row's animated colours go, and whether it has the perspective's offsets.
enum class AnimRow { plain, tinted, perspective };
// The kind of a table of the calling script object (texts and labels tinted, its
// perspective table the perspective, everything else plain).
AnimRow anim_row_kind(platform::Handle table);

// Starts an animation (loop and reverse 0 or 1; ease above 0 overrides every keyframe's).
// Nothing while a jump fast-forwards unless it loops; nothing for a value that names no
// script. Over an animation in progress it takes over from the current values.
void sys_anim_init(platform::Handle table, int row, double script, double duration, double loop,
                   double reverse, double ease);
// One frame: 1 while the animation is in progress, 0 when idle and on the frame its return
// to rest ends.
int sys_anim_perform(platform::Handle table, int row);
// Turns a playing animation into a return to rest over one keyframe length.
void sys_anim_term(platform::Handle table, int row);

// The same with the row kind and the clock given.
void sys_anim_init_ext(platform::Handle table, int row, AnimRow kind, double script, double duration,
                       double loop, double reverse, double ease, const MotionClock& clock);
int sys_anim_perform_ext(platform::Handle table, int row, AnimRow kind, const MotionClock& clock);
void sys_anim_term_ext(platform::Handle table, int row, AnimRow kind, const MotionClock& clock);

// ---- story actions: they complete in the step they start in ----
void orvik_scene_anim_start(const platform::Value& id, KeyScript script, double duration, double loop,
                            double reverse, double ease = 0);
void orvik_scene_anim_stop(const platform::Value& id);
void orvik_char_anim_start(const platform::Value& id, KeyScript script, double duration, double loop,
                           double reverse, double ease = 0);
void orvik_char_anim_stop(const platform::Value& id);
void orvik_attach_anim_start(const platform::Value& character, const platform::Value& id, KeyScript script,
                             double duration, double loop, double reverse, double ease = 0);
void orvik_attach_anim_stop(const platform::Value& character, const platform::Value& id);
void orvik_textbox_anim_start(const platform::Value& id, KeyScript script, double duration, double loop,
                              double reverse, double ease = 0);
void orvik_textbox_anim_stop(const platform::Value& id);
void orvik_text_anim_start(const platform::Value& id, KeyScript script, double duration, double loop,
                           double reverse, double ease = 0);
void orvik_text_anim_stop(const platform::Value& id);
void orvik_label_anim_start(const platform::Value& id, KeyScript script, double duration, double loop,
                            double reverse, double ease = 0);
void orvik_label_anim_stop(const platform::Value& id);
void orvik_prompt_anim_start(const platform::Value& id, KeyScript script, double duration, double loop,
                             double reverse, double ease = 0);
void orvik_prompt_anim_stop(const platform::Value& id);
void orvik_perspective_anim_start(KeyScript script, double duration, double loop, double reverse,
                                  double ease = 0);
void orvik_perspective_anim_stop();

// ---- the engine's animation scripts ----
void anim_impact();
void anim_quake();
void anim_shake();
void anim_wobble();
void anim_wiggle();
void anim_squish();
void anim_bob();
void anim_bounce();
void anim_flash();
void anim_alarm();
void anim_siren();

struct AnimHandles {
  int impact = -1, quake = -1, shake = -1, wobble = -1, wiggle = -1, squish = -1;
  int bob = -1, bounce = -1, flash = -1, alarm = -1, siren = -1;
};
// Registers the eleven scripts on first use (also done at start-up).
const AnimHandles& anim_handles();

}  // namespace orvik
