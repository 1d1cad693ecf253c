/*
 * Types one step of a text or label row onto the row's surface. The row's cells are read into a
 * `Row`, then speed, clock and any pause decide whether characters are due and how many. The loop
 * draws glyphs and, for text rows, lets tags change the pen, record link areas, queue events or
 * start a pause; the state then goes back into the table. A redraw mark sends the same loop
 * through the text from the start, and tags and voices up to that mark are kept from acting a
 * second time. The row must have been typeset first, as its surface, wrapped text and line widths
 * come from there.
 */
#include "engine/text/typewriter.hpp"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/core/numbers.hpp"
#include "engine/core/utilities.hpp"
#include "engine/text/font_names.hpp"
#include "engine/text/markup.hpp"
#include "engine/text/markup_events.hpp"
#include "engine/text/script_access.hpp"
#include "engine/text/services.hpp"
#include "engine/text/speaking.hpp"
#include "engine/text/text_columns.hpp"
#include "engine/text/typeset.hpp"
#include "engine/text/vox.hpp"

namespace orvik {
namespace {

using platform::Handle;
using platform::Value;
namespace tc = text::tc;
namespace lc = text::lc;

double num(Handle g, int col, int row) {
  return platform::grid_cell(g, col, row).number();
}

// The row's typing state, read once per pass and written back at its end.
struct Row {
  Handle table;
  int row;
  bool text;  // a text row (a label row otherwise)
  Value speaker;
  // A reference into the buffers of `sys_text_perform`, which must outlive this row and stay at
  // the same address.
  text::Codepoints& wrapped;
  double pen_x = 0, pen_y = 0, clock = 0, speed = 0, index = 0, count = 0, redraw = 0, glyph_height = 0,
         lineheight = 1;
  int surf = -1, font = -1;
  double col[4] = {0, 0, 0, 0}, shadow = -4, outline = -4;
  int markup_font = -1;
  double markup_yoffset = 0, markup_shadow = -4, markup_outline = -4, markup_col[4] = {-1, -1, -1, -1},
         markup_speed = -1;
  double pause_time = 0, pause_length = 0;
  Handle links = -1;

  Row(Handle t, int r, bool is_text, text::Codepoints& buffer)
      : table(t), row(r), text(is_text), wrapped(buffer) {
    speaker = is_text ? platform::grid_get(t, tc::speaker, r) : Value();
    text::utf8_decode_into(platform::grid_cell(t, tc::text_wrapped, r).text(), wrapped);
    pen_x = num(t, tc::char_x, r);
    pen_y = num(t, tc::char_y, r);
    clock = num(t, tc::char_time, r);
    speed = num(t, tc::char_speed, r);
    index = num(t, tc::char_index, r);
    count = num(t, tc::char_count, r);
    redraw = num(t, tc::char_redraw, r);
    glyph_height = num(t, tc::glyph_height, r);
    lineheight = num(t, tc::lineheight, r);
    surf = to_index(num(t, tc::surf, r));
    font = to_index(num(t, tc::font, r));
    col[0] = num(t, tc::col1, r);
    col[1] = num(t, tc::col2, r);
    col[2] = num(t, tc::col3, r);
    col[3] = num(t, tc::col4, r);
    shadow = num(t, tc::shadow, r);
    outline = num(t, tc::outline, r);
    if (is_text) {
      markup_font = to_index(num(t, tc::markup_font, r));
      markup_yoffset = num(t, tc::markup_yoffset, r);
      markup_shadow = num(t, tc::markup_shadow, r);
      markup_outline = num(t, tc::markup_outline, r);
      for (int k = 0; k < 4; ++k) markup_col[k] = num(t, tc::markup_col1 + k, r);
      markup_speed = num(t, tc::markup_speed, r);
      pause_time = num(t, tc::pause_time, r);
      pause_length = num(t, tc::pause_length, r);
      links = to_index(num(t, tc::link_grid, r));
    }
  }

