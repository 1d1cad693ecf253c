/*
 * Turns style arguments into seven concrete values and stores them in the style map under a prefix
 * made of the table kind and the name. A small memo of recent results, tied to the map's stamp,
 * lets a repeated style skip the map altogether. Any write to the map from elsewhere has to change
 * that stamp, or the memo would answer with old values.
 */
#include "engine/text/style.hpp"

#include <array>
#include <cstring>
#include <vector>

#include "engine/text/script_access.hpp"
#include "engine/text/text_columns.hpp"

namespace orvik {

std::string text_style_prefix(bool label, const platform::Value& name) {
  return (label ? "ds_label_" : "ds_text_") + (name.is_text() ? name.text() : name.to_string());
}

namespace {

// What the last style inits wrote, while the map stands as they left it: a fast-forward
// resolves the same styles for the same few speakers line after line, and then reads and
// writes nothing.
struct StyleMemo {
  struct Entry {
    std::string prefix;
    // Kept in the order of the attrs table in sys_text_style_init.
    std::array<double, 7> values;
  };
  platform::Handle map = -1;
  std::uint64_t stamp = 0;
  std::vector<Entry> entries;
};

StyleMemo& style_memo() {
  static StyleMemo memo;
  return memo;
}

// Compares bits, not numbers, so a NaN matches itself and doesn't force a write on each call.
bool same_bits(const std::array<double, 7>& a, const std::array<double, 7>& b) {
  return std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0;
}

}  // namespace

TextStyle sys_text_style_init(platform::Handle table, int row, const platform::Value& name, double font,
                              double col1, double col2, double col3, double col4, double shadow,
                              double outline) {
  platform::Handle map = text::engine_style_map();
  bool label = table == text::script_ds_label();
  // Each key is made by cutting the buffer back to the prefix and adding a suffix. Being static,
  // it must not be used by two calls at once.
  static std::string key;  // one buffer for the keys of every call
  if (name.is_text()) {
    key.assign(label ? "ds_label_" : "ds_text_");
    key += name.text();
  } else {
    key = text_style_prefix(label, name);
  }
  const std::size_t prefix = key.size();

  StyleMemo& memo = style_memo();
  // The stamp isn't taken over here: with the entries gone, known stays null, so the write below
  // runs and sets it.
  if (memo.map != map || memo.stamp != platform::map_stamp(map)) {
    memo.entries.clear();
    memo.map = map;
  }
  StyleMemo::Entry* known = nullptr;
  for (StyleMemo::Entry& e : memo.entries)
    if (e.prefix == key) known = &e;

  struct Attr {
    std::string_view suffix;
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
  const platform::GridRow cells = platform::grid_row(table, row);
  std::array<double, 7> resolved;
  for (int k = 0; k < 7; ++k) {
    const Attr& a = attrs[k];
    double v = a.arg;
    if (v == style_saved) {
      // A known entry holds what the map holds for this prefix, which saves the lookup.
      if (known) {
        v = known->values[k];
      } else {
        key.resize(prefix);
        key += a.suffix;
        const platform::Value& saved = platform::map_cell(map, key);
        v = saved.is_number() ? saved.number() : style_keep;
      }
    }
    // Must follow the saved lookup, which can itself yield style_keep. A font of -2 with nothing
    // saved becomes -1 here and then the row's font, say 4.
    if (v == style_keep) v = cells.number(a.column);
    resolved[k] = v;
  }
  if (!known || !same_bits(known->values, resolved)) {
    for (int k = 0; k < 7; ++k) {
      key.resize(prefix);
      key += attrs[k].suffix;
      platform::map_set_number(map, key, resolved[k]);
    }
    if (!known) {
      // Emptying the memo loses no style, since the map still has the values; it only costs
      // lookups later.
      if (memo.entries.size() >= 16) memo.entries.clear();
      key.resize(prefix);
      known = &memo.entries.emplace_back(StyleMemo::Entry{key, {}});
    }
    known->values = resolved;
    // Taken after the last write; an earlier stamp would make the next call treat these writes as
    // foreign and drop the memo.
    memo.stamp = platform::map_stamp(map);
  }
  return {resolved[0], resolved[1], resolved[2], resolved[3], resolved[4], resolved[5], resolved[6]};
}

}  // namespace orvik
