#pragma once
// Reading of the asset lists (assets/sprites.tsv, sounds.tsv, fonts.tsv): tab-separated
// text with a header line that names the columns; lines starting with '#' and blank lines
// are ignored.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Asset numbers (sprite, font, shader and sound indices) are below this.
inline constexpr int asset_index_limit = 100000;

struct AssetRow {
  std::map<std::string, std::string> fields;
  std::string file;  // the list it came from, and
  int line = 0;      // its line number there, for messages
  // The field, or `fallback` when the column is absent or the cell empty.
  const std::string& get(const std::string& column, const std::string& fallback = empty()) const;
  double number(const std::string& column, double fallback) const;
  // The cell as a whole number from lo to hi (a fraction is cut off); the fallback when the
  // column is absent or the cell empty or no number. A number outside the range, "nan" or
  // "inf" gives std::nullopt with a logged message naming the file, the line and the
  // column: the caller skips the line.
  std::optional<int> integer(const std::string& column, int fallback, int lo, int hi) const;
  static const std::string& empty();
};

// The rows of one list; std::nullopt (with a logged message) when the file cannot be read.
std::optional<std::vector<AssetRow>> read_asset_list(const std::string& path);

// The folder that holds the built assets (sprites/, sounds/, fonts/, shaders/ and the lists).
// Defaults to "assets" beside the executable; tests set it to the build tree's folder.
const std::string& asset_root();
void set_asset_root(const std::string& path);
// asset_root() + "/" + relative
std::string asset_path(const std::string& relative);

}  // namespace platform
