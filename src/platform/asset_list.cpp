/*
 * Reads tab-separated lists into rows keyed by column name and builds paths below the asset
 * folder. Each row remembers its file and line, so a cell refused later, when a caller asks for a
 * number, can still be traced to its place.
 */
#include "platform/asset_list.hpp"

#include <SDL2/SDL.h>

#include <cmath>
#include <sstream>

#include "platform/files.hpp"
#include "platform/log.hpp"
#include "platform/value.hpp"

namespace platform {
namespace {

// std::getline gives no empty last cell, so "a\t" would yield one cell; the extra push makes it
// two.
std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> out;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, '\t')) out.push_back(cell);
  if (!line.empty() && line.back() == '\t') out.emplace_back();
  return out;
}

// SDL's base path ends with a separator, so "assets" is appended directly. Without a base path the
// folder is relative to the working directory.
std::string default_root() {
  char* base = SDL_GetBasePath();
  std::string root = base ? std::string(base) + "assets" : std::string("assets");
  SDL_free(base);
  return root;
}

std::string& root_storage() {
  static std::string root = default_root();
  return root;
}

}  // namespace

const std::string& AssetRow::empty() {
  static const std::string e;
  return e;
}

// May return a reference to `fallback` itself, so a temporary passed there must not be used beyond
// the calling expression.
const std::string& AssetRow::get(const std::string& column, const std::string& fallback) const {
  auto it = fields.find(column);
  return it == fields.end() || it->second.empty() ? fallback : it->second;
}

double AssetRow::number(const std::string& column, double fallback) const {
  double v = 0;
  return text_to_number(get(column), v) ? v : fallback;
}

std::optional<int> AssetRow::integer(const std::string& column, int fallback, int lo, int hi) const {
  double v = 0;
  const std::string& cell = get(column);
  if (!text_to_number(cell, v)) return fallback;
  // Cut before the range check: with hi 10, 10.9 passes as 10. NaN fails both comparisons and ends
  // in the message, so the cast sees only values in range.
  v = std::trunc(v);
  if (v >= lo && v <= hi) return static_cast<int>(v);
  log_error(file + ":" + std::to_string(line) + ": " + column + " '" + cell + "' is not a number from " +
            std::to_string(lo) + " to " + std::to_string(hi) + "; line skipped");
  return std::nullopt;
}

std::optional<std::vector<AssetRow>> read_asset_list(const std::string& path) {
  std::string why;
  auto text = read_file_checked(path, max_list_file_bytes, why);
  if (!text) {
    log_error("asset list " + path + " cannot be read: " + why);
    return std::nullopt;
  }
  std::istringstream in(std::move(*text));
  std::vector<AssetRow> rows;
  std::vector<std::string> header;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Comments and blank lines count too, so the number matches the line in the file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    auto cells = split_tabs(line);
    if (header.empty()) {
      header = cells;
      continue;
    }
    AssetRow row;
    row.file = path;
    row.line = number;
    // Cells beyond the header are dropped, and columns a short line lacks stay absent, so get()
    // answers with the fallback.
    for (size_t i = 0; i < header.size() && i < cells.size(); ++i) row.fields[header[i]] = cells[i];
    rows.push_back(std::move(row));
  }
  return rows;
}

const std::string& asset_root() {
  return root_storage();
}
void set_asset_root(const std::string& path) {
  root_storage() = path;
}
std::string asset_path(const std::string& relative) {
  return asset_root() + "/" + relative;
}

}  // namespace platform
