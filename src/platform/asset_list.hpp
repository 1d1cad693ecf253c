#pragma once
// Reading of the asset lists (assets/sprites.tsv, sounds.tsv, fonts.tsv): tab-separated
// text with a header line that names the columns; lines starting with '#' and blank lines
// are ignored.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct AssetRow {
  std::map<std::string, std::string> fields;
  int line = 0;  // line number in the file, for messages
  // The field, or `fallback` when the column is absent or the cell empty.
  const std::string& get(const std::string& column, const std::string& fallback = empty()) const;
  double number(const std::string& column, double fallback) const;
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
