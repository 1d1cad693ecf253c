/*
 * Runs the script actions that create, replace and destroy texts in the text table. The create and
 * replace overloads pack their arguments into a TextArgs for text_action, which does the setup
 * once, when the action starts, and then calls wait_step on that step and the later ones. Setup
 * typesets the text, places it and marks its speaker; wait_step moves the entry or cross-fade on
 * and ends the action once the text is typed, shown and continued. Destroy has its own loop, which
 * deletes each row when its exit has run out.
 */
#include "engine/text/text_actions.hpp"

#include <cmath>
#include <optional>

#include "engine/core/actions.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/entity_action.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/log_record.hpp"
#include "engine/core/lookups.hpp"
#include "engine/core/numbers.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/tables.hpp"
#include "engine/motion/scaling.hpp"
#include "engine/motion/transitions.hpp"
#include "engine/text/speaking.hpp"
#include "engine/text/text_renderer.hpp"
#include "engine/text/text_settings.hpp"
#include "engine/text/typeset.hpp"
#include "platform/gfx/surfaces.hpp"

namespace orvik {

using platform::grid_cell;
using platform::grid_get;
using platform::grid_set;
using platform::Handle;
using platform::Value;
namespace gfx = platform::gfx;
namespace tc = col::text;

namespace text {

// A null pointer means the call named no language, so nothing blocks it.
bool language_blocks(const Value* lang) {
  return lang && *lang != ov_lang_text;
}

namespace {

// A cell without a number reads as -1, which the callers take as no handle.
int cell_int(Handle t, int c, int r) {
  const Value& v = grid_cell(t, c, r);
  return v.is_number() ? to_index(v.number()) : -1;
}

}  // namespace

// The cell is set to -1 even if nothing was destroyed, so that a stale handle can't later free a
// grid that was given the same number.
void free_grid_cell(Handle t, int c, int r) {
  int g = cell_int(t, c, r);
  if (g >= 0 && platform::grid_exists(g)) platform::grid_destroy(g);
  grid_set(t, c, r, -1);
}

void free_list_cell(Handle t, int c, int r) {
  int l = cell_int(t, c, r);
  if (l >= 0 && platform::list_exists(l)) platform::list_destroy(l);
  grid_set(t, c, r, -1);
}

// Copies the row's image into its fade surface and frees the original, leaving the surf cell free
// for the new text. It reads the row's width and height as the old image's size, so it has to run
// before take_surface_size records the new one.
void set_aside_image(Handle t, int row, double duration) {
  // The old image is drawn only while it fades out: a replace at once keeps nothing of it.
  if (!(duration > 0)) {
    entity_free_surface_cell(t, col::fade_surf, row);
    entity_free_surface_cell(t, col::def_fade_surf, row);
    entity_free_surface_cell(t, col::surf, row);
    return;
  }
  int surf = cell_int(t, col::surf, row);
  // With no image to copy, an earlier fade surface stays as it is.
  if (surf < 0 || !gfx::surface_exists(surf)) return;
  // take_surface_size stores 0 for a row without an image, and a surface needs at least one pixel
  // each way.
  int w = std::max(1, to_index(grid_cell(t, col::width, row).number()));
  int h = std::max(1, to_index(grid_cell(t, col::height, row).number()));
  int fade = cell_int(t, col::fade_surf, row);
  if (fade >= 0 && gfx::surface_exists(fade)) {
    if (gfx::surface_get_width(fade) != w || gfx::surface_get_height(fade) != h)
      gfx::surface_resize(fade, w, h);
  } else {
    fade = gfx::surface_create(w, h);
  }
  if (fade >= 0) gfx::surface_copy(fade, 0, 0, surf);
  // A failed creation is stored too, as -1, which later reads take as no fade image.
  grid_set(t, col::fade_surf, row, fade);
  entity_free_surface_cell(t, col::surf, row);
}

// Records the size of the image the row has now; without one, both cells become 0.
void take_surface_size(Handle t, int row) {
  int surf = cell_int(t, col::surf, row);
  bool ok = surf >= 0 && gfx::surface_exists(surf);
  grid_set(t, col::width, row, ok ? gfx::surface_get_width(surf) : 0);
  grid_set(t, col::height, row, ok ? gfx::surface_get_height(surf) : 0);
}

void typeset_with_colour(Handle t, int row, std::string_view text, const Value& name, double halign,
                         double linebreak, double lineheight, double font, double colour, double speed,
                         bool defer) {
  // A negative colour is a style code, -1 for keep or -2 for saved, and applies to shadow and
  // outline as well. A real colour such as 255 gives -4 for both, meaning none.
  double edge = colour < 0 ? colour : -4;
  if (defer)
    sys_text_defer(t, row, text, name, halign, linebreak, lineheight, font, colour, colour, colour, colour, edge,
                   edge, speed);
  else
    sys_text_init(t, row, text, name, halign, linebreak, lineheight, font, colour, colour, colour, colour, edge,
                  edge, speed);
}

// Without script state there is nothing left to wait for, so the action counts as complete.
bool action_completed(int action) {
  ScriptState* s = self_state();
  return !s || s->seq.slots.is_complete(action);
}

}  // namespace text

namespace {

double num(Handle t, int c, int r) {
  return grid_cell(t, c, r).number();
}

enum class Form { create, create_ext, replace, replace_ext };

bool is_create(Form f) {
  return f == Form::create || f == Form::create_ext;
}

// The arguments of the four create and replace forms; unused fields keep their defaults.
struct TextArgs {
  Form form = Form::create;
  Value id;
  Value name;
  // Borrowed from the caller, like lang below: a TextArgs is built anew on each step and must not
  // outlive the call it was built for.
  std::string_view text;
  double xorig = 0, yorig = 0, x = 0, y = 0, z = 0, scaling = -4, linebreak = 0;
  double font = -1, colour = -1;
  double transition = -4, duration = 0, ease = 0;
  const Value* lang = nullptr;
};

// The speaker: the prefix before "||" when the text has one, else the name argument (for a
// replace, `keep` is the row's current speaker; a create has none to keep).
Value choose_speaker(const TextArgs& a, Handle t, int row) {
  std::string prefix;
  if (text_speaker_prefix(a.text, prefix)) return Value(prefix);
  if (a.name.is_number() && a.name.number() == keep)
    return is_create(a.form) ? Value("") : grid_get(t, col::text::speaker, row);
  return a.name;
}

void log_text(Handle t, int row) {
  // Lines passed by a jump stay out of the log. Otherwise the record is read from the row's cells,
  // so the speaker and the typesetting must already be in them.
  if (sys_event_skip() == 1) return;
  orvik_log_add(-1, grid_get(t, tc::text_raw, row), grid_get(t, tc::speaker, row), grid_get(t, tc::font, row),
                grid_get(t, col::col1, row), grid_get(t, col::col2, row), grid_get(t, col::col3, row),
                grid_get(t, col::col4, row), grid_get(t, tc::shadow, row), grid_get(t, tc::outline, row),
                grid_get(t, tc::halign, row), grid_get(t, tc::lineheight, row));
}

// Rebuilds the script's label in place; needed whenever a row's speaker changes or a row goes.
void refresh_label_text() {
  if (ScriptState* s = self_state()) sys_text_get_label(s->text_label_auto);
}

// Appends a row and fills it in a fixed order: style defaults, typesetting, size, position, and
// then what depends on them. Returns the row, or -1 when there is no row or no script state.
int setup_create(EntityAction& a, const TextArgs& c) {
  ScriptState* s = self_state();
  int row = entity_append_row(a, c.id);
  if (row < 0 || !s) return -1;
  Handle t = a.table();
  Value speaker = choose_speaker(c, t, row);
  // A font or colour of -1 means the row's current value, so a new row needs its defaults in place
  // before typesetting resolves the style.
  grid_set(t, tc::font, row, 4);  // default_font
  grid_set(t, tc::shadow, row, -4);
  grid_set(t, tc::outline, row, -4);
  // Counts up from the first tint column, so the four must stay next to each other.
  for (int k = 0; k < 4; ++k) grid_set(t, tc::tint_col1 + k, row, 16777215);
  // The plain create's line height is the setting scaled to the story's tighter default.
  double lineheight = c.form == Form::create_ext ? ov_lineheight_text : std::round(ov_lineheight_text * 0.8);
  // With a line height setting of 30, a plain create uses round(30 * 0.8) = 24 and the _ext form
  // 30.
  text::typeset_with_colour(t, row, c.text, speaker, ov_halign_text, c.linebreak, lineheight, c.font,
                            c.colour, ov_speed_text);

  double x = c.x, y = c.y;
  // One automatic coordinate replaces both: x = 100 with y = pos_auto drops the 100 and takes the
  // place below the previous text.
  if (x == pos_auto || y == pos_auto) {
    x = s->text_xprevious;
    y = s->text_yprevious;
  }
  grid_set(t, tc::speaker, row, speaker);
  // Follows the typesetting, which makes the image, and comes before the height is used to place
  // the next text.
  text::take_surface_size(t, row);
  grid_set(t, col::x, row, x);
  grid_set(t, col::y, row, y);
  grid_set(t, col::z, row, c.z);
  refresh_label_text();
  s->text_xprevious = x;
  // The next automatic text starts where this one ends: y = 200 with a height of 48 stores 248.
  s->text_yprevious = y + num(t, col::height, row);
  sys_anim_speech(speaker, 1, orvik_type_text, 1);
  if (c.form == Form::create_ext) sys_orig_init(t, row, c.xorig, c.yorig);
  sys_scale_init(t, row, dp_width, dp_height, dp_width_init, dp_height_init,
                 c.form == Form::create_ext ? c.scaling : -4);
  log_text(t, row);
  return row;
}

// Puts new text into an existing row. What the cross-fade needs of the old text is saved first,
// then its layout is freed, and only then is the new text typeset over the same cells. Returns the
// row, or -1 when the id matches none.
int setup_replace(EntityAction& a, const TextArgs& c) {
  if (!entity_target_name(a, c.id)) return -1;  // no such text: completed
  Handle t = a.table();
  int row = entity_target_row(a, 0);
  // Has to come before the speaker cell is overwritten, or the old speaker would go on talking. If
  // the same character speaks again, the call near the end switches the flags back on.
  sys_anim_speech(grid_get(t, tc::speaker, row), 0, orvik_type_text, 0);
  // A row passed by a jump is never seen: its image is not kept for a cross-fade, and its
  // layout waits for the first draw, which a later replace of the row forestalls.
  const bool passed = sys_event_skip() == 1;
  if (passed)
    entity_free_surface_cell(t, col::surf, row);
  else
    text::set_aside_image(t, row, c.duration);
  // The _ext form eases the origin and scaling toward what the new size gives.
  const bool defer = passed && c.form == Form::replace;
  // These belong to the old layout and are freed while their handles are still in the row;
  // typesetting may store new ones there.
  entity_free_surface_cell(t, col::def_surf, row);
  text::free_grid_cell(t, tc::link_grid, row);
  text::free_list_cell(t, tc::line_widths, row);
  platform::GridRow r = platform::grid_row(t, row);
  // The old colours, shadow and outline become the start of the fade. After typesetting the same
  // columns hold the new style and the old one would be lost.
  for (int k = 0; k < 4; ++k) r.set(col::col1_start + k, r.cell(col::col1 + k));
  r.set(tc::shadow_start, r.cell(tc::shadow));
  r.set(tc::outline_start, r.cell(tc::outline));
  Value speaker = choose_speaker(c, t, row);
  double linebreak = c.form == Form::replace_ext ? c.linebreak : r.number(tc::linebreak);
  // Alignment, line height and typing speed come from the row, not from the current settings, so a
  // text keeps what it was created with.
  text::typeset_with_colour(t, row, c.text, speaker, r.number(tc::halign), linebreak,
                            r.number(tc::lineheight), c.font, c.colour, r.number(tc::char_speed), defer);
  grid_set(t, tc::speaker, row, speaker);
  text::take_surface_size(t, row);
  entity_replace_start(a, c.form == Form::replace_ext, c.duration);
  refresh_label_text();
  sys_anim_speech(speaker, 1, orvik_type_text, 1);
  log_text(t, row);
  return row;
}

// A script cell of -1 means no entry is running, whatever the time cells say; otherwise the entry
// ends once its time reaches its duration.
bool entry_ended(Handle t, int row) {
  return num(t, col::trans_script, row) == -1 ||
         num(t, col::trans_time, row) >= num(t, col::trans_duration, row);
}

// Where the replace's origin and scaling factors go: a plain replace keeps them; the _ext
// forms take the modes' values on the new image, except with a negative duration, which
// lays the text out again and leaves its origin and scale as they were.
ReplaceTargets replace_targets(const TextArgs& c, Handle t, int row) {
  if (c.form == Form::replace_ext && c.duration >= 0)
    return entity_replace_targets(t, row, -1, true, c.xorig, c.yorig, c.scaling);
  // Only the origin is filled in here; the other fields keep the defaults of ReplaceTargets.
  ReplaceTargets to;
  to.xorig = num(t, col::xorig_start, row);
  to.yorig = num(t, col::yorig_start, row);
  return to;
}

// Every step of a create or replace, the start step included.
void wait_step(EntityAction& a, const TextArgs& c) {
  // While held, nothing below runs: no continue is taken and no transition moves.
  if (entity_hold()) return;
  int row = entity_target_row(a, 0);
  ScriptState* s = self_state();
  if (row < 0 || !s) return;  // the row has gone: the sequencer counts the action complete
  Handle t = a.table();
  // Only keeps the action from being ended twice; the transition work at the bottom goes on for a
  // completed action too.
  bool done = text::action_completed(a.number);

  // A jump shows the whole text at once: both typewriter positions go to the last character and
  // the action ends without waiting for the player.
  if (!done && sys_event_skip() == 1) {
    double count = num(t, tc::char_count, row);
    grid_set(t, tc::char_index, row, count);
    grid_set(t, tc::char_redraw, row, count);
    // The form without a speaker value stops the talking but leaves the character as current
    // speaker.
    sys_anim_speech(grid_get(t, tc::speaker, row), 0, orvik_type_text);
    grid_set(t, tc::text_done, row, 1);
    sys_action_term();
    done = true;
  }
  // A plain create whose image was lost waits for the text layer to make it again.
  if (c.form == Form::create) {
    // Stands after the jump block, so a jump can end the action even when the image is missing.
    int surf = to_index(num(t, col::surf, row));
    if (surf < 0 || !gfx::surface_exists(surf)) return;
  }

  // The test comes before this step's transition or fade advances.
  if (!done && (s->text_continue == 1 || ov_text_auto == 1)) {
    // Both conditions must hold. With 25 of 40 characters typed, typed is false and the action
    // goes on, even if the entry has ended.
    bool typed = num(t, tc::char_index, row) >= num(t, tc::char_count, row);
    bool shown = is_create(c.form) ? entry_ended(t, row) : entity_target_done(a, 0);
    if (typed && shown) {
      if (c.form == Form::replace) orvik_set_speed("txt", 25);
      grid_set(t, tc::text_done, row, 1);
      sys_action_term();
    } else {
      // A continue that comes too early is dropped, not remembered, so it can't end the action by
      // itself once typing finishes. Auto mode isn't cleared and is tested again on the next step.
      s->text_continue = 0;
    }
  }

  if (is_create(c.form)) {
    // A destroy that has started its exit on the row drives the transition from now on.
    if (num(t, col::trans_exit, row) == trans_dir_in && !entry_ended(t, row))
      sys_trans_perform(t, row, c.ease);
  } else if (!entity_target_done(a, 0)) {
    // The targets are worked out on every step, from the row as it is now.
    TimerStep st = entity_replace_step(a, replace_targets(c, t, row), c.duration, c.ease);
    // Once the fade has finished, the old image isn't drawn any more and its surfaces can go.
    if (st.finished && sys_event_skip() != 1) {
      entity_free_surface_cell(t, col::fade_surf, row);
      entity_free_surface_cell(t, col::def_fade_surf, row);
    }
  }
}

// Shared path of all create and replace forms. Scripts call these with the same arguments on each
// step; a.start() singles out the step that does the setup.
void text_action(const TextArgs& c) {
  EntityAction a = entity_action_begin(entity_kind(TableKind::text));
  if (!a) return;
  if (text::language_blocks(c.lang)) {
    // A text in another language ends its action on the first step and touches no row.
    if (a.start()) sys_action_term();
    return;
  }
  if (a.start()) {
    // Only a plain replace leaves a passed row's size alone.
    if (c.form == Form::replace_ext) text::lay_out_passed(a.table(), c.id);
    if (is_create(c.form)) {
      int row = setup_create(a, c);
      entity_create_finish(a, row, c.transition, c.duration);  // entry, drawn geometry, sort, follow
    } else if (setup_replace(a, c) < 0) {
      // Without a target row there is nothing to wait for, so wait_step is skipped.
      return;
    }
    ov_text_auto_current = 0;
  }
  wait_step(a, c);
}

TextArgs create_args(const Value& id, const Value& name, std::string_view text, double x, double y, double z,
                     double linebreak, double font, double colour, KeyScript transition, double duration) {
  TextArgs c;
  c.form = Form::create;
  c.id = id;
  c.name = name;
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

TextArgs create_ext_args(const Value& id, const Value& name, std::string_view text, double xorig,
                         double yorig, double x, double y, double z, double scaling, double linebreak,
                         double font, double colour, KeyScript transition, double duration, double ease) {
  // The _ext form is the plain one with origin, scaling and ease added; form must be overwritten,
  // since it decides which of those fields are used.
  TextArgs c = create_args(id, name, text, x, y, z, linebreak, font, colour, transition, duration);
  c.form = Form::create_ext;
  c.xorig = xorig;
  c.yorig = yorig;
  c.scaling = scaling;
  c.ease = ease;
  return c;
}

TextArgs replace_args(const Value& id, const Value& name, std::string_view text, double font, double colour,
                      double duration) {
  TextArgs c;
  c.form = Form::replace;
  c.id = id;
  c.name = name;
  c.text = text;
  c.font = font;
  c.colour = colour;
  c.duration = duration;
  c.ease = 1;  // ease_sine_in_out
  return c;
}

TextArgs replace_ext_args(const Value& id, const Value& name, std::string_view text, double xorig,
                          double yorig, double scaling, double linebreak, double font, double colour,
                          double duration, double ease) {
  TextArgs c = replace_args(id, name, text, font, colour, duration);
  c.form = Form::replace_ext;
  c.xorig = xorig;
  c.yorig = yorig;
  c.scaling = scaling;
  c.linebreak = linebreak;
  c.ease = ease;
  return c;
}

}  // namespace

// ---- create ----

void orvik_text_create(const Value& id, const Value& name, std::string_view text, double x, double y,
                       double z, double linebreak, double font, double colour, KeyScript transition,
                       double duration) {
  text_action(create_args(id, name, text, x, y, z, linebreak, font, colour, transition, duration));
}

void orvik_text_create(const Value& id, const Value& name, std::string_view text, double x, double y,
                       double z, double linebreak, double font, double colour, KeyScript transition,
                       double duration, double ease) {
  TextArgs c = create_args(id, name, text, x, y, z, linebreak, font, colour, transition, duration);
  c.ease = ease;
  text_action(c);
}

void orvik_text_create(const Value& id, const Value& name, std::string_view text, double x, double y,
                       double z, double linebreak, double font, double colour, KeyScript transition,
                       double duration, std::string_view lang) {
  TextArgs c = create_args(id, name, text, x, y, z, linebreak, font, colour, transition, duration);
  // A local that c.lang points to; it lives until text_action has returned, which is as long as
  // the pointer is used.
  Value language(lang);
  c.lang = &language;
  text_action(c);
}

void orvik_text_create(const Value& id, const Value& name, std::string_view text, double x, double y,
                       double z, double linebreak, double font, double colour, KeyScript transition,
                       double duration, const Value& ease, const Value& lang) {
  TextArgs c = create_args(id, name, text, x, y, z, linebreak, font, colour, transition, duration);
  // An ease that isn't a number becomes 0 here, whereas the matching replace overload keeps its
  // default of 1.
  c.ease = ease.is_number() ? ease.number() : 0;
  c.lang = &lang;
  text_action(c);
}

void orvik_text_create_ext(const Value& id, const Value& name, std::string_view text, double xorig,
                           double yorig, double x, double y, double z, double scaling, double linebreak,
                           double font, double colour, KeyScript transition, double duration, double ease) {
  text_action(create_ext_args(id, name, text, xorig, yorig, x, y, z, scaling, linebreak, font, colour,
                              transition, duration, ease));
}

void orvik_text_create_ext(const Value& id, const Value& name, std::string_view text, double xorig,
                           double yorig, double x, double y, double z, double scaling, double linebreak,
                           double font, double colour, KeyScript transition, double duration, double ease,
                           const Value& lang) {
  TextArgs c = create_ext_args(id, name, text, xorig, yorig, x, y, z, scaling, linebreak, font, colour,
                               transition, duration, ease);
  c.lang = &lang;
  text_action(c);
}

// ---- replace ----

void orvik_text_replace(const Value& id, const Value& name, std::string_view text, double font, double colour,
                        double duration) {
  text_action(replace_args(id, name, text, font, colour, duration));
}

void orvik_text_replace(const Value& id, const Value& name, std::string_view text, double font, double colour,
                        double duration, double ease) {
  TextArgs c = replace_args(id, name, text, font, colour, duration);
  c.ease = ease;
  text_action(c);
}

void orvik_text_replace(const Value& id, const Value& name, std::string_view text, double font, double colour,
                        double duration, std::string_view lang) {
  TextArgs c = replace_args(id, name, text, font, colour, duration);
  Value language(lang);
  c.lang = &language;
  text_action(c);
}

void orvik_text_replace(const Value& id, const Value& name, std::string_view text, double font, double colour,
                        double duration, const Value& ease, const Value& lang) {
  TextArgs c = replace_args(id, name, text, font, colour, duration);
  // An ease that isn't a number leaves the 1 set by replace_args.
  if (ease.is_number()) c.ease = ease.number();
  c.lang = &lang;
  text_action(c);
}

void orvik_text_replace_ext(const Value& id, const Value& name, std::string_view text, double xorig,
                            double yorig, double scaling, double linebreak, double font, double colour,
                            double duration, double ease) {
  text_action(
      replace_ext_args(id, name, text, xorig, yorig, scaling, linebreak, font, colour, duration, ease));
}

void orvik_text_replace_ext(const Value& id, const Value& name, std::string_view text, double xorig,
                            double yorig, double scaling, double linebreak, double font, double colour,
                            double duration, double ease, const Value& lang) {
  TextArgs c =
      replace_ext_args(id, name, text, xorig, yorig, scaling, linebreak, font, colour, duration, ease);
  c.lang = &lang;
  text_action(c);
}

// ---- destroy ----

void orvik_text_destroy(const Value& id, KeyScript transition, double duration, double ease) {
  // An id can match several rows here. Each is a target of its own with its own exit, and the
  // action completes when all of them are done.
  EntityKind kind = entity_kind(TableKind::text);
  EntityAction a = entity_action_begin(kind);
  if (!a) return;
  if (a.start()) {
    if (!entity_target(a, id)) return;
    Handle t = a.table();
    for (int n = entity_target_count(a) - 1; n >= 0; --n) {
      int row = entity_target_row(a, n);
      // Starts the exit only; the row stays in the table and is drawn until the loop below finds
      // its exit finished.
      sys_trans_init(t, row, transition.handle, duration, trans_dir_out);
      sys_anim_speech(grid_get(t, tc::speaker, row), 0, orvik_type_text, 0);
      text::free_grid_cell(t, tc::link_grid, row);  // its links stop answering at once
    }
  }
  if (entity_hold()) return;
  bool deleted = false;
  // Deleting a row moves the rows below it up, so the loop goes from the last target to the first
  // and asks for the row anew each time.
  for (int n = entity_target_count(a) - 1; n >= 0; --n) {
    if (entity_target_done(a, n)) continue;
    // Read again on each turn, because a deletion further down replaces the table handle.
    Handle t = a.table();
    int row = entity_target_row(a, n);
    // Anything but 0 means the exit is still running, so this target waits for the next step.
    if (sys_trans_perform(t, row, ease) != 0) continue;
    // Marked before the check below, so a row that stays because of a new create is still finished
    // for this action.
    entity_target_finish(a, n);
    // A create of the same row that restarted an entry keeps it.
    if (num(t, col::trans_exit, row) == trans_dir_in) continue;
    // Frees what the row's cells own first; once the row is deleted, those handles can't be found.
    table_free_row(TableKind::text, t, row);
    a.kind.table.set(sys_grid_delete(t, row));
    deleted = true;
  }
  // One rebuild after the loop covers all the rows deleted in this step.
  if (deleted) refresh_label_text();
  entity_complete_if_done(a);
}

// Joins the speakers in row order. Speakers that aren't text, are empty or are a single blank are
// passed over, so "A", "" and "B" give "A / B"; a speaker with two rows appears twice. The
// caller's string is emptied first, so it ends up empty when there is no script or text table.
void sys_text_get_label(std::string& out) {
  out.clear();
  ScriptState* s = self_state();
  if (!s || !platform::grid_exists(s->ds_text)) return;
  int count = 0;
  for (int row = 0, h = platform::grid_height(s->ds_text); row < h; ++row) {
    const Value& speaker = grid_cell(s->ds_text, tc::speaker, row);
    if (!speaker.is_text() || speaker.text().empty() || speaker.text() == " ") continue;
    // The separator goes before each name but the first. Only names that are used raise the count,
    // so skipped rows leave no stray separator.
    if (count++ > 0) out += " / ";
    out += speaker.text();
  }
}

std::string sys_text_get_label() {
  std::string out;
  sys_text_get_label(out);
  return out;
}

}  // namespace orvik
