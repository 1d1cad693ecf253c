#pragma once
// Continue prompts: a small sprite that shows whether the story is typing, waits for a
// continue or runs in auto mode. Each prompt is one row of the script object's
// `ds_prompt`. It either follows the typed text (x or y -1: one copy at the typing pen of
// every text whose speaker matches its trigger) or stands at a fixed place. A prompt has
// three sprites: wait (the text is typed, or held at a wait mark), active (still typing)
// and auto (auto mode); -4 shows nothing in that state.
#include "engine/motion/keyframes.hpp"
#include "engine/text/text_actions.hpp"
#include "platform/value.hpp"

namespace orvik {

// pos_auto (-1) is the text actions' constant.
inline constexpr int prompt_auto = 1;
inline constexpr int prompt_wait = 2;
inline constexpr int prompt_active = 3;

void orvik_prompt_create(const platform::Value& id, int wait_sprite, int active_sprite, int auto_sprite,
                         double x, double y, double z, KeyScript transition, double duration,
                         double ease = 0);
void orvik_prompt_create_ext(const platform::Value& id, const platform::Value& trigger, int wait_sprite,
                             int active_sprite, int auto_sprite, double xorig, double yorig, double x,
                             double y, double z, double scaling, KeyScript transition, double duration,
                             double ease);
void orvik_prompt_replace(const platform::Value& id, int wait_sprite, int active_sprite, int auto_sprite,
                          double duration, double ease = 1);
// A trigger of -1 keeps the current one.
void orvik_prompt_replace_ext(const platform::Value& id, const platform::Value& trigger, int wait_sprite,
                              int active_sprite, int auto_sprite, double xorig, double yorig, double scaling,
                              double duration, double ease);
// x or y -1 attaches the prompt to the text at once; only scale and rotation then tween.
void orvik_prompt_modify_pos(const platform::Value& id, double x, double y, double z, double scale,
                             double rot, double duration, double ease = 1);
void orvik_prompt_modify_ext(const platform::Value& id, double x, double y, double z, double xscale,
                             double yscale, double rot, double col1, double col2, double col3, double col4,
                             double alpha, double duration, double ease);
void orvik_prompt_modify_style(const platform::Value& id, double col1, double col2, double col3, double col4,
                               double alpha, double duration, double ease = 1);
void orvik_prompt_destroy(const platform::Value& id, KeyScript transition, double duration, double ease = 0);
// Not an action: takes effect at once, whenever it is called.
void orvik_prompt_modify_direct(const platform::Value& id, double x, double y, double z, double xscale,
                                double yscale, double rot);

}  // namespace orvik
