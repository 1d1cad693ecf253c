#pragma once
// Scene actions: background and foreground picture layers, drawn once or tiled over the
// view. Each scene is one row of the script object's `ds_scene`; the actions follow the
// shared entity-action shape (engine/core/entity_action.hpp).
//
// id: any text or number; `all` (-3) addresses every row (destroy, the modifies and the
// direct setter). transition: a keyframe script such as trans_fade, or -4 for none.
// Durations in seconds; a duration of 0 or less applies the change at once. Ease modes as
// interp takes them: create and destroy hand theirs to the transition (0 keeps the
// script's own), modify and replace use theirs for the tween (default 1, sine in-out).
#include "engine/motion/keyframes.hpp"
#include "platform/value.hpp"

namespace orvik {

void orvik_scene_create(const platform::Value& id, int sprite, double x, double y, double z, double repeat,
                        double foreground, KeyScript transition, double duration, double ease = 0);
void orvik_scene_create_ext(const platform::Value& id, int sprite, double xorig, double yorig, double x,
                            double y, double z, double scaling, double repeat, double foreground,
                            KeyScript transition, double duration, double ease);
void orvik_scene_destroy(const platform::Value& id, KeyScript transition, double duration, double ease = 0);
void orvik_scene_modify_pos(const platform::Value& id, double x, double y, double z, double scale, double rot,
                            double duration, double ease = 1);
void orvik_scene_modify_style(const platform::Value& id, double col1, double col2, double col3, double col4,
                              double alpha, double duration, double ease = 1);
void orvik_scene_modify_ext(const platform::Value& id, double x, double y, double z, double xscale,
                            double yscale, double rot, double col1, double col2, double col3, double col4,
                            double alpha, double duration, double ease);
// Not an action: takes effect at once, whenever it is called.
void orvik_scene_modify_direct(const platform::Value& id, double x, double y, double z, double xscale,
                               double yscale, double rot);
// A cross-fade to a new sprite; the outgoing image is the scene's baked image.
void orvik_scene_replace(const platform::Value& id, int sprite, double duration, double ease = 1);
void orvik_scene_replace_ext(const platform::Value& id, int sprite, double xorig, double yorig,
                             double scaling, double duration, double ease);

}  // namespace orvik
