#pragma once
// Character actions: a character is one row of the script object's `ds_character` (a body
// sprite, an idle face that plays and rests, a talking face, its own attachment table and
// a composite surface the character layer redraws every frame). The actions follow the
// shared entity-action shape (engine/core/entity_action.hpp).
//
// id: any text or number, and the speaker name texts use for the character; `all` (-3)
// addresses every row (destroy, the modifies and the direct setter). Faces of -1 or -4 are
// no face; in a replace -1 keeps the current face, face x and face y. flip: exactly 1
// mirrors (in a replace: relative to the current orientation). transition: a keyframe
// script such as trans_slide_right, or -4 (and -1) for none. Durations in seconds; 0 or
// less applies at once. Create and destroy hand their ease to the transition (0 keeps the
// script's own); replace and the modifies ease their tween with it (default 1, sine in-out).
#include "engine/motion/keyframes.hpp"
#include "platform/value.hpp"

namespace orvik {

void orvik_char_create(const platform::Value& id, int body, int face_idle, int face_talk, double x, double y,
                       double z, double face_x, double face_y, double flip, KeyScript transition,
                       double duration, double ease = 0);
void orvik_char_create_ext(const platform::Value& id, int body, int face_idle, int face_talk, double xorig,
                           double yorig, double x, double y, double z, double face_x, double face_y,
                           double scaling, double flip, double face_pause, KeyScript transition,
                           double duration, double ease);
void orvik_char_replace(const platform::Value& id, int body, int face_idle, int face_talk, double face_x,
                        double face_y, double flip, double duration, double ease = 1);
// new_id -1 keeps the id; face_pause is always written.
void orvik_char_replace_ext(const platform::Value& id, const platform::Value& new_id, int body, int face_idle,
                            int face_talk, double xorig, double yorig, double face_x, double face_y,
                            double scaling, double flip, double face_pause, double duration, double ease);
void orvik_char_destroy(const platform::Value& id, KeyScript transition, double duration, double ease = 0);

// z is set at once (and the table sorted for a single id); the rest is tweened.
void orvik_char_modify_pos(const platform::Value& id, double x, double y, double z, double zoom, double rot,
                           double duration, double ease = 1);
void orvik_char_modify_style(const platform::Value& id, double col1, double col2, double col3, double col4,
                             double alpha, double duration, double ease = 1);
void orvik_char_modify_ext(const platform::Value& id, double x, double y, double z, double xscale,
                           double yscale, double rot, double col1, double col2, double col3, double col4,
                           double alpha, double duration, double ease);
// Not an action: takes effect at once, whenever it is called.
void orvik_char_modify_direct(const platform::Value& id, double x, double y, double z, double xscale,
                              double yscale, double rot);

}  // namespace orvik
