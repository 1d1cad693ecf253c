#pragma once
// Textbox actions: the panels behind the story text. Each textbox is one row of the
// script object's `ds_textbox`; the actions are the scene actions' twins (same shape, same
// arguments without the layer and repeat choices). A replace cross-fades from the old
// sprite itself.
#include "engine/motion/keyframes.hpp"
#include "platform/value.hpp"

namespace orvik {

void orvik_textbox_create(const platform::Value& id, int sprite, double x, double y, double z,
                          KeyScript transition, double duration, double ease = 0);
void orvik_textbox_create_ext(const platform::Value& id, int sprite, double xorig, double yorig, double x,
                              double y, double z, double scaling, KeyScript transition, double duration,
                              double ease);
void orvik_textbox_destroy(const platform::Value& id, KeyScript transition, double duration, double ease = 0);
void orvik_textbox_modify_pos(const platform::Value& id, double x, double y, double z, double scale,
                              double rot, double duration, double ease = 1);
void orvik_textbox_modify_style(const platform::Value& id, double col1, double col2, double col3, double col4,
                                double alpha, double duration, double ease = 1);
void orvik_textbox_modify_ext(const platform::Value& id, double x, double y, double z, double xscale,
                              double yscale, double rot, double col1, double col2, double col3, double col4,
                              double alpha, double duration, double ease);
// Not an action: takes effect at once, whenever it is called.
void orvik_textbox_modify_direct(const platform::Value& id, double x, double y, double z, double xscale,
                                 double yscale, double rot);
void orvik_textbox_replace(const platform::Value& id, int sprite, double duration, double ease = 1);
void orvik_textbox_replace_ext(const platform::Value& id, int sprite, double xorig, double yorig,
                               double scaling, double duration, double ease);

}  // namespace orvik
