#pragma once
// The typing settings of texts and labels: typing speed, auto type, alignment and line
// height. Setters and queries, not actions: each acts at once wherever it is called.
//
// The defaults (`ov_speed_text`, `ov_halign_text`, `ov_halign_label`, `ov_lineheight_text`,
// `ov_lineheight_label`) go into rows created later. With `all` the alignment and line-height
// setters change the default and every row of the table; the speed setter only the default.
// A table type is clamped into 6..7: 7 the labels, anything else the texts. A change of a
// text row's alignment or line height queues a style record for the backlog (not while
// fast-forwarding); label rows queue nothing.
#include "engine/core/tables.hpp"
#include "platform/value.hpp"

namespace orvik {

// With one argument the default for new texts; with an id, that text's speed (nothing when
// no text has the id), or the default for `all`.
void orvik_set_speed(double speed);
void orvik_set_speed(const platform::Value& id, double speed);
// The default (no id or `all`) or the text's speed; no value when no text has the id.
platform::Value orvik_get_speed();
platform::Value orvik_get_speed(const platform::Value& id);

// 0: in auto mode, waits for a continue become timed; 1: they keep waiting. Clamped to 0..1.
void orvik_set_auto_type(double type);

// Alignment 0 left, 1 centre, 2 right. A row whose alignment changes is typed again up to
// where it stood, with its lines placed anew.
void orvik_set_halign(const platform::Value& id, double type, double align);
platform::Value orvik_get_halign(const platform::Value& id, double type);
// Line-height multiplier. A row whose line height changes is typeset again at its next draw.
void orvik_set_lineheight(const platform::Value& id, double type, double multiplier);
platform::Value orvik_get_lineheight(const platform::Value& id, double type);

}  // namespace orvik
