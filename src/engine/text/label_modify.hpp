#pragma once
// Modify actions of labels, the twins of the text modify actions (text_modify.hpp). A
// label's style is kept under its text (an automatic label's: the current speakers'
// names), the label is drawn whole again after each style step, and nothing is recorded in
// the backlog.
#include "engine/core/tables.hpp"
#include "platform/value.hpp"

namespace orvik {

void orvik_label_modify_pos(const platform::Value& id, double x, double y, double z, double scale, double rot,
                            double duration, double ease = 1);
void orvik_label_modify_style(const platform::Value& id, double col1, double col2, double col3, double col4,
                              double shadow, double outline, double alpha, double duration, double ease = 1);
void orvik_label_modify_ext(const platform::Value& id, double x, double y, double z, double xscale,
                            double yscale, double rot, double col1, double col2, double col3, double col4,
                            double shadow, double outline, double alpha, double duration, double ease);
// Not an action: sets position, scales, rotation and z at once.
void orvik_label_modify_direct(const platform::Value& id, double x, double y, double z, double xscale,
                               double yscale, double rot);

}  // namespace orvik
