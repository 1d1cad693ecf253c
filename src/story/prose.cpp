/*
 * Reads chapter prose on first request, parses it into tables keyed by event number and keeps them
 * in one shared store. prose_line() asks prose() for the table, which runs prose_parse() on the
 * file if the store has none. prose_use() writes to the same store, so a table put there
 * beforehand keeps the file from being read. Failures are logged and give an empty table or line.
 */
#include "story/prose.hpp"

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/asset_list.hpp"
#include "platform/log.hpp"

namespace story {
namespace {

// std::less<> lets find() take a string_view without building a string first.
std::map<std::string, ProseTable, std::less<>>& tables() {
  static std::map<std::string, ProseTable, std::less<>> t;
  return t;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

void report(std::string_view name, int line, std::string_view what) {
  platform::log_error("prose " + std::string(name) + ":" + std::to_string(line) + ": " + std::string(what));
}

// Joins the body lines of one text: paragraphs by "\n\n", leading and trailing empty lines
// dropped, runs of empty lines counted as one break.
std::string join_body(const std::vector<std::string_view>& body) {
  std::string out;
  bool pending_break = false;
  for (std::string_view l : body) {
    if (l.empty()) {
      // A break is noted only once some text stands, which drops leading empty lines; a trailing
      // one has no line after it to write the break. The lines A, empty, empty, B give "A\n\nB",
      // while A, B give "A B".
      pending_break = !out.empty();
      continue;
    }
    if (!out.empty()) out += pending_break ? "\n\n" : " ";
    out += l;
    pending_break = false;
  }
  return out;
}

}  // namespace

ProseTable prose_parse(std::string_view source, std::string_view name) {
  ProseTable table;
  int current = -1;
  bool skipping = false;
  // These views point into source, which has to stay alive until the last close().
  std::vector<std::string_view> body;
  // Stores the collected lines under the event that is ending, so it has to run before current
  // changes, and once more after the last line.
  auto close = [&] {
    if (current >= 0) table[current].text = join_body(body);
    body.clear();
  };
  int line_no = 0;
  std::size_t pos = 0;
  if (source.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
  // With <= a source ending in a newline yields one more empty line, which join_body() drops.
  // After a last line without a newline, pos is size + 1 and the loop ends.
  while (pos <= source.size()) {
    std::size_t end = source.find('\n', pos);
    if (end == std::string_view::npos) end = source.size();
    std::string_view raw = source.substr(pos, end - pos);
    pos = end + 1;
    ++line_no;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (!raw.empty() && raw.front() == '@') {
      close();
      std::string_view rest = trim(raw.substr(1));
      std::size_t digits = 0;
      while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
      // Six digits at most keep std::stoi within int. "@ 12 Mother" passes; "@ 12x" is refused.
      if (digits == 0 || digits > 6 || (digits < rest.size() && rest[digits] != ' ')) {
        report(name, line_no, "an event line needs a number: \"@ N\" or \"@ N Speaker\"");
        current = -1;
        // Keeps the lines below a refused event line from each being reported as text before the
        // first event.
        skipping = true;
        continue;
      }
      int event = std::stoi(std::string(rest.substr(0, digits)));
      if (table.count(event)) {
        report(name, line_no, "event " + std::to_string(event) + " is written twice; the later text is kept");
      }
      current = event;
      skipping = false;
      table[event].speaker = std::string(trim(rest.substr(digits)));
      continue;
    }
    if (current < 0) {
      std::string_view t = trim(raw);
      if (!skipping && !t.empty() && t.front() != '#')
        report(name, line_no, "text before the first event line");
      continue;
    }
    std::string_view line = trim(raw);
    if (!line.empty() && !body.empty() && !body.back().empty()) {
      report(name, line_no, "a paragraph goes on over a second line; the two are joined");
    }
    body.push_back(line);
  }
  close();
  return table;
}

const ProseTable& prose(std::string_view chapter) {
  auto& all = tables();
  auto found = all.find(chapter);
  if (found != all.end()) return found->second;
  const std::string path = platform::asset_path("story/" + std::string(chapter) + ".txt");
  std::ifstream in(path, std::ios::binary);
  ProseTable table;
  if (!in) {
    platform::log_error("prose: cannot read " + path + "; the chapter's texts stay empty");
  } else {
    std::stringstream ss;
    ss << in.rdbuf();
    table = prose_parse(ss.str(), chapter);
  }
  // A failed read is stored as an empty table too, so the file is not tried again on each lookup.
  // Map entries stay in place, so the reference outlasts the loading of other chapters.
  return all.emplace(std::string(chapter), std::move(table)).first->second;
}

const ProseLine& prose_line(std::string_view chapter, int event) {
  static const ProseLine empty;
  const ProseTable& t = prose(chapter);
  auto it = t.find(event);
  if (it != t.end()) return it->second;
  platform::log_error_once("prose " + std::string(chapter) + ": no text for event " + std::to_string(event));
  return empty;
}

void prose_use(std::string_view chapter, ProseTable table) {
  tables()[std::string(chapter)] = std::move(table);
}

// References handed out by prose() and prose_line() from the store must not be used after this.
void prose_forget() {
  tables().clear();
}

}  // namespace story
