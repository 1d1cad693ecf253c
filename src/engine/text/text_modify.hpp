#pragma once
// Modify actions of texts: move, scale and turn a text, recolour it (glyph colours, shadow,
// outline, opacity), or both, tweened over a duration; and the direct setter. One text by
// id, or every text with `all`. z is set at once (a single text re-sorts its table).
//
// A colour argument is a colour, `style_keep` (-1, the row's current value) or `style_saved`
// (-2, the value saved for the text's speaker, else the current one); shadow and outline
// also take -4 (none), which removes them on the first step. The target style is saved under
// the speaker (and restyles that speaker's backlog record of the same step); the glyphs
// already typed are typed again in the current colours at every step.
#include "engine/core/entity_action.hpp"
#include "engine/core/tables.hpp"
#include "platform/value.hpp"

namespace orvik {

void orvik_text_modify_pos(const platform::Value& id, double x, double y, double z, double scale, double rot,
                           double duration, double ease = 1);
void orvik_text_modify_style(const platform::Value& id, double col1, double col2, double col3, double col4,
                             double shadow, double outline, double alpha, double duration, double ease = 1);
void orvik_text_modify_ext(const platform::Value& id, double x, double y, double z, double xscale,
                           double yscale, double rot, double col1, double col2, double col3, double col4,
                           double shadow, double outline, double alpha, double duration, double ease);
// Not an action: sets position, scales, rotation and z at once.
void orvik_text_modify_direct(const platform::Value& id, double x, double y, double z, double xscale,
                              double yscale, double rot);

namespace text {

// The style change shared by texts and labels, with or without a change of position.
struct StyleChange {
  bool label = false;
  bool position = false;
  double x = 0, y = 0, z = 0, xscale = 1, yscale = 1, rot = 0;
  double col[4] = {-1, -1, -1, -1};
  double shadow = -1, outline = -1, alpha = 1;
  double duration = 0, ease = 1;
};
void modify_style_action(const EntityKind& kind, const platform::Value& id, const StyleChange& change);

// The style and full modifies of a text or a label (kind text or label).
void modify_style(TableKind kind, const platform::Value& id, double col1, double col2, double col3,
                  double col4, double shadow, double outline, double alpha, double duration, double ease);
void modify_ext(TableKind kind, const platform::Value& id, double x, double y, double z, double xscale,
                double yscale, double rot, double col1, double col2, double col3, double col4, double shadow,
                double outline, double alpha, double duration, double ease);

}  // namespace text

}  // namespace orvik