  // Writes back only what a pass can change. Speed, count and style are left out, as this code
  // merely reads them.
  void store() const {
    platform::grid_set(table, tc::char_x, row, pen_x);
    platform::grid_set(table, tc::char_y, row, pen_y);
    platform::grid_set(table, tc::char_time, row, clock);
    platform::grid_set(table, tc::char_index, row, index);
    platform::grid_set(table, tc::char_redraw, row, redraw);
    if (!text) return;
    platform::grid_set(table, tc::markup_font, row, markup_font);
    platform::grid_set(table, tc::markup_shadow, row, markup_shadow);
    platform::grid_set(table, tc::markup_outline, row, markup_outline);
    for (int k = 0; k < 4; ++k) platform::grid_set(table, tc::markup_col1 + k, row, markup_col[k]);
    platform::grid_set(table, tc::markup_speed, row, markup_speed);
    platform::grid_set(table, tc::pause_time, row, pause_time);
    platform::grid_set(table, tc::pause_length, row, pause_length);
    platform::grid_set(table, tc::link_grid, row, links);
  }
};

// The style the glyphs are drawn in at this point of the pass.
struct Pen {
  int font;
  double col[4];
  double shadow, outline;
};

// Links are appended in text order and only the last one can still be open, so checking the last
// row is enough.
bool link_open(Handle links) {
  if (!platform::grid_exists(links)) return false;
  int h = platform::grid_height(links);
  return h > 0 && num(links, lc::link_closed, h - 1) == 0;
}

void link_close(Handle links, double pen_x) {
  if (!link_open(links)) return;
  int last = platform::grid_height(links) - 1;
  platform::grid_set(links, lc::link_width, last, pen_x - num(links, lc::link_x, last));
  platform::grid_set(links, lc::link_closed, last, 1);
}

void link_append(Handle links, double x, double y, double height, double type, double number) {
  int r = platform::grid_height(links);
  platform::grid_resize(links, lc::width, r + 1);
  platform::grid_set(links, lc::link_x, r, x);
  platform::grid_set(links, lc::link_y, r, y);
  // The width stays 0 until a break or the link's end sets it from the pen position.
  platform::grid_set(links, lc::link_width, r, 0);
  platform::grid_set(links, lc::link_height, r, height);
  platform::grid_set(links, lc::link_closed, r, 0);
  platform::grid_set(links, lc::link_event_type, r, type);
  platform::grid_set(links, lc::link_event_number, r, number);
}

// Applies a tag of a text row; `at` is the position of its "]" (1-based), R the redraw point.
// True when the tag starts a pause.
bool apply_tag(Row& row, Pen& pen, const text::Tag& tag, double at, double redraw,
               const platform::Instance& self) {
  text::TextServices& sv = text::text_services();
  const std::string& name = tag.name;
  if (name == "font") {
    int f = text_font_resolve(tag.value, &self);
    if (f >= 0) {
      double before = sv.text_height(pen.font, "W");
      row.markup_font = f;
      pen.font = f;
      // Uses the same 0.8 shift as the layout walk, so the glyphs land at the height the surface
      // was measured for. Both places must change together.
      row.pen_y += (before - sv.text_height(f, "W")) * 0.8;
    }
  } else if (name == "/font") {
    double before = sv.text_height(pen.font, "W");
    row.markup_font = -1;
    pen.font = row.font;
    row.pen_y += (before - sv.text_height(row.font, "W")) * 0.8;
  }
  // Runs for each tag of a text row, whatever its name, so a choice forced by a [color] tag lasts
  // only until the next tag.
  vox_forced_clear();
  if (name == "color") {
    text::CornerColours c = text::parse_colour_list(tag.value);
    // The colours go both to the pen for this pass and to the row's markup cells, from which the
    // next pass builds its pen again.
    for (int k = 0; k < 4; ++k) row.markup_col[k] = pen.col[k] = c.c[k];
    vox_forced_choose(c.c[0]);
  } else if (name == "/color") {
    for (int k = 0; k < 4; ++k) {
      row.markup_col[k] = -1;
      pen.col[k] = row.col[k];
    }
  } else if (name == "shadow") {
    row.markup_shadow = pen.shadow = make_color_hex_to_rgb(tag.value);
  } else if (name == "/shadow") {
    row.markup_shadow = -4;
    pen.shadow = row.shadow;
  } else if (name == "outline") {
    row.markup_outline = pen.outline = make_color_hex_to_rgb(tag.value);
  } else if (name == "/outline") {
    row.markup_outline = -4;
    pen.outline = row.outline;
  } else if (name == "event") {
    MarkupEvent ev = parse_event_value(tag.value);
    // Tags at or before the redraw point were met in an earlier pass. With a redraw to 40, an
    // event tag ending at 25 stays silent and one ending at 45 is queued.
    if (ev.valid && at > redraw) markup_event_queue(self, ev);
  } else if (name == "link") {
    MarkupEvent ev = parse_event_value(tag.value);
    if (!ev.valid) return false;
    // The grid is made with the row's first valid link, so a row without links keeps none.
    if (!platform::grid_exists(row.links)) row.links = platform::grid_create(lc::width, 0);
    link_append(row.links, row.pen_x, row.pen_y, sv.text_height(pen.font, "W"), ev.type, ev.number);
    // A game key in a link acts when the link is typed; a click performs its user event.
    if (ev.key >= 0 && at > redraw) markup_event_queue(self, MarkupEvent{ev_other, -1, ev.key, false});
  } else if (name == "/link") {
    link_close(row.links, row.pen_x);
  } else if (name == "speed") {
    auto f = text::read_number(tag.value);
    // The speed factor is not reset by a redraw, so replayed tags before the mark must leave it
    // alone; otherwise an early [speed] would replace the one in force.
    if (f && at >= redraw && row.markup_speed != *f) row.markup_speed = *f;
  } else if (name == "/speed") {
    if (at >= redraw && row.markup_speed != -1) row.markup_speed = -1;
  } else if (name == "pause") {
    auto s = text::read_number(tag.value);
    // A length of 0 is no pause. A negative length waits for a continue, which the flag set below
    // signals to the script side.
    if (s && *s != 0 && at > redraw && row.pause_length != *s) {
      row.pause_length = *s;
      if (*s < 0) text::script_set_text_pause(true);
      return true;
    }
  }
  return false;
}

}  // namespace

void sys_text_perform(Handle table, int row_index) {
  // Returns before anything is read, so clock, pause time and position stand still while the
  // engine is paused.
  if (text::engine_paused()) return;
  platform::Instance* self = text::script_self();
  if (!self || !platform::grid_exists(table)) return;
  bool is_text = table == text::script_ds_text();
  if (!is_text && table != text::script_ds_label()) return;
  if (row_index < 0 || row_index >= platform::grid_height(table)) return;

  text::TextServices& sv = text::text_services();
  // The decoded text goes into a buffer kept per nesting depth (a markup event may type
  // another row), so that typing a frame allocates nothing once the buffers have grown.
  static std::deque<text::Codepoints> buffers;
  static std::size_t depth = 0;
  // A deque keeps its elements in place when it grows at the end. An outer pass goes on using its
  // buffer while a nested one adds another; a vector could move it.
  if (buffers.size() <= depth) buffers.emplace_back();
  // Takes the depth back on every way out of the function, so the next pass finds its own buffer
  // again.
  struct Nest {
    std::size_t& d;
    ~Nest() { --d; }
  } nest{++depth};
  Row row(table, row_index, is_text, buffers[depth - 1]);
  // Written as a negated test so that NaN is caught along with negative values.
  if (!(row.index >= 0)) row.index = 0;  // a corrupt cell never indexes outside the text
  const double redraw = row.redraw;
  double s = row.index;

  double v = 0;
  // A [speed] value is a factor: speed 30 with 0.5 gives 15. Labels keep 0, which types them
  // whole.
  if (is_text) v = row.markup_speed >= 0 ? row.speed * row.markup_speed : row.speed;
  double f = 0, b = 0;
  VoxPass vox;

  if (row.index < row.count) {
    if (v > 0) {
      // One step is due each 1/v of time, and the step that was due is paid for on the following
      // pass. At v = 20 the interval is 0.05: frames of 0.02 bring the clock to 0.02, 0.04 and
      // 0.06, typing on the third, and the next pass starts from 0.01.
      f = 1 / v;
      if (row.clock >= f) row.clock -= f;
      row.clock += text::script_time_frame();
      // The number of characters a step may type, so a fast speed can type several in one pass.
      b = v / text::script_time_speed() * text::script_time_offset();
      if (is_text) vox = vox_pick(row.speaker);
    }
    if (is_text && row.pause_length > 0) {
      if (row.pause_time < row.pause_length) {
        row.pause_time += text::script_time_frame();
        // A clock of 0 stays below the interval and so keeps the drawing below shut while the
        // pause runs.
        row.clock = 0;
        sys_anim_speech(row.speaker, 0, orvik_type_text);
        vox.drop();
      } else {
        // Opens the drawing in this same pass, so no further interval is waited after the pause.
        row.clock = f;
        sys_anim_speech(row.speaker, 1, orvik_type_text);
        row.pause_time = row.pause_length = 0;
      }
    } else if (is_text && row.pause_length < 0) {
      if (text::script_text_pause()) {
        row.clock = 0;
        sys_anim_speech(row.speaker, 0, orvik_type_text);
        vox.drop();
        if (text::engine_auto_timed()) {
          // In timed auto mode the wait turns into a timed pause by its sign: -3 becomes 3, and
          // the branch above counts it down from the next pass on.
          row.pause_length = -row.pause_length;
          text::script_set_text_pause(false);
        }
      } else {
        sys_anim_speech(row.speaker, 1, orvik_type_text);
        row.pause_time = row.pause_length = 0;
      }
    }
  }

  // Typed whole in this pass: a pause mark holds nothing.
  const bool whole = v <= 0 || text::script_action_skip();
  if (whole) {
    // A budget of the full count, a clock of 1 and an interval of 0 together pass the test below
    // and carry the loop to the end.
    b = row.count;
    row.clock = 1;
    f = 0;
    if (is_text) text::script_set_text_pause(false);
  }

  if (redraw > 0) {
    // When a step is due its budget comes on top of the redraw: a mark of 40 and a budget of 2
    // type up to 42. Otherwise typing stops at 40, so a redraw during a pause does not move past
    // the pause.
    b = row.clock >= f ? b + redraw : redraw;
    row.pen_x = 0;
    row.pen_y = is_text ? row.markup_yoffset : 0;
    row.index = 0;
    s = 0;
    if (is_text) {
      row.markup_font = -1;
      row.markup_shadow = row.markup_outline = -4;
      for (double& c : row.markup_col) c = -1;
      // The replayed link tags append their areas again; without this each link would be there
      // twice.
      if (platform::grid_exists(row.links)) platform::grid_destroy(row.links);
      row.links = -1;
    }
    // The image must be complete within this pass, so the interval no longer holds it back.
    f = 0;
    row.redraw = 0;
  }

  // A pen at 0 counts as a line not yet begun and gets its alignment offset; for left alignment
  // that is 0 again.
  if (row.pen_x == 0) row.pen_x = text::line_offset(table, row_index, row.wrapped, row.index);

  if (row.clock >= f && row.index < row.count) {
    // Position 0 tells the surface service that the row starts from its beginning; later passes
    // add to what is already drawn.
    sv.begin(row.surf, row.index == 0);
    Pen pen{row.font, {row.col[0], row.col[1], row.col[2], row.col[3]}, row.shadow, row.outline};
    if (is_text) {
      // The font of an open tag may have gone since the last pass; the row's own font then takes
      // over.
      if (row.markup_font >= 0 && sv.font_exists(row.markup_font)) pen.font = row.markup_font;
      if (row.markup_col[0] != -1)
        for (int k = 0; k < 4; ++k) pen.col[k] = row.markup_col[k];
      if (row.markup_shadow != -4) pen.shadow = row.markup_shadow;
      if (row.markup_outline != -4) pen.outline = row.markup_outline;
    }
    // Taken from the row's own font even inside a [font] tag: size 24 puts the shadow 3 px right
    // and down.
    const double shadow_offset = sv.font_size(row.font) * 0.125;
    // From position 5, a budget of 0.5 gives a limit of 5.5 and types one character, and a budget
    // of 3 types up to 8. The separate check against the text's size covers a stored count larger
    // than the text.
    const double limit = std::min(std::max(s + b, 1.0), row.count);
    const auto size = static_cast<double>(row.wrapped.size());

    while (row.index < limit && row.index < size) {
      row.index += 1;
      auto i = static_cast<std::size_t>(row.index) - 1;
      char32_t c = row.wrapped[i];
      if (text::is_tag_start(row.wrapped, i)) {
        text::Tag tag = text::read_tag(row.wrapped, i);
        // Jumps to the "]", even past the limit, so a long tag can use up the rest of the budget
        // and is never left half read.
        row.index = static_cast<double>(tag.end + 1);
        // A pause holds at its mark: the rest of the pass's budget would otherwise type on
        // past it (at the speed-up's pace, into the next paragraph) before it holds. Typing
        // after it starts afresh, without the time a fast speed had banked in the clock.
        if (is_text && apply_tag(row, pen, tag, row.index, redraw, *self) && !whole) {
          row.clock = 0;
          break;
        }
        continue;
      }
      if (text::is_line_break(row.wrapped, i)) {
        if (is_text && link_open(row.links)) {
          int last = platform::grid_height(row.links) - 1;
          // Must come before the pen moves to the new line, as the width is measured from the old
          // line's end.
          platform::grid_set(row.links, lc::link_width, last, row.pen_x - num(row.links, lc::link_x, last));
        }
        row.pen_x = text::line_offset(table, row_index, row.wrapped, row.index);
        row.pen_y += row.glyph_height * row.lineheight;
        // Skips the "n"; the offset above was taken with the index still on the backslash.
        row.index += 1;
        if (is_text && link_open(row.links)) {
          int last = platform::grid_height(row.links) - 1;
          double type = num(row.links, lc::link_event_type, last);
          double number = num(row.links, lc::link_event_number, last);
          // A link that runs over a break becomes one area per line: the old one is closed and a
          // new one with the same event starts at the new pen position.
          platform::grid_set(row.links, lc::link_closed, last, 1);
          link_append(row.links, row.pen_x, row.pen_y, sv.text_height(pen.font, "W"), type, number);
        }
        continue;
      }
      if (text::is_escape_caret(row.wrapped, i)) continue;

      std::string glyph = text::utf8_encode(c);
      auto shadow = to_index(pen.shadow), outline = to_index(pen.outline);
      if (pen.shadow >= 0)
        sv.glyph(pen.font, glyph, row.pen_x + shadow_offset, row.pen_y + shadow_offset, shadow, shadow,
                 shadow, shadow);
      if (pen.outline >= 0) {
        // The outline is the glyph drawn four times, one pixel off along each diagonal, and must
        // come before the coloured glyph that covers its middle.
        for (int dy = -1; dy <= 1; dy += 2)
          for (int dx = -1; dx <= 1; dx += 2)
            sv.glyph(pen.font, glyph, row.pen_x + dx, row.pen_y + dy, outline, outline, outline, outline);
      }
      sv.glyph(pen.font, glyph, row.pen_x, row.pen_y, static_cast<int>(pen.col[0]),
               static_cast<int>(pen.col[1]), static_cast<int>(pen.col[2]), static_cast<int>(pen.col[3]));
      row.pen_x += sv.text_width(pen.font, glyph);
      // Blanks and characters replayed by a redraw make no voice sound.
      if (is_text && row.index > redraw && c != U' ') vox_glyph(vox);
    }

    if (is_text && row.index >= row.count) {
      // A link without a closing tag ends with the text, so it still gets its width.
      link_close(row.links, row.pen_x);
      sys_anim_speech(row.speaker, 0, orvik_type_text);
    }
    sv.end();
  }
  row.store();
}

}  // namespace orvik
