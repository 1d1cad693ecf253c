/*
 * Forwards the label modify calls to code shared with other tables, naming the label table on the
 * way. Changes of position alone go to the entity functions, and those that touch colours, shadow,
 * outline or alpha go to the text functions. Arguments pass through unchanged and no state is kept
 * here.
 */
#include "engine/text/label_modify.hpp"

#include "engine/core/entity_action.hpp"
#include "engine/core/tables.hpp"
#include "engine/text/text_modify.hpp"

namespace orvik {

using platform::Value;

void orvik_label_modify_pos(const Value& id, double x, double y, double z, double scale, double rot,
                            double duration, double ease) {
  // One scale argument is passed here; separate x and y factors need the ext or the direct form.
  entity_modify_pos(entity_kind(TableKind::label), id, x, y, z, scale, rot, duration, ease);
}

void orvik_label_modify_style(const Value& id, double col1, double col2, double col3, double col4,
                              double shadow, double outline, double alpha, double duration, double ease) {
  text::modify_style(TableKind::label, id, col1, col2, col3, col4, shadow, outline, alpha, duration, ease);
}

void orvik_label_modify_ext(const Value& id, double x, double y, double z, double xscale, double yscale,
                            double rot, double col1, double col2, double col3, double col4, double shadow,
                            double outline, double alpha, double duration, double ease) {
  text::modify_ext(TableKind::label, id, x, y, z, xscale, yscale, rot, col1, col2, col3, col4, shadow,
                   outline, alpha, duration, ease);
}

void orvik_label_modify_direct(const Value& id, double x, double y, double z, double xscale, double yscale,
                               double rot) {
  // Neither a duration nor an ease is passed, so there is nothing to step over time.
  entity_modify_direct(entity_kind(TableKind::label), id, x, y, z, xscale, yscale, rot);
}

}  // namespace orvik
