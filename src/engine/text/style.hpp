#pragma once
// Text styles: the font, four glyph colours, shadow and outline of a text or label, resolved
// from style arguments and remembered per speaker (texts) or per label text (labels) in the
// global style map `ds_style` under "ds_text_" / "ds_label_" + name + "_font", "_c1".."_c4",
// "_shadow", "_outline".
#include <string>

#include "platform/containers.hpp"
#include "platform/value.hpp"

namespace orvik {

constexpr double style_keep = -1;   // the row's current value
constexpr double style_saved = -2;  // the value saved for the name, else the row's current one

struct TextStyle {
  double fnt = -1;
  double col1 = 0, col2 = 0, col3 = 0, col4 = 0;
  double shadow = -4, outline = -4;  // -4: none
};

// The key prefix of a name: "ds_text_" + name or "ds_label_" + name.
std::string text_style_prefix(bool label, const platform::Value& name);

// Resolves the seven attributes of the row of the text or label table (each on its own:
// -1 the row's column, -2 the saved value or else the row's column, else the value as given),
// writes them all into the style map under the name, and returns them.
TextStyle sys_text_style_init(platform::Handle table, int row, const platform::Value& name, double font,
                              double col1, double col2, double col3, double col4, double shadow,
                              double outline);

}  // namespace orvik
