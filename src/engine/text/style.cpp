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
  std::string prefix = text_style_prefix(label, name);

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
    std::string key = prefix + a.suffix;
    double v = a.arg;
    if (v == style_saved) {
      platform::Value saved = platform::map_find(map, platform::Value(key));
      if (saved.is_number())
        v = saved.number();
      else
        v = style_keep;
    }
    if (v == style_keep) v = platform::grid_get(table, a.column, row).number();
    resolved[k] = v;
  }
  for (int k = 0; k < 7; ++k)
    platform::map_replace(map, platform::Value(prefix + attrs[k].suffix), resolved[k]);
  return {resolved[0], resolved[1], resolved[2], resolved[3], resolved[4], resolved[5], resolved[6]};
}

}  // namespace orvik
