#pragma once
// The start and stop actions of animations and deformations share one shape: on the step
// they start in they visit their rows (a name, or every row for `all`, from the last row
// down) and complete at once, whether or not a row was found.
#include "engine/core/entity_action.hpp"
#include "engine/core/lookups.hpp"
#include "engine/core/numbers.hpp"
#include "engine/core/script_state.hpp"
#include "platform/value.hpp"

namespace orvik {

template <class Fn>
void motion_rows_at_once(const EntityKind& kind, const platform::Value& id, Fn&& fn) {
  EntityAction a = entity_action_begin(kind);
  if (!a || !a.start()) return;
  if (!entity_target(a, id)) return;  // completed: nothing to address
  for (int n = entity_target_count(a) - 1; n >= 0; --n) {
    int row = entity_target_row(a, n);
    if (row >= 0) fn(a.table(), row);
    entity_target_finish(a, n);
  }
  entity_complete_if_done(a);
}

// The story start and stop of a row-wise motion (an animation or a deformation), given its
// per-row init and term.
template <auto Init, auto Term>
struct MotionRowActions {
  static void start(const EntityKind& kind, const platform::Value& id, double script, double duration,
                    double loop, double reverse, double ease) {
    motion_rows_at_once(
        kind, id, [&](platform::Handle t, int row) { Init(t, row, script, duration, loop, reverse, ease); });
  }
  static void stop(const EntityKind& kind, const platform::Value& id) {
    motion_rows_at_once(kind, id, [](platform::Handle t, int row) { Term(t, row); });
  }
};

// The attachments of one character; a missing character addresses nothing.
inline EntityKind motion_attach_kind(const platform::Value& character) {
  platform::Value row = orvik_get_index(character, orvik_type_char);
  return entity_kind_attach(row.is_number() ? to_index(row.number()) : -1);
}

// The perspective row as an entity kind, so its actions follow the same shape.
inline EntityKind motion_perspective_kind() {
  EntityKind k;
  k.kind = TableKind::perspective;
  k.type_code = orvik_type_perspective;
  if (ScriptState* s = self_state()) k.table.var = &s->ds_perspective;
  return k;
}

}  // namespace orvik
