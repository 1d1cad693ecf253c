/*
 * Turns a row's source into wrapped text, line widths, a surface and reset typing cells. The
 * speaker prefix is cut first, then the style is resolved, because measuring needs its font. One
 * walk over the code points then adds up glyph widths, follows font tags and inserts line breaks,
 * and its totals give the surface size. A deferred row takes the same path without the walk and
 * the surface. The alignment offset later reads the stored widths by line number, so wrapped text
 * and widths must come from the same layout.
 */
#include "engine/text/typeset.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/numbers.hpp"
#include "engine/text/font_names.hpp"
#include "engine/text/script_access.hpp"
#include "engine/text/services.hpp"
#include "engine/text/style.hpp"
#include "engine/text/text_columns.hpp"

namespace orvik {

void text_raw_from_source(std::string_view source, std::string& raw) {
  // Only the first "||" separates: "Bob||a||b" leaves "a||b", which would lose its "a" if it were
  // passed through here again.
  if (std::size_t at = source.find("||"); at != std::string_view::npos) source.remove_prefix(at + 2);
  raw.clear();
  if (source.empty()) {
    // One blank gives an empty text something to measure and type, so its character count is not
    // 0.
    raw = " ";
    return;
  }
  // Whole stretches between line breaks at a time.
  for (std::size_t at; (at = source.find('\n')) != std::string_view::npos; source.remove_prefix(at + 1)) {
    raw.append(source.substr(0, at));
    raw += "\\n";
  }
  raw.append(source);
}

std::string text_raw_from_source(std::string_view source) {
  std::string raw;
  text_raw_from_source(source, raw);
  return raw;
}

bool text_speaker_prefix(std::string_view source, std::string& speaker) {
  std::size_t at = source.find("||");
  if (at == std::string_view::npos) return false;
  speaker.assign(source.substr(0, at));
  return true;
}

namespace text {
namespace {

// The width of the next word after a space at index `space`, as wrapping measures it: up to
// the next space or line break, tags removed, the caret of "^[" dropped. Empty when a tag in
// it is cut by a blank (no "]" before the word ends): then no wrap is decided at this space.
// Widths add up glyph by glyph, so the word is measured without being built.
std::optional<double> next_word_width(TextServices& sv, int font, const Codepoints& raw, std::size_t space) {
  // The end of the word is fixed before tags are looked at, so a blank inside a tag ends the word
  // too. In "[font=a b]x" the word stops after "a", the "]" lies beyond it, and the result is
  // empty.
  std::size_t end = raw.size();
  for (std::size_t k = space + 1; k < raw.size(); ++k) {
    if (raw[k] == U' ' || is_line_break(raw, k)) {
      end = k;
      break;
    }
  }
  double width = 0;
  for (std::size_t k = space + 1; k < end; ++k) {
    if (is_tag_start(raw, k)) {
      std::size_t close = raw.find(U']', k + 1);
      if (close == Codepoints::npos || close >= end) return std::nullopt;
      k = close;
      continue;
    }
    if (is_escape_caret(raw, k)) continue;
    width += sv.glyph_width(font, raw[k]);
  }
  return width;
}

}  // namespace

int count_line_breaks(const Codepoints& text, std::size_t prefix) {
  prefix = std::min(prefix, text.size());
  int n = 0;
  // Both code points of a break must lie within the prefix. For "ab", backslash, "n", "cd", a
  // prefix of 3 counts no break and a prefix of 4 counts one.
  for (std::size_t k = 0; k + 1 < prefix; ++k) {
    if (text[k] == U'\\' && text[k + 1] == U'n') {
      ++n;
      ++k;
    }
  }
  return n;
}

Layout typeset_layout(const Codepoints& raw, const LayoutParams& p) {
  TextServices& sv = text_services();
  Layout out;
  int font = p.style_font;
  // "W" stands for the height of a whole font, so line spacing does not depend on which letters a
  // line holds.
  auto height_w = [&sv](int f) { return sv.text_height(f, "W"); };
  auto set_width = [&out](std::size_t line, double w) {
    if (out.line_widths.size() <= line) out.line_widths.resize(line + 1, 0.0);
    out.line_widths[line] = w;
  };

  double advance = height_w(font) * p.lineheight;
  double pen_x = 0, pen_y = 0, widest = 0, limit = p.linebreak;
  std::size_t line = 0, inserted = 0, last_start = 0;
  out.wrapped = raw;

  for (std::size_t i = 0; i < raw.size(); ++i) {
    // Keeps the start of the last token, whether glyph, tag or break; the final width takes its
    // slack from the code point there.
    last_start = i;
    char32_t c = raw[i];
    if (is_tag_start(raw, i)) {
      Tag tag = read_tag(raw, i);
      if (p.text_row && tag.name == "font") {
        int f = text_font_resolve(tag.value, p.self);
        if (f >= 0) {
          double h0 = height_w(font);
          font = f;
          double h1 = height_w(font);
          // Moves the pen by 0.8 of the height difference, which roughly keeps glyphs of both
          // sizes on one baseline. From height 20 to 30 it rises by 8. On the first line that
          // would leave the surface, so the 8 becomes `yoffset`, the height at which typing
          // starts, and the pen stays at 0.
          pen_y += (h0 - h1) * 0.8;
          if (pen_y < 0) {
            out.yoffset = -pen_y;
            pen_y = 0;
          }
          // The unscaled height is compared with the advance in force. With a line height of 1.5
          // and a base font of 20 the advance is 30; a font of 32 exceeds it and makes it 48.
          // Closing the tag does not set it back.
          if (h1 > advance) advance = h1 * p.lineheight;
        }
      } else if (p.text_row && tag.name == "/font") {
        double h0 = height_w(font);
        font = p.style_font;
        pen_y += (h0 - height_w(font)) * 0.8;
      }
      i = tag.end;
      continue;
    }
    if (is_line_break(raw, i)) {
      set_width(line, pen_x);
      ++line;
      pen_x = 0;
      pen_y += advance;
      // Steps over the "n", as the break takes up two code points.
      ++i;
      continue;
    }
    if (is_escape_caret(raw, i)) continue;

    double gw = sv.glyph_width(font, c);
    pen_x += gw;
    widest = std::max(widest, pen_x);
    // A word too long to wrap may run past `linebreak`, and the cap on the surface width must
    // follow it. With a limit of 100, a pen at 110 after a glyph of 10 raises the limit to 120.
    if (pen_x > limit) limit = pen_x + gw;
    if (c != U' ') continue;

    std::optional<double> word = next_word_width(sv, font, raw, i);
    if (!word) continue;
    // The pen already includes the blank, which stays at the end of the old line. At pen 90 with a
    // limit of 100, a next word of 15 wraps and one of 10 still fits.
    if (pen_x + *word > p.linebreak) {
      set_width(line, pen_x);
      ++line;
      // Positions in `raw` lag behind `wrapped` by two for each break inserted so far. A first
      // wrap at blank 2 inserts at 3, a second at blank 5 inserts at 8. Written this way, an
      // inserted break reads the same as one from the source.
      out.wrapped.insert(i + inserted + 1, U"\\n");
      inserted += 2;
      pen_x = 0;
      pen_y += advance;
    }
  }
  set_width(line, pen_x);

  double last_width = raw.empty() ? 0.0 : sv.glyph_width(font, raw[last_start]);
  // One glyph of slack is added to the widest line, but not beyond the limit: a widest line of 95
  // and a last glyph of 10 give 100 under a limit of 100.
  out.width = std::min(widest + last_width, limit);
  out.glyph_height = height_w(font);
  out.height = pen_y + out.glyph_height;
  return out;
}

}  // namespace text
}  // namespace orvik

