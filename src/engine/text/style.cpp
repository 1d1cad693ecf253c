#include "engine/text/style.hpp"

#include "engine/text/script_access.hpp"
#include "engine/text/text_columns.hpp"

namespace orvik {

std::string text_style_prefix(bool label, const platform::Value& name) {
  return (label ? "ds_label_" : "ds_text_") + (name.is_text() ? name.text() : name.to_string());
}

TextStyle sys_text_style_init(platform::Handle table, int row, const platform::Value& name, double font,
                              double col1, double col2, double col3, double col4, double shadow,
                              double outline) {
  platform::Handle map = text::engine_style_map();
  bool label = table == text::script_ds_label();
  // One key buffer for the seven attributes, kept between calls: a replace runs this for
  // every line a fast-forward passes.
  static std::string key;
  if (name.is_text()) {
    key.assign(label ? "ds_label_" : "ds_text_");
    key += name.text();
  } else {
    key = text_style_prefix(label, name);
  }
  const std::size_t prefix = key.size();

  struct Attr {
    const char* suffix;
    int column;
    double arg;
  };
  const Attr attrs[7] = {
      {"_font", text::tc::font, font},
      {"_c1", text::tc::col1, col1},
      {"_c2", text::tc::col2, col2},
      {"_c3", text::tc::col3, col3},
      {"_c4", text::tc::col4, col4},
      {"_shadow", text::tc::shadow, shadow},
      {"_outline", text::tc::outline, outline},
  };
  double resolved[7];
  for (int k = 0; k < 7; ++k) {
    const Attr& a = attrs[k];
    key.resize(prefix);
    key += a.suffix;
    double v = a.arg;
    if (v == style_saved) {
      const platform::Value& saved = platform::map_cell(map, key);
      v = saved.is_number() ? saved.number() : style_keep;
    }
    if (v == style_keep) v = platform::grid_cell(table, a.column, row).number();
    resolved[k] = v;
  }
  for (int k = 0; k < 7; ++k) {
    key.resize(prefix);
    key += attrs[k].suffix;
    platform::map_set_number(map, key, resolved[k]);
  }
  return {resolved[0], resolved[1], resolved[2], resolved[3], resolved[4], resolved[5], resolved[6]};
}

}  // namespace orvik
