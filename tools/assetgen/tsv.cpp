/*
 * Turns tab-separated text into rows whose cells are found by column name, and converts single
 * cells to numbers. read_tsv goes line by line: the first line it does not skip becomes the
 * header, and split_tabs cuts each later one into cells that are paired with it by position. A
 * column a row lacks reads as empty text through TsvRow::get, which both number parsers refuse.
 */
#include "tsv.hpp"

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace assetgen {
namespace {

std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t tab = line.find('\t', start);
    if (tab == std::string::npos) {
      out.push_back(line.substr(start));
      return out;
    }
    out.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

}  // namespace

const std::string& TsvRow::get(const std::string& column) const {
  // Static, so the returned reference stays valid after the call.
  static const std::string empty;
  auto it = cells.find(column);
  return it == cells.end() ? empty : it->second;
}

std::optional<TsvFile> read_tsv(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  TsvFile file;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    auto cells = split_tabs(line);
    if (file.header.empty()) {
      file.header = cells;
      continue;
    }
    TsvRow row;
    row.raw = line;
    row.line = number;
    // Short rows simply lack their last columns, and cells beyond the header are ignored.
    for (size_t i = 0; i < file.header.size() && i < cells.size(); ++i) row.cells[file.header[i]] = cells[i];
    file.rows.push_back(std::move(row));
  }
  if (file.header.empty()) {
    error = path + ": no header line";
    return std::nullopt;
  }
  return file;
}

bool parse_int(const std::string& text, int& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // Cleared first, because strtol sets errno on overflow but never resets it.
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < -1000000000L || v > 1000000000L) return false;
  out = static_cast<int>(v);
  return true;
}

bool parse_double(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

}  // namespace assetgen