namespace orvik {
namespace {

double num(platform::Handle g, int col, int row) {
  return platform::grid_cell(g, col, row).number();
}

}  // namespace

namespace text {

double line_offset(platform::Handle table, int row, const Codepoints& wrapped, double char_index) {
  auto widths = to_index(num(table, tc::line_widths, row));
  // Creates the missing list and leaves its handle in the row, so even this query can write to the
  // table.
  if (!platform::list_exists(widths)) {
    widths = platform::list_create();
    platform::grid_set(table, tc::line_widths, row, widths);
  }
  double halign = num(table, tc::halign, row);
  if (halign != 1 && halign != 2) return 0;
  // The extra position matters at a break: the typewriter asks while its index is on the
  // backslash, and counting the "n" as well already selects the line that follows.
  int line = count_line_breaks(wrapped, static_cast<std::size_t>(std::max(0.0, char_index + 1)));
  if (line >= platform::list_size(widths)) return 0;
  double entry = platform::list_get(widths, line).number();
  double surface_width = text_services().surface_width(to_index(num(table, tc::surf, row)));
  // On a surface 200 wide, a line of 120 starts at 40 when centred and at 80 when aligned right.
  return halign == 1 ? (surface_width - entry) * 0.5 : surface_width - entry;
}

}  // namespace text

double sys_text_get_xoffset(platform::Handle table, int row) {
  if (!platform::grid_exists(table) || row < 0 || row >= platform::grid_height(table)) return 0;
  text::Codepoints wrapped = text::utf8_decode(platform::grid_get(table, text::tc::text_wrapped, row).text());
  return text::line_offset(table, row, wrapped, num(table, text::tc::char_index, row));
}

namespace {

// Typesets the row; with `lay_out` false only the style, the source and the settings are
// stored, and the row is left without an image and with a count of -1 (see sys_text_defer).
int typeset_row(platform::Handle table, int row, std::string_view source, const platform::Value& name,
                double halign, double linebreak, double lineheight, double font, double col1, double col2,
                double col3, double col4, double shadow, double outline, double speed, bool lay_out) {
  namespace tc = text::tc;
  if (!platform::grid_exists(table) || row < 0 || row >= platform::grid_height(table)) return -1;
  const bool is_text = table != text::script_ds_label();

  // A line height from outside (a save, the console) that is not finite or far beyond any
  // layout would make a surface size no int holds; it is held to a range.
  lineheight = std::isfinite(lineheight) ? std::clamp(lineheight, -text::max_lineheight, text::max_lineheight) : 1.0;
  // The buffer of the last call is taken over (a nested call would find it empty): a passed
  // line allocates nothing for its text.
  static std::string spare;
  std::string raw = std::move(spare);
  text_raw_from_source(source, raw);
  TextStyle style = sys_text_style_init(table, row, name, font, col1, col2, col3, col4, shadow, outline);
  text::Layout layout;
  int surf = -1;
  auto widths = to_index(num(table, tc::line_widths, row));
  if (lay_out) {
    text::LayoutParams params;
    params.text_row = is_text;
    params.linebreak = linebreak;
    params.lineheight = lineheight;
    params.style_font = to_index(style.fnt);
    params.self = text::script_self();
    layout = text::typeset_layout(text::utf8_decode(raw), params);

    // Too large a surface is refused by the device, with a message.
    int w = std::max(1, to_index(std::ceil(layout.width)));
    int h = std::max(1, to_index(std::ceil(layout.height)));
    surf = text::text_services().surface_create(w, h);

    if (!platform::list_exists(widths)) widths = platform::list_create();
    // The row keeps one list across layouts. Existing slots are overwritten and missing ones
    // added; after a shorter text, old entries stay behind those in use.
    for (std::size_t k = 0; k < layout.line_widths.size(); ++k) {
      auto at = static_cast<int>(k);
      if (at < platform::list_size(widths))
        platform::list_set(widths, at, layout.line_widths[k]);
      else
        platform::list_add(widths, layout.line_widths[k]);
    }
  }

  platform::GridRow r = platform::grid_row(table, row);
  r.set(tc::glyph_height, layout.glyph_height);
  r.set(tc::char_x, 0);
  r.set(tc::char_y, layout.yoffset);
  r.set(tc::char_time, 0);
  r.set(tc::char_speed, speed);
  r.set(tc::char_index, 0);
  // With a count of -1 the typewriter's test of index against count fails from the start, so a
  // deferred row draws nothing until it is laid out. The count includes tags and breaks, not just
  // visible glyphs.
  r.set(tc::char_count, lay_out ? static_cast<double>(layout.wrapped.size()) : -1.0);
  r.set(tc::surf, surf);
  r.set(tc::text_done, 0);
  r.set(tc::char_redraw, 0);
  r.set(tc::font, style.fnt);
  r.set(tc::col1, style.col1);
  r.set(tc::col2, style.col2);
  r.set(tc::col3, style.col3);
  r.set(tc::col4, style.col4);
  r.set(tc::shadow, style.shadow);
  r.set(tc::outline, style.outline);
  if (lay_out)
    r.set_text(tc::text_wrapped, text::utf8_encode(layout.wrapped));
  else
    r.set_text(tc::text_wrapped, "");
  r.set_text(tc::text_raw, raw);
  r.set(tc::halign, halign);
  r.set(tc::linebreak, linebreak);
  r.set(tc::lineheight, lineheight);
  r.set(tc::line_widths, widths);
  if (is_text) {
    r.set(tc::markup_font, -1);
    // `char_y` moves as the row is typed; this copy keeps the starting height for when the row is
    // typed again from the top. The -4 and -1 around it mean that no tag overrides the row's
    // style.
    r.set(tc::markup_yoffset, layout.yoffset);
    r.set(tc::markup_shadow, -4);
    r.set(tc::markup_outline, -4);
    for (int k = 0; k < 4; ++k) r.set(tc::markup_col1 + k, -1);
    r.set(tc::markup_speed, -1);
    r.set(tc::pause_time, 0);
    r.set(tc::pause_length, 0);
  }
  // Hands the grown buffer back for the next call to reuse.
  spare = std::move(raw);
  return surf;
}

}  // namespace

int sys_text_init(platform::Handle table, int row, std::string_view source, const platform::Value& name,
                  double halign, double linebreak, double lineheight, double font, double col1, double col2,
                  double col3, double col4, double shadow, double outline, double speed) {
  return typeset_row(table, row, source, name, halign, linebreak, lineheight, font, col1, col2, col3, col4,
                     shadow, outline, speed, true);
}

void sys_text_defer(platform::Handle table, int row, std::string_view source, const platform::Value& name,
                    double halign, double linebreak, double lineheight, double font, double col1, double col2,
                    double col3, double col4, double shadow, double outline, double speed) {
  typeset_row(table, row, source, name, halign, linebreak, lineheight, font, col1, col2, col3, col4, shadow,
              outline, speed, false);
}

bool sys_text_layout_deferred(platform::Handle table, int row) {
  return num(table, text::tc::char_count, row) < 0;
}

}  // namespace orvik
