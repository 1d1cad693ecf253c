#pragma once
// Attachment actions: sprites a character carries (a hat, a lock of hair, an arm), rows of
// the character's own attachment table (`attach_grid`). x and y are pixels of the body
// sprite from its top-left corner; z is relative to the body: above 0 behind it, 0 or
// below in front. The character layer draws them inside the character's composite.
//
// character: a character id; id: an attachment id on it, or `all` (-3) for every
// attachment of that character (destroy, the modifies, the direct setter). Transitions,
// durations and eases as for characters (engine/characters/character.hpp). Scaling modes
// are taken against the body sprite's size.
#include "engine/motion/keyframes.hpp"
#include "platform/value.hpp"

namespace orvik {

void orvik_attach_create(const platform::Value& character, const platform::Value& id, int sprite, double x,
                         double y, double z, KeyScript transition, double duration, double ease = 0);
void orvik_attach_create_ext(const platform::Value& character, const platform::Value& id, int sprite,
                             double xorig, double yorig, double x, double y, double z, double scaling,
                             KeyScript transition, double duration, double ease);
void orvik_attach_replace(const platform::Value& character, const platform::Value& id, int sprite,
                          double duration, double ease = 1);
void orvik_attach_replace_ext(const platform::Value& character, const platform::Value& id, int sprite,
                              double xorig, double yorig, double scaling, double duration, double ease);
void orvik_attach_destroy(const platform::Value& character, const platform::Value& id, KeyScript transition,
                          double duration, double ease = 0);

void orvik_attach_modify_pos(const platform::Value& character, const platform::Value& id, double x, double y,
                             double z, double zoom, double rot, double duration, double ease = 1);
void orvik_attach_modify_style(const platform::Value& character, const platform::Value& id, double col1,
                               double col2, double col3, double col4, double alpha, double duration,
                               double ease = 1);
void orvik_attach_modify_ext(const platform::Value& character, const platform::Value& id, double x, double y,
                             double z, double xscale, double yscale, double rot, double col1, double col2,
                             double col3, double col4, double alpha, double duration, double ease);
// Not an action: takes effect at once, whenever it is called.
void orvik_attach_modify_direct(const platform::Value& character, const platform::Value& id, double x,
                                double y, double z, double xscale, double yscale, double rot);

}  // namespace orvik
