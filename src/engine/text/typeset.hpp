#pragma once
// Typesetting: a text or label row's source becomes the wrapped text the typewriter types,
// with its line widths, its surface and a fresh typing state. Positions count code points.
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/markup.hpp"
#include "platform/containers.hpp"
#include "platform/value.hpp"

namespace platform {
class Instance;
}

namespace orvik {

// The source without its speaker prefix (everything through the first "||"), newlines as
// backslash + "n", and " " in place of an empty result.
std::string text_raw_from_source(std::string_view source);
void text_raw_from_source(std::string_view source, std::string& raw);  // into a reused buffer
// The speaker a prefix names (the part before the first "||"), if the source has one.
bool text_speaker_prefix(std::string_view source, std::string& speaker);

namespace text {

// Line-height factors beyond this either way are held to it; one that is not finite is 1.
inline constexpr double max_lineheight = 100;

struct LayoutParams {
  bool text_row = true;  // labels measure tags as nothing and ignore [font]
  double linebreak = 0;
  double lineheight = 1;
  int style_font = -1;
  const platform::Instance* self = nullptr;  // whose declared variables [font] may name
};

struct Layout {
  Codepoints wrapped;
  std::vector<double> line_widths;
  double glyph_height = 0;
  double yoffset = 0;
  double width = 0;  // as measured; the surface is made at least 1 x 1, rounded up
  double height = 0;
};

// The measuring walk over text_raw, with the fonts in force as the services measure them.
Layout typeset_layout(const Codepoints& raw, const LayoutParams& params);

// Number of line breaks in the first `prefix` positions of the text.
int count_line_breaks(const Codepoints& text, std::size_t prefix);

// sys_text_get_xoffset for a row whose wrapped text is already decoded.
double line_offset(platform::Handle table, int row, const Codepoints& wrapped, double char_index);

}  // namespace text

// Typesets the row of the text table or the label table (see style.hpp for the style
// arguments: -1 keep, -2 saved, else a value) and returns the new surface, also stored in
// the row. The previous surface is not freed here.
int sys_text_init(platform::Handle table, int row, std::string_view text, const platform::Value& name,
                  double halign, double linebreak, double lineheight, double font, double col1, double col2,
                  double col3, double col4, double shadow, double outline, double speed);

// As sys_text_init, for a row that a jump passes: the style is resolved and saved, the source
// and settings are stored, but nothing is laid out and no surface is made. The row is left
// with no image and a `char_count` of -1, so the text layer typesets it, fully typed, when it
// is first drawn (nothing is drawn of a row that a later replace overtakes).
void sys_text_defer(platform::Handle table, int row, std::string_view text, const platform::Value& name,
                    double halign, double linebreak, double lineheight, double font, double col1, double col2,
                    double col3, double col4, double shadow, double outline, double speed);
// True while the row's layout waits for its first draw (sys_text_defer).
bool sys_text_layout_deferred(platform::Handle table, int row);

// The x at which the line of the next character to type starts, under the row's alignment.
double sys_text_get_xoffset(platform::Handle table, int row);

}  // namespace orvik
