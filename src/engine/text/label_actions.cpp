/*
 * Creates, replaces and destroys label rows in the label table. The public overloads only pack
 * their arguments into one LabelArgs and hand it to a shared create or replace function. Each of
 * those opens an entity action, leaves early when the language argument blocks it, does its
 * one-time setup while a.start() holds, and then runs the step code that moves the row along. In
 * both setups typesetting comes before the surface size is taken, and the flag for automatic
 * labels is written last, because the label layer and a later replace depend on it.
 */
#include "engine/text/label_actions.hpp"

#include <string>

#include "engine/core/actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/entity_action.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/script_state.hpp"
#include "engine/motion/scaling.hpp"
#include "engine/text/style.hpp"
#include "engine/text/text_actions.hpp"

namespace orvik {
namespace {

using platform::grid_cell;
using platform::grid_get;
using platform::grid_set;
using platform::Handle;
using platform::Value;
namespace lb = col::label;

double num(Handle t, int c, int r) {
  return grid_cell(t, c, r).number();
}

// One bundle serves both actions, so the overloads differ only in the fields they fill and the
// rest keep these defaults. The position and transition fields are read by create alone. ext marks
// the long forms, without which the origin and scaling values here are not used.
struct LabelArgs {
  bool ext = false;
  Value id;
  Value text;
  double xorig = 0, yorig = 0, x = 0, y = 0, z = 0, scaling = -4, linebreak = 0;
  double font = -1, colour = -1;
  double transition = -4, duration = 0, ease = 0;
  // Borrowed, not owned: the value it points to must live until create or replace returns. Null
  // stands for a call without a language argument.
  const Value* lang = nullptr;
};

// The label's text: the current speakers' names for a number, else the text itself.
std::string label_text(const Value& text) {
  if (!text.is_number()) return text.text();
  // With no script state there are no speakers to name, so an automatic label gets an empty text.
  ScriptState* s = self_state();
  return s ? s->text_label_auto : std::string();
}

// The starting pass appends and fills the row; every pass, the starting one included, ends in
// entity_create_step.
void create(const LabelArgs& c) {
  EntityAction a = entity_action_begin(entity_kind(TableKind::label));
  if (!a) return;
  // The language is tested before any row is appended, so a blocked create leaves no label behind.
  // The a.start() test keeps sys_action_term to the starting pass.
  if (text::language_blocks(c.lang)) {
    if (a.start()) sys_action_term();
    return;
  }
  if (a.start()) {
    int row = entity_append_row(a, c.id);
    // A negative row skips the setup only; the finish and step calls below still run.
    if (row >= 0) {
      Handle t = a.table();
      std::string text = label_text(c.text);
      // The row gets a complete default style before typesetting, since a font or colour argument
      // of -1 names none of its own.
      grid_set(t, lb::font, row, 4);  // default_font
      grid_set(t, lb::shadow, row, -4);
      grid_set(t, lb::outline, row, -4);
      // 16777215 is 0xFFFFFF, white in all four corners. Adding k relies on the four tint columns
      // standing next to each other.
      for (int k = 0; k < 4; ++k) grid_set(t, lb::tint_col1 + k, row, 16777215);
      // Both text arguments carry the resolved text, so for an automatic label the names are
      // typeset and not the number that was passed.
      text::typeset_with_colour(t, row, text, Value(text), ov_halign_label, c.linebreak, ov_lineheight_label,
                                c.font, c.colour, ov_speed_label);
      // Has to follow typesetting, which makes the surface being measured.
      text::take_surface_size(t, row);
      grid_set(t, col::x, row, c.x);
      grid_set(t, col::y, row, c.y);
      grid_set(t, col::z, row, c.z);
      // The label layer and replace compare this cell with 1 to tell whether the label follows the
      // speakers.
      grid_set(t, lb::label_auto, row, c.text.is_number() ? 1 : 0);
      grid_set(t, lb::char_redraw, row, 1);
      if (c.ext) sys_orig_init(t, row, c.xorig, c.yorig);
      // Scale setup runs for both forms; a plain create passes -4 as its mode.
      sys_scale_init(t, row, dp_width, dp_height, dp_width_init, dp_height_init, c.ext ? c.scaling : -4);
    }
    entity_create_finish(a, row, c.transition, c.duration);
  }
  entity_create_step(a, c.ease);
}

// The starting pass sets the old image aside and typesets the new text into the same row; the
// passes then step the origin and scaling, and the old images are freed once the step reports its
// end.
void replace(const LabelArgs& c) {
  EntityAction a = entity_action_begin(entity_kind(TableKind::label));
  if (!a) return;
  if (text::language_blocks(c.lang)) {
    if (a.start()) sys_action_term();
    return;
  }
  if (a.start()) {
    if (!entity_target_name(a, c.id)) return;  // no such label: completed
    Handle t = a.table();
    // Only target 0 is used, here and in the step below: a replace works on a single label.
    int row = entity_target_row(a, 0);
    // Must come before typesetting, which gives the row its new image; the cross-fade still needs
    // the old one.
    text::set_aside_image(t, row, c.duration);
    // This surface and the line widths belong to the old text and must not be met again with the
    // new one.
    entity_free_surface_cell(t, col::def_surf, row);
    text::free_list_cell(t, lb::line_widths, row);
    ScriptState* s = self_state();
    // The flag still describes the old text, as it is rewritten only after typesetting. A label
    // that was automatic therefore takes the saved style even when its new text is a plain string.
    if (num(t, lb::label_auto, row) == 1 && s) {
      // An automatic label keeps to the style saved for the current speakers.
      TextStyle saved = sys_text_style_init(t, row, Value(s->text_label_auto), -2, -2, -2, -2, -2, -2, -2);
      // An explicit argument wins over the saved style. With font 7 and colour -1, the saved font
      // is ignored while the saved colours, shadow and outline are all taken.
      if (c.font == -1) grid_set(t, lb::font, row, saved.fnt);
      if (c.colour == -1) {
        const double v[6] = {saved.col1, saved.col2, saved.col3, saved.col4, saved.shadow, saved.outline};
        for (int k = 0; k < 4; ++k) grid_set(t, col::col1 + k, row, v[k]);
        grid_set(t, lb::shadow, row, v[4]);
        grid_set(t, lb::outline, row, v[5]);
      }
    }
    // The start cells take the look the row has now, including a saved style applied just above.
    // Copying after typesetting could pick up the new colour instead.
    for (int k = 0; k < 4; ++k) grid_set(t, col::col1_start + k, row, grid_get(t, col::col1 + k, row));
    grid_set(t, lb::shadow_start, row, grid_get(t, lb::shadow, row));
    grid_set(t, lb::outline_start, row, grid_get(t, lb::outline, row));
    std::string text = label_text(c.text);
    // Only the long form brings a wrap width. In the short form c.linebreak is just the default 0,
    // so the width stored in the row is kept.
    double linebreak = c.ext ? c.linebreak : num(t, lb::linebreak, row);
    // Alignment, line height and speed come from the row, so a replace leaves them as they were.
    text::typeset_with_colour(t, row, text, Value(text), num(t, lb::halign, row), linebreak,
                              num(t, lb::lineheight, row), c.font, c.colour, num(t, lb::char_speed, row));
    text::take_surface_size(t, row);
    // Written only now because the style choice above needed the old flag. From here on the label
    // follows the speakers, or stops following them, according to the new text.
    grid_set(t, lb::label_auto, row, c.text.is_number() ? 1 : 0);
    grid_set(t, lb::char_redraw, row, 1);
    entity_replace_start(a, c.ext, c.duration);
  }
  // Returning here also skips the completion check, so a held action cannot end. The new text is
  // already in place by then, since the setup ran first.
  if (entity_hold()) return;
  int row = entity_target_row(a, 0);
  // The row is looked up again on each pass. With no row, or a target already done, only the
  // completion check is left to run.
  if (row >= 0 && !entity_target_done(a, 0)) {
    Handle t = a.table();
    ReplaceTargets to;
    if (c.ext) {
      to = entity_replace_targets(t, row, -1, true, c.xorig, c.yorig, c.scaling);
    } else {
      // Aiming at the start values keeps the origin still: a start of 40 px gives a target of 40
      // px.
      to.xorig = num(t, col::xorig_start, row);
      to.yorig = num(t, col::yorig_start, row);
    }
    TimerStep st = entity_replace_step(a, to, c.duration, c.ease);
    // The cross-fade needs both old surfaces until its step finishes. While sys_event_skip()
    // returns 1 they are not freed here.
    if (st.finished && sys_event_skip() != 1) {
      entity_free_surface_cell(t, col::fade_surf, row);
      entity_free_surface_cell(t, col::def_fade_surf, row);
    }
  }
  entity_complete_if_done(a);
}

// Leaves ease at 0, ext off and lang null, for the callers to change where they take those
// arguments.
LabelArgs create_args(const Value& id, const Value& text, double x, double y, double z, double linebreak,
                      double font, double colour, KeyScript transition, double duration) {
  LabelArgs c;
  c.id = id;
  c.text = text;
  c.x = x;
  c.y = y;
  c.z = z;
  c.linebreak = linebreak;
  c.font = font;
  c.colour = colour;
  c.transition = transition.handle;
  c.duration = duration;
  return c;
}

LabelArgs create_ext_args(const Value& id, const Value& text, double xorig, double yorig, double x, double y,
                          double z, double scaling, double linebreak, double font, double colour,
                          KeyScript transition, double duration, double ease) {
  LabelArgs c = create_args(id, text, x, y, z, linebreak, font, colour, transition, duration);
  c.ext = true;
  c.xorig = xorig;
  c.yorig = yorig;
  c.scaling = scaling;
  c.ease = ease;
  return c;
}

// Replace eases with 1 by default, where create starts from 0.
LabelArgs replace_args(const Value& id, const Value& text, double font, double colour, double duration) {
  LabelArgs c;
  c.id = id;
  c.text = text;
  c.font = font;
  c.colour = colour;
  c.duration = duration;
  c.ease = 1;  // ease_sine_in_out
  return c;
}

LabelArgs replace_ext_args(const Value& id, const Value& text, double xorig, double yorig, double scaling,
                           double linebreak, double font, double colour, double duration, double ease) {
  LabelArgs c = replace_args(id, text, font, colour, duration);
  c.ext = true;
  c.xorig = xorig;
  c.yorig = yorig;
  c.scaling = scaling;
  // Counts only because ext is set; replace ignores this field otherwise.
  c.linebreak = linebreak;
  c.ease = ease;
  return c;
}

}  // namespace

void orvik_label_create(const Value& id, const Value& text, double x, double y, double z, double linebreak,
                        double font, double colour, KeyScript transition, double duration) {
  create(create_args(id, text, x, y, z, linebreak, font, colour, transition, duration));
}

void orvik_label_create(const Value& id, const Value& text, double x, double y, double z, double linebreak,
                        double font, double colour, KeyScript transition, double duration, double ease) {
  LabelArgs c = create_args(id, text, x, y, z, linebreak, font, colour, transition, duration);
  c.ease = ease;
  create(c);
}

void orvik_label_create(const Value& id, const Value& text, double x, double y, double z, double linebreak,
                        double font, double colour, KeyScript transition, double duration,
                        std::string_view lang) {
  LabelArgs c = create_args(id, text, x, y, z, linebreak, font, colour, transition, duration);
  // A named local, not a temporary, because c keeps its address; it lives until create has
  // returned.
  Value language(lang);
  c.lang = &language;
  create(c);
}

void orvik_label_create(const Value& id, const Value& text, double x, double y, double z, double linebreak,
                        double font, double colour, KeyScript transition, double duration, const Value& ease,
                        const Value& lang) {
  LabelArgs c = create_args(id, text, x, y, z, linebreak, font, colour, transition, duration);
  // An ease that is not a number, such as a text, becomes 0, the default of create.
  c.ease = ease.is_number() ? ease.number() : 0;
  c.lang = &lang;
  create(c);
}

void orvik_label_create_ext(const Value& id, const Value& text, double xorig, double yorig, double x,
                            double y, double z, double scaling, double linebreak, double font, double colour,
                            KeyScript transition, double duration, double ease) {
  create(create_ext_args(id, text, xorig, yorig, x, y, z, scaling, linebreak, font, colour, transition,
                         duration, ease));
}

void orvik_label_create_ext(const Value& id, const Value& text, double xorig, double yorig, double x,
                            double y, double z, double scaling, double linebreak, double font, double colour,
                            KeyScript transition, double duration, double ease, const Value& lang) {
  LabelArgs c = create_ext_args(id, text, xorig, yorig, x, y, z, scaling, linebreak, font, colour, transition,
                                duration, ease);
  c.lang = &lang;
  create(c);
}

void orvik_label_replace(const Value& id, const Value& text, double font, double colour, double duration) {
  replace(replace_args(id, text, font, colour, duration));
}

void orvik_label_replace(const Value& id, const Value& text, double font, double colour, double duration,
                         double ease) {
  LabelArgs c = replace_args(id, text, font, colour, duration);
  c.ease = ease;
  replace(c);
}

void orvik_label_replace(const Value& id, const Value& text, double font, double colour, double duration,
                         std::string_view lang) {
  LabelArgs c = replace_args(id, text, font, colour, duration);
  Value language(lang);
  c.lang = &language;
  replace(c);
}

void orvik_label_replace(const Value& id, const Value& text, double font, double colour, double duration,
                         const Value& ease, const Value& lang) {
  LabelArgs c = replace_args(id, text, font, colour, duration);
  // An ease that is not a number leaves the 1 set by replace_args, while an explicit 0 is used as
  // 0.
  if (ease.is_number()) c.ease = ease.number();
  c.lang = &lang;
  replace(c);
}

void orvik_label_replace_ext(const Value& id, const Value& text, double xorig, double yorig, double scaling,
                             double linebreak, double font, double colour, double duration, double ease) {
  replace(replace_ext_args(id, text, xorig, yorig, scaling, linebreak, font, colour, duration, ease));
}

void orvik_label_replace_ext(const Value& id, const Value& text, double xorig, double yorig, double scaling,
                             double linebreak, double font, double colour, double duration, double ease,
                             const Value& lang) {
  LabelArgs c = replace_ext_args(id, text, xorig, yorig, scaling, linebreak, font, colour, duration, ease);
  // Points at the caller's own value, which is needed only for the length of this call.
  c.lang = &lang;
  replace(c);
}

void orvik_label_destroy(const Value& id, KeyScript transition, double duration, double ease) {
  entity_destroy(entity_kind(TableKind::label), id, transition.handle, duration, ease);
}

}  // namespace orvik
