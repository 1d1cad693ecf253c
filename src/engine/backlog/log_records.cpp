// Backlog records: the layout of a record (word wrap at the column width, font tags that
// shift the pen, line widths for alignment) and its drawing, glyph by glyph with shadow,
// outline and tag colours, into a cached image.
#include <algorithm>
#include <cmath>

#include "engine/backlog/backlog.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/utilities.hpp"
#include "engine/text/font_names.hpp"
#include "engine/text/markup.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/surfaces.hpp"

namespace orvik {
namespace {

namespace gfx = platform::gfx;
namespace lt = col::backlog_text;
using platform::grid_get;
using platform::grid_set;
using platform::Handle;
using platform::Value;
using text::Codepoints;

// Every line is drawn this far inside the image, and the image keeps a margin on the
// right for the shadow and the outline, so that no line, centred or right-aligned
// included, leaves it.
constexpr double inset = 50;
constexpr double right_margin = 8;

double num(Handle t, int c, int r) {
  return grid_get(t, c, r).number();
}

// A non-finite cell becomes -1, since converting it to int would be undefined.
int handle_at(Handle t, int c, int r) {
  double v = num(t, c, r);
  return std::isfinite(v) ? static_cast<int>(v) : -1;
}

// The height of "W" is the one measure of line height, shared by layout and drawing so that both
// place lines alike.
double w_height(int font) {
  return gfx::string_height_font(font, "W");
}

// A font of -2 means the record's own font column. The same value also turns on the font tags in
// layout and drawing.
int base_font(Handle t, int row, double font) {
  return font == -2 ? handle_at(t, lt::font, row) : static_cast<int>(font);
}

// The record's text with source newlines as the markup's line-break pair.
Codepoints layout_text(const Value& raw) {
  // A value that is no text is laid out through its string form. An empty string becomes one space
  // below, so there is always a glyph to lay out.
  std::string s = raw.is_text() ? raw.text() : raw.to_string();
  std::string out;
  for (char c : s) {
    if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  // push_back, not an assignment: GCC 12 warns falsely (-Wrestrict) on assigning a literal here.
  if (out.empty()) out.push_back(' ');
  return text::utf8_decode(out);
}

// The word after position i up to the next space, without its tags.
Codepoints next_word(const Codepoints& t, std::size_t i) {
  // When the space was the last character, i equals the text's size; the search finds nothing and
  // the word is empty.
  std::size_t end = t.find(U' ', i);
  if (end == Codepoints::npos) end = t.size();
  Codepoints word = t.substr(i, end - i);
  for (std::size_t k = 0; k < word.size();) {
    if (!text::is_tag_start(word, k)) {
      ++k;
      continue;
    }
    std::size_t close = word.find(U']', k);
    if (close == Codepoints::npos) break;
    // k stays put after the erase, because the next character, perhaps another tag, has moved to
    // that position.
    word.erase(k, close - k + 1);
  }
  return word;
}

const platform::Instance* backlog_instance() {
  return self();
}

// Gives -1 for a name that does not resolve or a font that does not exist; the callers then keep
// the current font.
int tag_font(const std::string& value) {
  int f = text_font_resolve(value, backlog_instance());
  return f >= 0 && gfx::font_exists(f) ? f : -1;
}

// The list handle stays in the record's row and is reused. Clearing it matters because a new
// layout may have fewer lines, and old widths would remain behind them.
Handle line_list(Handle t, int row) {
  Handle widths = handle_at(t, lt::line_widths, row);
  if (widths <= 0 || !platform::list_exists(widths)) {
    widths = platform::list_create();
    grid_set(t, lt::line_widths, row, widths);
  } else {
    platform::list_clear(widths);
  }
  return widths;
}

// Glyphs are drawn unscaled at full alpha; opacity is applied later, when the finished image is
// drawn.
void draw_glyph(const std::string& glyph, double x, double y, int c1, int c2, int c3, int c4) {
  gfx::draw_text_general(x, y, glyph, -1, -1, 1, 1, 0, c1, c2, c3, c4, 1);
}

}  // namespace

// Lays the record out and stores its wrapped text, line widths, size and start height. A handle is
// returned only for a newly made, still unpainted image, which tells the caller to run
// sys_log_perform. Bad input, an image that still exists, and render levels from 2 up all give -1.
int sys_log_init(Handle t, int row, double width, double font) {
  if (!platform::grid_exists(t) || row < 0 || row >= platform::grid_height(t)) return -1;
  int surf = handle_at(t, col::surf, row);
  if (surf >= 0) {
    // An existing image means the layout is current, so the work is done once per image and not on
    // each draw.
    if (gfx::surface_exists(surf)) return -1;
    gfx::surface_free(surf);  // lost: made again below
    grid_set(t, col::surf, row, -1);
  }
  Codepoints txt = layout_text(grid_get(t, lt::text_raw, row));
  // Breaks are inserted into this copy while the scan reads txt, so the scan's indices stay valid.
  Codepoints wrapped = txt;
  int base = base_font(t, row, font);
  int cur = base;
  double lineheight = num(t, lt::lineheight, row);
  double advance = w_height(cur) * lineheight;
  double pen_x = 0, pen_y = 0, shift = 0, widest = 0;
  int line = 0;
  std::size_t inserted = 0;
  Handle widths = line_list(t, row);
  const std::size_t n = txt.size();
  for (std::size_t i = 0; i < n;) {
    if (text::is_tag_start(txt, i)) {
      text::Tag tag = text::read_tag(txt, i);
      if (!tag.closed) {
        ++i;
        continue;
      }
      if (font == -2) {
        if (tag.name == "font") {
          int f = tag_font(tag.value);
          if (f >= 0) {
            double prev = w_height(cur);
            cur = f;
            double now = w_height(cur);
            // A font change shifts the pen by 0.8 of the height difference. From height 20 to 30
            // at the top that is -8: the pen is put back to 0 and shift becomes 8. Drawing starts
            // at 8, and the same tag brings it to 0, inside the image.
            pen_y += (prev - now) * 0.8;
            if (pen_y < 0) {
              shift = -pen_y;
              pen_y = 0;
            }
            // The line advance only grows, so a taller font widens the distance of this and later
            // lines, and a closing tag does not reduce it.
            if (now > advance) advance = now * lineheight;
          }
        } else if (tag.name == "/font") {
          double prev = w_height(cur);
          cur = base;
          pen_y += (prev - w_height(cur)) * 0.8;
        }
      }
      i = tag.end + 1;
      continue;
    }
    if (text::is_line_break(txt, i)) {
      platform::list_set(widths, line, pen_x);
      ++line;
      pen_x = 0;
      pen_y += advance;
      i += 2;
      continue;
    }
    // The escape caret takes no width; drawing skips it in the same way, so the widths agree.
    if (text::is_escape_caret(txt, i)) {
      ++i;
      continue;
    }
    pen_x += gfx::font_glyph_width(cur, txt[i]);
    widest = std::max(widest, pen_x);
    if (txt[i] == U' ') {
      Codepoints word = next_word(txt, i + 1);
      // At width 100 with the pen at 70 after the space, a next word of 40 would reach 110 and
      // moves to a new line, while one of 30 fits exactly. Breaks are made only after spaces, so a
      // single long word can exceed the width; widest records that for the image size.
      if (pen_x + gfx::string_width_font(cur, text::utf8_encode(word)) > width) {
        platform::list_set(widths, line, pen_x);
        ++line;
        // Earlier breaks have moved the copy's text by two characters each. With a space at 5 and
        // one break before it, the new one goes to 5 + 2 + 1 = 8, right after that space.
        wrapped.insert(i + inserted + 1, U"\\n");
        inserted += 2;
        pen_x = 0;
        pen_y += advance;
      }
    }
    ++i;
  }
  // The last line ends without a break, so its width is stored here.
  platform::list_set(widths, line, pen_x);
  double height = pen_y + w_height(cur);
  // A column of 600 with a widest line of 560 gives 50 + 600 + 8 = 658.
  double image_width = inset + std::max(width, widest) + right_margin;
  grid_set(t, col::height, row, height);
  grid_set(t, col::width, row, image_width);
  grid_set(t, lt::text_wrapped, row, text::utf8_encode(wrapped));
  grid_set(t, lt::char_y_start, row, shift);
  if (ov_renderlevel >= 2) return -1;
  // Sizes are rounded up so no partial pixel is cut off, and are at least 1 so the surface is
  // never empty.
  surf = gfx::surface_create(static_cast<int>(std::ceil(std::max(1.0, image_width))),
                             static_cast<int>(std::ceil(std::max(1.0, height))));
  grid_set(t, col::surf, row, surf);
  return surf;
}

// Alignment 1 centres and 2 aligns right; other values give 0. The index i refers to the wrapped
// text and only serves to find the line.
double sys_log_get_xoffset(Handle t, int row, int i) {
  double align = num(t, lt::halign, row);
  if (align != 1 && align != 2) return 0;
  Value wrapped = grid_get(t, lt::text_wrapped, row);
  Codepoints txt = text::utf8_decode(wrapped.is_text() ? wrapped.text() : "");
  int line = 0;
  // A break counts once its second character is at or before i. For a break at 4 and 5 the caller
  // passes 5, so the line that follows it is measured; i = 0 gives the first line.
  std::size_t upto = std::min<std::size_t>(txt.size(), static_cast<std::size_t>(std::max(0, i)) + 1);
  for (std::size_t k = 0; k + 1 < upto; ++k) {
    if (txt[k] == U'\\' && txt[k + 1] == U'n') ++line;
  }
  Handle widths = handle_at(t, lt::line_widths, row);
  if (widths <= 0 || !platform::list_exists(widths) || line >= platform::list_size(widths)) return 0;
  double w = platform::list_get(widths, line).number();
  // Offsets are taken within the text area of the image, between the inset and the margin.
  double area = num(t, col::width, row) - inset - right_margin;
  // With an area of 600 and a line of 400, centring gives 100 and right alignment 200.
  return align == 1 ? (area - w) * 0.5 : area - w;
}

// Needs the results of sys_log_init. Normally it paints the image; at render levels from 2 up it
// draws nothing and only builds the text without tags.
void sys_log_perform(Handle t, int row, double font, double colour) {
  if (!platform::grid_exists(t) || row < 0 || row >= platform::grid_height(t)) return;
  bool legacy = ov_renderlevel >= 2;
  int surf = handle_at(t, col::surf, row);
  if (!legacy && (surf < 0 || !gfx::surface_exists(surf))) return;
  int base = base_font(t, row, font);
  int cur = base;
  Value wrapped = grid_get(t, lt::text_wrapped, row);
  Codepoints txt = text::utf8_decode(wrapped.is_text() ? wrapped.text() : "");
  double advance = w_height(base) * num(t, lt::lineheight, row);
  double pen_y = num(t, lt::char_y_start, row);
  // A colour of -2 uses the record's own colours and enables the colour, shadow and outline tags.
  // Another value fills all four corners, with shadow and outline off at -4.
  bool own_colours = colour == -2;
  int own[4], c[4];
  for (int k = 0; k < 4; ++k) {
    own[k] = static_cast<int>(own_colours ? num(t, col::col1 + k, row) : colour);
    c[k] = own[k];
  }
  double own_shadow = own_colours ? num(t, lt::shadow, row) : -4;
  double own_outline = own_colours ? num(t, lt::outline, row) : -4;
  double shadow = own_shadow, outline = own_outline;
  // A font of size 24 gets a shadow 3 pixels to the right and down.
  double shadow_offset = 0.125 * gfx::font_get_size(base);
  double pen_x = inset + sys_log_get_xoffset(t, row, 0);
  std::string plain;

  // The pen marks each glyph's top left corner, so the alignment is changed while painting and
  // restored afterwards.
  gfx::HAlign halign = gfx::draw_get_halign();
  gfx::VAlign valign = gfx::draw_get_valign();
  if (!legacy) {
    gfx::surface_set_target(surf);
    gfx::draw_clear_alpha(gfx::c_black, 0);
    gfx::draw_set_halign(gfx::HAlign::Left);
    gfx::draw_set_valign(gfx::VAlign::Top);
  }
  for (std::size_t i = 0; i < txt.size();) {
    if (text::is_tag_start(txt, i)) {
      text::Tag tag = text::read_tag(txt, i);
      if (!tag.closed) {
        ++i;
        continue;
      }
      if (font == -2 && tag.name == "font") {
        if (int f = tag_font(tag.value); f >= 0) {
          double prev = w_height(cur);
          cur = f;
          pen_y += (prev - w_height(cur)) * 0.8;
        }
      } else if (font == -2 && tag.name == "/font") {
        double prev = w_height(cur);
        cur = base;
        pen_y += (prev - w_height(cur)) * 0.8;
      } else if (own_colours && tag.name == "color") {
        text::CornerColours cc = text::parse_colour_list(tag.value);
        for (int k = 0; k < 4; ++k) c[k] = cc.c[k];
      } else if (own_colours && tag.name == "/color") {
        // A closing tag returns to the record's own colours, not to those of an enclosing tag;
        // shadow and outline behave alike.
        for (int k = 0; k < 4; ++k) c[k] = own[k];
      } else if (own_colours && tag.name == "shadow") {
        shadow = make_color_hex_to_rgb(Value(tag.value));
      } else if (own_colours && tag.name == "/shadow") {
        shadow = own_shadow;
      } else if (own_colours && tag.name == "outline") {
        outline = make_color_hex_to_rgb(Value(tag.value));
      } else if (own_colours && tag.name == "/outline") {
        outline = own_outline;
      }
      i = tag.end + 1;
      continue;
    }
    if (text::is_line_break(txt, i)) {
      pen_x = inset + sys_log_get_xoffset(t, row, static_cast<int>(i + 1));
      pen_y += advance;
      plain += '\n';
      i += 2;
      continue;
    }
    if (text::is_escape_caret(txt, i)) {
      ++i;
      continue;
    }
    std::string glyph = text::utf8_encode(txt[i]);
    if (legacy) {
      plain += glyph;
    } else {
      gfx::draw_set_font(cur);
      // Shadow, outline and glyph are drawn in this order, so the glyph lies on top. A negative
      // colour leaves its layer out.
      if (shadow >= 0) {
        int sc = static_cast<int>(shadow);
        draw_glyph(glyph, pen_x + shadow_offset, pen_y + shadow_offset, sc, sc, sc, sc);
      }
      if (outline >= 0) {
        int oc = static_cast<int>(outline);
        for (double dx : {-1.0, 1.0})
          for (double dy : {-1.0, 1.0}) draw_glyph(glyph, pen_x + dx, pen_y + dy, oc, oc, oc, oc);
      }
      draw_glyph(glyph, pen_x, pen_y, c[0], c[1], c[2], c[3]);
    }
    pen_x += gfx::font_glyph_width(cur, txt[i]);
    ++i;
  }
  gfx::draw_set_font(gfx::font_find("fnt_default"));
  if (legacy) {
    // The plain text replaces the wrapped one for the renderer to draw. The next layout builds the
    // wrapped text again from text_raw.
    grid_set(t, lt::text_wrapped, row, plain);
    return;
  }
  gfx::draw_set_halign(halign);
  gfx::draw_set_valign(valign);
  gfx::surface_reset_target();
}

}  // namespace orvik
