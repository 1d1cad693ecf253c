/*
 * Draws the label table row by row, in two variants that differ only in the flag given to the row
 * drawer. Before a row is drawn, it is typeset again if its automatic text is out of date or its
 * surface no longer exists. The row's cells hold what is needed for that, so a lost surface does
 * not lose the label.
 */
#include "engine/text/label_renderer.hpp"

#include "engine/core/columns.hpp"
#include "engine/core/entity_action.hpp"
#include "engine/core/numbers.hpp"
#include "engine/core/script_state.hpp"
#include "engine/text/text_actions.hpp"
#include "engine/text/text_renderer.hpp"
#include "engine/text/typeset.hpp"
#include "engine/text/typewriter.hpp"
#include "platform/gfx/surfaces.hpp"

namespace orvik {
namespace {

using platform::grid_get;
using platform::grid_set;
using platform::Handle;
using platform::Value;
namespace gfx = platform::gfx;
namespace lb = col::label;

double num(Handle t, int c, int r) {
  return grid_get(t, c, r).number();
}

bool surface_ok(double s) {
  return s >= 0 && gfx::surface_exists(to_index(s));
}

void label_layer(bool full) {
  ScriptState* s = self_state();
  if (!s || s->event_current < 0) return;
  // The grid and its height are read afresh on each turn, so the loop ends properly if the table
  // shrinks or goes away while a row is handled.
  for (int row = 0; platform::grid_exists(s->ds_label) && row < platform::grid_height(s->ds_label); ++row) {
    Handle t = s->ds_label;
    if (grid_get(t, col::name, row) == Value(-1)) continue;

    std::string source = text::stored_source(t, row);
    Value name = grid_get(t, lb::text_raw, row);
    // Texts compare in the stored form, so names that have not changed (narration's empty
    // names included) are not typeset again in the same event.
    const bool automatic = num(t, lb::label_auto, row) == 1;
    const bool refresh =
        automatic && (Value(text_raw_from_source(s->text_label_auto)) != grid_get(t, lb::text_raw, row) ||
                      s->event_current != num(t, lb::auto_event, row));
    double font = num(t, lb::font, row), shadow = num(t, lb::shadow, row), outline = num(t, lb::outline, row);
    double colours[4];
    for (int k = 0; k < 4; ++k) colours[k] = num(t, col::col1 + k, row);
    if (refresh) {
      source = s->text_label_auto;
      name = Value(source);
      font = shadow = outline = -2;  // the label style saved for the names
      for (double& c : colours) c = -2;
      // Freeing the surface is what triggers the typesetting below, through the surface_ok test.
      // fade_surf is not freed here.
      entity_free_surface_cell(t, col::surf, row);
      entity_free_surface_cell(t, col::def_surf, row);
      entity_free_surface_cell(t, col::def_fade_surf, row);
      // Limits the forced refresh to once per event: with 6 stored and event 7 current the row is
      // typeset, then 7 is stored and the next draw finds them equal.
      grid_set(t, lb::auto_event, row, s->event_current);
    }
    if (!surface_ok(num(t, col::surf, row))) {
      // Put back after sys_text_init, so the label stays automatic, or stays plain, whatever that
      // call leaves in the cell.
      const Value automatic_cell = grid_get(t, lb::label_auto, row);
      sys_text_init(t, row, source, name, num(t, lb::halign, row), num(t, lb::linebreak, row),
                    num(t, lb::lineheight, row), font, colours[0], colours[1], colours[2], colours[3], shadow,
                    outline, num(t, lb::char_speed, row));
      text::take_surface_size(t, row);
      grid_set(t, lb::label_auto, row, automatic_cell);
      grid_set(t, lb::char_redraw, row, 1);
      entity_free_surface_cell(t, col::def_surf, row);
    }
    // Typesetting may still have left no surface; such a row is neither performed nor drawn and is
    // tried again on the next draw.
    if (!surface_ok(num(t, col::surf, row))) continue;
    sys_text_perform(t, row);
    text::layer_draw_row(t, row, full);
  }
}

}  // namespace

void sys_layer_draw_label() {
  label_layer(true);
}

void sys_layer_draw_label_legacy() {
  label_layer(false);
}

}  // namespace orvik
