#pragma once
// A small reader for the tab-separated asset lists: a header line names the columns,
// '#' lines and blank lines are skipped. The tool keeps its own reader so that it does
// not depend on the game's platform library.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace assetgen {

struct TsvRow {
  std::map<std::string, std::string> cells;
  std::string raw;  // the line as written, the basis of the up-to-date check
  int line = 0;
  const std::string& get(const std::string& column) const;
};

struct TsvFile {
  std::vector<std::string> header;
  std::vector<TsvRow> rows;
};

// std::nullopt with `error` set when the file cannot be read or has no header.
std::optional<TsvFile> read_tsv(const std::string& path, std::string& error);

// Whole-string conversions; false on trailing garbage or an empty cell.
bool parse_int(const std::string& text, int& out);
bool parse_double(const std::string& text, double& out);

}  // namespace assetgen
