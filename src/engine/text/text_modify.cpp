/*
 * Changes the style and placement of texts and labels over time by describing the change as a list
 * of tweened columns and handing it to the shared entity code. The orvik_text functions first lay
 * out rows that a jump left unlaid, then call the entity functions directly or, when style is
 * involved, pass a StyleChange to modify_style_action. There, three hooks share one Context:
 * each_step resolves the row's target colours, running blends shadow and outline toward them, and
 * both running and finished mark glyphs to be typed again. The Context serves one row at a time,
 * so each_step has to precede running for that row.
 */
#include "engine/text/text_modify.hpp"

#include <algorithm>
#include <array>

#include "engine/core/actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/log_record.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/tables.hpp"
#include "engine/text/style.hpp"
#include "engine/text/text_renderer.hpp"

namespace orvik {
namespace {

using platform::grid_cell;
using platform::grid_get;
using platform::grid_set;
using platform::Handle;
using platform::Value;
namespace tc = col::text;

double num(Handle t, int c, int r) {
  return grid_cell(t, c, r).number();
}

// Hook state of one modify_style_action call. `change` is borrowed from the caller, and `resolved`
// is overwritten for each row, so it says nothing about rows stepped earlier.
struct Context {
  const text::StyleChange* change;
  TextStyle resolved;  // of the row being stepped
};

// The name a row's style is kept under: a text's speaker; a label's text, or the current
// speakers' names for an automatic label.
Value style_name(Handle t, int row, bool label) {
  if (!label) return grid_get(t, tc::speaker, row);
  ScriptState* s = self_state();
  // Without a script state there are no speaker names to read, and an automatic label falls back
  // to its raw text.
  if (num(t, col::label::label_auto, row) == 1 && s) return Value(s->text_label_auto);
  return grid_get(t, col::label::text_raw, row);
}

void redraw(Handle t, int row, bool label) {
  // A text passes its char_index, so with 12 glyphs typed those 12 are drawn again and the untyped
  // rest stays hidden; a label only raises the mark to 1.
  grid_set(t, tc::char_redraw, row, label ? Value(1) : grid_get(t, tc::char_index, row));
}

void each_step(void* context, Handle t, int row, std::span<TweenValue> values) {
  auto& ctx = *static_cast<Context*>(context);
  const text::StyleChange& c = *ctx.change;
  // The requested values go in as given, keep and saved markers included, and come back as the
  // colours to aim for.
  ctx.resolved = sys_text_style_init(t, row, style_name(t, row, c.label), -1, c.col[0], c.col[1], c.col[2],
                                     c.col[3], c.shadow, c.outline);
  const double resolved[6] = {ctx.resolved.col1, ctx.resolved.col2,   ctx.resolved.col3,
                              ctx.resolved.col4, ctx.resolved.shadow, ctx.resolved.outline};
  for (TweenValue& v : values) {
    // Swaps the request for the resolved colour before it is blended. The index relies on col1 to
    // col4 being consecutive columns: col3 gives 2, hence resolved[2]. Position and opacity
    // columns match none of these tests and keep their targets.
    if (v.column >= col::col1 && v.column <= col::col4) v.target = resolved[v.column - col::col1];
    if (v.column == tc::shadow) v.target = resolved[4];
    if (v.column == tc::outline) v.target = resolved[5];
  }
}

// A shadow or outline blends in from black when the text had none, and goes at once when
// the target is none.
double edge_value(Handle t, int row, int start_column, double target, double c) {
  // A missing edge is stored as a negative number, which cannot be blended: a start of -4 is
  // raised to 0, black, while a real colour passes through unchanged.
  if (target < 0) return -4;
  return entity_blend_colour(std::max(0.0, num(t, start_column, row)), target, c);
}

void running(void* context, Handle t, int row, double, double c) {
  auto& ctx = *static_cast<Context*>(context);
  // Blending from the start column rather than the current cell makes the result depend on `c`
  // alone, so rounding does not build up from step to step.
  grid_set(t, tc::shadow, row, edge_value(t, row, tc::shadow_start, ctx.resolved.shadow, c));
  grid_set(t, tc::outline, row, edge_value(t, row, tc::outline_start, ctx.resolved.outline, c));
  redraw(t, row, ctx.change->label);
}

void finished(void* context, Handle t, int row) {
  auto& ctx = *static_cast<Context*>(context);
  redraw(t, row, ctx.change->label);
  // Labels and skipped events add no backlog record. For the others the record is read back from
  // the row, so the final values must already be in its cells here.
  if (ctx.change->label || sys_event_skip() == 1) return;
  auto v = [&](int c) { return grid_get(t, c, row); };
  orvik_log_add(-1, -4, v(tc::speaker), v(tc::font), v(col::col1), v(col::col2), v(col::col3), v(col::col4),
                v(tc::shadow), v(tc::outline), v(tc::halign), v(tc::lineheight));
}

}  // namespace

namespace text {

void modify_style_action(const EntityKind& kind, const Value& id, const StyleChange& c) {
  // Sized for the fullest case: 5 placement values, 4 colours, opacity, shadow and outline make
  // 12. Without a position only 7 are filled. Another tweened value needs a larger array.
  std::array<TweenValue, 12> values{};
  std::size_t n = 0;
  if (c.position) {
    values[n++] = {col::x, col::x_start, c.x, false};
    values[n++] = {col::y, col::y_start, c.y, false};
    values[n++] = {col::xscale, col::xscale_start, c.xscale, false};
    values[n++] = {col::yscale, col::yscale_start, c.yscale, false};
    values[n++] = {col::rot, col::rot_start, c.rot, false};
  }
  for (int k = 0; k < 4; ++k) values[n++] = {col::col1 + k, col::col1_start + k, c.col[k], true};
  values[n++] = {col::alpha, col::alpha_start, c.alpha, false};
  // Written exactly on finishing; the running hook blends them by their own rule.
  values[n++] = {tc::shadow, tc::shadow_start, c.shadow, true};
  values[n++] = {tc::outline, tc::outline_start, c.outline, true};

  // The hooks keep a pointer to this local, so they may run only until this function returns.
  Context ctx{&c, {}};
  ModifySpec spec;
  spec.values = std::span<const TweenValue>(values.data(), n);
  // Without a position `c.z` is just the default 0; the flag keeps it from being applied to the
  // row.
  spec.set_z = c.position;
  spec.z = c.z;
  spec.duration = c.duration;
  spec.ease = c.ease;
  spec.hooks.context = &ctx;
  spec.hooks.each_step = each_step;
  spec.hooks.running = running;
  spec.hooks.finished = finished;
  entity_modify(kind, id, spec);
}

namespace {

StyleChange style_change(TableKind kind, double col1, double col2, double col3, double col4, double shadow,
                         double outline, double alpha, double duration, double ease) {
  // `position` stays false here, which leaves placement out of a pure style change; modify_ext
  // turns it on afterwards.
  StyleChange c;
  c.label = kind == TableKind::label;
  c.col[0] = col1;
  c.col[1] = col2;
  c.col[2] = col3;
  c.col[3] = col4;
  c.shadow = shadow;
  c.outline = outline;
  c.alpha = alpha;
  c.duration = duration;
  c.ease = ease;
  return c;
}

}  // namespace

void modify_style(TableKind kind, const Value& id, double col1, double col2, double col3, double col4,
                  double shadow, double outline, double alpha, double duration, double ease) {
  // The entity kind and the label flag both derive from `kind`. A direct caller of
  // modify_style_action has to keep the two in agreement itself.
  modify_style_action(entity_kind(kind), id,
                      style_change(kind, col1, col2, col3, col4, shadow, outline, alpha, duration, ease));
}

void modify_ext(TableKind kind, const Value& id, double x, double y, double z, double xscale, double yscale,
                double rot, double col1, double col2, double col3, double col4, double shadow, double outline,
                double alpha, double duration, double ease) {
  StyleChange c = style_change(kind, col1, col2, col3, col4, shadow, outline, alpha, duration, ease);
  c.position = true;
  c.x = x;
  c.y = y;
  c.z = z;
  c.xscale = xscale;
  c.yscale = yscale;
  c.rot = rot;
  modify_style_action(entity_kind(kind), id, c);
}

}  // namespace text

namespace {

// A modification works from the text's size, which a jump may have left for the first draw.
void passed_rows_laid_out(const Value& id) {
  if (ScriptState* s = self_state()) text::lay_out_passed(s->ds_text, id);
}

}  // namespace

void orvik_text_modify_pos(const Value& id, double x, double y, double z, double scale, double rot,
                           double duration, double ease) {
  passed_rows_laid_out(id);
  entity_modify_pos(entity_kind(TableKind::text), id, x, y, z, scale, rot, duration, ease);
}

void orvik_text_modify_style(const Value& id, double col1, double col2, double col3, double col4,
                             double shadow, double outline, double alpha, double duration, double ease) {
  passed_rows_laid_out(id);
  text::modify_style(TableKind::text, id, col1, col2, col3, col4, shadow, outline, alpha, duration, ease);
}

void orvik_text_modify_ext(const Value& id, double x, double y, double z, double xscale, double yscale,
                           double rot, double col1, double col2, double col3, double col4, double shadow,
                           double outline, double alpha, double duration, double ease) {
  passed_rows_laid_out(id);
  text::modify_ext(TableKind::text, id, x, y, z, xscale, yscale, rot, col1, col2, col3, col4, shadow, outline,
                   alpha, duration, ease);
}

void orvik_text_modify_direct(const Value& id, double x, double y, double z, double xscale, double yscale,
                              double rot) {
  // The immediate setter needs the layout first as well, although it starts no tween.
  passed_rows_laid_out(id);
  entity_modify_direct(entity_kind(TableKind::text), id, x, y, z, xscale, yscale, rot);
}

}  // namespace orvik
